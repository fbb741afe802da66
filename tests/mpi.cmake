# ecc-mpi under mpirun, when MPI was found and the program built. Open MPI's own
# allocations outlive the job by design, so leaks are not looked for in these runs.
if(TARGET ecc-mpi)
  add_executable(test_mpi mpi_test.cpp)
  target_link_libraries(test_mpi PRIVATE ecc_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_mpi PRIVATE ECC_EXECUTABLE="$<TARGET_FILE:ecc>"
    ECC_MPI_EXECUTABLE="$<TARGET_FILE:ecc-mpi>" ECC_MPIRUN="${MPIEXEC_EXECUTABLE}")
  add_dependencies(test_mpi ecc ecc-mpi)
  gtest_discover_tests(test_mpi DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()
