// Unicode files keep, through code page 932, which of two characters each
// shared code came from: every file of characters code page 932 holds comes
// back byte for byte, and a file using both characters of one code reports
// the minority as lossy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textio/text_file.h"
#include "textio/unicode.h"

namespace qv {
namespace {

void AppendUtf8(std::string& s, unsigned long u) {
  if (u < 0x80) {
    s.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    s.push_back(static_cast<char>(0xC0 | u >> 6));
    s.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xE0 | u >> 12));
    s.push_back(static_cast<char>(0x80 | (u >> 6 & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

void AppendUnit(std::string& s, unsigned long u, bool bigEndian) {
  const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
  s.append(bigEndian ? std::string{hi, lo} : std::string{lo, hi});
}

// Every character code page 932 holds, 64 to a line; for the shared codes
// either the character a plain conversion gives back or the other one.
std::vector<unsigned long> AllCharacters(bool alternatives) {
  std::vector<unsigned long> out;
  for (unsigned long u = 1; u < 0x10000; ++u) {
    if (u == '\r' || u == '\n' || (u >= 0xD800 && u <= 0xDFFF)) continue;
    const long code = UnicodeToCp932Code(u);
    if (code < 0) continue;
    const bool usual = Cp932CodeToUnicode(static_cast<unsigned>(code)) == static_cast<long>(u);
    if (usual != alternatives || !IsSharedCp932Code(static_cast<unsigned>(code))) out.push_back(u);
  }
  return out;
}

std::string Mark(int code) {
  return code == ccUtf8 ? "\xEF\xBB\xBF" : code == ccUtf16Le ? "\xFF\xFE" : code == ccUtf16Be ? "\xFE\xFF" : "";
}

// The characters in `code` without a mark, a line break after every 64th.
std::string Body(const std::vector<unsigned long>& chars, int code) {
  std::string s;
  for (std::size_t k = 0; k < chars.size(); ++k) {
    for (const unsigned long u : k % 64 == 63 ? std::vector<unsigned long>{chars[k], '\r', '\n'}
                                              : std::vector<unsigned long>{chars[k]}) {
      if (code == ccUtf8 || code == ccUtf8N) AppendUtf8(s, u);
      else AppendUnit(s, u, code == ccUtf16Be);
    }
  }
  return s;
}

TEST(UnicodeChoices, SharedCodesAreTheKnownPairs) {
  const std::pair<unsigned long, unsigned long> pairs[] = {
      {0x301C, 0xFF5E}, {0x2212, 0xFF0D}, {0x2016, 0x2225}, {0x2014, 0x2015},
      {0x00A2, 0xFFE0}, {0x00A3, 0xFFE1}, {0x00AC, 0xFFE2}, {0x00A5, 0x005C}, {0x203E, 0x007E}};
  for (const auto& [a, b] : pairs) {
    const long code = UnicodeToCp932Code(a);
    EXPECT_EQ(code, UnicodeToCp932Code(b)) << std::hex << a;
    EXPECT_TRUE(IsSharedCp932Code(static_cast<unsigned>(code))) << std::hex << a;
  }
  EXPECT_FALSE(IsSharedCp932Code(0x82A0));
  EXPECT_FALSE(IsSharedCp932Code('a'));
}

TEST(UnicodeChoices, EveryCharacterRoundTripsByteForByte) {
  for (const bool alternatives : {false, true}) {
    const std::vector<unsigned long> chars = AllCharacters(alternatives);
    for (const int code : {ccUtf8, ccUtf8N, ccUtf16Le, ccUtf16Be}) {
      const std::string file = Mark(code) + Body(chars, code);
      VectorRows rows;
      const ReadResult r = ReadTextBytes(rows, file, {.code = code, .defaultCode = code});
      EXPECT_EQ(r.Lossy(), 0u) << code << alternatives;
      WriteOptions save{.code = code, .unicodeChoices = r.unicodeChoices};
      EXPECT_TRUE(EncodeText(rows, save) == file) << code << " alternatives " << alternatives;
      // An edit elsewhere: "編集" put before the first row.
      rows.rows[0].text.insert(0, "\x95\xD2\x8F\x57");
      const std::string edited = Mark(code) + Body({0x7DE8, 0x96C6}, code) + Body(chars, code);
      EXPECT_TRUE(EncodeText(rows, save) == edited) << code << alternatives;
    }
  }
}

TEST(UnicodeChoices, BothCharactersOfACodeCountTheMinorityAsLossy) {
  struct Case {
    const char* name;
    std::string utf8;
    std::size_t lossy;
    std::string saved;  // as UTF-8N
  } cases[] = {
      {"wave dashes with one tilde", "1\xE3\x80\x9C" "2\xE3\x80\x9C" "3\xEF\xBD\x9E" "4\xE3\x80\x9C",
       1, "1\xE3\x80\x9C" "2\xE3\x80\x9C" "3\xE3\x80\x9C" "4\xE3\x80\x9C"},
      {"a tie keeps the usual character", "\xE2\x88\x92\xEF\xBC\x8D", 1, "\xEF\xBC\x8D\xEF\xBC\x8D"},
      {"yen signs only", "C:\xC2\xA5" "dir\xC2\xA5", 0, "C:\xC2\xA5" "dir\xC2\xA5"},
      {"backslashes outnumber the yen sign", "a\\b\\c\xC2\xA5", 1, "a\\b\\c\\"},
      {"pairs of different codes are apart", "\xE3\x80\x9C\xE2\x88\x92", 0,
       "\xE3\x80\x9C\xE2\x88\x92"},
  };
  for (const auto& c : cases) {
    VectorRows rows;
    const ReadResult r = ReadTextBytes(rows, c.utf8, {.code = ccUtf8N});
    EXPECT_EQ(r.Lossy(), c.lossy) << c.name;
    EXPECT_EQ(EncodeText(rows, {.code = ccUtf8N, .unicodeChoices = r.unicodeChoices}), c.saved)
        << c.name;
  }
}

TEST(UnicodeChoices, OtherCodesIgnoreTheChoices) {
  VectorRows rows;
  const ReadResult r = ReadTextBytes(rows, "\xE3\x80\x9C", {.code = ccUtf8N});
  ASSERT_FALSE(r.unicodeChoices.empty());
  EXPECT_EQ(EncodeText(rows, {.code = ccSjis, .unicodeChoices = r.unicodeChoices}), "\x81\x60");
  // A Shift_JIS file has no choices to keep.
  EXPECT_TRUE(ReadTextBytes(rows, "\x81\x60", {.code = ccSjis}).unicodeChoices.empty());
}

}  // namespace
}  // namespace qv
