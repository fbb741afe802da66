# engine tests: hand-checked examples by concern, the naive oracle over the graph
# families, and known answers on real data
ecc_test(test_engine_units engine_load_test.cpp engine_landmark_test.cpp engine_refine_test.cpp)
ecc_test(test_engine_oracle engine_oracle_test.cpp)
ecc_test(test_engine_renumber engine_renumber_test.cpp)
ecc_test(test_engine_methods engine_methods_test.cpp)

# Reads data/ and the shared collection beside the repository.
ecc_test(test_engine_real_data engine_real_data_test.cpp)
target_compile_definitions(test_engine_real_data PRIVATE ECC_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
ecc_test(test_engine_multi_search engine_multi_search_test.cpp engine_members_test.cpp)

# threads: the pool itself; the methods on several threads are in test_engine_methods
ecc_test(test_thread_pool thread_pool_test.cpp)
ecc_test(test_engine_slots engine_slot_test.cpp)
ecc_test(test_engine_extremes engine_extremes_test.cpp)
