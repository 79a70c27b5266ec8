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
// a run, a much higher one in EUC-JP, where they are rare. ASCII costs the
// same in both readings and is skipped eight bytes at a time.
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

constexpr int KanaCost(unsigned c, bool inRun, int runPrice) {
  return kHalfKanaCost[c - 0xA1] + (inRun ? kKanaNext : runPrice);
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
  bool inKanaRun = false;

  void Step() {
    const std::size_t plainEnd = SkipPlain(b, i, Plain::kAscii);
    if (plainEnd != i) {
      i = plainEnd;
      inKanaRun = false;
      return;
    }
    const unsigned c = b(i), d = b(i + 1);
    const bool hasNext = i + 1 < b.size();
    bool kana = false;
    int len = 1, add = kInvalid;
    if (!euc) {
      if (In(c, 0xA1, 0xDF)) {
        add = KanaCost(c, inKanaRun, kSjisKanaRun);
        kana = true;
      } else if ((In(c, 0x81, 0x9F) || In(c, 0xE0, 0xFC)) && hasNext &&
                 (In(d, 0x40, 0x7E) || In(d, 0x80, 0xFC))) {
        add = SjisPairCost(c, d);
        len = 2;
      }
    } else if (In(c, 0xA1, 0xFE) && In(d, 0xA1, 0xFE) && hasNext) {
      add = JisCost(c & 0x7F, d & 0x7F);
      len = 2;
    } else if (c == 0x8E && In(d, 0xA1, 0xDF) && hasNext) {
      add = KanaCost(d, inKanaRun, kEucKanaRun);
      kana = true;
      len = 2;
    } else if (c == 0x8F && In(d, 0xA1, 0xFE) && In(b(i + 2), 0xA1, 0xFE) && i + 2 < b.size()) {
      add = kExtension;
      len = 3;
    }
    cost += add;
    inKanaRun = kana;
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

// The automatic detection order: UTF-16 marks, the UTF-8 test with the
// well-formed UTF-8 rescue, the detection scan, and the second look at what
// the scan left undecided.
template <class Bytes>
int DetectTextCodeIn(const Bytes& b) {
  if (b.size() > 2 && StartsWith(b, "\xFF\xFE")) return 10;
  if (b.size() > 2 && StartsWith(b, "\xFE\xFF")) return 11;
  const std::size_t high = FirstHighByte(b);
  if (const int utf8 = Utf8TestAt(b, high)) return utf8;
  if (high < b.size() && WellFormedUtf8In(b, high)) return 13;
  const int scanned = DetectCodeIn(b);
  return scanned == 5 ? JudgeSjisOrEucIn(b) : scanned;
}

}  // namespace qv::detail
