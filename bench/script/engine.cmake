# The script engine's benchmark is the side-by-side comparison with duk and
# mujs (bench/script/compare.sh); it is run by hand, not by ctest.
