qv_add_test(editor_find_test SOURCES find_replace_test.cpp LIBS editor_find)
qv_add_test(editor_model_test SOURCES editor_model_test.cpp LIBS editor_find highlight)
