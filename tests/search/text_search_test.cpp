/*
 * Tests the line-level search helpers on text whose double-byte characters have lead and trail
 * bytes. A hit is a byte position and a length. The option bits choose case matching, whole words
 * and regular expressions. Plain and regular-expression searches list the hits in a line, a word
 * class at a byte offset decides word edges, and the hit pickers choose the hit nearest the caret.
 * The command builders escape text for the engine, and the replace helpers rewrite a line in place
 * and return how many hits they replaced.
 */
#include "search/text_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cp932_literal.h"
#include "search/word_class.h"

namespace qv {
namespace {

using test::J;
using Hits = std::vector<TextHit>;

struct PlainCase {
  std::string line;
  std::string what;
  unsigned options;
  Hits hits;
};

class PlainHitTable : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainHitTable, ListsOccurrences) {
  const PlainCase& c = GetParam();
  EXPECT_EQ(PlainHits(c.line, c.what, c.options), c.hits);
}

INSTANTIATE_TEST_SUITE_P(
    TextSearch, PlainHitTable,
    ::testing::Values(
        PlainCase{"aaaa", "aa", qvfoMatchCase, {{0, 2}, {2, 2}}},  // no overlap
        PlainCase{"xABC abc", "abc", 0, {{1, 3}, {5, 3}}},
        PlainCase{"xABC abc", "abc", qvfoMatchCase, {{5, 3}}},
        PlainCase{"x abc", "abc", qvfoWholeWord, {{2, 3}}},
        PlainCase{"xabc", "abc", qvfoWholeWord, {}},
        PlainCase{"abc_x", "abc", qvfoWholeWord, {{0, 3}}},  // "_" separates words
        PlainCase{"abc-x", "abc", qvfoWholeWord, {}},        // "-" does not
        // "ア" is 0x83 0x41: its trail byte is not the letter A, and
        // lower-casing must not turn it into another character.
        PlainCase{J("ア"), "A", 0, {}},
        PlainCase{J("ア"), J("ア"), 0, {{0, 2}}},
        PlainCase{J("ャ"), J("ア"), 0, {}},
        // A hit never starts on a trail byte ("表" is 0x95 0x5C).
        PlainCase{J("表\\"), "\\", qvfoMatchCase, {{2, 1}}},
        PlainCase{J("漢字かな"), J("漢字"), qvfoWholeWord, {{0, 4}}},
        PlainCase{J("漢字漢"), J("漢字"), qvfoWholeWord, {}},
        PlainCase{J("カーソル"), J("カ"), qvfoWholeWord, {{0, 2}}},  // "ー" is a symbol
        PlainCase{"abc", "", 0, {}}));

struct ClassCase {
  std::string line;
  std::ptrdiff_t pos;
  TWordClass expected;
};

class WordClassTable : public ::testing::TestWithParam<ClassCase> {};

TEST_P(WordClassTable, ClassifiesBothBytesAlike) {
  const ClassCase& c = GetParam();
  // Either byte of a double-byte character gives the same class, and an offset outside the line
  // gives wcDelimiter.
  EXPECT_EQ(WordClassAt(c.line, c.pos), c.expected) << c.pos;
}

// "-" is wcAscii, the same class as letters, which is why "abc-x" gave no whole-word hit above.
// "_" is wcDelimiter, and a lone lead byte counts as a delimiter too.
INSTANTIATE_TEST_SUITE_P(
    TextSearch, WordClassTable,
    ::testing::Values(ClassCase{"a", -1, wcDelimiter}, ClassCase{"a", 1, wcDelimiter},
                      ClassCase{"a", 0, wcAscii}, ClassCase{"-", 0, wcAscii},
                      ClassCase{"_", 0, wcDelimiter}, ClassCase{"\"", 0, wcDelimiter},
                      ClassCase{J("｡"), 0, wcDelimiter}, ClassCase{J("ｱ"), 0, wcHalfKana},
                      ClassCase{J("｢"), 0, wcHalfKana}, ClassCase{J("１"), 1, wcWideAlnum},
                      ClassCase{J("ｚ"), 0, wcWideAlnum}, ClassCase{J("ヶ"), 1, wcKatakana},
                      ClassCase{J("ん"), 0, wcHiragana}, ClassCase{J("亜"), 1, wcKanji},
                      ClassCase{J("表"), 1, wcKanji}, ClassCase{J("①"), 0, wcDelimiter}, ClassCase{J("纊"), 1, wcKanji},
                      ClassCase{J("、"), 1, wcDelimiter}, ClassCase{J("〇"), 0, wcDelimiter},
                      ClassCase{J("■"), 0, wcDelimiter}, ClassCase{"\x81", 0, wcDelimiter}));

struct RegexpCase {
  std::string line;
  std::string what;
  unsigned options;
  bool lastLine;
  Hits hits;
};

class RegexpHitTable : public ::testing::TestWithParam<RegexpCase> {};

TEST_P(RegexpHitTable, ListsHitsUntilAnEmptyOne) {
  const RegexpCase& c = GetParam();
  TBRegExp re;
  // qvfoRegexp is always added, so only case matching differs between these cases.
  EXPECT_EQ(RegexpHits(re, c.line, c.what, c.options | qvfoRegexp, c.lastLine), c.hits);
}

INSTANTIATE_TEST_SUITE_P(
    TextSearch, RegexpHitTable,
    ::testing::Values(
        RegexpCase{"aaaa", "aa", 0, false, {{0, 2}, {2, 2}}},
        RegexpCase{"xABC abc", "abc", 0, false, {{1, 3}, {5, 3}}},
        RegexpCase{"xABC abc", "abc", qvfoMatchCase, false, {{5, 3}}},
        RegexpCase{"a/b a/b", "a/b", 0, false, {{0, 3}, {4, 3}}},
        RegexpCase{"ab", "x*", 0, false, {}},
        RegexpCase{"ab", "b|x*", 0, false, {}},  // the first hit is empty
        RegexpCase{"abab", "^ab", 0, false, {{0, 2}}},
        RegexpCase{J("表示表"), J("表"), 0, false, {{0, 2}, {4, 2}}},
        // A line end is added for "\r\n" patterns, except on the last line.
        RegexpCase{"ab", "b\\r\\n", 0, false, {{1, 3}}},
        RegexpCase{"ab", "b\\r\\n", 0, true, {}},
        RegexpCase{"ab", "b\\r\\n$", 0, false, {}}));

TEST(TextSearch, ABadPatternRaisesTheEngineMessage) {
  TBRegExp re;
  EXPECT_THROW(RegexpHits(re, "abc", "(", qvfoRegexp, false), EBRegExpError);
}

TEST(TextSearch, ForwardFindsAHitAtTheCaretButBackwardDoesNot) {
  const Hits hits = {{0, 2}, {4, 2}};
  // A forward search accepts a hit that starts at the caret; a backward search needs the hit to
  // start strictly before it.
  EXPECT_EQ(FirstHitFrom(hits, 4), (TextHit{4, 2}));
  EXPECT_EQ(FirstHitFrom(hits, 5), std::nullopt);
  EXPECT_EQ(LastHitBefore(hits, 4), (TextHit{0, 2}));
  EXPECT_EQ(LastHitBefore(hits, 5), (TextHit{4, 2}));
  EXPECT_EQ(LastHitBefore(hits, 0), std::nullopt);
}

TEST(TextSearch, CommandsEscapeSlashesAndAddIgnoreCase) {
  // Slashes are escaped as "\/", and "i" is appended after the other flags unless the case must
  // match.
  EXPECT_EQ(MatchCommand("a/b", false), "m/a\\/b/ki");
  EXPECT_EQ(MatchCommand("a", true), "m/a/k");
  EXPECT_EQ(SubstCommand("a/", "/b", "kgs", false), "s/a\\//\\/b/kgsi");
  EXPECT_EQ(SubstCommand("a", "b", "k", true), "s/a/b/k");
}

TEST(TextSearch, PreparedRegexpTextTurnsNewlinesIntoLineBreaks) {
  struct Case {
    std::string in, out;
  } cases[] = {{"a\\nb", "a\\r\\nb"}, {"a\\r\\nb", "a\\r\\nb"}, {"a\\n\\n", "a\\r\\n\\r\\n"}, {"ab", "ab"}};
  // A "\n" not after "\r" becomes "\r\n". A pattern counts as multi-line only when "\r\n" is
  // followed by more pattern, so a trailing "\r\n$" and an unprepared "\n" do not count.
  for (const Case& c : cases) EXPECT_EQ(PrepareRegexpText(c.in), c.out) << c.in;
  EXPECT_TRUE(IsMultiLineRegexp("a\\r\\nb"));
  EXPECT_FALSE(IsMultiLineRegexp("a\\r\\n$"));
  EXPECT_FALSE(IsMultiLineRegexp("a\\nb"));
}

struct ReplaceCase {
  std::string line, what, replacement;
  unsigned options;
  std::string result;
  int count;
};

class ReplacePlainTable : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplacePlainTable, ReplacesOccurrencesKeepingTheRest) {
  const ReplaceCase& c = GetParam();
  std::string line = c.line;
  EXPECT_EQ(ReplacePlainInLine(line, c.what, c.replacement, c.options), c.count);
  EXPECT_EQ(line, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    TextSearch, ReplacePlainTable,
    ::testing::Values(ReplaceCase{"aaaa", "aa", "b", qvfoMatchCase, "bb", 2},
                      ReplaceCase{"Abc abc ABC", "abc", "x", 0, "x x x", 3},
                      ReplaceCase{"Abc abcd", "abc", "x", qvfoWholeWord, "x abcd", 1},
                      ReplaceCase{"a$1a", "a", "\\1$&", qvfoMatchCase, "\\1$&$1\\1$&", 2},
                      ReplaceCase{J("表\\"), "\\", "/", qvfoMatchCase, J("表/"), 1},
                      ReplaceCase{"abc", "x", "y", 0, "abc", 0}));

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST(TextSearch, ReplaceInLineUsesTheRegularExpressionOrPlainText) {
  struct Case {
    std::string line, what, replacement;
    unsigned options;
    std::string result;
    int count;
  } cases[] = {
      {"a.b a.b", "a.b", "x", qvfoMatchCase, "x x", 2},
      {"a.b axb", "a.b", "x", qvfoMatchCase | qvfoRegexp, "x x", 2},
      {"Ab ab", "(a)b", "<$1>", qvfoRegexp, "<A> <a>", 2},
      {"a/b", "a/b", "b/a", qvfoRegexp, "b/a", 1},
      {"abc", "z", "y", qvfoRegexp, "abc", 0},
  };
  for (const Case& c : cases) {
    TBRegExp re;
    std::string line = c.line;
    EXPECT_EQ(ReplaceInLine(re, line, c.what, c.replacement, c.options), c.count) << c.what;
    EXPECT_EQ(line, c.result) << c.what;
  }
}

TEST(TextSearch, ReplacementForAHitExpandsGroupsOfThatHit) {
  TBRegExp re;
  // With qvfoRegexp, "$2$1" is filled from this hit's groups. Without it, the replacement is
  // returned as written, and a bad pattern throws.
  EXPECT_EQ(ReplacementForHit(re, "foo42", "([a-z]+)(\\d+)", "$2$1", qvfoRegexp), "42foo");
  EXPECT_EQ(ReplacementForHit(re, "FOO", "foo", "bar", qvfoRegexp), "bar");
  EXPECT_EQ(ReplacementForHit(re, "foo", "foo", "$1", 0), "$1");
  EXPECT_THROW(ReplacementForHit(re, "foo", "(", "x", qvfoRegexp), EBRegExpError);
}

}  // namespace
}  // namespace qv
