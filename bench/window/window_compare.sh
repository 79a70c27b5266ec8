#!/usr/bin/env bash
# The main window on big files, beside vim and the editor control alone, in
# one run:
#   open      window_open_tool open: OpenDocument until the first paint
#   open+save window_open_tool save: the same, then "上書き保存"
#   ctrl-end  window_open_tool ctrl-end on a C file of ~2M rows: the time of
#             Ctrl+End and the paint at the end (printed by the tool)
#   core      editor_file_tool load/save: the control without the window
#   vim       vim -u NONE -N -n -es -c 'q!' (open), -c 'wq! out' (open+save)
# Best of REPEAT runs: wall and CPU seconds and peak resident memory.
#   bench/window/window_compare.sh [build-folder] [MB] [REPEAT]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
mb=${2:-100}
repeat=${3:-3}
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is needed" >&2; exit 1; }
cmake --build "$build" --target window_open_tool editor_file_tool >/dev/null
tool=$build/bench/window/window_open_tool
core=$build/bench/editor/editor_file_tool

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$core" gen-sjis "$work/sjis.txt" "$mb"
# A C file of short rows, about 2M of them.
awk 'BEGIN { print "/* generated */"; for (i = 0; i < 2000000; i++) printf "int v%d = %d; // c\n", i, i }' >"$work/big.c"
echo "sjis.txt: $(stat -c %s "$work/sjis.txt") bytes; big.c: $(wc -l <"$work/big.c") rows"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs, best of $repeat runs"
echo

measure() {
  local label=$1 i
  shift
  : >"$work/runs"
  for ((i = 0; i < repeat; i++)); do
    if ! /usr/bin/time -o "$work/time" -f "%e %U %S %M" "$@" >"$work/out" 2>"$work/err"; then
      echo "$label: failed: $(head -3 "$work/err")" >&2
      return 0
    fi
    tail -1 "$work/time" >>"$work/runs"
  done
  awk -v l="$label" 'NR == 1 || $1 < w { w = $1 } NR == 1 || $2 + $3 < c { c = $2 + $3 }
       $4 > p { p = $4 } END { printf "%-34s %8.2f %8.2f %9.0f\n", l, w, c, p / 1024 }' "$work/runs"
}

printf '%-34s %8s %8s %9s\n' run "wall s" "cpu s" "peak MB"
measure "vim open sjis.txt" vim -u NONE -N -n -es -c 'q!' "$work/sjis.txt"
measure "vim open+save sjis.txt" vim -u NONE -N -n -es -c "wq! $work/vim.txt" "$work/sjis.txt"
measure "core open sjis.txt" "$core" load "$work/sjis.txt"
measure "core open+save sjis.txt" "$core" save "$work/sjis.txt" "$work/core.txt"
measure "window open sjis.txt" "$tool" open "$work/sjis.txt"
cp "$work/sjis.txt" "$work/copy.txt"
measure "window open+save sjis.txt" "$tool" save "$work/copy.txt"
cmp -s "$work/sjis.txt" "$work/copy.txt" || echo "  (the saved file differs from sjis.txt!)"
echo
echo "inside the window (one run each):"
"$tool" save "$work/copy.txt" | sed 's/^/  sjis.txt: /'
"$tool" ctrl-end "$work/big.c" | sed 's/^/  big.c: /'
echo
echo "1,000 keystrokes in the middle of sjis.txt, recovery journal off and on (best of $repeat):"
for j in off on; do
  for ((i = 0; i < repeat; i++)); do "$tool" type "$work/sjis.txt" $j | grep '^type'; done |
    sort -k2 -n | head -1 | sed 's/^/  /'
done
