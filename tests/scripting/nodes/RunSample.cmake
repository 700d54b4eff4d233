# Runs vimo_graph_run on a generated sample graph and compares what it prints with the expected
# text. -DRUN=<vimo_graph_run> -DGRAPH=<file.graph> -DENTRY=<entry> -DTICKS=<n> -DEXPECTED=<file>
execute_process(COMMAND ${RUN} ${GRAPH} ${ENTRY} --ticks ${TICKS}
  OUTPUT_VARIABLE printed ERROR_VARIABLE errors RESULT_VARIABLE result)
file(READ ${EXPECTED} expected)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "vimo_graph_run ended with ${result}: ${errors}\n${printed}")
endif()
if(NOT printed STREQUAL expected)
  message(FATAL_ERROR "printed:\n${printed}\nexpected:\n${expected}")
endif()
