# Benchmarks of script_syntax (not registered with ctest):
#   build-*/bench/script/script_syntax_bench
add_executable(script_syntax_bench ${CMAKE_CURRENT_LIST_DIR}/syntax_bench.cpp)
target_link_libraries(script_syntax_bench PRIVATE script_syntax benchmark::benchmark)
