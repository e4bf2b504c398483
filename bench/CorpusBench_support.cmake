# Shared by the benchmarks that read the reference corpora of tests/data/lp/ (lp_bench.cmake,
# mip_bench.cmake): the test support reader and the data directory, and GLPK's library as a
# comparison solver. GLPK is linked into the given benchmark only and, when it is found, the
# benchmark is compiled with glpk_definition set; without it the benchmark still builds.
find_library(GLPK_LIB glpk)
find_path(GLPK_INCLUDE_DIR glpk.h)

function(vantorel_corpus_bench target glpk_definition)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  target_compile_definitions(${target} PRIVATE VANTOREL_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  if(GLPK_LIB AND GLPK_INCLUDE_DIR)
    target_include_directories(${target} SYSTEM PRIVATE ${GLPK_INCLUDE_DIR})
    target_link_libraries(${target} PRIVATE ${GLPK_LIB})
    target_compile_definitions(${target} PRIVATE ${glpk_definition}=1)
  else()
    message(STATUS "GLPK not found (libglpk-dev): ${target} runs without GLPK's library")
  endif()
endfunction()
