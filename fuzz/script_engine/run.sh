#!/bin/sh
# Builds and runs the script engine fuzzer (compile and run each input with
# a statement limit).
#   fuzz/script_engine/run.sh [seconds [libFuzzer options...]]   (default 600)
# Needs clang (libFuzzer comes with it). Findings are written to
# build-fuzz-engine/findings/; the growing corpus to build-fuzz-engine/corpus/.
# A finding worth keeping goes into corpus/ here, where the normal build's
# replay test runs it from then on.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${FUZZ_OUT:-$root/build-fuzz-engine}
seconds=${1:-600}
[ $# -gt 0 ] && shift
CXX=clang++ CC=clang cmake -S "$here/standalone" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" -j2
mkdir -p "$out/corpus" "$out/findings" "$out/run"
cp -n "$here"/corpus/* "$out/corpus/" 2>/dev/null || true
# Run inside an empty folder: an `import` in fuzz input then finds no file.
cd "$out/run"
exec "$out/script_engine_fuzzer" -max_total_time="$seconds" -max_len=2048 -timeout=30 \
  -rss_limit_mb=2048 -dict="$here/script.dict" -artifact_prefix="$out/findings/" "$@" "$out/corpus"
