# A second build of the LP pivot benchmark whose solver sources are compiled without the
# range checks of their arrays, so that the two programs measure what the checks cost.
file(GLOB _vt_lp_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/lp/*.cpp)
add_executable(DorvatPivotUnchecked_bench ${CMAKE_CURRENT_SOURCE_DIR}/DorvatPivot_bench.cpp ${_vt_lp_sources})
target_compile_definitions(DorvatPivotUnchecked_bench PRIVATE VANTOREL_LP_UNCHECKED)
target_link_libraries(DorvatPivotUnchecked_bench PRIVATE vantorel_engine benchmark::benchmark)
