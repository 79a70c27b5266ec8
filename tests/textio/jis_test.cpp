/*
 * Tests the byte-level conversions between Shift_JIS, EUC-JP and JIS: mapping single characters
 * between code pairs, widening half-width katakana, converting whole texts, and converting in
 * pieces. The pair tests walk the full JIS X 0208 grid in both directions and pin a few known
 * characters. The whole-text tests run ConvertCode over a fixed table and over round trips. The
 * piece test cuts each converted text at every byte and checks that ArithmeticConverter, fed the
 * two parts, gives the same result as ConvertCode does in one call.
 */
#include "textio/jis.h"

#include <gtest/gtest.h>

#include <string>

#include "textio/codes.h"

namespace qv {
namespace {

// Turns int values into bytes so that escape bytes and ASCII letters can stand side by side in an
// expected result; each value is narrowed to char.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}

// Covers all 94×94 cells, 0x21 to 0x7E in each byte. Each Shift_JIS pair must fall in the lead
// ranges 0x81–0x9F or 0xE0–0xEF and the trail range 0x40–0xFC without 0x7F, and must map back to
// its own cell.
TEST(SjisJisPairs, EveryJisX0208CellRoundTrips) {
  for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
    for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
      const BytePair s = JisToSjis(static_cast<unsigned char>(j1), static_cast<unsigned char>(j2));
      ASSERT_TRUE((s.first >= 0x81 && s.first <= 0x9F) || (s.first >= 0xE0 && s.first <= 0xEF));
      ASSERT_TRUE(s.second >= 0x40 && s.second <= 0xFC && s.second != 0x7F);
      const BytePair back = SjisToJis(s.first, s.second);
      ASSERT_EQ(back, BytePair(j1, j2)) << std::hex << j1 << " " << j2;
    }
  }
}

// Fixed points of the mapping, such as the first and last cells of the kanji block, catch an
// offset that would still round-trip.
TEST(SjisJisPairs, KnownCharacters) {
  EXPECT_EQ(SjisToJis(0x82, 0xA0), BytePair(0x24, 0x22));  // hiragana A
  EXPECT_EQ(SjisToJis(0x88, 0x9F), BytePair(0x30, 0x21));  // first kanji
  EXPECT_EQ(SjisToJis(0xEA, 0xA4), BytePair(0x74, 0x26));  // last JIS X 0208 kanji
  EXPECT_EQ(JisToSjis(0x21, 0x21), BytePair(0x81, 0x40));  // ideographic space
}

// Each case gives the row and cell the kana widens to and how many bytes are taken. A voicing mark
// is folded in only when the syllable takes it. Otherwise the mark is left for the next call:
// consumed stays 1 for Shift_JIS, or 2 for an EUC-JP 0x8E pair.
TEST(WidenKatakana, TableAndVoicingMarks) {
  struct Case {
    std::string text;
    bool euc;
    int row, cell;
    std::size_t consumed;
  } cases[] = {
      {"\xA1", false, 0x21, 0x23, 1}, {"\xA2", false, 0x21, 0x56, 1}, {"\xA3", false, 0x21, 0x57, 1},
      {"\xA4", false, 0x21, 0x22, 1}, {"\xA5", false, 0x21, 0x26, 1}, {"\xA6", false, 0x25, 0x72, 1},
      {"\xA7", false, 0x25, 0x21, 1}, {"\xB0", false, 0x21, 0x3C, 1}, {"\xB1", false, 0x25, 0x22, 1},
      {"\xB6", false, 0x25, 0x2B, 1}, {"\xCA", false, 0x25, 0x4F, 1}, {"\xDD", false, 0x25, 0x73, 1},
      {"\xDE", false, 0x21, 0x2B, 1}, {"\xDF", false, 0x21, 0x2C, 1},
      {"\xB3\xDE", false, 0x25, 0x74, 2},   // U + voicing = VU
      {"\xB6\xDE", false, 0x25, 0x2C, 2},   // KA -> GA
      {"\xC4\xDE", false, 0x25, 0x49, 2},   // TO -> DO
      {"\xCA\xDF", false, 0x25, 0x51, 2},   // HA -> PA
      {"\xCE\xDE", false, 0x25, 0x5C, 2},   // HO -> BO
      {"\xB1\xDE", false, 0x25, 0x22, 1},   // A takes no mark
      {"\xB6\xDF", false, 0x25, 0x2B, 1},   // KA takes no semi-voiced mark
      {"\x8E\xB6\x8E\xDE", true, 0x25, 0x2C, 4},
      {"\x8E\xCA\x8E\xDF", true, 0x25, 0x51, 4},
      {"\x8E\xB6\xDE", true, 0x25, 0x2B, 2},  // in EUC the mark needs its 0x8E
  };
  for (const auto& c : cases) {
    const WideKana w = WidenKatakana(c.text, 0, c.euc);
    // text[c.euc] is index 1 for EUC-JP, which skips the 0x8E prefix, and index 0 for Shift_JIS,
    // so a failure prints the kana byte itself in hex.
    EXPECT_EQ(w.jis, BytePair(c.row, c.cell)) << std::hex << +static_cast<unsigned char>(c.text[c.euc]);
    EXPECT_EQ(w.consumed, c.consumed);
  }
}

struct ConvCase {
  const char* name;
  std::string text;
  int from, to;
  std::string expected;
};

// The table covers each direction, both JIS kanji escapes, input cut inside an escape or a pair,
// and the cases where the bytes pass through as they are: from ASCII or from undecided, to UTF-8,
// or to the same code.
TEST(ConvertCode, SixConversions) {
  const ConvCase cases[] = {
      {"sjis->euc hiragana", "\x82\xA0", ccSjis, ccEuc, "\xA4\xA2"},
      {"sjis->jis hiragana", "\x82\xA0", ccSjis, ccJis, "\x1B$B$\""},
      {"euc->sjis", "\xA4\xA2", ccEuc, ccSjis, "\x82\xA0"},
      {"jis->sjis", "\x1B$B$\"\x1B(J", ccJis, ccSjis, "\x82\xA0"},
      {"jis->euc", "a\x1B$B$\"\x1B(Bb", ccJis, ccEuc, "a\xA4\xA2" "b"},
      {"two kanji and CR LF to JIS", "\x8A\xBF\x8E\x9A\r\n", ccSjis, ccJis,
       Bytes({0x1B, '$', 'B', 0x34, 0x41, 0x3B, 0x7A, 0x1B, '(', 'J', '\r', '\n'})},
      {"half-width GA to JIS", "\xB6\xDE", ccSjis, ccJis, Bytes({0x1B, '$', 'B', 0x25, 0x2C})},
      {"sjis kana to EUC", "\xB1", ccSjis, ccEuc, "\x8E\xB1"},
      {"euc kana to sjis keeps the byte", "\x8E\xB1", ccEuc, ccSjis, "\xB1"},
      {"euc kana to JIS widens", "\x8E\xB6\x8E\xDE", ccEuc, ccJis, Bytes({0x1B, '$', 'B', 0x25, 0x2C})},
      {"euc->jis kanji", "\xB4\xC1" "a", ccEuc, ccJis, "\x1B$B4A\x1B(Ja"},
      {"JIS decode takes ESC $ @", "\x1B$@$\"\x1B(I", ccJis, ccSjis, "\x82\xA0"},
      {"escape cut short by the end", "a\x1B$", ccJis, ccSjis, "a"},
      {"odd byte in two-byte mode kept", "\x1B$B$", ccJis, ccSjis, "$"},
      {"lone sjis lead at the end kept", "a\x82", ccSjis, ccEuc, "a\x82"},
      {"unchanged from ascii code", "\x82\xA0", ccAscii, ccEuc, "\x82\xA0"},
      {"unchanged from undecided", "\x82\xA0", ccUndecided, ccEuc, "\x82\xA0"},
      {"unchanged to utf-8", "\x82\xA0", ccSjis, ccUtf8, "\x82\xA0"},
      {"unchanged same code", "\x82\xA0", ccSjis, ccSjis, "\x82\xA0"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertCode(c.text, c.from, c.to), c.expected) << c.name;
}

TEST(ConvertCode, JisAndEucRoundTripJapaneseText) {
  const std::string sjis = "\x93\xFA\x96\x7B\x8C\xEA abc\r\n\x82\xA0\x82\xA2\x81\x5B\r\nend";
  for (int code : {ccEuc, ccJis}) {
    EXPECT_EQ(ConvertCode(ConvertCode(sjis, ccSjis, code), code, ccSjis), sjis) << code;
  }
  // Going to EUC-JP by way of JIS must match the direct conversion, so neither path may lose or
  // change a character.
  EXPECT_EQ(ConvertCode(ConvertCode(sjis, ccSjis, ccJis), ccJis, ccEuc), ConvertCode(sjis, ccSjis, ccEuc));
}

// Feeding a converter piece by piece gives the same bytes as one call, with
// the cut at every position.
TEST(ArithmeticConverter, PiecesGiveTheWholeResult) {
  // Mixes ASCII, hiragana, half-width kana with both marks, kanji, CR LF and a final kanji, so the
  // cuts land inside every kind of sequence.
  const std::string sjis = "a\x82\xA0\xB6\xDE\xCA\xDF\x8A\xBF\r\n\xB1x\x88\x9F";
  const std::pair<int, int> pairs[] = {{ccSjis, ccEuc}, {ccSjis, ccJis}, {ccEuc, ccSjis},
                                       {ccEuc, ccJis}, {ccJis, ccSjis}, {ccJis, ccEuc}};
  for (auto [from, to] : pairs) {
    // The EUC-JP and JIS inputs are made from the same Shift_JIS text, so every pair is tested on
    // the same characters.
    const std::string input = from == ccSjis ? sjis : ConvertCode(sjis, ccSjis, from);
    const std::string whole = ConvertCode(input, from, to);
    for (std::size_t cut = 0; cut <= input.size(); ++cut) {
      ArithmeticConverter conv(from, to);
      std::string out;
      // For a piece that is not the last, Convert returns how many bytes it used. The bytes from
      // used onward go back in with last set, so a sequence cut by the piece end must be held back
      // rather than written out half.
      const std::size_t used = conv.Convert(std::string_view(input).substr(0, cut), false, out);
      conv.Convert(input.substr(used), true, out);
      EXPECT_EQ(out, whole) << from << "->" << to << " cut " << cut;
    }
  }
}

}  // namespace
}  // namespace qv
