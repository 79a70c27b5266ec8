#!/bin/sh
# Time of each container and text operation at size n and 4n: about 4x
# means linear (or n log n), about 16x quadratic.
#   bench/script/scaling.sh [path/to/krs] [n, default 20000]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
krs=${1:-$here/../../build/krs}
n=${2:-20000}
[ -x "$krs" ] || { echo "krs not found at $krs (build target krs first)" >&2; exit 1; }
seconds() {  # elapsed seconds of one run, or "-" after the timeout (TIMEOUT, default 120)
  s=$(date +%s.%N)
  timeout "${TIMEOUT:-120}" "$krs" "$1" "$2" >/dev/null 2>&1 || { echo "-"; return; }
  echo "$(date +%s.%N) - $s" | bc
}
printf "%-16s %10s %10s %8s\n" program "n=$n" "n=$((n * 4))" ratio
for f in "$here"/scaling/*.js; do
  a=$(seconds "$f" "$n"); b=$(seconds "$f" $((n * 4)))
  awk -v p="$(basename "$f" .js)" -v a="$a" -v b="$b" 'BEGIN {
    r = (a == "-" || b == "-" || a + 0 == 0) ? "-" : sprintf("%.1f", b / a)
    printf "%-16s %10s %10s %8s\n", p, a, b, r }'
done
