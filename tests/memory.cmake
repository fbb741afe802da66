# memory budget tests: the arithmetic on injected readings and the kernel files' parsers
ecc_test(test_memory_budget memory_budget_test.cpp)
