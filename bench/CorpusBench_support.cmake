# Shared by the benchmarks that read the reference corpora of tests/data/lp/ (lp_bench.cmake,
# mip_bench.cmake): the test support reader, the data directory and GLPK's library as a
# comparison solver (found in bench/CMakeLists.txt, which leaves these benchmarks out without
# it); the benchmark is compiled with glpk_definition set.
function(vantorel_corpus_bench target glpk_definition)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  target_compile_definitions(${target} PRIVATE VANTOREL_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  target_include_directories(${target} SYSTEM PRIVATE ${GLPK_INCLUDE_DIR})
  target_link_libraries(${target} PRIVATE ${GLPK_LIB})
  target_compile_definitions(${target} PRIVATE ${glpk_definition}=1)
endfunction()
