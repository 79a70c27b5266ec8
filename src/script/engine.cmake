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
  ${CMAKE_CURRENT_LIST_DIR}/regexp_matcher.cpp)
target_include_directories(script PUBLIC ${PROJECT_SOURCE_DIR}/src)
# RegExp objects search through the search subsystem's bounded Oniguruma
# layer; a build of the script engine alone brings that subsystem along.
if(NOT TARGET search)
  add_subdirectory(${PROJECT_SOURCE_DIR}/src/search ${PROJECT_BINARY_DIR}/src/search)
endif()
# String.crypt uses the system's crypt(3) (libcrypt, part of every C toolchain).
target_link_libraries(script PUBLIC script_syntax script_values search PkgConfig::ONIG PRIVATE crypt)
# GCC 12 reports false -Wrestrict warnings on std::string concatenation (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(script PRIVATE -Wno-restrict)
endif()

# The console runner: krs script.krs [arguments...]
add_executable(krs ${CMAKE_CURRENT_LIST_DIR}/krs_main.cpp)
target_link_libraries(krs PRIVATE script)
set_target_properties(krs PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
# A batch run starts small: linking the C++ runtime statically keeps about
# 1 MB of shared-library pages out of every run's memory. (Not with the
# sanitizers, whose runtime expects the shared C++ library.)
if(NOT QV_SANITIZE)
  target_link_options(krs PRIVATE -static-libstdc++ -static-libgcc)
endif()
