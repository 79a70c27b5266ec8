#!/bin/sh
# Builds the fuzz targets with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS, one after another.
#   fuzz/run_all.sh SECONDS [TARGET...]        (default: every target)
# The build goes to build-fuzz/ (or $QV_FUZZ_BUILD). Per target, the growing
# corpus is in build-fuzz/corpus/TARGET/ (seeded from fuzz/TARGET/corpus/),
# findings in build-fuzz/findings/TARGET/ and the log in
# build-fuzz/logs/TARGET.log; a summary line per run is appended to
# build-fuzz/runs.txt. A finding worth keeping is copied into
# fuzz/TARGET/corpus/, where the normal build's replay test runs it from
# then on. Exits non-zero when any target found something. Further libFuzzer
# options can be given in QV_FUZZ_OPTIONS (for example "-fork=1
# -ignore_crashes=1" to go on past a known finding).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out=${QV_FUZZ_BUILD:-$root/build-fuzz}
seconds=${1:?usage: fuzz/run_all.sh SECONDS [TARGET...]}
shift
if [ $# -gt 0 ]; then
  targets="$*"
else
  targets=$(cd "$here" && grep -l qv_add_fuzz_target -- */CMakeLists.txt | sed 's,/CMakeLists.txt,,' | tr '\n' ' ')
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link" -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" \
  -DQV_FUZZ=ON -DQV_SANITIZE=ON -DQV_WERROR=OFF -DQV_BUILD_GUI=OFF -DQV_BUILD_BENCH=OFF \
  -DQV_ONLY="textio;highlight;editor;search;tools;script;app" >/dev/null
for t in $targets; do
  nice -n 15 cmake --build "$out" -j1 --target "fuzz_$t"
done

status=0
for t in $targets; do
  mkdir -p "$out/corpus/$t" "$out/findings/$t" "$out/logs" "$out/run/$t"
  cp -n "$here/$t"/corpus/* "$out/corpus/$t/" 2>/dev/null || true
  dict=""
  for d in "$here/$t"/*.dict; do
    [ -f "$d" ] && dict="-dict=$d"
  done
  # Each target runs in an empty folder of its own: an input that names a
  # file (an import, say) finds nothing there.
  if (cd "$out/run/$t" && nice -n 15 "$out/fuzz/$t/fuzz_$t" -max_total_time="$seconds" \
        -max_len="${QV_FUZZ_MAX_LEN:-4096}" -timeout=20 -rss_limit_mb=2048 $dict ${QV_FUZZ_OPTIONS:-} \
        -artifact_prefix="$out/findings/$t/" "$out/corpus/$t") >"$out/logs/$t.log" 2>&1; then
    result=ok
  else
    result=FOUND
    status=1
  fi
  summary=$(grep -E '^#[0-9]+.*(DONE|cov:)' "$out/logs/$t.log" | tail -1)
  echo "$(date -u +%Y-%m-%dT%H:%MZ) $t ${seconds}s $result: $summary" | tee -a "$out/runs.txt"
done
exit $status
