# A tool given a json file 200,000 arrays deep: it refuses the file with its own line and an exit
# code, never a crash. TOOL is the program, ARGS its arguments split by | (@FILE@ the deep file,
# @SCRATCH@ the folder), BEFORE and AFTER the text around the arrays, NAME the file's path in the
# folder (deep.json when not given), SCRATCH a folder of its own, EXPECT the line it prints, EXIT
# the exit code when the tool is to take the file (any but 0 when not given).
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
string(REPEAT "[" 200000 open)
string(REPEAT "]" 200000 close)
if(NOT NAME)
  set(NAME deep.json)
endif()
file(WRITE ${SCRATCH}/${NAME} "${BEFORE}${open}${close}${AFTER}")
string(REPLACE "|" ";" arguments "${ARGS}")
string(REPLACE "@FILE@" "${SCRATCH}/${NAME}" arguments "${arguments}")
string(REPLACE "@SCRATCH@" "${SCRATCH}" arguments "${arguments}")
execute_process(COMMAND ${TOOL} ${arguments} WORKING_DIRECTORY ${SCRATCH} OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE result)
if(DEFINED EXIT)
  set(code_ok ${EXIT})
else()
  set(code_ok "[1-9][0-9]*")
endif()
if(NOT result MATCHES "^${code_ok}$" OR NOT "${out}${err}" MATCHES "${EXPECT}")
  message(FATAL_ERROR "${TOOL} on a file 200,000 arrays deep: exit ${result}, wanted an exit code and a line "
                      "matching '${EXPECT}':\n${out}${err}")
endif()
