# Benchmarks of the row store. Not registered with ctest: run by hand.
#   build/bench/editor/editor_store_bench
#   bench/editor/store_load_peak.sh build/bench/editor/editor_store_load
add_executable(editor_store_bench store_bench.cpp)
target_link_libraries(editor_store_bench PRIVATE editor_store benchmark::benchmark)
add_executable(editor_store_load store_load_tool.cpp)
target_link_libraries(editor_store_load PRIVATE editor_store)
