# progress display tests

ecc_test(test_progress_display progress_display_test.cpp)
target_link_libraries(test_progress_display PRIVATE ecc_app)

# Runs the real program with standard error on a pseudo-terminal (openpty is in libutil).
ecc_test(test_progress_terminal progress_terminal_test.cpp)
target_compile_definitions(test_progress_terminal PRIVATE ECC_EXECUTABLE="$<TARGET_FILE:ecc>")
target_link_libraries(test_progress_terminal PRIVATE util)
add_dependencies(test_progress_terminal ecc)
