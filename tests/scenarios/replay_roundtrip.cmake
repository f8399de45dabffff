# Plays a scenario, exports the run it recorded as a scenario, plays that one, and checks that both
# journals hold the same states, maps, vehicles and end, at the same frames.
# Arguments: GAME, SCENARIO, WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/first ${WORK}/second)
function(play scenario data journal)
  execute_process(COMMAND ${GAME} --headless --scenario ${scenario} --data-dir ${data} --journal ${journal}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT "${code}" STREQUAL "0")
    message(FATAL_ERROR "${scenario}: exit code ${code} (journal: ${journal})")
  endif()
endfunction()

play(${SCENARIO} ${WORK}/first ${WORK}/first.jsonl)
file(GLOB runs ${WORK}/first/replays/run-*.json)
list(LENGTH runs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one recorded run, found ${count}: ${runs}")
endif()
execute_process(COMMAND ${GAME} --export-replay ${runs} ${WORK}/replayed.json
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT "${code}" STREQUAL "0")
  message(FATAL_ERROR "export of ${runs}: exit code ${code}")
endif()
play(${WORK}/replayed.json ${WORK}/second ${WORK}/second.jsonl)

# --replay plays the recorded file itself the same way.
file(MAKE_DIRECTORY ${WORK}/third)
execute_process(COMMAND ${GAME} --headless --replay ${runs} --data-dir ${WORK}/third --journal ${WORK}/third.jsonl
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT "${code}" STREQUAL "0")
  message(FATAL_ERROR "--replay ${runs}: exit code ${code}")
endif()

set(wanted "\"event\":\"(state|map|vehicle|end)\"")
file(STRINGS ${WORK}/first.jsonl first REGEX ${wanted})
file(STRINGS ${WORK}/second.jsonl second REGEX ${wanted})
file(STRINGS ${WORK}/third.jsonl third REGEX ${wanted})
# The run clock ("t") sums the frame times as the scenario wrote them, in doubles, while a run keeps
# them as the floats the frames ran with: the frames themselves are compared.
foreach(run first second third)
  string(REGEX REPLACE "\"t\":[-0-9.e]+," "" ${run} "${${run}}")
endforeach()
# The services hub stamps the wall clock of each start into the store.
string(REGEX REPLACE "\"TIMESTAMP1\":[0-9]+" "\"TIMESTAMP1\":_" first "${first}")
string(REGEX REPLACE "\"TIMESTAMP1\":[0-9]+" "\"TIMESTAMP1\":_" second "${second}")
string(REGEX REPLACE "\"TIMESTAMP1\":[0-9]+" "\"TIMESTAMP1\":_" third "${third}")
if(NOT second STREQUAL third)
  message(FATAL_ERROR "--replay went another way than the exported scenario")
endif()
if(NOT first STREQUAL second)
  string(REPLACE ";" "\n" first "${first}")
  string(REPLACE ";" "\n" second "${second}")
  message(FATAL_ERROR "the replay went another way.\nPlayed:\n${first}\nReplayed:\n${second}")
endif()
list(LENGTH first events)
message("the replay matched the run: ${events} events")
