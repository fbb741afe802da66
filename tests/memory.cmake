# memory budget tests: the arithmetic on injected readings, the kernel files' parsers,
# the loader's refusal
ecc_test(test_memory_budget memory_budget_test.cpp)
