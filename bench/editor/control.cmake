# Benchmarks of the editor control (not registered as tests: they are long).
add_executable(editor_control_bench control_keystroke_bench.cpp)
target_link_libraries(editor_control_bench PRIVATE editor benchmark::benchmark)
