# Edit modes (plain C++): the built-in and user modes with their property
# sets and lexers, the choice of a mode by file name, and the conversions
# between the edit-mode files' records and the sets and lexers. Left out
# when the property sets are not part of the build.
if(NOT TARGET editor_propset)
  return()
endif()
add_library(app_modes STATIC
  ${CMAKE_CURRENT_LIST_DIR}/edit_mode_convert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edit_mode_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edit_mode_menus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edit_modes.cpp
)
target_include_directories(app_modes PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(app_modes PUBLIC editor_propset app_settings)
set_target_properties(app_modes PROPERTIES AUTOMOC OFF)
