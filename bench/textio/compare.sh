#!/usr/bin/env bash
# Sets the code conversions of textio beside the iconv command, in one run,
# on the same ~50 MB of generated Japanese text.
#   bench/textio/compare.sh [build-folder]     (default: build-textio)
# Figures are MB of input per second of CPU time (user + system for iconv,
# which also reads its file and writes to /dev/null), best of three runs on
# both sides. Each conversion is measured right after its iconv peer, so that
# both see the same load when the machine is shared.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-textio}
cmake --build "$build" --target textio_codes_bench >/dev/null
bench=$build/bench/textio/textio_codes_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-samples "$work"

iconv_cpu() {  # best CPU seconds of three runs of: iconv -f FROM -t TO FILE
  local best=999 t
  for _ in 1 2 3; do
    /usr/bin/time -o "$work/time" -f "%U %S" iconv -f "$1" -t "$2" "$work/$3" >/dev/null
    t=$(awk '{print $1+$2}' "$work/time")
    best=$(awk -v a="$best" -v b="$t" 'BEGIN{print (b<a)?b:a}')
  done
  echo "$best"
}

textio_mbs() {  # best MB/s of three repetitions of one benchmark
  "$bench" --benchmark_filter="^$1\$" --benchmark_repetitions=3 --benchmark_format=json \
    >"$work/qv.json" 2>/dev/null
  python3 -c "
import json
d = json.load(open('$work/qv.json'))
print(max(b['bytes_per_second'] for b in d['benchmarks']
          if b['name'] == '$1' and b.get('run_type') == 'iteration') / 1048576)"
}

printf '%-14s %14s %14s %10s\n' conversion "textio MB/s" "iconv MB/s" "speed-up"
while read -r name from to file; do
  mb=$(awk -v s="$(stat -c %s "$work/$file")" 'BEGIN{print s/1048576}')
  ic=$(awk -v mb="$mb" -v s="$(iconv_cpu "$from" "$to" "$file")" 'BEGIN{print (s>0)?mb/s:0}')
  qv=$(textio_mbs "$name")
  awk -v n="$name" -v q="$qv" -v i="$ic" 'BEGIN{printf "%-14s %14.0f %14.0f %9.2fx\n", n, q, i, (i>0)?q/i:0}'
done <<'LIST'
SjisToEuc CP932 EUC-JP-MS sjis.txt
SjisToJis CP932 ISO-2022-JP sjis.txt
Cp932ToUtf8 CP932 UTF-8 sjis.txt
Utf8ToCp932 UTF-8 CP932 utf8.txt
Utf16ToCp932 UTF-16LE CP932 utf16le.txt
LIST
for name in DetectAscii DetectSjis; do
  printf '%-14s %14.0f   (no iconv peer)\n' "$name" "$(textio_mbs "$name")"
done
