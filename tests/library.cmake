# the public interface against the naive oracle, its checks of pairs in memory, its
# stop and progress; the largest component it takes out, by hand; the bar chart
ecc_test(test_library library_test.cpp component_test.cpp plot_test.cpp)
target_link_libraries(test_library PRIVATE ecc_lib)
target_include_directories(test_library PRIVATE ${PROJECT_SOURCE_DIR}/src/lib)
# the public interface over a group of processes, played by threads, against one alone
ecc_test(test_library_group library_group_test.cpp)
target_link_libraries(test_library_group PRIVATE ecc_lib)
