# the weighted engine: weights, its neighbour array, the searches by distance and the
# method against the naive Dijkstra oracle; and the public interface's weighted graphs
target_sources(ecc_test_support PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support/weighted_oracle.cpp)
ecc_test(test_weighted_engine weighted_engine_test.cpp)
ecc_test(test_weighted_library weighted_library_test.cpp)
target_link_libraries(test_weighted_library PRIVATE ecc_lib)
