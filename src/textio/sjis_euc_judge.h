// The second look at a text the detection scan left undecided between
// Shift_JIS and EUC-JP: both readings of the bytes are scored by how likely
// real Japanese text would produce them, and the one clearly ahead wins.
//
// A reading's cost is the sum, over the characters it finds, of -ln(share)
// of that character in real text (half-nat steps): the common kana and kanji
// come from a table counted from real text (ja_frequency.h); other characters
// cost by their JIS X 0208 class (rarer kanji level 2, unassigned rows);
// bytes that form no character of the code cost the most. Half-width
// katakana cost their share within half-width text plus a price for starting
// a run, a much higher one in EUC-JP, where they are rare, and a price for
// what the kana spelling does not allow: a voiced or semi-voiced mark after a
// kana that takes none, a small kana, long-vowel mark or sound mark opening a
// run, a small ya/yu/yo after a kana outside the i-row. ASCII costs the same
// in both readings and is skipped eight bytes at a time.
// Internal to textio.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "detect_impl.h"
#include "ja_frequency.h"

namespace qv::detail {

namespace judge {

constexpr int kInvalid = 40;      // a byte that starts no character of the code
constexpr int kUserDefined = 36;  // Shift_JIS 0xF0-0xF9 leads
constexpr int kExtension = 30;    // IBM extension kanji; JIS X 0212 in EUC-JP
constexpr int kSjisKanaRun = 6;   // starting a run of half-width katakana
constexpr int kEucKanaRun = 22;   // the same in EUC-JP (0x8E pairs)
constexpr int kKanaNext = 1;      // one more half-width katakana in a run
constexpr int kBadMark = 16;      // a sound mark after a kana that takes none
constexpr int kBadRunStart = 12;  // a run opening with a small kana, a mark or a long-vowel mark
constexpr int kBadSmallY = 10;    // a small ya/yu/yo after a kana outside the i-row
// A reading wins when the other costs this much more (6 nats: 400 to 1).
constexpr int kMargin = 12;
// Scoring stops once one reading is this far ahead.
constexpr int kSettled = 200;

// Cost of a JIS X 0208 character outside the frequency table, by its row.
constexpr int RowCost(int row) {
  if (row <= 2) return 22;                // symbols
  if (row <= 5) return 20;                // digits, Latin, kana
  if (row <= 8) return 24;                // Greek, Cyrillic, box drawing
  if (row == 13) return 26;               // circled numbers and the like
  if (row <= 15) return kInvalid;         // unassigned
  if (row <= 47) return 22;               // kanji level 1
  if (row <= 84) return 28;               // kanji level 2
  if (row >= 89 && row <= 92) return kExtension;  // NEC-selected IBM rows
  return kInvalid;
}

// Cost by JIS X 0208 row and cell (each 0-93).
constexpr std::array<std::uint8_t, 94 * 94> MakeCharCosts() {
  std::array<std::uint8_t, 94 * 94> t{};
  for (int r = 0; r < 94; ++r) {
    for (int c = 0; c < 94; ++c) t[r * 94 + c] = static_cast<std::uint8_t>(RowCost(r + 1));
  }
  for (const CommonChar& ch : kCommonChars) {
    t[((ch.jis >> 8) - 0x21) * 94 + ((ch.jis & 0xFF) - 0x21)] = ch.cost;
  }
  return t;
}

inline constexpr std::array<std::uint8_t, 94 * 94> kCharCosts = MakeCharCosts();

constexpr int JisCost(unsigned j1, unsigned j2) { return kCharCosts[(j1 - 0x21) * 94 + (j2 - 0x21)]; }

// What half-width kana spelling does not allow for kana c after prev (0 when
// c opens a run). Byte values: 0xA7-0xAF small kana, 0xB0 long-vowel mark,
// 0xDE/0xDF voiced and semi-voiced marks.
constexpr int KanaSpellingCost(unsigned prev, unsigned c) {
  if (prev == 0) return In(c, 0xA7, 0xB0) || c >= 0xDE ? kBadRunStart : 0;
  if (c == 0xDE) {  // ｳ, ｶ-ﾄ, ﾊ-ﾎ, ﾜ and ｦ take the voiced mark
    return prev == 0xB3 || In(prev, 0xB6, 0xC4) || In(prev, 0xCA, 0xCE) || prev == 0xDC || prev == 0xA6
               ? 0
               : kBadMark;
  }
  if (c == 0xDF) return In(prev, 0xCA, 0xCE) ? 0 : kBadMark;  // ﾊ-ﾎ only
  if (In(c, 0xAC, 0xAE)) {  // ｬｭｮ follow the i-row (ｷｼﾁﾆﾋﾐﾘ), a mark, ﾃ or ﾌ
    constexpr unsigned kTakers[] = {0xB7, 0xBC, 0xC1, 0xC6, 0xCB, 0xD0, 0xD8, 0xDE, 0xDF, 0xC3, 0xCC};
    for (unsigned t : kTakers) {
      if (prev == t) return 0;
    }
    return kBadSmallY;
  }
  return 0;
}

constexpr int KanaCost(unsigned prev, unsigned c, int runPrice) {
  return kHalfKanaCost[c - 0xA1] + (prev != 0 ? kKanaNext : runPrice) + KanaSpellingCost(prev, c);
}

// Shift_JIS pair (lead 0x81-0x9F or 0xE0-0xFC, trail 0x40-0x7E or 0x80-0xFC).
constexpr int SjisPairCost(unsigned c1, unsigned c2) {
  if (c1 >= 0xFA) return kExtension;
  if (c1 >= 0xF0) return kUserDefined;
  const unsigned base = c1 >= 0xA0 ? 0xB0 : 0x70;
  if (c2 <= 0x9E) return JisCost(2 * (c1 - base) - 1, c2 < 0x80 ? c2 - 0x1F : c2 - 0x20);
  return JisCost(2 * (c1 - base), c2 - 0x7E);
}

// One reading walked over the bytes; Step() takes one character (or one byte
// that forms none) at the position and adds its cost.
template <class Bytes>
struct Reading {
  const Bytes& b;
  bool euc;
  std::size_t i = 0;
  long cost = 0;
  unsigned prevKana = 0;  // the half-width kana before i, 0 outside a run

  void Step() {
    const std::size_t plainEnd = SkipPlain(b, i, Plain::kAscii);
    if (plainEnd != i) {
      i = plainEnd;
      prevKana = 0;
      return;
    }
    const unsigned c = b(i), d = b(i + 1);
    const bool hasNext = i + 1 < b.size();
    unsigned kana = 0;
    int len = 1, add = kInvalid;
    if (!euc) {
      if (In(c, 0xA1, 0xDF)) {
        add = KanaCost(prevKana, c, kSjisKanaRun);
        kana = c;
      } else if ((In(c, 0x81, 0x9F) || In(c, 0xE0, 0xFC)) && hasNext &&
                 (In(d, 0x40, 0x7E) || In(d, 0x80, 0xFC))) {
        add = SjisPairCost(c, d);
        len = 2;
      }
    } else if (In(c, 0xA1, 0xFE) && In(d, 0xA1, 0xFE) && hasNext) {
      add = JisCost(c & 0x7F, d & 0x7F);
      len = 2;
    } else if (c == 0x8E && In(d, 0xA1, 0xDF) && hasNext) {
      add = KanaCost(prevKana, d, kEucKanaRun);
      kana = d;
      len = 2;
    } else if (c == 0x8F && In(d, 0xA1, 0xFE) && In(b(i + 2), 0xA1, 0xFE) && i + 2 < b.size()) {
      add = kExtension;
      len = 3;
    }
    cost += add;
    prevKana = kana;
    i += static_cast<std::size_t>(len);
  }
};

}  // namespace judge

// 4 (Shift_JIS) or 3 (EUC-JP) when one reading is clearly the likelier,
// else 5 (undecided).
template <class Bytes>
int JudgeSjisOrEucIn(const Bytes& b) {
  judge::Reading<Bytes> sjis{b, false}, euc{b, true};
  const std::size_t n = b.size();
  constexpr std::size_t kStretch = 4096;
  for (std::size_t upTo = 0; upTo < n;) {
    upTo = std::min(n, upTo + kStretch);
    while (sjis.i < upTo) sjis.Step();
    while (euc.i < upTo) euc.Step();
    const long lead = sjis.cost - euc.cost;
    if (lead >= judge::kSettled || lead <= -judge::kSettled) break;
  }
  const long lead = sjis.cost - euc.cost;  // positive: EUC-JP is the likelier
  if (lead >= judge::kMargin) return 3;
  if (lead <= -judge::kMargin) return 4;
  return 5;
}

// Script group of a two-byte UTF-8 sequence by its lead byte: Latin (with
// IPA, modifier letters and combining marks), Greek, Cyrillic, Armenian,
// Hebrew, Arabic, others; 0 for 0xC2 (Latin-1 signs and punctuation), which
// go with any script.
constexpr int Utf8ScriptOfLead(unsigned c) {
  if (c <= 0xC2) return 0;
  if (c <= 0xCD) return 1;
  if (c <= 0xCF) return 2;
  if (c <= 0xD4) return 3;
  if (c <= 0xD6) return 4;
  if (c == 0xD7) return 5;
  if (c <= 0xDB) return 6;
  return 7;
}

// Whether well-formed UTF-8 from `from` on (ASCII before it) is more likely
// EUC-JP: every sequence is two bytes long, they mix characters of different
// scripts (say an IPA letter and a Greek one), and every byte is also part of
// an EUC-JP pair. Two EUC-JP kanji often happen to be such UTF-8; real text
// of those scripts hardly ever is.
template <class Bytes>
bool Utf8ReadingImplausible(const Bytes& b, std::size_t from) {
  int script = 0;
  bool mixed = false;
  for (std::size_t i = from; i < b.size();) {
    const unsigned c = b(i);
    if (c < 0x80) {
      ++i;
      continue;
    }
    if (Utf8SequenceAt(b, i) != 2 || !In(c, 0xA1, 0xFE) || !In(b(i + 1), 0xA1, 0xFE)) return false;
    if (const int s = Utf8ScriptOfLead(c); s != 0) {
      mixed = mixed || (script != 0 && s != script);
      script = s;
    }
    i += 2;
  }
  return mixed;
}

// The automatic detection order: UTF-16 marks, the UTF-8 test with the
// well-formed UTF-8 rescue (unless the UTF-8 reading is implausible), the detection scan, and the second look at what
// the scan left undecided.
template <class Bytes>
int DetectTextCodeIn(const Bytes& b) {
  if (b.size() > 2 && StartsWith(b, "\xFF\xFE")) return 10;
  if (b.size() > 2 && StartsWith(b, "\xFE\xFF")) return 11;
  const std::size_t high = FirstHighByte(b);
  if (const int utf8 = Utf8TestAt(b, high)) return utf8;
  if (high < b.size() && WellFormedUtf8In(b, high) && !Utf8ReadingImplausible(b, high)) return 13;
  const int scanned = DetectCodeIn(b);
  return scanned == 5 ? JudgeSjisOrEucIn(b) : scanned;
}

}  // namespace qv::detail
