#!/usr/bin/env bash
# Lexer throughput and robustness over text no one here wrote.
#
#   bench/highlight/lex_throughput.sh [BUILD_DIR]
#
# 1. Every C and C++ header under /usr/include: the C/C++ lexer computes every
#    row's start state and paints every row (tokens and colours); its MB/s is
#    printed beside `wc -l` over the same files in the same run (the floor).
# 2. The same files checked: every row's tokens cover the row exactly once,
#    none empty, no endless loop - unwrapped and wrapped at 40 bytes.
# 3. A few MB of plain text (/usr/share/doc) through the generic lexer, checked.
# 4. The other languages over what this system has of them (Perl and Python
#    modules, HTML documentation, JavaScript): throughput and checks.
# With ASAN_BUILD=<sanitizer build dir containing the tool> the checks of
# steps 2 and 3 also run under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail

BUILD=${1:-$(cd "$(dirname "$0")/../.." && pwd)/build-highlight}
TOOL=$BUILD/bench/highlight/highlight_lex_files
[ -x "$TOOL" ] || { echo "build $TOOL first (cmake --build $BUILD --target highlight_lex_files)"; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

find /usr/include -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.hxx' -o -name '*.hh' \
  -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.tcc' -o ! -name '*.*' \) \
  | sort > "$WORK/cpp.txt"
BYTES=$(xargs -a "$WORK/cpp.txt" -d '\n' cat | wc -c)
echo "C/C++ files: $(wc -l < "$WORK/cpp.txt"), $((BYTES / 1000000)) MB"

# Warm the page cache so neither side pays for the disk.
xargs -a "$WORK/cpp.txt" -d '\n' cat > /dev/null

echo "--- throughput (one run, same files)"
START=$(date +%s.%N)
LINES=$(xargs -a "$WORK/cpp.txt" -d '\n' wc -l | awk '$2 != "total" {s += $1} END {print s}')
END=$(date +%s.%N)
awk -v b="$BYTES" -v s="$START" -v e="$END" -v l="$LINES" \
  'BEGIN {printf "wc -l: %d lines, wall %.3f s (%.1f MB/s, including reading the files)\n", l, e - s, b / 1e6 / (e - s)}'
"$TOOL" cpp < "$WORK/cpp.txt"

echo "--- robustness"
"$TOOL" cpp --check < "$WORK/cpp.txt"
"$TOOL" cpp --check --wrap 40 < "$WORK/cpp.txt"

find /usr/share/doc -type f \( -name copyright -o -name '*.txt' -o -name 'README*' \) ! -name '*.gz' \
  | sort | head -3000 > "$WORK/text.txt"
echo "$(cd "$(dirname "$0")/../.." && pwd)/tests/highlight/data/sample.txt" >> "$WORK/text.txt"
"$TOOL" text --check < "$WORK/text.txt"
"$TOOL" text --check --wrap 30 < "$WORK/text.txt"

echo "--- other languages (throughput, then checked unwrapped and wrapped at 40)"
lang() {  # mode, then find arguments
  local mode=$1; shift
  find "$@" -type f 2>/dev/null | sort | head -5000 > "$WORK/$mode.txt" || true
  [ -s "$WORK/$mode.txt" ] || { echo "$mode: no files here"; return; }
  "$TOOL" "$mode" < "$WORK/$mode.txt"
  "$TOOL" "$mode" --check < "$WORK/$mode.txt"
  "$TOOL" "$mode" --check --wrap 40 < "$WORK/$mode.txt"
}
lang perl /usr/share/perl /usr/share/perl5 -name '*.p[lm]'
lang ruby /usr/share/perl /usr/share/perl5 -name '*.pm'  # no Ruby here: robustness on Perl text
lang python /usr/lib/python3 -name '*.py'
lang html /usr/share/doc -name '*.htm*'
lang jscript /usr/share/doc /usr/share/javascript -name '*.js'
lang java /usr/share/doc -name '*.java'
lang delphi /usr/include -name '*.h'    # robustness on foreign text
lang plsql /usr/include -name '*.h'
lang vbscript /usr/share/perl /usr/share/perl5 -name '*.pm'

if [ -n "${ASAN_BUILD:-}" ]; then
  ATOOL=$ASAN_BUILD/bench/highlight/highlight_lex_files
  echo "--- under AddressSanitizer ($ATOOL)"
  "$ATOOL" cpp --check < "$WORK/cpp.txt"
  "$ATOOL" cpp --check --wrap 40 < "$WORK/cpp.txt"
  "$ATOOL" text --check --wrap 30 < "$WORK/text.txt"
fi
