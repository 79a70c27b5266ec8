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
# String.crypt uses the system's crypt(3) (libcrypt, part of every C toolchain),
# loaded when a script first calls it: a program maps none of it at start for
# a function few scripts call (linked statically, its tables sat among the
# data every run reads).
find_library(QV_CRYPT_LIBRARY NAMES crypt)
qv_soname(QV_CRYPT_SONAME "${QV_CRYPT_LIBRARY}" libcrypt.so.1)
message(STATUS "crypt(3) is loaded at run time as ${QV_CRYPT_SONAME}")
target_compile_definitions(script PRIVATE QV_CRYPT_SONAME="${QV_CRYPT_SONAME}")
target_link_libraries(script PUBLIC script_syntax script_values search PRIVATE ${CMAKE_DL_LIBS})
# GCC 12 reports false -Wrestrict warnings on std::string concatenation (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(script PRIVATE -Wno-restrict)
endif()
