# Tests of script_syntax: lexer, parser, syntax tree and tree files.
qv_add_test(script_lexer_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/lexer_test.cpp LIBS script_syntax)
qv_add_test(script_parser_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/parser_test.cpp LIBS script_syntax)
qv_add_test(script_tree_file_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tree_file_test.cpp LIBS script_syntax)
qv_add_test(script_import_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/import_test.cpp LIBS script_syntax)
