# mip_bench reads the MIP reference corpus (through the test support reader) and compares the
# engine's integer search with GLPK's and CBC's libraries, both linked into this benchmark
# only (bench/CMakeLists.txt builds it only when both are installed).
include(${CMAKE_CURRENT_LIST_DIR}/CorpusBench_support.cmake)
vantorel_corpus_bench(mip_bench VANTOREL_MIP_BENCH_GLPK)
target_include_directories(mip_bench SYSTEM PRIVATE ${CBC_INCLUDE_DIR})
target_link_libraries(mip_bench PRIVATE ${CBC_LIB})
target_compile_definitions(mip_bench PRIVATE VANTOREL_MIP_BENCH_CBC=1)
