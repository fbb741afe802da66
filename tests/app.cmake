# the driver's own parts: the option table, the vertex lists
ecc_test(test_app_units options_test.cpp vertex_list_test.cpp)
target_link_libraries(test_app_units PRIVATE ecc_app)
