# The evaluator and the built-in objects (plain C++ with Oniguruma).
add_library(script STATIC
  ${CMAKE_CURRENT_LIST_DIR}/compile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eval.cpp
  ${CMAKE_CURRENT_LIST_DIR}/call.cpp
  ${CMAKE_CURRENT_LIST_DIR}/format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtins_global.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtins_number.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtins_date.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtins_array.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtins_string.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtins_string_convert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtins_regexp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtins_wscript.cpp
  ${CMAKE_CURRENT_LIST_DIR}/regexp_matcher.cpp)
target_include_directories(script PUBLIC ${PROJECT_SOURCE_DIR}/src)
# RegExp objects search through the search subsystem's bounded Oniguruma
# layer; a build of the script engine alone brings that subsystem along.
if(NOT TARGET search)
  add_subdirectory(${PROJECT_SOURCE_DIR}/src/search ${PROJECT_BINARY_DIR}/src/search)
endif()
# String.crypt uses the system's crypt(3) (libcrypt, part of every C toolchain).
# The static library, where installed, brings in only crypt itself: a program
# then maps no extra shared library at start for a function few scripts call.
find_library(QV_CRYPT_STATIC NAMES libcrypt.a)
if(QV_CRYPT_STATIC AND NOT QV_SANITIZE)
  target_link_libraries(script PUBLIC script_syntax script_values search PkgConfig::ONIG PRIVATE ${QV_CRYPT_STATIC})
else()
  target_link_libraries(script PUBLIC script_syntax script_values search PkgConfig::ONIG PRIVATE crypt)
endif()
# GCC 12 reports false -Wrestrict warnings on std::string concatenation (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(script PRIVATE -Wno-restrict)
endif()
