# Fails when a file outside the SDL backend and its own tests includes an SDL
# header, or when one of the core libraries refers to a function of SDL or
# SDL2_mixer. The benchmarks may use SDL: its blit is what they measure against.
#   cmake -DSOURCE_DIR=DIR -DNM=nm -DLIBRARIES="a.a|b.a" -P core_free_of_sdl.cmake
set(failed OFF)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/tools/*.h
  ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/fuzz/*.cpp ${SOURCE_DIR}/fuzz/*.h)
foreach(source ${sources})
  if(source MATCHES "^(src/platform/sdl|tests/device|tests/window)/")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL2/)?SDL")
  if(includes)
    message("${source} includes SDL: ${includes}")
    set(failed ON)
  endif()
endforeach()

string(REPLACE "|" ";" libraries "${LIBRARIES}")
foreach(library ${libraries})
  execute_process(COMMAND ${NM} ${library} OUTPUT_VARIABLE symbols RESULT_VARIABLE status
    ERROR_QUIET)
  if(NOT status EQUAL 0)
    message("cannot list the symbols of ${library}")
    set(failed ON)
    continue()
  endif()
  string(REGEX MATCHALL "[ \t][A-Za-z][ \t]+(SDL|Mix)_[A-Za-z0-9_]+" used "${symbols}")
  if(used)
    list(REMOVE_DUPLICATES used)
    string(REGEX REPLACE "[ \t][A-Za-z][ \t]+" " " used "${used}")
    message("${library} refers to SDL:${used}")
    set(failed ON)
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "the core is not free of SDL")
endif()
