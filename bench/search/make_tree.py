#!/usr/bin/env python3
"""Writes a folder tree of Shift_JIS source-like files for the grep benchmark.

usage: make_tree.py FOLDER [MEGABYTES]
About one line in 50 holds foo_bar<number>; Japanese comments are mixed in.
"""
import os
import random
import sys

LINES = [
    "    for (int i = 0; i < count; ++i) total += values[i];",
    "// 表示する行の数を数えて、ソート済みの一覧に加える。",
    "static int helper_{n}(const char* text, size_t length) {{",
    "    return lookup_table[(unsigned char)text[{n} % length]];",
    "/* 日本語のコメント：ファイルを読み込み、文字コードを判定する */",
    "}}",
    "",
]


def main():
    folder = sys.argv[1]
    megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    rng = random.Random(1)
    total, target, index = 0, megabytes * 1024 * 1024, 0
    while total < target:
        sub = os.path.join(folder, "d%02d" % (index // 400 % 20), "e%02d" % (index // 20 % 20))
        os.makedirs(sub, exist_ok=True)
        rows = []
        for n in range(1200):
            if rng.randrange(50) == 0:
                rows.append("    call(foo_bar%d);" % rng.randrange(1000))
            else:
                rows.append(LINES[rng.randrange(len(LINES))].format(n=n))
        data = ("\r\n".join(rows) + "\r\n").encode("cp932")
        name = "f%05d.%s" % (index, "c" if index % 3 else "h")
        with open(os.path.join(sub, name), "wb") as f:
            f.write(data)
        total += len(data)
        index += 1
    print("%d files, %d bytes" % (index, total))


if __name__ == "__main__":
    main()
