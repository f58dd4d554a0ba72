# Replays one shipped level with its key script and fails unless the level is
# complete without a game over; records the run as a replay file, plays that back
# (checking the world against it), and once more drawing every frame: the three
# give the same world.
# With ONE_SWITCH the key script is one-switch play's, the switch alone, and the
# runner fires every ONE_SWITCH frames as the game does; the replay recorded
# plays back without it (and is not played again drawing every frame).
#   cmake -DRUNNER=zyndrax-run -DLEVEL=N -DKEYS=file -DRECORD=file.zyr [-DGRACE=G]
#         [-DONE_SWITCH=N] -P replay_level.cmake
# Run from the repository's root, where the runner finds data/.
function(run_level name)
  execute_process(COMMAND ${RUNNER} ${ARGN} OUTPUT_VARIABLE world ERROR_VARIABLE errors
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "level ${LEVEL}: the runner failed (${status}) ${name}: ${errors}")
  endif()
  set(${name} "${world}" PARENT_SCOPE)
endfunction()

set(args --level ${LEVEL} --keys ${KEYS} --record ${RECORD})
if(DEFINED GRACE)
  list(APPEND args --grace ${GRACE})
endif()
if(DEFINED ONE_SWITCH)
  list(APPEND args --one-switch ${ONE_SWITCH})
endif()
run_level(world ${args})
string(REGEX MATCH "\"frames\":[0-9]+" frames "${world}")
string(REGEX MATCH "\"health\":-?[0-9]+" health "${world}")
string(REGEX MATCH "\"fuel\":-?[0-9]+" fuel "${world}")
message(STATUS "level ${LEVEL}: ${frames} ${health} ${fuel}")
string(REGEX MATCH "\"levelComplete\":[a-z]+,\"gameOver\":[a-z]+" outcome "${world}")
foreach(expected "\"levelComplete\":true" "\"gameOver\":false")
  string(FIND "${world}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "level ${LEVEL}: expected ${expected}, the replay ended with ${outcome}")
  endif()
endforeach()

run_level(replayed --replay ${RECORD})
# Drawing is most of the time, and the ordinary key scripts already show that
# it changes nothing: one-switch play's replays are not drawn again.
set(drawn "${world}")
if(NOT DEFINED ONE_SWITCH)
  run_level(drawn --replay ${RECORD} --draw)
endif()
if(NOT replayed STREQUAL world OR NOT drawn STREQUAL world)
  message(FATAL_ERROR "level ${LEVEL}: the recorded replay ends in another world:\n"
    "${world}\nreplayed:\n${replayed}\ndrawing every frame:\n${drawn}")
endif()
