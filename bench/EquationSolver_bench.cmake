# EquationSolver_bench compares the expression solver with muparser's library on the same texts.
# muparser is linked into this benchmark only.
vantorel_bench_optional_peer(EquationSolver_bench muparser muParser.h VANTOREL_EXPR_BENCH_MUPARSER libmuparser-dev)
