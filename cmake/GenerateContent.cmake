# Runs every content tool with the game folder as its working directory; each writes under Generated/.
string(REPLACE "," ";" TOOLS "${TOOLS}")
# In a sanitizer build the generators run instrumented too; OGRE's own image codec frees with a mismatched
# call, and what a one-shot tool keeps until exit is no leak worth failing the build for. Later options win.
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0:alloc_dealloc_mismatch=0")
file(MAKE_DIRECTORY ${GAME_DIR}/Generated)
foreach(tool ${TOOLS})
  execute_process(COMMAND ${TOOLS_DIR}/${tool} ${GAME_DIR}/Generated
                  WORKING_DIRECTORY ${GAME_DIR} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "content tool ${tool} failed (${rc})")
  endif()
endforeach()
file(TOUCH ${GAME_DIR}/Generated/.stamp)
