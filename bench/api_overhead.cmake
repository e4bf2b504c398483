# api_overhead links the interface library and the engine library as a client does, and NLopt's
# C library (libnlopt-dev, this benchmark only) as its comparison; without NLopt it times the
# engine alone and configure says so.
target_link_libraries(api_overhead PRIVATE vantorel vantorelcore benchmark::benchmark)
find_library(API_BENCH_NLOPT_LIB nlopt)
find_path(API_BENCH_NLOPT_INCLUDE_DIR nlopt.h)
if(API_BENCH_NLOPT_LIB AND API_BENCH_NLOPT_INCLUDE_DIR)
  target_include_directories(api_overhead SYSTEM PRIVATE ${API_BENCH_NLOPT_INCLUDE_DIR})
  target_link_libraries(api_overhead PRIVATE ${API_BENCH_NLOPT_LIB})
  target_compile_definitions(api_overhead PRIVATE VANTOREL_API_BENCH_NLOPT=1)
else()
  message(STATUS "NLopt not found (libnlopt-dev): api_overhead runs without it")
endif()
