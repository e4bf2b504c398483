# lp_bench reads the reference corpora (through the test support reader) and compares the
# engine's LP/MIP solver with GLPK's library. GLPK is linked into this benchmark only; when it
# is not installed the benchmark still builds and says that it has nothing to compare with.
include(${CMAKE_CURRENT_LIST_DIR}/CorpusBench_support.cmake)
vantorel_corpus_bench(lp_bench VANTOREL_LP_BENCH_GLPK)
