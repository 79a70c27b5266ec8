#!/bin/sh
# Builds the Compile+Run fuzz target with clang (libFuzzer + ASan + UBSan)
# and runs it.   bench/script/fuzz_engine.sh [seconds, default 600]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$here/../..
out=${FUZZ_OUT:-/tmp/qv-fuzz-engine}
mkdir -p "$out/corpus"
cp "$root"/tests/script/krs/*.krs "$out/corpus/" 2>/dev/null || true
srcs=$(ls "$root"/src/script/*.cpp | grep -v krs_main.cpp)
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I"$root/src" \
  $srcs "$here/fuzz_engine.cpp" $(pkg-config --cflags --libs oniguruma) -o "$out/fuzz_engine"
cd "$out"
./fuzz_engine -max_total_time="${1:-600}" -max_len=2048 -rss_limit_mb=2048 -timeout=10 corpus
