# The host component that compiles and runs macro files for the application.
add_library(script_host STATIC ${CMAKE_CURRENT_LIST_DIR}/host.cpp)
target_include_directories(script_host PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(script_host PUBLIC script)
