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

# Script-level tests: every krs/<name>.krs runs through the console program
# and its output must equal krs/<name>.out (optional krs/<name>.in is stdin).
file(GLOB QV_KRS_TESTS ${CMAKE_CURRENT_LIST_DIR}/krs/*.krs)
foreach(script IN LISTS QV_KRS_TESTS)
  get_filename_component(name ${script} NAME_WE)
  set(input ${CMAKE_CURRENT_LIST_DIR}/krs/${name}.in)
  if(NOT EXISTS ${input})
    set(input /dev/null)
  endif()
  add_test(NAME krs_${name}
    COMMAND ${CMAKE_COMMAND} -DKRS=$<TARGET_FILE:krs> -DSCRIPT=${script}
      -DEXPECTED=${CMAKE_CURRENT_LIST_DIR}/krs/${name}.out -DINPUT=${input}
      -DARGS=alpha -DWORKDIR=${CMAKE_CURRENT_LIST_DIR}/krs
      -DACTUAL_OUT=${CMAKE_CURRENT_BINARY_DIR}/krs_${name}.actual
      -P ${CMAKE_CURRENT_LIST_DIR}/run_krs_test.cmake)
  set_tests_properties(krs_${name} PROPERTIES ENVIRONMENT "TZ=Asia/Tokyo")
endforeach()
