# Lexers of one language group: target_sources(highlight PRIVATE ...)
target_sources(highlight PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/vbscript_fountain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/html_fountain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/perl_fountain.cpp
)
target_sources(highlight PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ruby_fountain.cpp)
