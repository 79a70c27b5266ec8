# Tests of the application's editor control (left out without the search
# subsystem, like the library).
qv_wanted(search qv_with_search)
if(NOT qv_with_search)
  return()
endif()
qv_add_test(qv_indent_test SOURCES qv_indent_test.cpp LIBS qveditor)
qv_add_test(qv_editor_test SOURCES qv_editor_test.cpp LIBS qveditor)
qv_add_test(qv_bracket_jump_test SOURCES qv_bracket_jump_test.cpp LIBS qveditor)
qv_add_test(qv_overlays_test SOURCES qv_overlays_test.cpp LIBS qveditor)
