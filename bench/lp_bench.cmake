# lp_bench reads the reference corpora (through the test support reader) and compares the
# engine's LP/MIP solver with GLPK's library. GLPK is linked into this benchmark only; when it
# is not installed the benchmark still builds and says that it has nothing to compare with.
target_include_directories(lp_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(lp_bench PRIVATE VANTOREL_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
find_library(GLPK_LIB glpk)
find_path(GLPK_INCLUDE_DIR glpk.h)
if(GLPK_LIB AND GLPK_INCLUDE_DIR)
  target_include_directories(lp_bench SYSTEM PRIVATE ${GLPK_INCLUDE_DIR})
  target_link_libraries(lp_bench PRIVATE ${GLPK_LIB})
  target_compile_definitions(lp_bench PRIVATE VANTOREL_LP_BENCH_GLPK=1)
else()
  message(STATUS "GLPK not found (libglpk-dev): lp_bench has no comparison solver")
endif()
