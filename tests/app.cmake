# the driver's own parts: the option table
ecc_test(test_app_units options_test.cpp)
target_link_libraries(test_app_units PRIVATE ecc_app)
