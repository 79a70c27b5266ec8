# Tests of the host component.
qv_add_test(script_host_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/host_test.cpp
  LIBS script_host)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(script_host_test PRIVATE -Wno-restrict)  # GCC bug 105329
endif()
# The macro runner over the host component.
qv_add_test(script_macro_runner_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/macro_runner_test.cpp
  LIBS script_host)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(script_macro_runner_test PRIVATE -Wno-restrict)  # GCC bug 105329
endif()
