# lp_bench reads the reference corpora (through the test support reader) and compares the
# engine's LP/MIP solver with GLPK's library, linked into this benchmark only
# (bench/CMakeLists.txt builds it only when GLPK is installed).
include(${CMAKE_CURRENT_LIST_DIR}/CorpusBench_support.cmake)
vantorel_corpus_bench(lp_bench VANTOREL_LP_BENCH_GLPK)
