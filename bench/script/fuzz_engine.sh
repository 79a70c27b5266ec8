#!/bin/sh
# The engine's fuzz target lives in fuzz/script_engine/ (its seed corpus is
# replayed by the normal build's tests); this runs it.
#   bench/script/fuzz_engine.sh [seconds, default 600]
exec "$(cd "$(dirname "$0")" && pwd)/../../fuzz/script_engine/run.sh" "$@"
