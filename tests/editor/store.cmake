# Tests of the row store (item list, row store, lexer cache, wrapping, undo).
qv_add_test(editor_store_tests
  SOURCES
    store_string_list_test.cpp
    store_replace_rows_test.cpp
    store_lexing_test.cpp
    store_wrap_test.cpp
    store_undo_test.cpp
    store_in_line_test.cpp
  LIBS editor_store)
