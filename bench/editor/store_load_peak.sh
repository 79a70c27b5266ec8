#!/bin/sh
# Loads a ~100 MB text of ~2.9M short rows into the row store and, in the
# same run, into vim; prints time and peak memory of each. Then wraps and
# unwraps a ~100 MB Japanese text of 2M rows at 80 columns.
# Usage: bench/editor/store_load_peak.sh [path/to/editor_store_load]
set -eu
tool=${1:-build/bench/editor/editor_store_load}
dir=${TMPDIR:-/tmp}/qv_store_load
mkdir -p "$dir"
. "$(dirname "$0")/../peer_tools.sh"
need_peer vim vim-nox
src="$dir/rows.txt"
ja="$dir/japanese.txt"
if [ ! -f "$src" ]; then
  awk 'BEGIN { for (i = 0; i < 2900000; i++)
    printf "%08d INFO worker-%02d done req=%06d\r\n", i, i % 17, i % 999983 }' > "$src"
fi
if [ ! -f "$ja" ]; then
  # Lines of about 25 to 120 bytes (kanji, kana and ASCII in code page 932);
  # one in six is longer than 80 columns and wraps.
  awk 'BEGIN { k = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8f\xcd, text ";
    split("1 1 2 2 3 6", len, " ");
    for (i = 0; i < 2000000; i++) { n = len[1 + i % 6]; s = "";
      for (j = 0; j < n; j++) s = s k; printf "%s%d\r\n", s, i } }' > "$ja"
fi
size=$(stat -c %s "$src")
echo "file: $src, $size bytes, $(wc -l < "$src") rows"
peak() {  # command... -> "seconds peak_kb"
  /usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -1
}
set -- $(peak vim -u NONE -N -n -es -c 'q!' "$src")
echo "vim -u NONE -N -n -es: $1 s, peak $2 KB ($(echo "$2 * 1024 / $size" | bc -l | cut -c1-4)x file)"
for mode in file text; do
  out=$("$tool" "$src" "$mode")
  kb=$(echo "$out" | sed -n 's/.*peak=\([0-9]*\) KB.*/\1/p')
  echo "row store $out ($(echo "$kb * 1024 / $size" | bc -l | cut -c1-4)x file)"
done
echo "file: $ja, $(stat -c %s "$ja") bytes, $(wc -l < "$ja") rows"
"$tool" "$ja" wrap
