#!/usr/bin/env bash
# Opening (and saving) a large file through the editor control, beside the
# iconv command and vim, in one run. Two sample files are written first: a
# Shift_JIS CR LF file of short lines (~2.9M lines at 100 MB) and a UTF-8 LF
# file of the same kind of text. For each file it measures:
#   iconv      iconv -f CP932|UTF-8 -t UTF-8|CP932 FILE > /dev/null
#   vim        vim -u NONE -N -n -es -c 'q!' FILE
#   open       editor_file_tool load: TEditor::LoadDetected
#   open+save  editor_file_tool save: LoadDetected, then SaveWithCode
# Each is run REPEAT times; the table shows the smallest wall time, the
# smallest CPU time (user + system) and the largest peak resident memory seen.
# The machine may be shared, so CPU time is the steadier figure.
# Goals checked at the end: open within 1.5x iconv's time and faster than
# vim; peak memory no more than vim's.
#   bench/editor/files_compare.sh [build-folder] [MB] [REPEAT]
#   (defaults: build-filebench, 100, 3; the build folder must have been
#    configured with the editor subsystem and benchmarks on)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build-filebench}" && pwd)
mb=${2:-100}
repeat=${3:-3}

if [ ! -x /usr/bin/time ]; then
  echo "GNU time (/usr/bin/time) is needed to measure peak memory; install the package 'time'" >&2
  exit 1
fi
. "$root/bench/peer_tools.sh"
need_peer vim vim-nox || true
tool=$build/bench/editor/editor_file_tool
if ! cmake --build "$build" --target editor_file_tool >"$build/editor_file_tool.log" 2>&1; then
  if [ ! -x "$tool" ]; then
    echo "editor_file_tool does not build; see $build/editor_file_tool.log" >&2
    exit 1
  fi
  echo "warning: editor_file_tool could not be rebuilt; measuring the existing one" >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" gen-sjis "$work/sjis.txt" "$mb"
"$tool" gen-utf8 "$work/utf8.txt" "$mb"
for f in sjis utf8; do
  echo "$f.txt: $(stat -c %s "$work/$f.txt") bytes, $(wc -l <"$work/$f.txt") lines"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs, best of $repeat runs"
echo

# measure KEY LABEL COMMAND...: prints a table row and keeps "wall cpu peak"
# in $work/KEY for the goal check.
measure() {
  local key=$1 label=$2 i
  shift 2
  : >"$work/runs"
  for ((i = 0; i < repeat; i++)); do
    if ! /usr/bin/time -o "$work/time" -f "%e %U %S %M" "$@" >/dev/null 2>"$work/err"; then
      echo "$label: failed: $(head -3 "$work/err")" >&2
      return 0
    fi
    tail -1 "$work/time" >>"$work/runs"
  done
  awk 'NR == 1 || $1 < w { w = $1 } NR == 1 || $2 + $3 < c { c = $2 + $3 }
       $4 > p { p = $4 } END { printf "%.2f %.2f %.0f\n", w, c, p / 1024 }' \
    "$work/runs" >"$work/$key"
  read -r wall cpu peak <"$work/$key"
  printf '%-36s %8s %8s %9s\n' "$label" "$wall" "$cpu" "$peak"
}

# goal TEXT A B FIELD FACTOR [strict]: passes when A's FIELD <= FACTOR * B's
# FIELD, or < with "strict" (FIELD 1 wall, 2 CPU, 3 peak).
goal() {
  local text=$1 a=$work/$2 b=$work/$3 field=$4 factor=$5 strict=${6:-}
  if [ ! -s "$a" ] || [ ! -s "$b" ]; then
    printf '  %-44s (not measured)\n' "$text"
    return 0
  fi
  awk -v t="$text" -v k="$field" -v f="$factor" -v s="$strict" 'NR == FNR { x = $k; next }
      { y = $k; r = y > 0 ? x / y : 0
        printf "  %-44s %6.2fx  %s\n", t, r, (x < f * y || (s == "" && x == f * y) ? "met" : "NOT met") }' "$a" "$b"
}

printf '%-36s %8s %8s %9s\n' run "wall s" "cpu s" "peak MB"
for f in sjis utf8; do
  if [ $f = sjis ]; then from=CP932 to=UTF-8; else from=UTF-8 to=CP932; fi
  measure "$f.iconv" "iconv -f $from -t $to $f.txt" iconv -f $from -t $to "$work/$f.txt"
  if command -v vim >/dev/null; then
    measure "$f.vim" "vim open+quit $f.txt" vim -u NONE -N -n -es -c 'q!' "$work/$f.txt"
  fi
  measure "$f.open" "TEditor open $f.txt" "$tool" load "$work/$f.txt"
  measure "$f.save" "TEditor open+save $f.txt" "$tool" save "$work/$f.txt" "$work/out.txt"
  if [ -f "$work/out.txt" ] && ! cmp -s "$work/$f.txt" "$work/out.txt"; then
    echo "  (the saved file differs from $f.txt!)"
  fi
  rm -f "$work/out.txt"
done

echo
echo "goals (ratio of our figure to the peer's):"
for f in sjis utf8; do
  goal "$f: open wall <= 1.5x iconv wall" $f.open $f.iconv 1 1.5
  goal "$f: open cpu <= 1.5x iconv cpu" $f.open $f.iconv 2 1.5
  goal "$f: open wall < vim wall" $f.open $f.vim 1 1 strict
  goal "$f: open cpu < vim cpu" $f.open $f.vim 2 1 strict
  goal "$f: open peak <= vim peak" $f.open $f.vim 3 1
  goal "$f: open+save peak <= vim peak" $f.save $f.vim 3 1
done
echo
echo "phases of one run (wall time inside the program, peak after each phase):"
for f in sjis utf8; do
  "$tool" save "$work/$f.txt" "$work/out.txt" | sed "s/^/  $f.txt: /"
done
