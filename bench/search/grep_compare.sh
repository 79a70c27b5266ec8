#!/bin/sh
# Times the grep core beside ripgrep and grep -r on the same generated tree
# (about 100 MB of Shift_JIS source files), in one run, warm cache.
#   bench/search/grep_compare.sh BUILD_DIR [TREE_DIR]
# BUILD_DIR is a Release build with benchmarks (it holds
# bench/search/search_grep_tool). ripgrep is installed when missing.
set -eu
build=${1:?usage: grep_compare.sh BUILD_DIR [TREE_DIR]}
tree=${2:-/tmp/qv-grep-bench-tree}
here=$(cd "$(dirname "$0")" && pwd)
tool="$build/bench/search/search_grep_tool"
[ -x "$tool" ] || { echo "missing $tool: build the search benchmarks first" >&2; exit 1; }
. "$here/../peer_tools.sh"
need_peer rg ripgrep || exit 1
[ -d "$tree" ] || python3 "$here/make_tree.py" "$tree" 100
echo "tree: $(du -sh "$tree" | cut -f1), $(find "$tree" -type f | wc -l) files"

pattern='foo_bar[0-9]+'
# Warm the page cache once.
cat $(find "$tree" -type f) > /dev/null

# Wall time and CPU time (user + system, children included): on a busy
# machine the CPU figure is the one to compare.
run() {  # label, command...
  label=$1; shift
  times=$(mktemp)
  count=$(/usr/bin/time -f '%e %U %S' -o "$times" "$@")
  set -- $(cat "$times")
  rm -f "$times"
  printf '%-28s wall %6.2f s  cpu %6.2f s  %s lines\n' "$label" "$1" "$(echo "$2 + $3" | bc)" "$count"
}

run "qv grep (code detection)" "$tool" --case "$pattern" "$tree" "*.c *.h"
run "qv grep (plain bytes)" "$tool" --case --plain "$pattern" "$tree" "*.c *.h"
run "qv grep (ignore case)" "$tool" "$pattern" "$tree" "*.c *.h"
run "rg -j1" sh -c "rg -j1 --no-filename -e '$pattern' -g '*.c' -g '*.h' '$tree' | wc -l"
run "rg (all cores)" sh -c "rg --no-filename -e '$pattern' -g '*.c' -g '*.h' '$tree' | wc -l"
run "grep -rE" sh -c "grep -rE --include='*.c' --include='*.h' -h -e '$pattern' '$tree' | wc -l"
run "grep -rEi" sh -c "grep -rEi --include='*.c' --include='*.h' -h -e '$pattern' '$tree' | wc -l"

# A pattern without a literal head: every line goes to the engine.
pattern='[fb]oo_bar[0-9]+'
run "qv grep [fb]oo_bar (case)" "$tool" --case "$pattern" "$tree" "*.c *.h"
run "grep -rE [fb]oo_bar" sh -c "grep -rE --include='*.c' --include='*.h' -h -e '$pattern' '$tree' | wc -l"
