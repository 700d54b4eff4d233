# The content tool on a tree whose material misses a comma: one report with file:line:column, the
# line and a caret, exit 1, and no step after the json gate runs. TOOL is vimo_content, SOURCE a
# material, SCRATCH a folder of its own.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/Assets/Materials ${SCRATCH}/build/bin)
file(READ ${SOURCE} text)
string(REPLACE "\"Name\": \"M_Cube\"," "\"Name\": \"M_Cube\"" text "${text}")
file(WRITE ${SCRATCH}/Assets/Materials/M_Cube.json "${text}")
execute_process(COMMAND ${TOOL} ${SCRATCH}/Assets ${SCRATCH}/build/bin OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE result)
set(expected "${SCRATCH}/Assets/Materials/M_Cube.json:3:5: not valid json: Missing a comma or '}' after an object member.\n        \"PSO\": {\n        ^\n")
string(FIND "${err}" "${expected}" at)
string(REGEX MATCHALL "M_Cube.json" reports "${err}")
list(LENGTH reports count)
if(result EQUAL 0 OR at EQUAL -1 OR NOT count EQUAL 1 OR err MATCHES "\\[content [3-9]/|\\[content [0-9][0-9]/")
  message(FATAL_ERROR "vimo_content on a material without its comma (exit ${result}), wanted one report\n${expected}and no step after the gate:\n${err}")
endif()
