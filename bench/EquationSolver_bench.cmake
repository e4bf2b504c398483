# EquationSolver_bench compares the expression solver with muparser's library on the same texts.
# muparser is linked into this benchmark only; without it the benchmark times the engine alone.
find_library(EXPR_BENCH_MUPARSER_LIB muparser)
find_path(EXPR_BENCH_MUPARSER_INCLUDE_DIR muParser.h)
if(EXPR_BENCH_MUPARSER_LIB AND EXPR_BENCH_MUPARSER_INCLUDE_DIR)
  target_include_directories(EquationSolver_bench SYSTEM PRIVATE ${EXPR_BENCH_MUPARSER_INCLUDE_DIR})
  target_link_libraries(EquationSolver_bench PRIVATE ${EXPR_BENCH_MUPARSER_LIB})
  target_compile_definitions(EquationSolver_bench PRIVATE VANTOREL_EXPR_BENCH_MUPARSER=1)
else()
  message(STATUS "muparser not found (libmuparser-dev): EquationSolver_bench runs without it")
endif()
