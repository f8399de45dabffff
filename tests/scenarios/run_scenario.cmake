# Runs one scenario with a fresh data folder and checks the exit code (and, when given, that the
# output matches EXPECTED_MESSAGE). Arguments: GAME, SCENARIO, WORK, EXPECTED_CODE, EXPECTED_MESSAGE;
# optional: DATA_AS_FILE (the data folder is a file: a folder that cannot hold the save), SEED (played
# with --seed SEED instead of the scenario's own seed),
# EXPECTED_FILE (a file that must exist afterwards, relative to the output folder WORK/output).
file(REMOVE_RECURSE ${WORK}/data ${WORK}/output)
if(DATA_AS_FILE)
  file(WRITE ${WORK}/data "not a folder")
else()
  file(MAKE_DIRECTORY ${WORK}/data)
endif()
set(seed_args)
if(DEFINED SEED)
  set(seed_args --seed ${SEED})
endif()
execute_process(
  COMMAND ${GAME} --headless --scenario ${SCENARIO} --data-dir ${WORK}/data --journal ${WORK}/journal.jsonl
          --output ${WORK}/output ${seed_args}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT "${code}" STREQUAL "${EXPECTED_CODE}")
  message(FATAL_ERROR "exit code ${code}, expected ${EXPECTED_CODE} (journal: ${WORK}/journal.jsonl)")
endif()
if(NOT "${EXPECTED_MESSAGE}" STREQUAL "" AND NOT "${out}${err}" MATCHES "${EXPECTED_MESSAGE}")
  message(FATAL_ERROR "the output does not match \"${EXPECTED_MESSAGE}\"")
endif()
if(EXPECTED_FILE AND NOT EXISTS ${WORK}/output/${EXPECTED_FILE})
  message(FATAL_ERROR "${WORK}/output/${EXPECTED_FILE} was not written")
endif()
