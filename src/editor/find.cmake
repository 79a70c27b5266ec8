# Find and replace inside an editor (plain C++): links the control and the
# regular-expression wrapper.
add_library(editor_find STATIC find_replace.cpp)
target_include_directories(editor_find PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(editor_find PUBLIC editor search)
set_target_properties(editor_find PROPERTIES AUTOMOC OFF)
