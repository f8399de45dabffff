# The ghost switch of the settings panel: with the level's best run kept, a player who leaves the
# switch alone races the ghost; one who turns it off in the settings before playing sees none.
# Arguments: GAME, RECORD (a scenario that wins the level), ON, OFF (the two runs), WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/first ${WORK}/on ${WORK}/off)
include(${CMAKE_CURRENT_LIST_DIR}/play_headless.cmake)

play(first ${RECORD} ${WORK}/first)
file(COPY ${WORK}/first/replays DESTINATION ${WORK}/on)
file(COPY ${WORK}/first/replays DESTINATION ${WORK}/off)
play(on ${ON} ${WORK}/on)
play(off ${OFF} ${WORK}/off)
if(NOT on_output MATCHES "ghost: racing")
  message(FATAL_ERROR "no ghost raced with the switch left on")
endif()
if(off_output MATCHES "ghost: racing")
  message(FATAL_ERROR "a ghost raced after the settings switch turned it off")
endif()
