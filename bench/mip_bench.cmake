# mip_bench reads the MIP reference corpus (through the test support reader) and compares the
# engine's integer search with GLPK's and CBC's libraries. Both are linked into this benchmark
# only; when either is not installed the benchmark still builds without that comparison.
include(${CMAKE_CURRENT_LIST_DIR}/CorpusBench_support.cmake)
vantorel_corpus_bench(mip_bench VANTOREL_MIP_BENCH_GLPK)
find_library(MIP_BENCH_CBC_LIB CbcSolver)
find_path(MIP_BENCH_CBC_INCLUDE_DIR coin/Cbc_C_Interface.h)
if(MIP_BENCH_CBC_LIB AND MIP_BENCH_CBC_INCLUDE_DIR)
  target_include_directories(mip_bench SYSTEM PRIVATE ${MIP_BENCH_CBC_INCLUDE_DIR})
  target_link_libraries(mip_bench PRIVATE ${MIP_BENCH_CBC_LIB})
  target_compile_definitions(mip_bench PRIVATE VANTOREL_MIP_BENCH_CBC=1)
else()
  message(STATUS "CBC not found (coinor-libcbc-dev): mip_bench runs without it")
endif()
