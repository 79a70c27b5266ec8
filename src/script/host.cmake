# The host component that compiles and runs macro files for the application,
# and the macro runner both the window and the console runner use.
add_library(script_host STATIC ${CMAKE_CURRENT_LIST_DIR}/host.cpp ${CMAKE_CURRENT_LIST_DIR}/macro_runner.cpp)
target_include_directories(script_host PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(script_host PUBLIC script)
