# kriging_bench prints the committed times of bench/kriging_sklearn.py beside its own.
target_compile_definitions(kriging_bench PRIVATE
  VANTOREL_KRIGING_SKLEARN_TIMES="${CMAKE_CURRENT_SOURCE_DIR}/kriging_sklearn_times.txt")
# The outer run of the surrogate-search benchmarks uses the test support's sphere evaluator.
target_include_directories(kriging_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
