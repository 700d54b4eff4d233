# A tool given a json file 200,000 arrays deep: it refuses the file with its own line and an exit
# code, never a crash. TOOL is the program, ARGS its arguments split by | (@FILE@ the deep file), BEFORE and
# AFTER the text around the arrays, SCRATCH a folder of its own, EXPECT the line it prints.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
string(REPEAT "[" 200000 open)
string(REPEAT "]" 200000 close)
file(WRITE ${SCRATCH}/deep.json "${BEFORE}${open}${close}${AFTER}")
string(REPLACE "|" ";" arguments "${ARGS}")
string(REPLACE "@FILE@" "${SCRATCH}/deep.json" arguments "${arguments}")
execute_process(COMMAND ${TOOL} ${arguments} WORKING_DIRECTORY ${SCRATCH} OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE result)
if(NOT result MATCHES "^[1-9][0-9]*$" OR NOT "${out}${err}" MATCHES "${EXPECT}")
  message(FATAL_ERROR "${TOOL} on a file 200,000 arrays deep: exit ${result}, wanted an exit code and a line "
                      "matching '${EXPECT}':\n${out}${err}")
endif()
