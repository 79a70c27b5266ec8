# The row store: item list, packed row attributes, the store itself, undo
# lists and row splitting/wrapping. Plain C++; uses the lexer framework.
add_library(editor_store STATIC
  row_blocks.cpp
  string_list.cpp
  row_attributes.cpp
  undo.cpp
  wrap.cpp
  screen_strings.cpp
  store_lexing.cpp
  store_load.cpp
  store_wrap_undo.cpp
  store_splice.cpp
)
target_include_directories(editor_store PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(editor_store PUBLIC textio highlight)
