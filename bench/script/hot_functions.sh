#!/bin/sh
# Writes src/krs/hot_functions.txt: the functions of krs that ordinary runs
# execute (start-up, the benchmark programs with short loops, a script
# waiting for input, shut-down). The build places these next to each other
# (see src/krs/CMakeLists.txt), so a run maps a few hundred KB of krs's code
# instead of pages scattered over the whole binary. Run it after larger
# changes to the engine; names that no longer exist are ignored.
#   bench/script/hot_functions.sh [path/to/krs]
# Needs valgrind (callgrind) and binutils (nm).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
krs=${1:-$here/../../build/krs}
[ -x "$krs" ] || { echo "krs not found at $krs (build target krs first)" >&2; exit 1; }
command -v valgrind >/dev/null 2>&1 || { echo "valgrind is needed" >&2; exit 1; }
krs=$(cd "$(dirname "$krs")" && pwd)/$(basename "$krs")
out=$here/../../src/krs/hot_functions.txt
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The benchmark programs with their long loops cut short, and a script
# that waits for a line of input.
for f in "$here"/programs/*.js; do
  sed -E 's/< ([0-9]{4,})/< 2000/g' "$f" >"$tmp/$(basename "$f")"
done
echo 'var s = read(1);' >"$tmp/wait.js"

for f in "$tmp"/*.js; do
  echo x | valgrind --tool=callgrind --demangle=no --callgrind-out-file="$f.cg" "$krs" "$f" >/dev/null 2>&1 || true
done

# Executed functions of krs itself (callgrind marks recursion levels with 'N),
# each with the number of runs that executed it.
export LC_ALL=C
runs=$(ls "$tmp"/*.cg | wc -l)
for f in "$tmp"/*.cg; do
  callgrind_annotate --threshold=100 "$f" 2>/dev/null | grep -F "[$krs]" |
    sed -E "s/^ *[0-9,]+ \([ 0-9.]+%\)  [^:]*://; s/ \[[^]]*\]\$//; s/'[0-9]+\$//" |
    grep -E '^_Z|^[A-Za-z_][A-Za-z0-9_.]*$' | sort -u || true
done | sort | uniq -c | awk '{print $2, $1}' | sort >"$tmp/executed"
# Only names the binary defines (drops addresses and pseudo entries).
nm "$krs" | awk '{print $NF}' | sort -u >"$tmp/defined"
# Functions every run executes first, then those fewer runs need: a short
# script's code lies in the first part of the block.
{
  echo "# Functions of krs executed by ordinary runs, those more runs execute first"
  echo "# (bench/script/hot_functions.sh)."
  join "$tmp/executed" "$tmp/defined" | sort -k2,2nr -k1,1 | awk '{print $1}'
} >"$out"
echo "$(($(wc -l <"$out") - 2)) functions of $runs runs written to $out"
