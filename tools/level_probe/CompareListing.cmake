# Runs the probe on LEVEL, keeps its listing in ACTUAL and fails, naming both files, when it differs
# from EXPECTED. VIMO_UPDATE_GOLDENS=1 in the environment writes EXPECTED instead.
execute_process(COMMAND ${PROBE} ${LEVEL} OUTPUT_FILE ${ACTUAL} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "vimo_level_probe ${LEVEL} failed (${result}); its output is in ${ACTUAL}")
endif()
if("$ENV{VIMO_UPDATE_GOLDENS}" STREQUAL "1")
  configure_file(${ACTUAL} ${EXPECTED} COPYONLY)
  return()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${ACTUAL} ${EXPECTED} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "The listing of ${LEVEL} changed: compare ${ACTUAL} with ${EXPECTED}")
endif()
