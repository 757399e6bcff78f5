# Runs EXE (through the command in LAUNCHER, e.g. xvfb-run) on a scene for a number of frames with
# --screenshot OUT, then checks that it exited 0 and left a PNG of WIDTH x HEIGHT pixels. Extra options for
# the game come in ARGS (a ;-list).
file(REMOVE "${OUT}")
execute_process(COMMAND ${LAUNCHER} ${EXE} --scene ${SCENE} --frames ${FRAMES} --screenshot ${OUT} ${ARGS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "expected exit status 0, got ${rc}\n${out}${err}")
endif()
if(NOT EXISTS "${OUT}")
    message(FATAL_ERROR "no screenshot was written to ${OUT}\n${out}${err}")
endif()
# The PNG signature, then the IHDR chunk whose first two fields are the width and height (big-endian).
file(READ "${OUT}" head LIMIT 24 HEX)
string(SUBSTRING "${head}" 0 16 signature)
string(SUBSTRING "${head}" 32 8 w)
string(SUBSTRING "${head}" 40 8 h)
if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${OUT} is not a PNG file")
endif()
math(EXPR width "0x${w}")
math(EXPR height "0x${h}")
if(NOT width EQUAL ${WIDTH} OR NOT height EQUAL ${HEIGHT})
    message(FATAL_ERROR "expected a ${WIDTH}x${HEIGHT} picture, got ${width}x${height}")
endif()
file(SIZE "${OUT}" bytes)
message(STATUS "${OUT}: ${width}x${height}, ${bytes} bytes\n${err}")
