# Runs the probe on each level of LEVELS ("|" between names) and fails, naming the level and its
# lines, when the probe prints an error: the game builds and starts these levels without one (the
# content check builds every scene so), and the probe populates them as the game does.
string(REPLACE "|" ";" levels "${LEVELS}")
set(failures "")
foreach(level IN LISTS levels)
  execute_process(COMMAND ${PROBE} ${level} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    string(APPEND failures "\n${level}: vimo_level_probe failed (${result})")
  endif()
  string(REGEX MATCHALL "[^\n]*(ERROR|FATAL)[^\n]*" lines "${out}\n${err}")
  foreach(line IN LISTS lines)
    string(APPEND failures "\n${level}: ${line}")
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "vimo_level_probe printed what the game does not:${failures}")
endif()
