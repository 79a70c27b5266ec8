# The application's editor control TQvEditor (with its overlay planner),
# plain C++ over the editor control and the regular-expression wrapper.
# Left out when the search subsystem is not part of the build.
qv_wanted(search qv_with_search)
if(NOT qv_with_search)
  return()
endif()
add_library(qveditor STATIC
  qv_editor.cpp
  qv_editor_marks.cpp
  qv_regexp_items.cpp
  qv_indent.cpp
  qv_bracket_jump.cpp
  qv_overlays.cpp
)
target_include_directories(qveditor PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(qveditor PUBLIC editor search)
