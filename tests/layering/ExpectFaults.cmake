# Runs the include check on the planted tree under tests/data/layering/ and requires that it
# fails with exactly the report in expected.txt: every planted upward include named with file
# and line, the tolerated pair passed, the clean includes left alone.
# Arguments: -DCHECKER=<check_layering program> -DDATA=<tests/data/layering>
execute_process(COMMAND ${CHECKER} ${DATA}/planted engine/lp/Planted.cpp:solution/Solution.h
                OUTPUT_VARIABLE report RESULT_VARIABLE rc)
file(READ ${DATA}/expected.txt expected)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "the include check returned ${rc} on the planted tree, expected 1:\n${report}")
endif()
if(NOT report STREQUAL expected)
  message(FATAL_ERROR "the include check's report differs from ${DATA}/expected.txt:\n${report}")
endif()
message(STATUS "the include check names every planted include")
