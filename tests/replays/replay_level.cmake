# Replays one shipped level with its key script and fails unless the level is
# complete without a game over.
#   cmake -DRUNNER=zyndrax-run -DLEVEL=N -DKEYS=file [-DGRACE=G] -P replay_level.cmake
# Run from the repository's root, where the runner finds data/.
set(args --level ${LEVEL} --keys ${KEYS})
if(DEFINED GRACE)
  list(APPEND args --grace ${GRACE})
endif()
execute_process(COMMAND ${RUNNER} ${args} OUTPUT_VARIABLE world ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "level ${LEVEL}: the runner failed (${status}): ${errors}")
endif()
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
