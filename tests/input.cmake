# end-to-end and loader tests
ecc_test(test_loader loader_test.cpp)

# Runs the real program, so it needs it built and its path.
ecc_test(test_e2e e2e_test.cpp)
target_compile_definitions(test_e2e PRIVATE ECC_EXECUTABLE="$<TARGET_FILE:ecc>")
target_include_directories(test_e2e PRIVATE ${PROJECT_BINARY_DIR}/generated)
add_dependencies(test_e2e ecc)
