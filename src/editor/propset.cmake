# Editor property sets (plain C++): the settings of TEditor and TQvEditor
# kept apart from any control, copied into and out of controls. Left out
# when the application's editor control is not part of the build.
if(NOT TARGET qveditor)
  return()
endif()
add_library(editor_propset STATIC
  ${CMAKE_CURRENT_LIST_DIR}/propset_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/propset_qv.cpp
)
target_include_directories(editor_propset PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(editor_propset PUBLIC qveditor highlight)
set_target_properties(editor_propset PROPERTIES AUTOMOC OFF)
