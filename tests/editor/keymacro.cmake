qv_add_test(editor_key_macro_test SOURCES key_macro_test.cpp LIBS key_macro)
