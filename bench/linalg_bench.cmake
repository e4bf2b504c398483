# The LU benchmarks time the plain elimination of the tests' oracle as their baseline.
target_include_directories(linalg_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
