/*
 * Tests the code page 932 tables and the conversions between code page 932 and UTF-8, UTF-16 bytes
 * and native UTF-16 strings. Each broken or unmappable unit becomes one "?" and adds one to the
 * replaced count. Whole-input calls are compared with piecewise calls, where the `consumed` count
 * of a non-final call marks where the final call must resume. A loop over all 65536 codes checks
 * that the forward and reverse tables agree.
 */
#include "textio/unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

// One conversion case: a label for failure messages, the input, the expected output and the
// expected count of replaced units.
struct Case {
  const char* name;
  std::string in;
  std::string out;
  std::size_t replaced;
};

TEST(Cp932Table, FollowsTheWindowsMappingWithExtensionRows) {
  // -1 means the code has no Unicode scalar: 0x8540 is an unassigned pair, and 0x80 and 0xFD are
  // not characters.
  const std::pair<unsigned, long> cases[] = {
      {0x82A0, 0x3042}, {0x8740, 0x2460}, {0xED40, 0x7E8A}, {0xFA40, 0x2170},
      {0x8160, 0xFF5E}, {0x815F, 0xFF3C}, {0x5C, 0x5C},     {0xA1, 0xFF61},
      {0x8540, -1},     {0x80, -1},       {0xFD, -1}};
  for (auto [code, scalar] : cases) EXPECT_EQ(Cp932CodeToUnicode(code), scalar) << std::hex << code;
  // Of duplicated codes, the IBM row wins; some look-alikes map too.
  EXPECT_EQ(UnicodeToCp932Code(0x7E8A), 0xFA5C);
  EXPECT_EQ(UnicodeToCp932Code(0xFFE2), 0x81CA);
  EXPECT_EQ(UnicodeToCp932Code(0x2014), 0x815C);
  EXPECT_EQ(UnicodeToCp932Code(0xAC00), -1);  // hangul
  // Scalars beyond U+FFFF have no code and give -1.
  EXPECT_EQ(UnicodeToCp932Code(0x1F600), -1);
}

TEST(Utf8ToCp932, ValidAndBrokenInput) {
  const Case cases[] = {
      {"ascii", "abc", "abc", 0},
      {"hiragana", "\xE3\x81\x82", "\x82\xA0", 0},
      {"half-width katakana", "\xEF\xBD\xA1", "\xA1", 0},
      {"two-byte section sign", "\xC2\xA7", "\x81\x98", 0},
      {"emoji becomes one ?", "a\xF0\x9F\x98\x80" "b", "a?b", 1},
      {"hangul", "\xEA\xB0\x80", "?", 1},
      {"stray continuation byte", "a\x80" "b", "a?b", 1},
      {"cut sequence keeps the next char", "\xE3\x81" "a", "??a", 2},
      {"overlong slash", "\xC0\xAF", "??", 2},
      {"encoded surrogate", "\xED\xA0\x80", "???", 3},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????", 4},
      {"cut at the very end", "x\xE3\x81", "x??", 2},
  };
  for (const auto& c : cases) {
    // Starting at 99 proves the function overwrites the count rather than leaving it untouched.
    std::size_t replaced = 99;
    EXPECT_EQ(Utf8ToCp932(c.in, &replaced), c.out) << c.name;
    EXPECT_EQ(replaced, c.replaced) << c.name;
  }
}

// A lead byte whose next byte cannot be a trail becomes one "?", and that next byte (CR here) is
// kept; bytes that are neither single characters nor leads each give their own "?".
TEST(Cp932ToUtf8, ValidAndUnmappedInput) {
  const Case cases[] = {
      {"kanji and ascii", "\x8A\xBF" "a", "\xE6\xBC\xA2" "a", 0},
      {"circled one", "\x87\x40", "\xE2\x91\xA0", 0},
      {"half-width katakana", "\xB1", "\xEF\xBD\xB1", 0},
      {"unassigned pair is one ?", "\x85\x40", "?", 1},
      {"lead before CR keeps the CR", "\x82\r\n", "?\r\n", 1},
      {"lone lead at the end", "a\x82", "a?", 1},
      {"bytes without meaning", "\x80\xA0\xFD", "???", 3},
  };
  for (const auto& c : cases) {
    std::size_t replaced = 99;
    EXPECT_EQ(Cp932ToUtf8(c.in, &replaced), c.out) << c.name;
    EXPECT_EQ(replaced, c.replaced) << c.name;
  }
}

// Builds UTF-16 little-endian bytes, low byte first, from UTF-16 units.
std::string Le(std::u16string_view units) {
  std::string s;
  for (char16_t u : units) s.append({static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)});
  return s;
}

TEST(Utf16ToCp932, UnitsSurrogatesNulAndOddBytes) {
  struct U16 {
    const char* name;
    std::string in;
    std::string out;
    std::size_t replaced;
    bool nul;
  } cases[] = {
      {"text", Le(u"a\u3042"), "a\x82\xA0", 0, false},
      {"pair is one ?", Le(u"a\U0001F600b"), "a?b", 1, false},
      {"lone high surrogate", Le(u"a") + Le(std::u16string(1, 0xD800)) + Le(u"b"), "a?b", 1, false},
      {"lone low surrogate", Le(std::u16string(1, 0xDC00)), "?", 1, false},
      {"stops at U+0000", Le(std::u16string(u"ab\0cd", 5)), "ab", 0, true},
      {"odd byte at the end", Le(u"a") + "x", "a?", 1, false},
  };
  for (const auto& c : cases) {
    std::string out;
    // The second argument selects big-endian (see the next test); the third marks the input as the
    // final piece. After U+0000 nothing more is converted, and `sawNul` reports the stop.
    const PieceResult r = Utf16ToCp932(c.in, false, true, out);
    EXPECT_EQ(out, c.out) << c.name;
    EXPECT_EQ(r.replaced, c.replaced) << c.name;
    EXPECT_EQ(r.sawNul, c.nul) << c.name;
  }
}

TEST(Utf16, BigEndianIsTheSwappedForm) {
  std::string be;
  // In big-endian output, "a" is 00 61 and U+3042 is 30 42.
  const PieceResult w = Cp932ToUtf16("a\x82\xA0", true, true, be);
  EXPECT_EQ(be, std::string("\0a\x30\x42", 4));
  EXPECT_EQ(w.replaced, 0u);
  std::string back;
  Utf16ToCp932(be, true, true, back);
  EXPECT_EQ(back, "a\x82\xA0");
}

TEST(NativeUtf16, ToolkitStringsBothWays) {
  std::size_t replaced = 9;
  EXPECT_EQ(Cp932ToU16("a\x82\xA0\x85\x40", &replaced), u"a\u3042?");
  EXPECT_EQ(replaced, 1u);
  EXPECT_EQ(U16ToCp932(u"a\u3042\uAC00", &replaced), "a\x82\xA0?");
  EXPECT_EQ(replaced, 1u);
  // Without a count pointer the call still works, and U+0000 passes through instead of ending the
  // text.
  EXPECT_EQ(U16ToCp932(std::u16string(u"a\0b", 3)), std::string("a\0b", 3));
}

// Every code-page-932 character that has a Unicode meaning comes back.
TEST(Cp932Unicode, EveryMappedCharacterRoundTripsOrIsADuplicate) {
  std::size_t roundTrips = 0;
  for (unsigned code = 0; code <= 0xFFFF; ++code) {
    const long u = Cp932CodeToUnicode(code);
    if (u < 0) continue;
    const long back = UnicodeToCp932Code(static_cast<unsigned long>(u));
    ASSERT_GE(back, 0) << std::hex << code;
    // The reverse code may differ from the original for duplicates, but it must map forward to the
    // same scalar.
    ASSERT_EQ(Cp932CodeToUnicode(static_cast<unsigned>(back)), u) << std::hex << code;
    roundTrips += back == static_cast<long>(code);
  }
  EXPECT_GT(roundTrips, 7000u);
}

// Conversion in pieces, cut at every position, equals one call.
TEST(UnicodePieces, CutAnywhereGivesTheWholeResult) {
  const std::string utf8 = "a\xE3\x81\x82\xC2\xA7\xF0\x9F\x98\x80\xE6\xBC\xA2z";
  const std::string cp932 = "a\x82\xA0\x81\x98\x8A\xBF\xB1z";
  const std::string utf16 = Le(u"a\u3042\U0001F600\u6F22z");
  // Cut points run up to the UTF-16 length; the UTF-8 and code page 932 inputs are cut only when
  // the point lies within them.
  for (std::size_t cut = 0; cut <= utf16.size(); ++cut) {
    std::string o1, o2, o3;
    if (cut <= utf8.size()) {
      const PieceResult r = Utf8ToCp932(std::string_view(utf8).substr(0, cut), false, o1);
      Utf8ToCp932(utf8.substr(r.consumed), true, o1);
      EXPECT_EQ(o1, Utf8ToCp932(utf8)) << cut;
    }
    if (cut <= cp932.size()) {
      const PieceResult r = Cp932ToUtf8(std::string_view(cp932).substr(0, cut), false, o2);
      Cp932ToUtf8(cp932.substr(r.consumed), true, o2);
      EXPECT_EQ(o2, Cp932ToUtf8(cp932)) << cut;
    }
    // A non-final call may leave a cut character unconverted; `consumed` tells where the final
    // call starts.
    const PieceResult r = Utf16ToCp932(std::string_view(utf16).substr(0, cut), false, false, o3);
    const PieceResult r2 = Utf16ToCp932(utf16.substr(r.consumed), false, true, o3);
    EXPECT_EQ(o3, "a\x82\xA0?\x8A\xBFz") << cut;
    // The emoji gives one "?" in total, so a surrogate pair split by the cut is not counted twice.
    EXPECT_EQ(r.replaced + r2.replaced, 1u) << cut;
  }
}

}  // namespace
}  // namespace qv
