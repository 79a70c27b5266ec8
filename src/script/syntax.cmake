# script_syntax: lexer, parser, syntax tree and tree files of the macro language.
add_library(script_syntax STATIC
  ${CMAKE_CURRENT_LIST_DIR}/lexer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/source_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tree_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tree_dump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tree_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parser_statements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parser_expressions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parser_import.cpp
)
target_include_directories(script_syntax PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(script_syntax PUBLIC script_values textio)
