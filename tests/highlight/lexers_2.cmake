# Tests of one language group of lexers.
qv_add_test(highlight_lexers2_test
  SOURCES vbscript_lexer_test.cpp html_lexer_test.cpp perl_lexer_test.cpp ruby_lexer_test.cpp lexers2_sample_test.cpp
  LIBS highlight_test_helpers)
