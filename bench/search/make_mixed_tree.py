#!/usr/bin/env python3
"""Writes a folder tree of Japanese text files in every file code for the
mixed-code grep benchmark.

usage: make_mixed_tree.py FOLDER WORD [MEGABYTES_PER_CODE]

The text is the Japanese side of the message catalogues installed on this
machine (msgunfmt over /usr/share/locale/ja/LC_MESSAGES/*.mo). Only lines that
every code can hold are used. WORD (UTF-8) is put into randomly chosen lines of
every eighth file, at most once a line; the lines holding it are counted. The same files are
written once per code, converted with iconv:
  sjis (CP932), euc (EUC-JP), jis (ISO-2022-JP), utf8, utf8bom,
  utf16le and utf16be (both with their byte-order mark).
Prints one line "CODE LINES_WITH_WORD FILES BYTES" per code.
"""
import glob
import os
import random
import subprocess
import sys

CODES = [
    # name, iconv target, byte-order mark put in front
    ("sjis", "CP932", b""),
    ("euc", "EUC-JP", b""),
    ("jis", "ISO-2022-JP", b""),
    ("utf8", "UTF-8", b""),
    ("utf8bom", "UTF-8", b"\xef\xbb\xbf"),
    ("utf16le", "UTF-16LE", b"\xff\xfe"),
    ("utf16be", "UTF-16BE", b"\xfe\xff"),
]


def catalogue_lines():
    """Japanese lines of the installed message catalogues."""
    lines = []
    for mo in sorted(glob.glob("/usr/share/locale/ja/LC_MESSAGES/*.mo")):
        po = subprocess.run(["msgunfmt", mo], capture_output=True).stdout.decode("utf-8", "replace")
        text, in_msgstr = [], False
        for row in po.splitlines():
            if row.startswith("msgstr"):
                in_msgstr = True
                row = row[row.find('"'):]
            elif row.startswith('"') and in_msgstr:
                pass
            else:
                in_msgstr = False
                continue
            text.append(row.strip()[1:-1])
        for line in "".join(text).replace("\\t", " ").replace('\\"', '"').split("\\n"):
            line = line.replace("\\\\", "\\").strip()
            if line and any(ord(c) > 0x7F for c in line):
                lines.append(line)
    return lines


def fits_every_code(line):
    for codec in ("cp932", "euc_jp", "iso2022_jp"):
        try:
            if line.encode(codec).decode(codec) != line:
                return False
        except UnicodeError:
            return False
    return "\x00" not in line and "?" not in line


def main():
    folder, word = sys.argv[1], sys.argv[2]
    megabytes = float(sys.argv[3]) if len(sys.argv) > 3 else 8
    if not fits_every_code(word):
        sys.exit("the word cannot be written in every code: " + word)
    lines = [l for l in catalogue_lines() if fits_every_code(l) and word not in l]
    if not lines:
        sys.exit("no Japanese text found (is gettext's msgunfmt installed?)")
    rng = random.Random(18)
    target = int(megabytes * 1024 * 1024)
    files, total, with_word = [], 0, 0
    while total < target:
        rows, size = [], 0
        for _ in range(rng.randrange(200, 1500)):
            line = lines[rng.randrange(len(lines))]
            if len(files) % 8 == 0 and rng.randrange(40) == 0:
                at = rng.randrange(len(line) + 1)
                line = line[:at] + word + line[at:]
                with_word += 1
            rows.append(line)
            size += len(line.encode("utf-8")) + 2
        ending = ("\r\n", "\n", "\r")[len(files) % 3]
        files.append(ending.join(rows) + ending)
        total += size
    for code, target_code, mark in CODES:
        written = 0
        for index, text in enumerate(files):
            sub = os.path.join(folder, code, "d%02d" % (index % 10))
            os.makedirs(sub, exist_ok=True)
            data = subprocess.run(["iconv", "-f", "UTF-8", "-t", target_code],
                                  input=text.encode("utf-8"), capture_output=True, check=True).stdout
            with open(os.path.join(sub, "f%04d.txt" % index), "wb") as f:
                f.write(mark + data)
            written += len(mark) + len(data)
        print(code, with_word, len(files), written)


if __name__ == "__main__":
    main()
