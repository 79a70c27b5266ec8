#!/usr/bin/env bash
# Long lines and big files, beside vim in one run:
#   typing   an 8 MB one-line file (minified script): 1,000 characters typed
#            at offsets spread over the line, one keystroke each, then every
#            step undone. The editor core through editor_long_line_tool,
#            unwrapped (the caret reaches the first 1,000 columns of a row, so
#            the keystrokes are spread over those) and wrapped at 80 columns
#            (spread over the whole line; "wrap-words" also cuts after word
#            delimiters, so that the cuts behind a change meet the old ones
#            again); vim with `normal! i` at the same
#            offsets of the whole line, an undo break after each, then
#            `undo` 1,000 times. Goals: < 1 ms and < 1 KB a keystroke, undo
#            of all < 0.5 s. The tool lexes every row once before it types
#            and reports the memory those lexer states take apart: typing
#            spread over the whole line would fill that cache as it goes,
#            as scrolling through the line once would.
#   painting one screen far into that line (widgets_paint_bench
#            BM_PaintLongLine, when the build has the widgets): goal <= 4 ms.
#   opening  logs of short lines of 500 MB and of GB gigabytes (default 1;
#            generated under /tmp when there is room, deleted afterwards):
#            time and peak memory of TEditor::LoadDetected (editor_file_tool)
#            and of vim. Files whose text would not fit the editor's 32-bit
#            offsets or the memory available are refused with a message.
#   bench/editor/long_line_compare.sh [build-folder] [GB]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
gb=${2:-1}
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is needed" >&2; exit 1; }
. "$root/bench/peer_tools.sh"
need_peer vim vim-nox || true
cmake --build "$build" --target editor_long_line_tool editor_file_tool >/dev/null
tool=$build/bench/editor/editor_long_line_tool
files=$build/bench/editor/editor_file_tool
paint=$build/bench/widgets/widgets_paint_bench
if cmake --build "$build" --target widgets_paint_bench >/dev/null 2>&1; then :; else paint=""; fi

work=$(mktemp -d /tmp/qv_long_line.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$tool" gen "$work/line.js" 8
echo "line.js: $(stat -c %s "$work/line.js") bytes, $(wc -l <"$work/line.js") line break"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
echo

echo "== typing 1,000 characters into the 8 MB line, then undoing them all"
for mode in nowrap wrap wrap-words; do
  /usr/bin/time -o "$work/time" -f "%e s wall, peak %M KB" "$tool" type "$work/line.js" 1000 $mode |
    sed "s/^/  core $mode: /"
  echo "  core $mode: process $(tail -1 "$work/time")"
done
# The same line with short lines after it: whether their colouring changes
# is decided from the lexer states kept inside the long line.
{ cat "$work/line.js"; printf 'var x = 1;\nvar y = 2;\n'; } >"$work/below.js"
/usr/bin/time -o "$work/time" -f "%e s wall, peak %M KB" "$tool" type "$work/below.js" 1000 nowrap |
  sed "s/^/  core nowrap, lines below: /"
echo "  core nowrap, lines below: process $(tail -1 "$work/time")"
if command -v vim >/dev/null; then
  cat >"$work/type.vim" <<'EOF'
set undolevels=5000
let s:n = 1000
let s:orig = getline(1)
let s:len = strlen(s:orig)
let s:t0 = reltime()
for s:i in range(s:n)
  call cursor(1, 1 + s:len * s:i / s:n)
  if s:i % 10 == 9
    execute "normal! i\x82\xa0"
  else
    normal! ik
  endif
  let &undolevels = &undolevels
endfor
let s:type = reltimefloat(reltime(s:t0))
let s:t1 = reltime()
for s:i in range(s:n)
  silent undo
endfor
let s:undo = reltimefloat(reltime(s:t1))
call writefile([printf('type %.1f us/key, undo-all %.3f s, text %s', s:type * 1000000.0 / s:n, s:undo,
      \ getline(1) ==# s:orig ? 'restored' : 'DIFFERS')], $QV_OUT)
qa!
EOF
  QV_OUT=$work/vim.out /usr/bin/time -o "$work/time" -f "%e s wall, peak %M KB" \
    vim -u NONE -N -n -es --cmd 'set encoding=latin1 fileencodings=latin1' -S "$work/type.vim" "$work/line.js" || true
  sed 's/^/  vim: /' "$work/vim.out" 2>/dev/null || echo "  vim: no result"
  echo "  vim: process $(tail -1 "$work/time")"
  /usr/bin/time -o "$work/time" -f "%e s wall, peak %M KB" \
    vim -u NONE -N -n -es --cmd 'set encoding=latin1 fileencodings=latin1' -c 'qa!' "$work/line.js" || true
  echo "  vim open only: process $(tail -1 "$work/time")"
fi
echo

if [ -n "$paint" ]; then
  echo "== painting one screen of the 8 MB line (ms per frame)"
  QT_QPA_PLATFORM=offscreen "$paint" --benchmark_filter=BM_PaintLongLine 2>/dev/null |
    grep '^BM_' | sed 's/^/  /'
  echo
fi

# open_log MB: a log of short lines of MB megabytes, opened by the core and
# by vim; the file is deleted afterwards.
open_log() {
  local mb=$1 need avail wall peak
  echo "== opening a ${mb} MB log of short lines"
  need=$((mb * 1024 + 512 * 1024))  # KB: the file and some room
  avail=$(df --output=avail -k /tmp | tail -1)
  if [ "$avail" -lt "$need" ]; then
    echo "  skipped: /tmp has $((avail / 1024)) MB free, $((need / 1024)) MB needed"
    return 0
  fi
  awk -v bytes=$((mb * 1024 * 1024)) 'BEGIN { n = 0;
    while (n < bytes) { s = sprintf("%08d INFO worker-%02d done req=%06d", NR++, NR % 17, NR % 999983);
      print s; n += length(s) + 1 } }' >"$work/big.log"
  echo "  big.log: $(stat -c %s "$work/big.log") bytes, $(wc -l <"$work/big.log") lines"
  /usr/bin/time -o "$work/time" -f "%e %M" "$files" load "$work/big.log" >"$work/out" 2>&1 || true
  read -r wall peak < <(tail -1 "$work/time")
  printf '  %-18s %7s s %7d MB  %s\n' "core LoadDetected" "$wall" $((peak / 1024)) "$(head -1 "$work/out")"
  if command -v vim >/dev/null; then
    /usr/bin/time -o "$work/time" -f "%e %M" vim -u NONE -N -n -es -c 'qa!' "$work/big.log" || true
    read -r wall peak < <(tail -1 "$work/time")
    printf '  %-18s %7s s %7d MB\n' "vim open" "$wall" $((peak / 1024))
  fi
  rm -f "$work/big.log"
}

# The readers take files up to 2 GB whose text fits the editor's 32-bit
# offsets and the memory available; others are refused with a message before
# anything is read.
open_log 500
open_log $((gb * 1024))
