# Tests of the edit modes (plain C++; left out like the library).
if(NOT TARGET app_modes)
  return()
endif()
qv_add_test(app_modes_test SOURCES edit_modes_test.cpp edit_mode_convert_test.cpp edit_mode_files_test.cpp
    edit_mode_menus_test.cpp LIBS app_modes)
