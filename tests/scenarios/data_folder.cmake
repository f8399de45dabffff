# Runs the game without --data-dir, with the environment's data folder and the temporary folder
# both inside WORK, and checks which save folder the run used. Arguments: GAME, WORK, MODE and,
# for the scenario modes, SCENARIO.
#   temporary: a scenario plays on a temporary folder of its own and removes it at exit;
#   player:    a scenario that asks for the player's folder, and
#   game:      the game itself (no scenario), both use the environment's folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tmp)
set(ENV{XDG_DATA_HOME} ${WORK}/xdg)
set(ENV{TMPDIR} ${WORK}/tmp)
if(MODE STREQUAL "game")
  set(args --headless --frames 5)
else()
  set(args --headless --scenario ${SCENARIO} --journal ${WORK}/journal.jsonl)
endif()
execute_process(COMMAND ${GAME} ${args} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT "${code}" STREQUAL "0")
  message(FATAL_ERROR "exit code ${code}, expected 0")
endif()
set(player_save ${WORK}/xdg/slopeshift/save.sqlite)
file(GLOB left_in_tmp ${WORK}/tmp/*)
if(MODE STREQUAL "temporary")
  if(EXISTS ${WORK}/xdg)
    message(FATAL_ERROR "the scenario run touched the player's data folder ${WORK}/xdg")
  endif()
  if(left_in_tmp)
    message(FATAL_ERROR "the temporary data folder was not removed: ${left_in_tmp}")
  endif()
elseif(NOT EXISTS ${player_save})
  message(FATAL_ERROR "no save store in the player's data folder (${player_save})")
endif()
