# The content tool on a tree whose sound bank source is BANK (with the shipped spoken lines): exit
# 1, the fault at file:line:column as EXPECT matches it, never an allocation failure, whatever a
# value asks of the synthesiser. TOOL is vimo_content, LINES the shipped Lines.json, SCRATCH a
# folder of its own.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/Assets/Audio ${SCRATCH}/build/bin)
file(COPY ${LINES} DESTINATION ${SCRATCH}/Assets/Audio)
file(COPY ${BANK} DESTINATION ${SCRATCH}/Assets/Audio)
execute_process(COMMAND ${TOOL} ${SCRATCH}/Assets ${SCRATCH}/build/bin OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE result)
string(REGEX MATCHALL "Master\\.bank\\.json" reports "${err}")
list(LENGTH reports count)
if(NOT result EQUAL 1 OR NOT err MATCHES "${SCRATCH}/Assets/Audio/${EXPECT}" OR NOT count EQUAL 1 OR err MATCHES "bad_alloc")
  message(FATAL_ERROR "vimo_content on ${BANK} (exit ${result}, ${count} reports), wanted one report matching\n${EXPECT}\n${err}")
endif()
