#!/bin/sh
# Greps for a Japanese word over a tree of the same Japanese text in
# Shift_JIS, EUC-JP, ISO-2022-JP, UTF-8 (with and without mark) and UTF-16
# (LE and BE), checks that every line holding the word is found in every
# code, and times the whole run beside ripgrep over the UTF-8 part alone
# (warm cache, one run each, best of three).
#   bench/search/mixed_codes.sh BUILD_DIR [TREE_DIR [MEGABYTES_PER_CODE]]
# BUILD_DIR is a Release build with benchmarks. ripgrep is installed when
# missing. Exits 1 when a code misses a hit.
set -eu
build=${1:?usage: mixed_codes.sh BUILD_DIR [TREE_DIR [MEGABYTES_PER_CODE]]}
tree=${2:-/tmp/qv-grep-mixed-tree}
megabytes=${3:-8}
here=$(cd "$(dirname "$0")" && pwd)
tool="$build/bench/search/search_grep_tool"
[ -x "$tool" ] || { echo "missing $tool: build the search benchmarks first" >&2; exit 1; }
. "$here/../peer_tools.sh"
need_peer rg ripgrep || exit 1
command -v msgunfmt >/dev/null 2>&1 || { echo "msgunfmt (gettext) is needed for the Japanese text" >&2; exit 1; }

# The word: its two kanji and its katakana have the trail byte 0x5C ("\")
# in Shift_JIS.
word='表計算ソフト'
manifest="$tree.manifest"
if [ ! -d "$tree" ] || [ ! -f "$manifest" ]; then
  rm -rf "$tree"
  python3 "$here/make_mixed_tree.py" "$tree" "$word" "$megabytes" > "$manifest"
fi
cat $(find "$tree" -type f) > /dev/null
pattern=$(printf '%s' "$word" | iconv -f UTF-8 -t CP932)  # the tool takes internal text

rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
"$tool" --case --print "$pattern" "$tree" '*' > "$rows"
failed=0
echo "code      files  bytes      lines with the word  found"
while read -r code expected files bytes; do
  found=$(grep -a -c "^$tree/$code/" "$rows" || true)
  mark=""
  [ "$found" -eq "$expected" ] || { mark="  MISSED"; failed=1; }
  printf '%-8s %6s  %9s  %19s  %5s%s\n' "$code" "$files" "$bytes" "$expected" "$found" "$mark"
done < "$manifest"

# Best of three: wall and CPU seconds (user + system) of one run, each
# measured over REPEAT runs (default 10) in a row, since one run of a part
# takes about as long as GNU time's 10 ms resolution.
best() {  # label, command...
  label=$1; shift
  repeat=${REPEAT:-10}
  result=""
  for _ in 1 2 3; do
    times=$(mktemp)
    /usr/bin/time -f '%e %U %S' -o "$times" sh -c \
      'n=$1; shift; while [ "$n" -gt 0 ]; do "$@" > /dev/null; n=$((n - 1)); done' sh "$repeat" "$@"
    line=$(awk -v n="$repeat" '{ printf "%.4f %.4f", $1 / n, ($2 + $3) / n }' "$times")
    rm -f "$times"
    if [ -z "$result" ] || awk -v a="$line" -v b="$result" 'BEGIN { split(a, x, " "); split(b, y, " "); exit !(x[1] < y[1]) }'; then
      result=$line
    fi
  done
  set -- $result
  printf '%-40s wall %7.4f s  cpu %7.4f s\n' "$label" "$1" "$2"
}
best "qv grep, all seven codes" "$tool" --case "$pattern" "$tree" '*'
best "qv grep, UTF-8 part alone" "$tool" --case "$pattern" "$tree/utf8" '*'
best "rg, UTF-8 part alone" rg -c "$word" "$tree/utf8"
best "rg -j1, UTF-8 part alone" rg -j1 -c "$word" "$tree/utf8"
exit $failed
