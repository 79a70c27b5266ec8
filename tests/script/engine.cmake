# Tests of the evaluator and the built-in objects.
qv_add_test(script_engine_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine_test.cpp
  LIBS script)
qv_add_test(script_objects_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/objects_test.cpp
  LIBS script)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(script_engine_test PRIVATE -Wno-restrict)  # GCC bug 105329
  target_compile_options(script_objects_test PRIVATE -Wno-restrict)
endif()
