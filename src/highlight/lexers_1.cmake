# Lexers of one language group: Delphi, Java, JScript, Python and PL/SQL.
target_sources(highlight PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/delphi_fountain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/java_fountain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jscript_fountain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/python_fountain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plsql_fountain.cpp
)
