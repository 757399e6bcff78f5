# Runs EXE on SCENE headless and checks that it exits with EXPECT_RC and prints EXPECT_TEXT.
execute_process(COMMAND ${EXE} --headless --scene ${SCENE} --frames 10
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL ${EXPECT_RC})
    message(FATAL_ERROR "expected exit status ${EXPECT_RC}, got ${rc}\n${out}${err}")
endif()
string(FIND "${out}${err}" "${EXPECT_TEXT}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "expected the message to contain '${EXPECT_TEXT}', got:\n${out}${err}")
endif()
message(STATUS "exit ${rc}: ${err}")
