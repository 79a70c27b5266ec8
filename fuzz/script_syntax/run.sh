#!/bin/sh
# Builds and runs the script syntax fuzzer.
#   fuzz/script_syntax/run.sh [seconds [libFuzzer options...]]   (default 600)
# Needs clang (libFuzzer comes with it). Findings are written to
# build-fuzz-syntax/findings/; the growing corpus to build-fuzz-syntax/corpus/.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out="$root/build-fuzz-syntax"
seconds=${1:-600}
[ $# -gt 0 ] && shift
CXX=clang++ cmake -S "$here" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" -j2
mkdir -p "$out/corpus" "$out/findings" "$out/run"
cp -n "$here"/corpus/* "$out/corpus/" 2>/dev/null || true
# Run inside an empty folder: an `import` in fuzz input then finds no file.
cd "$out/run"
exec "$out/script_syntax_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -rss_limit_mb=2048 -dict="$here/script.dict" -artifact_prefix="$out/findings/" "$@" "$out/corpus"
