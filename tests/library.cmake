# the public interface against the naive oracle, its checks of pairs in memory, its
# stop and progress; the largest component it takes out, by hand; the bar chart
ecc_test(test_library library_test.cpp component_test.cpp plot_test.cpp)
target_link_libraries(test_library PRIVATE ecc_lib)
target_include_directories(test_library PRIVATE ${PROJECT_SOURCE_DIR}/src/lib)
