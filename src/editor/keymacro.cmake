# Key-stroke macros: recording, playback and ".mac" files (plain C++).
add_library(key_macro STATIC key_macro.cpp)
target_include_directories(key_macro PUBLIC ${PROJECT_SOURCE_DIR}/src)
set_target_properties(key_macro PROPERTIES AUTOMOC OFF)
