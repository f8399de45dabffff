# Runs the game once with ARGS (a ;-list) and a fresh data folder and checks its exit code, that
# its output matches EXPECTED_MESSAGE and, with ONCE set, that the message shows exactly once.
# Arguments: GAME, WORK, ARGS, EXPECTED_CODE, EXPECTED_MESSAGE, ONCE, NO_DISPLAY.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
set(command ${GAME} ${ARGS} --data-dir ${WORK}/data)
if(NO_DISPLAY)
  # A machine without a display: no X or Wayland server, no driver forced.
  set(command ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER ${command})
endif()
execute_process(COMMAND ${command} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT "${code}" STREQUAL "${EXPECTED_CODE}")
  message(FATAL_ERROR "exit code ${code}, expected ${EXPECTED_CODE}")
endif()
string(REGEX MATCHALL "${EXPECTED_MESSAGE}" found "${out}${err}")
list(LENGTH found count)
if(count EQUAL 0)
  message(FATAL_ERROR "the output does not match \"${EXPECTED_MESSAGE}\"")
endif()
if(ONCE AND NOT count EQUAL 1)
  message(FATAL_ERROR "\"${EXPECTED_MESSAGE}\" shows ${count} times, expected once")
endif()
