#!/usr/bin/env bash
# Sets the code conversions of textio beside the iconv command, in one run,
# on the same ~50 MB of generated Japanese text.
#   bench/textio/compare.sh [build-folder]     (default: build-textio)
# Figures are MB of input per second of CPU time (user + system for iconv,
# which also reads its file and writes to /dev/null), best of three runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-textio}
cmake --build "$build" --target textio_codes_bench >/dev/null
bench=$build/bench/textio/textio_codes_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-samples "$work"

iconv_cpu() {  # best CPU seconds of three runs of: iconv -f FROM -t TO FILE
  local best=999
  for _ in 1 2 3; do
    local t
    t=$( { /usr/bin/time -f "%U %S" iconv -f "$1" -t "$2" "$work/$3" >/dev/null; } 2>&1 | awk '{print $1+$2}')
    best=$(awk -v a="$best" -v b="$t" 'BEGIN{print (b<a)?b:a}')
  done
  echo "$best"
}

declare -A iconv_s
iconv_s[SjisToEuc]=$(iconv_cpu CP932 EUC-JP-MS sjis.txt)
iconv_s[SjisToJis]=$(iconv_cpu CP932 ISO-2022-JP sjis.txt)
iconv_s[Cp932ToUtf8]=$(iconv_cpu CP932 UTF-8 sjis.txt)
iconv_s[Utf8ToCp932]=$(iconv_cpu UTF-8 CP932 utf8.txt)
iconv_s[Utf16ToCp932]=$(iconv_cpu UTF-16LE CP932 utf16le.txt)

"$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$work/qv.json" 2>/dev/null

declare -A input=([SjisToEuc]=sjis.txt [SjisToJis]=sjis.txt [Cp932ToUtf8]=sjis.txt
                  [Utf8ToCp932]=utf8.txt [Utf16ToCp932]=utf16le.txt)
printf '%-14s %14s %14s %10s\n' conversion "textio MB/s" "iconv MB/s" "speed-up"
for name in SjisToEuc SjisToJis Cp932ToUtf8 Utf8ToCp932 Utf16ToCp932; do
  mb=$(awk -v s="$(stat -c %s "$work/${input[$name]}")" 'BEGIN{print s/1048576}')
  qv=$(python3 -c "
import json
d=json.load(open('$work/qv.json'))
print([b for b in d['benchmarks'] if b['name']=='${name}_mean'][0]['bytes_per_second']/1048576)")
  ic=$(awk -v mb="$mb" -v s="${iconv_s[$name]}" 'BEGIN{print (s>0)?mb/s:0}')
  awk -v n="$name" -v q="$qv" -v i="$ic" 'BEGIN{printf "%-14s %14.0f %14.0f %9.2fx\n", n, q, i, (i>0)?q/i:0}'
done
for name in DetectAscii DetectSjis; do
  python3 -c "
import json
d=json.load(open('$work/qv.json'))
v=[b for b in d['benchmarks'] if b['name']=='${name}_mean'][0]
print('%-14s %14.0f   (no iconv peer)' % ('$name', v['bytes_per_second']/1048576))"
done
