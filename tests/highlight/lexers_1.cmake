# Tests of the Delphi, Java, JScript, Python and PL/SQL lexers.
qv_add_test(highlight_lexers1_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/delphi_lexer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/java_jscript_lexer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/python_lexer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plsql_lexer_test.cpp
  LIBS highlight_test_helpers)

qv_add_test(highlight_lexers1_samples_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lexers1_sample_test.cpp
  LIBS highlight_test_helpers)
