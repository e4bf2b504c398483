# sequences_bench runs the scipy timing script beside its own benchmarks.
target_compile_definitions(sequences_bench PRIVATE
  VANTOREL_SEQUENCES_SCIPY_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/sequences_scipy.py")
