/*
 * Pins down the detection and conversion helpers of textio/codes.h with table-driven cases: the
 * byte scan that tells Shift_JIS, EUC-JP, ISO-2022-JP and binary apart, the UTF-8 and UTF-16 mark
 * checks, the order DetectTextCode tries them in, the mapping between document and converter code
 * numbers, and line-end detection and conversion. Each failing expectation is labelled with its
 * case's name or bytes. The tests share no state, so they can run in any order.
 */
#include "textio/codes.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

// One input and the code number the detector must return for it; name labels a failed expectation.
struct DetectCase {
  const char* name;
  std::string bytes;
  int expected;
};

// Two cases pad with 600 'a' bytes so the deciding byte sits past the first 512. The rest are
// short, so running off the end of input matters, as with the lone kana byte.
TEST(DetectCode, DecidesByTheFirstDecisiveByte) {
  const DetectCase cases[] = {
      {"empty", "", ccAscii},
      {"ascii only", "plain text\r\n", ccAscii},
      {"binary in the first 512", std::string("ab\x01", 3), ccBinary},
      {"0xFF is binary", "ab\xFF", ccBinary},
      {"binary byte after 512 found by main scan", std::string(600, 'a') + "\x02", ccBinary},
      {"JIS escape", "abc\x1B$B$\"\x1B(J", ccJis},
      {"escape without $ skips two", "\x1B(J\x82\xA0", ccSjis},
      {"sjis hiragana", "\x82\xA0", ccSjis},
      {"euc hiragana a (A4 A2) is undecided", "\xA4\xA2", ccUndecided},
      {"two half-width kana or one EUC char", "\xB1\xB2", ccUndecided},
      {"undecided pair then sjis lead", "\xB1\xB2\x82\xA0", ccSjis},
      {"lone kana byte at the end reads 0 after it", "abc\xB1", ccSjis},
      {"kana lead with EUC-only trail", "\xB0\xF5", ccEuc},
      {"0xFD is EUC", "a\xFD", ccEuc},
      {"0x8E then kana is undecided", "\x8E\xB1", ccUndecided},
      {"0x8E then 0x40 is SJIS", "\x8E\x40", ccSjis},
      {"E0-EF then 0x40 is SJIS", "\xE0\x40", ccSjis},
      {"E0-EF then FD is EUC", "\xE0\xFD", ccEuc},
      {"E0-EF then A1-FC undecided", "\xE0\xA1", ccUndecided},
      {"look-ahead finds an SJIS lead", "\xB0\xE0\xC0\x82", ccSjis},
      {"look-ahead range stops at 0x9C", "\xB0\xE0\xC0\x9D", ccUndecided},
      {"look-ahead finds an EUC byte", "\xB0\xE0\xC0\xFE", ccEuc},
      {"look-ahead runs over bytes from 0x40", "\xB0\xE0" "a\x82", ccSjis},
      {"look-ahead stops below 0x40", "\xB0\xE0" "1", ccUndecided},
      {"byte that stopped the look-ahead is skipped",
       std::string(600, 'a') + std::string("\xB0\xE0\x01", 3), ccUndecided},
  };
  for (const auto& c : cases) EXPECT_EQ(DetectCode(c.bytes), c.expected) << c.name;
}

// Only the first non-ASCII character is judged: a valid three-byte one counts as UTF-8. A two-byte
// or four-byte first character, a cut-short sequence or pure ASCII does not.
TEST(IsUtf8Text, FirstHighByteAloneDecides) {
  struct Case {
    std::string bytes;
    bool utf8, mark;
  } cases[] = {
      {"\xEF\xBB\xBFx", true, true},
      {"\xEF\xBB\xBF", true, false},  // too short for the mark: read as a character
      {"ab\xE3\x81\x82", true, false},
      {"\xE0\xA0\x80", true, false},
      {"\xE0\x80\x80", false, false},  // E0 needs A0-BF after it
      {"caf\xC3\xA9", false, false},   // a two-byte first character never counts
      {"\xF0\x9F\x98\x80", false, false},
      {"\xE3\x81", false, false},  // cut short
      {"ascii", false, false},
  };
  for (const auto& c : cases) {
    const Utf8Check r = IsUtf8Text(c.bytes);
    EXPECT_EQ(r.isUtf8, c.utf8) << c.bytes;
    EXPECT_EQ(r.hasMark, c.mark) << c.bytes;
  }
}

// Marks are tried first, then UTF-8, then the byte scan. The cases whose first character is two or
// four bytes still expect ccUtf8N, so DetectTextCode accepts more than IsUtf8Text's
// first-character rule; an invalid sequence falls through to the scan.
TEST(DetectTextCode, OrderOfMarksUtf8AndScan) {
  const DetectCase cases[] = {
      {"LE mark", std::string("\xFF\xFE" "a\0", 4), ccUtf16Le},
      {"LE mark alone is too short", "\xFF\xFE", ccBinary},
      {"BE mark", std::string("\xFE\xFF\0a", 4), ccUtf16Be},
      {"UTF-8 mark", "\xEF\xBB\xBFtext", ccUtf8},
      {"UTF-8 three-byte first", "\xE3\x81\x82", ccUtf8N},
      {"UTF-8 with e-acute first is rescued", "caf\xC3\xA9 \xE3\x81\x82", ccUtf8N},
      {"UTF-8 with section sign only", "\xC2\xA7 1", ccUtf8N},
      {"UTF-8 emoji first", "\xF0\x9F\x98\x80!", ccUtf8N},
      {"broken UTF-8 falls to the scan", "\xC3\xA9\x82\xA0", ccSjis},
      {"sjis", "\x82\xA0\x82\xA2", ccSjis},
      {"euc", "\xA4\xA2\xFE\xA1", ccEuc},
      {"ascii", "abc", ccAscii},
  };
  for (const auto& c : cases) EXPECT_EQ(DetectTextCode(c.bytes), c.expected) << c.name;
}

// A mark needs at least one byte after it, which is why a lone LE mark reads as binary in
// DetectTextCode.
TEST(Utf16Marks, NeedMoreThanTwoBytes) {
  EXPECT_FALSE(HasUtf16LeBom("\xFF\xFE"));
  EXPECT_TRUE(HasUtf16LeBom("\xFF\xFEx"));
  EXPECT_FALSE(HasUtf16BeBom("\xFF\xFEx"));
  EXPECT_TRUE(HasUtf16BeBom("\xFE\xFFx"));
}

// Document codes 1, 2 and 3 map to converter codes 4, 3 and 2, and 10 to 13 pass through
// unchanged. Any other document number becomes converter 4, and converter 0, 1, 4 and 5 all map
// back to document 1.
TEST(CodeNumbering, MapsBetweenDocumentAndConverterValues) {
  const std::pair<int, int> docToConv[] = {{1, 4}, {2, 3}, {3, 2}, {10, 10}, {11, 11},
                                          {12, 12}, {13, 13}, {0, 4}, {7, 4}, {99, 4}};
  for (auto [doc, conv] : docToConv) EXPECT_EQ(ConverterFromTextCode(doc), conv) << doc;
  const std::pair<int, int> convToDoc[] = {{0, 1}, {1, 1}, {2, 3}, {3, 2}, {4, 1}, {5, 1},
                                          {10, 10}, {11, 11}, {12, 12}, {13, 13}};
  for (auto [conv, doc] : convToDoc) EXPECT_EQ(TextCodeFromConverter(conv), doc) << conv;
  EXPECT_EQ(RetCodeFromLineEnd(0), 1);
  EXPECT_EQ(RetCodeFromLineEnd(2), 2);
  EXPECT_EQ(TextCodeLabel(13), "UTF-8N");
  EXPECT_EQ(TextCodeLabel(11), "UnicodeBE");
  EXPECT_EQ(RetCodeLabel(1), "CR+LF");
}

// Only the first break decides, so mixed text takes the kind seen first; text with no CR or LF,
// empty included, gives leNone.
TEST(DetectLineEnd, TakesTheFirstLineEnd) {
  const std::pair<std::string, int> cases[] = {
      {"a\rb\nc", leCr}, {"a\r", leCr}, {"abc", leNone}, {"a\r\nb\n", leCrlf},
      {"a\nb\r\n", leLf}, {"", leNone}};
  for (const auto& [text, end] : cases) EXPECT_EQ(DetectLineEnd(text), end) << text;
}

// Text without any break comes back unchanged.
TEST(ConvertLineEnds, ReplacesTheDetectedKindOnly) {
  EXPECT_EQ(ConvertLineEnds("a\r\nb\r\n", leLf), "a\nb\n");
  EXPECT_EQ(ConvertLineEnds("a\r\nb\r\nc", leCr), "a\rb\rc");
  EXPECT_EQ(ConvertLineEnds("a\r\nb\n", leLf), "a\nb\n");  // a lone LF was not the source
  EXPECT_EQ(ConvertLineEnds("a\nb\n", leCrlf), "a\r\nb\r\n");
  EXPECT_EQ(ConvertLineEnds("abc", leLf), "abc");
}

// A space becomes '+', while '/' and high bytes become %XX in upper-case hex. Letters, digits,
// '-', '.' and '_' stay as they are, but '~' is percent-encoded.
TEST(UrlEncode, KeepsUnreservedAndPercentsTheRest) {
  EXPECT_EQ(UrlEncode("a b/c"), "a+b%2Fc");
  EXPECT_EQ(UrlEncode("\x82\xA0"), "%82%A0");
  EXPECT_EQ(UrlEncode("Az09-._~"), "Az09-._%7E");
}

}  // namespace
}  // namespace qv
