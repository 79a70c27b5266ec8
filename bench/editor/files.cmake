# Opening and saving whole files through the editor control. Not registered
# with ctest (it works on ~100 MB files): run
#   bench/editor/files_compare.sh [build-folder] [MB]
# to set it beside iconv and vim in one run.
add_executable(editor_file_tool files_tool.cpp)
target_link_libraries(editor_file_tool PRIVATE editor)

# Typing into one very long line and undoing it, beside vim: run
#   bench/editor/long_line_compare.sh [build-folder]
add_executable(editor_long_line_tool long_line_tool.cpp)
target_link_libraries(editor_long_line_tool PRIVATE editor)

# Replace all on a 100 MB file and find next on a wrapped document of two
# million lines, beside vim and sed: run
#   bench/editor/replace_compare.sh [build-folder]
add_executable(editor_replace_tool replace_tool.cpp)
target_link_libraries(editor_replace_tool PRIVATE editor_find)
