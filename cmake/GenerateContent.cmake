# Runs every content tool with the game folder as its working directory; each writes under Generated/.
string(REPLACE "," ";" TOOLS "${TOOLS}")
foreach(tool ${TOOLS})
  execute_process(COMMAND ${TOOLS_DIR}/${tool} ${GAME_DIR}/Generated
                  WORKING_DIRECTORY ${GAME_DIR} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "content tool ${tool} failed (${rc})")
  endif()
endforeach()
file(TOUCH ${GAME_DIR}/Generated/.stamp)
