#!/bin/sh
# Runs the benchmark programs with krs, duk and mujs side by side and
# prints CPU time (user + system, the best of RUNS runs, default 3: other
# work on the machine inflates wall-clock times), peak memory and krs's
# ratio to the faster peer.
#   bench/script/compare.sh [path/to/krs]
# Installs duktape and mujs (Debian packages) when they are missing.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
krs=${1:-$here/../../build/krs}
[ -x "$krs" ] || { echo "krs not found at $krs (build target krs first)" >&2; exit 1; }
for tool in duk mujs; do
  if ! command -v $tool >/dev/null 2>&1; then
    pkg=$tool; [ $tool = duk ] && pkg=duktape
    if [ "$(id -u)" = 0 ]; then apt-get install -y $pkg >/dev/null; else sudo apt-get install -y $pkg >/dev/null; fi
  fi
done
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
measure() {  # prints "seconds kilobytes" (best of RUNS), or "- -" after the timeout (TIMEOUT seconds, default 120)
  best="- -"
  run=0
  while [ $run -lt "${RUNS:-3}" ]; do
    run=$((run + 1))
    if /usr/bin/time -o "$tmp" -f "%U %S %M" timeout "${TIMEOUT:-120}" "$@" >/dev/null 2>&1; then
      best=$(tail -n 1 "$tmp" | awk -v best="$best" '{
        t = $1 + $2; split(best, b, " ")
        if (b[1] == "-" || t < b[1] + 0) printf "%.2f %d\n", t, $3; else print best }')
    else
      echo "- -"
      return
    fi
  done
  echo "$best"
}
printf "%-9s %16s %16s %16s %8s %8s\n" program "krs s/MB" "duk s/MB" "mujs s/MB" "t-ratio" "m-ratio"
for p in fib calls methods closures closures2 loop sort strings objects concat empty; do
  f=$here/programs/$p.js
  set -- $(measure "$krs" "$f"); kt=$1; km=$2
  set -- $(measure duk "$f"); dt=$1; dm=$2
  set -- $(measure mujs "$f"); mt=$1; mm=$2
  awk -v p=$p -v kt=$kt -v km=$km -v dt=$dt -v dm=$dm -v mt=$mt -v mm=$mm 'BEGIN {
    best = (dt == "-") ? mt : (mt == "-" || dt + 0 < mt + 0) ? dt : mt
    bestm = (dm == "-") ? mm : (mm == "-" || dm + 0 < mm + 0) ? dm : mm
    tr = (best == "-" || best + 0 == 0) ? "-" : sprintf("%.2f", kt / best)
    mr = (bestm == "-") ? "-" : sprintf("%.2f", km / bestm)
    printf "%-9s %9s/%-6.1f %9s/%-6.1f %9s/%-6.1f %8s %8s\n", p, kt, km / 1024, dt, (dm == "-" ? 0 : dm / 1024), mt, (mm == "-" ? 0 : mm / 1024), tr, mr
  }'
done
