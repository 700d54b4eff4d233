# vimo_dump on damaged copies of generated files (in SCRATCH): each exits non-zero and prints the
# line the game's loader logs for that file. GENERATED is Assets/Generated.
file(MAKE_DIRECTORY ${SCRATCH})
function(truncated source name bytes)
  file(READ ${source} hex LIMIT ${bytes} HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  # cmake cannot write raw bytes from hex directly; the escaped text goes through printf.
  execute_process(COMMAND printf "${escaped}" OUTPUT_FILE ${SCRATCH}/${name})
endfunction()
truncated(${GENERATED}/Levels/UE_Level1_Level.bl UE_Truncated_Level.bl 300)
truncated(${GENERATED}/Models/SM_Level1_Geo_0.bm SM_Truncated.bm 400)
truncated(${GENERATED}/Characters/A_TestDummy_Sway.ba A_Truncated.ba 120)
truncated(${GENERATED}/NavMeshes/NM_Level1.bnm NM_Truncated.bnm 90)
# A level file whose header names another kind: the same length, so only the type differs.
file(READ ${GENERATED}/Levels/UE_Level1_Level.bl hex LIMIT 200 HEX)
string(REPLACE "4c4556454c" "4d4553485f" hex "${hex}") # "LEVEL" -> "MESH_"
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
execute_process(COMMAND printf "${escaped}" OUTPUT_FILE ${SCRATCH}/UE_WrongKind_Level.bl)

# A nav mesh saved under a level's extension: the game's level loader refuses it.
file(COPY_FILE ${GENERATED}/NavMeshes/NM_Level1.bnm ${SCRATCH}/UE_NavMeshAsLevel_Level.bl)

set(cases
  "UE_Truncated_Level.bl|Failed to deserialize BinaryLevelFileContents from file '[^']*UE_Truncated_Level.bl'! Exception: "
  "SM_Truncated.bm|Failed to deserialize BinaryMeshFileContents from file '[^']*SM_Truncated.bm'! Exception: "
  "A_Truncated.ba|Failed to deserialize BinaryAnimationFileContents from file '[^']*A_Truncated.ba'! Exception: "
  "NM_Truncated.bnm|Failed to deserialize BinaryNavMeshFileContents from file '[^']*NM_Truncated.bnm'! Exception '"
  "UE_WrongKind_Level.bl|Header type 'MESH_' of file '[^']*UE_WrongKind_Level.bl' did not match BinaryLevelFileHeader type 'LEVEL'!"
  "UE_Missing_Level.bl|Failed to open file '[^']*UE_Missing_Level.bl'!"
  "UE_NavMeshAsLevel_Level.bl|vimo_dump: [^\n]*UE_NavMeshAsLevel_Level.bl: the header names a NAVMESH file \\(.bnm\\), the extension .bl a LEVEL file\n.*Header type 'NAVMESH' of file '[^']*UE_NavMeshAsLevel_Level.bl' did not match BinaryLevelFileHeader type 'LEVEL'!")
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 expected)
  execute_process(COMMAND ${DUMP} ${SCRATCH}/${name} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
  if(result EQUAL 0)
    message(FATAL_ERROR "vimo_dump ${name} exited 0:\n${out}\n${err}")
  endif()
  if(NOT err MATCHES "${expected}")
    message(FATAL_ERROR "vimo_dump ${name} did not print the loader's line '${expected}':\n${err}")
  endif()
endforeach()
