#!/usr/bin/env bash
# Code detection on real Japanese text beside nkf --guess and uchardet.
#   bench/textio/detect_compare.sh [build-folder] [snippets]
# Makes a corpus in a temporary folder from the Japanese message catalogues
# of this system (/usr/share/locale/ja, unpacked with msgunfmt): short files
# (one message, 20-200 bytes), one-line files under 20 bytes and long files
# (40 messages), each written in Shift_JIS, EUC-JP, ISO-2022-JP, UTF-8 and
# UTF-16 (with its byte-order mark); and katakana words written in half-width
# katakana ("hw 1-19B", Shift_JIS and EUC-JP only), whose bytes are often the
# same as those of a two-kanji EUC-JP word: a tool that always leans one way
# on such texts gets one of the two rows wrong. Prints the share each tool gets right,
# per code and length, and the time each tool takes for the whole corpus.
set -euo pipefail
build=${1:-build}
count=${2:-600}
tool="$build/bench/textio/textio_file_tool"
[ -x "$tool" ] || { echo "build $tool first (cmake --build $build --target textio_file_tool)"; exit 2; }
. "$(dirname "$0")/../peer_tools.sh"
need_peer nkf nkf && need_peer uchardet uchardet && need_peer msgunfmt gettext || exit 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for mo in /usr/share/locale/ja/LC_MESSAGES/*.mo; do msgunfmt "$mo" 2>/dev/null || true; done > "$work/all.po"
python3 - "$work" "$count" <<'PY'
import os, re, sys, random, unicodedata
work, count = sys.argv[1], int(sys.argv[2])
text = open(os.path.join(work, 'all.po'), encoding='utf-8', errors='ignore').read()
msgs = []
for m in re.finditer(r'msgstr(?:\[\d\])? "(.*)"', text):
    s = m.group(1).replace('\\n', ' ').replace('\\"', '"').replace('\\t', ' ').strip()
    if re.search(r'[\u3040-\u30ff\u4e00-\u9fff]', s):
        msgs.append(s)
random.seed(7)
random.shuffle(msgs)
codes = {'SJIS': 'cp932', 'EUC': 'euc_jp', 'JIS': 'iso2022_jp', 'UTF8': 'utf-8', 'UTF16': 'utf-16'}
def snippets():
    short = [m for m in msgs if 20 <= len(m.encode('euc_jp', 'ignore')) <= 200][:count]
    tiny = []
    for m in msgs:
        w = re.findall(r'[\u3040-\u30ff\u4e00-\u9fff]+', m)
        tiny += [x for x in w if len(x.encode('euc_jp', 'ignore')) < 20 and len(x) >= 2]
    tiny = tiny[:count]
    long = ['\n'.join(msgs[i:i + 40]) for i in range(0, min(len(msgs), count * 40), 40)][:count // 4]
    return {'1-19 B': tiny, '20-200 B': short, '>200 B': long}
# Full-width katakana to half-width (voiced kana become kana + mark).
half = {}
for cp in range(0xFF61, 0xFFA0):
    f = unicodedata.normalize('NFKC', chr(cp))
    if len(f) == 1: half.setdefault(f, chr(cp))
half['\u3099'], half['\u309a'] = '\uff9e', '\uff9f'
def to_half(s):
    return ''.join(half.get(ch, ch) for ch in unicodedata.normalize('NFD', s))
words = []
for m in msgs:
    words += [to_half(w) for w in re.findall(r'[\u30a1-\u30fa\u30fc]{2,}', m)]
words = [w for w in words if len(w.encode('cp932', 'ignore')) < 20][:count]
n = 0
for length, items in snippets().items():
    for i, s in enumerate(items):
        for code, codec in codes.items():
            try:
                data = s.encode(codec)
            except UnicodeEncodeError:
                continue
            d = os.path.join(work, 'corpus', code, length.replace(' ', '').replace('>', 'over'))
            os.makedirs(d, exist_ok=True)
            open(os.path.join(d, '%05d.txt' % i), 'wb').write(data)
            n += 1
for i, s in enumerate(words):
    for code in ('SJIS', 'EUC'):
        d = os.path.join(work, 'corpus', code, 'hw1-19B')
        os.makedirs(d, exist_ok=True)
        open(os.path.join(d, '%05d.txt' % i), 'wb').write(s.encode(codes[code]))
        n += 1
print('corpus: %d files' % n)
PY
cd "$work/corpus"
files=$(find . -name '*.txt' | sort)
run() {  # name, command...; output "file: answer" lines into $work/<name>.out
  local name=$1; shift
  local t0=$(date +%s.%N)
  "$@" > "$work/$name.out" 2>/dev/null || true
  local t1=$(date +%s.%N)
  echo "$name $(echo "$t1 - $t0" | bc)" >> "$work/times"
}
run qveditor2 "$OLDPWD/$tool" detect $files
run nkf nkf --guess $files
run uchardet uchardet $files
python3 - "$work" <<'PY'
import sys, collections, os
work = sys.argv[1]
def norm(tool, answer):
    a = answer.strip().upper()
    if a.startswith('SHIFT_JIS') or a.startswith('SJIS') or a.startswith('WINDOWS-31J') or a.startswith('CP932'): return 'SJIS'
    if a.startswith('EUC'): return 'EUC'
    if a.startswith('ISO-2022-JP') or a == 'JIS': return 'JIS'
    if a.startswith('UTF-8') or a == 'UTF8': return 'UTF8'
    if a.startswith('UTF-16') or a == 'UTF16': return 'UTF16'
    return a or '?'
right = collections.defaultdict(lambda: collections.Counter())
keys = set()
for tool in ('qveditor2', 'nkf', 'uchardet'):
    for line in open(os.path.join(work, tool + '.out'), encoding='utf-8', errors='ignore'):
        if ':' not in line: continue
        path, answer = line.rsplit(':', 1)
        parts = path.strip().lstrip('./').split('/')
        if len(parts) < 3: continue
        code, length = parts[0], parts[1]
        key = (code, length)
        keys.add(key)
        right[tool][key + ('n',)] += 1
        right[tool][key + ('ok',)] += norm(tool, answer) == code
print('%-6s %-8s %6s %10s %10s %10s' % ('code', 'length', 'files', 'qveditor2', 'nkf', 'uchardet'))
for key in sorted(keys):
    n = right['qveditor2'][key + ('n',)]
    cells = ['%9.1f%%' % (100.0 * right[t][key + ('ok',)] / max(1, right[t][key + ('n',)])) for t in ('qveditor2', 'nkf', 'uchardet')]
    print('%-6s %-8s %6d %s' % (key[0], key[1], n, ' '.join(cells)))
print()
for line in open(os.path.join(work, 'times')):
    name, secs = line.split()
    print('%-10s %.2f s for the whole corpus' % (name, float(secs)))
PY
