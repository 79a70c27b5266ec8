#!/usr/bin/env bash
# Replace all and find next on big files through the editor control, beside
# vim and sed, in one run.
#   replace  a ~100 MB Shift_JIS CR LF file of short Japanese lines (the
#            sample of editor_file_tool gen-sjis, with its word "OK" turned
#            into "the" on every 10th line): every "the" becomes "THE" and the
#            file is saved.
#              editor  editor_replace_tool replace: TEditor::LoadDetected,
#                      TEditorSearch::ReplaceAll (what "全置換(&A)" runs),
#                      SaveWithCode
#              vim     vim -u NONE -es -c '%s/the/THE/g' -c 'wq' on a copy
#              sed     sed 's/the/THE/g': the reference output; the editor's
#                      and vim's files are compared with it (cmp)
#            then the undo of the replacement and its redo
#            (editor_replace_tool undo), checked to give the text back.
#   find     a document of 2,000,000 lines of the same text with the word
#            "needle" only on its last line: find next from the top with
#            word wrap off and wrapped at 80 columns (editor_replace_tool
#            find), and vim's search for it.
# Goals checked at the end: replace all + save within 1.0 s of CPU, peak
# memory below vim's, undo within 0.3 s; find wrapped within twice the time
# of find unwrapped.
#   bench/editor/replace_compare.sh [build-folder]
#   (default build-filebench; configured with the editor subsystem and
#    benchmarks on)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build-filebench}" && pwd)
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is needed; install the package 'time'" >&2; exit 1; }
. "$root/bench/peer_tools.sh"
need_peer vim vim-nox || true
if ! cmake --build "$build" --target editor_replace_tool editor_file_tool >"$build/editor_replace_tool.log" 2>&1; then
  echo "the tools do not build; see $build/editor_replace_tool.log" >&2
  exit 1
fi
tool=$build/bench/editor/editor_replace_tool
files=$build/bench/editor/editor_file_tool
export LC_ALL=C

work=$(mktemp -d /tmp/qv_replace.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$files" gen-sjis "$work/base.txt" 100
sed '0~10s/OK/the/g' "$work/base.txt" >"$work/sjis.txt"
rm -f "$work/base.txt"
hits=$(grep -o the "$work/sjis.txt" | wc -l)
echo "sjis.txt: $(stat -c %s "$work/sjis.txt") bytes, $(wc -l <"$work/sjis.txt") lines, $hits \"the\""
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
echo

# run LABEL COMMAND...: one run under GNU time; prints wall, CPU and peak and
# keeps "wall cpu peakMB" in $work/LABEL.time, the output in $work/LABEL.out.
run() {
  local label=$1
  shift
  if ! /usr/bin/time -o "$work/$label.time" -f "%e %U %S %M" "$@" >"$work/$label.out" 2>"$work/$label.err"; then
    echo "  $label: failed: $(head -3 "$work/$label.err")"
    return 1
  fi
  read -r wall user sys peak < <(tail -1 "$work/$label.time")
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
  echo "$wall $cpu $((peak / 1024))" >"$work/$label.time"
  printf '  %-34s %8s %8s %9s\n' "$label" "$wall" "$cpu" "$((peak / 1024))"
}

echo "== replace all \"the\" -> \"THE\" and save"
printf '  %-34s %8s %8s %9s\n' "" "wall s" "cpu s" "peak MB"
run sed sed 's/the/THE/g' "$work/sjis.txt" || true
mv "$work/sed.out" "$work/expected.txt"
run editor "$tool" replace "$work/sjis.txt" "$work/editor.txt" the THE || true
if command -v vim >/dev/null; then
  cp "$work/sjis.txt" "$work/vim.txt"
  run vim vim -u NONE -es -c '%s/the/THE/g' -c 'wq' "$work/vim.txt" || true
fi
sed 's/^/    editor /' "$work/editor.out"
for who in editor vim; do
  [ -f "$work/$who.txt" ] || continue
  if cmp -s "$work/expected.txt" "$work/$who.txt"; then
    echo "  $who output: byte-identical to sed's"
  else
    echo "  $who output: DIFFERS from sed's ($(cmp "$work/expected.txt" "$work/$who.txt" 2>&1 | head -1))"
  fi
done
rm -f "$work/vim.txt" "$work/expected.txt"
echo
echo "== undo and redo of the replacement"
run editor-undo "$tool" undo "$work/sjis.txt" the THE || true
sed 's/^/    /' "$work/editor-undo.out"
echo

echo "== find next of a word on the last line of 2,000,000 lines"
head -n 1999999 "$work/sjis.txt" >"$work/find.txt"
rm -f "$work/sjis.txt" "$work/editor.txt"
printf 'the last line holds the needle\r\n' >>"$work/find.txt"
echo "  find.txt: $(stat -c %s "$work/find.txt") bytes, $(wc -l <"$work/find.txt") lines"
run editor-find "$tool" find "$work/find.txt" needle || true
sed 's/^/    /' "$work/editor-find.out"
if command -v vim >/dev/null; then
  run vim-find vim -u NONE -N -n -es -c 'call search("needle")' -c 'qa!' "$work/find.txt" || true
  run vim-open vim -u NONE -N -n -es -c 'qa!' "$work/find.txt" || true
fi
echo

# phase NAME FIELD FILE: a field of the editor tool's line for a phase (2: wall,
# 5: cpu).
phase() { awk -v n="$1" -v f="$2" '$1 == n { print $f }' "$3"; }
echo "goals:"
if [ -s "$work/editor.out" ]; then
  replace_cpu=$(phase replace 5 "$work/editor.out")
  save_cpu=$(phase save 5 "$work/editor.out")
  awk -v r="$replace_cpu" -v s="$save_cpu" 'BEGIN { t = r + s;
    printf "  replace all + save <= 1.0 s CPU        %.2f s  %s\n", t, t <= 1.0 ? "met" : "NOT met" }'
fi
if [ -s "$work/editor.time" ] && [ -s "$work/vim.time" ]; then
  awk 'NR == FNR { e = $3; next } { v = $3 }
       END { printf "  peak below vim'"'"'s                       %d MB vs %d MB  %s\n", e, v, e < v ? "met" : "NOT met" }' \
    "$work/editor.time" "$work/vim.time"
fi
if [ -s "$work/editor-undo.out" ]; then
  undo=$(phase undo 2 "$work/editor-undo.out")
  awk -v u="$undo" 'BEGIN { printf "  undo <= 0.3 s                           %.3f s  %s\n", u, u <= 0.3 ? "met" : "NOT met" }'
fi
if [ -s "$work/editor-find.out" ]; then
  ratio=$(awk '/^ratio/ { print $NF }' "$work/editor-find.out")
  [ -n "$ratio" ] && awk -v r="$ratio" 'BEGIN { printf "  find wrapped / unwrapped <= 2           %.2f  %s\n", r, r <= 2 ? "met" : "NOT met" }'
fi
exit 0
