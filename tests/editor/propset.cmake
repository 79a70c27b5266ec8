# Tests of the editor property sets (left out like the library).
if(NOT TARGET editor_propset)
  return()
endif()
qv_add_test(propset_test SOURCES propset_editor_test.cpp LIBS editor_propset)
