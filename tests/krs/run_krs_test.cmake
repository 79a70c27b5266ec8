# Runs one script through krs and compares what it printed with the expected
# file: stdout, then "[stderr]" and the error output when there is any, then
# "[exit N]" when the exit status is not 0.
# An ARGS_FILE gives the arguments instead of ARGS, one a line.
if(ARGS_FILE)
  file(STRINGS ${ARGS_FILE} ARGS)
endif()
execute_process(COMMAND ${KRS} ${SCRIPT} ${ARGS}
  INPUT_FILE ${INPUT}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc
  WORKING_DIRECTORY ${WORKDIR})
set(actual "${out}")
if(NOT err STREQUAL "")
  string(APPEND actual "[stderr]\n${err}")
endif()
if(NOT rc EQUAL 0)
  string(APPEND actual "[exit ${rc}]\n")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  file(WRITE ${ACTUAL_OUT} "${actual}")
  message(FATAL_ERROR "output differs from ${EXPECTED}; actual output written to ${ACTUAL_OUT}\n--- actual ---\n${actual}")
endif()
