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
# Script arrays against a reference model (array_model.cpp is shared with
# the script_array fuzz target).
qv_add_test(script_array_model_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/array_model_test.cpp ${CMAKE_CURRENT_LIST_DIR}/array_model.cpp
  LIBS script)
