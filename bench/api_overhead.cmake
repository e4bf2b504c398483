# api_overhead links the interface library and the engine library as a client does, and NLopt's
# C library (libnlopt-dev, this benchmark only) as its comparison.
target_link_libraries(api_overhead PRIVATE vantorel vantorelcore benchmark::benchmark)
vantorel_bench_optional_peer(api_overhead nlopt nlopt.h VANTOREL_API_BENCH_NLOPT libnlopt-dev)
