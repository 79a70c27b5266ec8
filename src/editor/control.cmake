# The editor control TEditor: positions, caret, selection, editing, the Lines
# facade and the window interface. Plain C++; links the row store.
add_library(editor STATIC
  column_map.cpp
  editor.cpp
  editor_caret.cpp
  editor_selection.cpp
  editor_editing.cpp
  editor_clipboard.cpp
  editor_mouse.cpp
  editor_tokens.cpp
  editor_strings.cpp
  editor_files.cpp
  editor_wrap_modes.cpp
)
target_include_directories(editor PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(editor PUBLIC editor_store highlight textio)
