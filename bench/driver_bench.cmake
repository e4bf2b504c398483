# driver_bench runs the driver with the scripted factory of the test support.
target_include_directories(driver_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
