# Runs one scenario with a fresh data folder and checks the exit code (and, when given, that the
# output matches EXPECTED_MESSAGE). Arguments: GAME, SCENARIO, WORK, EXPECTED_CODE, EXPECTED_MESSAGE.
file(REMOVE_RECURSE ${WORK}/data)
file(MAKE_DIRECTORY ${WORK}/data)
execute_process(
  COMMAND ${GAME} --headless --scenario ${SCENARIO} --data-dir ${WORK}/data --journal ${WORK}/journal.jsonl
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT "${code}" STREQUAL "${EXPECTED_CODE}")
  message(FATAL_ERROR "exit code ${code}, expected ${EXPECTED_CODE} (journal: ${WORK}/journal.jsonl)")
endif()
if(NOT "${EXPECTED_MESSAGE}" STREQUAL "" AND NOT "${out}${err}" MATCHES "${EXPECTED_MESSAGE}")
  message(FATAL_ERROR "the output does not match \"${EXPECTED_MESSAGE}\"")
endif()
