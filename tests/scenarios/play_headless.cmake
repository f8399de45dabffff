# play(NAME SCENARIO DATA): plays SCENARIO headless on the save folder DATA with its journal in
# WORK/NAME.jsonl, fails on any exit code but 0, and leaves the game's output in NAME_output.
# Needs GAME and WORK from the including script.
function(play name scenario data)
  execute_process(COMMAND ${GAME} --headless --scenario ${scenario} --data-dir ${data} --journal ${WORK}/${name}.jsonl
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT "${code}" STREQUAL "0")
    message(FATAL_ERROR "${name}: exit code ${code} (journal: ${WORK}/${name}.jsonl)")
  endif()
  set(${name}_output "${out}${err}" PARENT_SCOPE)
endfunction()
