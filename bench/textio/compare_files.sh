#!/usr/bin/env bash
# The file reader and writer alone (into a compact row list) beside the
# iconv command and vim, in one run: a ~100 MB Shift_JIS CR LF file of short
# lines and the same text as UTF-8. Prints wall time, CPU time (user +
# system) and peak memory of each run. "load" fills a compact row list (one
# text buffer, one offset per row); "VectorRows" is one std::string per row.
#   bench/textio/compare_files.sh [build-folder] [MB]    (defaults: build-textio, 100)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-textio}
mb=${2:-100}
. "$root/bench/peer_tools.sh"
need_peer vim vim-nox || true
cmake --build "$build" --target textio_file_tool >/dev/null
tool=$build/bench/textio/textio_file_tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" gen-sjis "$work/sjis.txt" "$mb"
"$tool" gen-utf8 "$work/utf8.txt" "$mb"
echo "files: sjis.txt $(stat -c %s "$work/sjis.txt") bytes, $(wc -l <"$work/sjis.txt") lines;" \
     "utf8.txt $(stat -c %s "$work/utf8.txt") bytes"

measure() {  # label, command...: best wall of three runs, with its CPU and peak memory
  local label=$1 best="" line
  shift
  for _ in 1 2 3; do
    /usr/bin/time -o "$work/time" -f "%e %U %S %M" "$@" >/dev/null 2>&1
    line=$(tail -1 "$work/time")
    if [ -z "$best" ] || awk -v a="$line" -v b="$best" 'BEGIN{split(a,x," ");split(b,y," ");exit !(x[1]<y[1])}'; then
      best=$line
    fi
  done
  awk -v l="$label" -v r="$best" 'BEGIN{split(r,x," "); printf "%-34s %8.2f %8.2f %10.0f\n", l, x[1], x[2]+x[3], x[4]/1024}'
}

printf '%-34s %8s %8s %10s\n' run "wall s" "cpu s" "peak MB"
for f in sjis utf8; do
  if [ $f = sjis ]; then from=CP932; to=UTF-8; else from=UTF-8; to=CP932; fi
  measure "iconv -f $from -t $to $f.txt" iconv -f $from -t $to "$work/$f.txt"
  if command -v vim >/dev/null; then
    measure "vim open+quit $f.txt" vim -u NONE -N -n -es -c 'q!' "$work/$f.txt"
  fi
  measure "textio load (detect) $f.txt" "$tool" load "$work/$f.txt"
  measure "textio load into VectorRows $f.txt" "$tool" load-vector "$work/$f.txt"
  measure "textio load+save $f.txt" "$tool" save "$work/$f.txt" "$work/out.txt"
  cmp -s "$work/$f.txt" "$work/out.txt" || echo "  (saved file differs from $f.txt!)"
done
