# Runs the stand-alone executable with a script on standard input and compares its standard
# output with the expected bytes. Arguments: -DEXECUTABLE -DSCRIPT -DEXPECTED -DENDING (LF,
# CRLF or CR: the line end the script is rewritten to) -DWORK_DIR.
file(MAKE_DIRECTORY ${WORK_DIR})
file(READ ${SCRIPT} script)
if(ENDING STREQUAL "CRLF")
  string(REPLACE "\n" "\r\n" script "${script}")
elseif(ENDING STREQUAL "CR")
  string(REPLACE "\n" "\r" script "${script}")
endif()
file(WRITE ${WORK_DIR}/script.txt "${script}")
execute_process(COMMAND ${EXECUTABLE} INPUT_FILE ${WORK_DIR}/script.txt OUTPUT_FILE ${WORK_DIR}/stdout.txt
                RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the stand-alone run ended with ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/stdout.txt ${EXPECTED} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  file(READ ${WORK_DIR}/stdout.txt actual)
  message(FATAL_ERROR "the stand-alone output differs from ${EXPECTED}:\n${actual}")
endif()
