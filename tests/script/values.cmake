# Tests of values, objects, scopes and the operator rules.
qv_add_test(script_values_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/values_test.cpp
  LIBS script_values)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(script_values_test PRIVATE -Wno-restrict)  # GCC bug 105329
endif()
