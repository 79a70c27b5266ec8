/*
 * Checks TBRegExp running m, s and tr commands and splitting with them, over plain and double-byte
 * texts (made with J in the k-option cases). Parameterised tables hold the commands and texts with
 * their expected counts, texts and groups, and each case uses a new object. MatchPos, MatchLen,
 * Count and Strings read the state left by the last call and throw EBRegExpError when that call
 * left none. Further tests cover error messages, the command cache, a backtracking bound, MatchAt,
 * EscapeSlashes, a random-input run and the required-literal pretest.
 */
#include "search/bregexp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cp932_literal.h"
#include "search/required_literal.h"

namespace qv {
namespace {

using test::J;

// pos is the one-based byte position of the first match ("aabbb" in "xaabbb" is at 2), and an
// optional group that did not take part is "".
struct MatchCase {
  std::string command;
  std::string text;
  int result;
  std::vector<std::string> groups;  // group 0 first; empty when no match
  int pos = 0;
};

class MatchTable : public ::testing::TestWithParam<MatchCase> {};

// After no match the position and group queries would throw, so the checks stop once the result is
// known.
TEST_P(MatchTable, FindsGroupsAndBytePositions) {
  const MatchCase& c = GetParam();
  TBRegExp re;
  EXPECT_EQ(re.Match(c.command, c.text), c.result);
  if (c.groups.empty()) return;
  EXPECT_EQ(re.MatchPos(), c.pos);
  EXPECT_EQ(re.MatchLen(), static_cast<int>(c.groups[0].size()));
  ASSERT_EQ(re.Count(), static_cast<int>(c.groups.size()));
  for (std::size_t i = 0; i < c.groups.size(); ++i)
    EXPECT_EQ(re.Strings(static_cast<int>(i)), c.groups[i]) << "group " << i;
}

// With g, result counts all matches while pos and groups describe the first: "a" in "banana" gives
// 3, and x* on "abc" gives 4 empty matches, the last at the end. "^$" matches the empty text at
// position 1.
INSTANTIATE_TEST_SUITE_P(
    Bregexp, MatchTable,
    ::testing::Values(
        MatchCase{"m/(a+)(b+)/", "xaabbb", 1, {"aabbb", "aa", "bbb"}, 2},
        MatchCase{"/b/", "ab", 1, {"b"}, 2},
        MatchCase{"m#a/b#", "xa/b", 1, {"a/b"}, 2},
        // 0x95 0x5C is one character; its trail byte is not a backslash.
        MatchCase{"m/\\\\/k", J("表"), 0, {}},
        MatchCase{"m/\\\\/k", J("表\\"), 1, {"\\"}, 3},
        MatchCase{J("m/(.)あ/k"), J("表あ"), 1, {J("表あ"), J("表")}, 1},
        MatchCase{J("m/[表]/k"), J("ソ表"), 1, {J("表")}, 3},
        MatchCase{J("m/表\\/x/k"), J("a表/x"), 1, {J("表/x")}, 2},
        MatchCase{"m/abc/ki", "xABC", 1, {"ABC"}, 2},
        MatchCase{"m/abc/k", "xABC", 0, {}},
        // Only ASCII letters fold: full-width A and a stay apart.
        MatchCase{J("m/ａ/ki"), J("Ａ"), 0, {}},
        // "ア" (83 41) and "ャ" (83 61) differ only in a trail byte that looks
        // like A and a: ignoring case must not join them.
        MatchCase{J("m/ア/ki"), J("ャ"), 0, {}},
        MatchCase{"m/^b/", "a\nb", 0, {}},
        MatchCase{"m/^b/m", "a\nb", 1, {"b"}, 3},
        MatchCase{"m/a$/", "a\nb", 0, {}},
        MatchCase{"m/a$/m", "a\nb", 1, {"a"}, 1},
        MatchCase{"m/a.b/", "a\nb", 0, {}},
        MatchCase{"m/a.b/s", "a\nb", 1, {"a\nb"}, 1},
        MatchCase{"m/a # comment\n b/x", "ab", 1, {"ab"}, 1},
        MatchCase{"m/a/g", "banana", 3, {"a"}, 2},
        MatchCase{"m/x*/g", "abc", 4, {""}, 1},
        MatchCase{"m/(z)?b/", "ab", 1, {"b", ""}, 2},
        MatchCase{"m/q/", "", 0, {}},
        MatchCase{"m/^$/", "", 1, {""}, 1},
        // A lead byte with no trail byte is matched as one byte and kept.
        MatchCase{"m/a(.)/k", "a\x81", 1, {"a\x81", "\x81"}, 1},
        MatchCase{"m/ b/k", "a\x81 b", 1, {" b"}, 3}));

// count is the number of replacements made, and result is the text after Subst has changed it.
struct SubstCase {
  std::string command;
  std::string text;
  std::string result;
  int count;
};

class SubstTable : public ::testing::TestWithParam<SubstCase> {};

TEST_P(SubstTable, ReplacesWithGroups) {
  const SubstCase& c = GetParam();
  TBRegExp re;
  std::string text = c.text;
  EXPECT_EQ(re.Subst(c.command, text), c.count);
  EXPECT_EQ(text, c.result);
}

// $n, \n and ${n} refer to groups; $&, $0 and \0 to the whole match; $` and $' to the text before
// and after it. \$ and a lone $ stay literal, and an unmatched group inserts nothing. x* with g
// replaces 4 empty matches in "abc".
INSTANTIATE_TEST_SUITE_P(
    Bregexp, SubstTable,
    ::testing::Values(
        SubstCase{"s/a/b/g", "banana", "bbnbnb", 3},
        SubstCase{"s/a/b/", "banana", "bbnana", 1},
        SubstCase{"s/q/r/g", "banana", "banana", 0},
        SubstCase{"s/(\\w+) (\\w+)/$2 $1/", "hello world", "world hello", 1},
        SubstCase{"s/(\\w+) (\\w+)/\\2-\\1/", "hello world", "world-hello", 1},
        SubstCase{"s/(\\w+) (\\w+)/${2}0/", "hello world", "world0", 1},
        SubstCase{"s/o/[$&]/g", "foo", "f[o][o]", 2},
        SubstCase{"s/o/[\\0]/", "fo", "f[o]", 1},
        SubstCase{"s/o/[$0]/", "fo", "f[o]", 1},
        SubstCase{"s/b/<$`|$'>/", "abc", "a<a|c>c", 1},
        SubstCase{"s/x/\\r\\n/g", "axbx", "a\r\nb\r\n", 2},
        SubstCase{"s/x/\\t/", "axb", "a\tb", 1},
        SubstCase{"s/x/\\//", "axb", "a/b", 1},
        SubstCase{"s/x/\\$1/", "axb", "a$1b", 1},
        SubstCase{"s/x/$/", "axb", "a$b", 1},
        SubstCase{"s/(?<w>b)/[${w}]/", "abc", "a[b]c", 1},
        SubstCase{"s/(b)|(z)/[$2]/", "abc", "a[]c", 1},
        SubstCase{"s/x*/-/g", "abc", "-a-b-c-", 4},
        SubstCase{"s/B/x/gi", "abAB", "axAx", 2},
        SubstCase{J("s/表/裏/kg"), J("表表"), J("裏裏"), 2},
        SubstCase{J("s/(.)い/$1$1/k"), J("あい"), J("ああ"), 1},
        // A replacement whose double-byte character ends in 0x5C: no escape.
        SubstCase{J("s/a/表/"), "ab", J("表b"), 1},
        SubstCase{J("s/(表)/<$1>/kg"), J("x表\\"), J("x<表>\\"), 1},
        SubstCase{"s/a/b/g", "a\x81", "b\x81", 1},
        SubstCase{"s/^/> /gm", "a\nb", "> a\n> b", 2}));

// count is the number of characters in the text found in the search list, whether or not they were
// changed.
struct TransCase {
  std::string command;
  std::string text;
  std::string result;
  int count;
};

class TransTable : public ::testing::TestWithParam<TransCase> {};

TEST_P(TransTable, TranslatesCharacters) {
  const TransCase& c = GetParam();
  TBRegExp re;
  std::string text = c.text;
  EXPECT_EQ(re.Trans(c.command, text), c.count);
  EXPECT_EQ(text, c.result);
}

// tr/a-z// changes nothing yet counts 2; a shorter replacement list repeats its last character
// ("abc" to "x"). d deletes characters that have no replacement, c takes every character not in
// the list, and s turns a run of replaced characters into one.
INSTANTIATE_TEST_SUITE_P(
    Bregexp, TransTable,
    ::testing::Values(
        TransCase{"tr/a-c/A-C/", "abcd", "ABCd", 3},
        TransCase{"tr/a-z//", "ab1", "ab1", 2},
        TransCase{"tr/abc/x/", "cab", "xxx", 3},
        TransCase{"tr/a//d", "banana", "bnn", 3},
        TransCase{"tr/a-z//cd", "a1b2", "ab", 2},
        TransCase{"tr/a-z/_/c", "a1b2", "a_b_", 2},
        TransCase{"tr/a/x/s", "baab", "bxb", 2},
        TransCase{"tr/\\-\\//+|/", "a-b/c", "a+b|c", 2},
        TransCase{"tr/q/r/", "abc", "abc", 0},
        TransCase{J("tr/ぁ-ん/ァ-ン/k"), J("あいうabc"), J("アイウabc"), 3},
        TransCase{J("tr/表/裏/"), J("表\\"), J("裏\\"), 1},
        TransCase{J("tr/\\\\/＼/"), J("表\\"), J("表＼"), 1}));

// limit follows the cases below: 0 drops trailing empty fields, a negative number keeps them, and
// a positive one caps the field count, leaving the rest in the last field.
struct SplitCase {
  std::string command;
  std::string text;
  int limit;
  std::vector<std::string> fields;
};

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, SplitsIntoFields) {
  const SplitCase& c = GetParam();
  TBRegExp re;
  EXPECT_EQ(re.Split(c.command, c.text, c.limit), static_cast<int>(c.fields.size()));
  ASSERT_EQ(re.Count(), static_cast<int>(c.fields.size()));
  for (std::size_t i = 0; i < c.fields.size(); ++i)
    EXPECT_EQ(re.Strings(static_cast<int>(i)), c.fields[i]) << "field " << i;
}

// An empty pattern splits after every character (double-byte ones with k), a captured group
// becomes a field of its own, and an empty text gives no fields.
INSTANTIATE_TEST_SUITE_P(
    Bregexp, SplitTable,
    ::testing::Values(
        SplitCase{"m/,/", "a,b,,c,,", 0, {"a", "b", "", "c"}},
        SplitCase{"m/,/", "a,b,,c,,", -1, {"a", "b", "", "c", "", ""}},
        SplitCase{"m/,/", "a,b,,c,,", 2, {"a", "b,,c,,"}},
        SplitCase{"m/,/", ",a", 0, {"", "a"}},
        SplitCase{"m//", "abc", 0, {"a", "b", "c"}},
        SplitCase{"m//k", J("あい"), 0, {J("あ"), J("い")}},
        SplitCase{"m/(,)/", "a,b", 0, {"a", ",", "b"}},
        SplitCase{J("m/、/k"), J("表、裏"), 0, {J("表"), J("裏")}},
        SplitCase{"m/,/", "", 0, {}}));

// Returns the message of an EBRegExpError, or "(no error)" when none is thrown; any other
// exception passes through.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EBRegExpError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(BregexpErrors, StateErrorsHaveTheirTexts) {
  TBRegExp re;
  EXPECT_EQ(ErrorOf([&] { re.MatchPos(); }), "no match pos");
  EXPECT_EQ(ErrorOf([&] { re.MatchLen(); }), "no match length");
  EXPECT_EQ(ErrorOf([&] { re.Count(); }), "no count now");
  EXPECT_EQ(ErrorOf([&] { re.Strings(0); }), "no strings now");
  ASSERT_EQ(re.Match("m/(a)/", "xa"), 1);
  EXPECT_EQ(ErrorOf([&] { re.Strings(2); }), "index out of range");
  EXPECT_EQ(ErrorOf([&] { re.Strings(-1); }), "index out of range");
  // A failed match, a substitution or a split ends the match state.
  ASSERT_EQ(re.Match("m/(a)/", "xyz"), 0);
  EXPECT_EQ(ErrorOf([&] { re.MatchPos(); }), "no match pos");
  // Split leaves a Count and Strings to read but no match position or length.
  ASSERT_EQ(re.Split("m/,/", "a,b", 0), 2);
  EXPECT_EQ(ErrorOf([&] { re.MatchLen(); }), "no match length");
  EXPECT_EQ(re.Count(), 2);
  std::string text = "a";
  re.Subst("s/a/b/", text);
  // Subst ends that state too, so Count throws again.
  EXPECT_EQ(ErrorOf([&] { re.Count(); }), "no count now");
}

// Every bad command throws with its message and leaves the text exactly as it was.
TEST(BregexpErrors, BadCommandsGiveClearMessages) {
  struct Case {
    std::string command;
    std::string message;
  };
  const Case cases[] = {
      {"m/(/", "end pattern with unmatched parenthesis"},
      {"m/a{2,1}/", "upper is smaller than lower in repeat range"},
      {"x/a/", "invalid command: expected m/.../, s/.../.../ or tr/.../.../"},
      {"m/abc", "unterminated command: missing delimiter"},
      {"s/a/b", "unterminated command: missing delimiter"},
      {"m/a/q", "unknown option: q"},
      {"tr/a/b/i", "unknown option: i"},
      {"s/(a)/$2/", "replacement refers to group 2 that the pattern does not have"},
      {"s/(a)/${x}/", "replacement refers to an unknown group name"},
      {"tr/z-a//", "invalid range in tr list"},
  };
  for (const Case& c : cases) {
    TBRegExp re;
    std::string text = "abc";
    EXPECT_EQ(ErrorOf([&] {
                // The command's first letter picks the call, so an unknown letter such as "x" goes
                // to Match.
                if (c.command[0] == 's') re.Subst(c.command, text);
                else if (c.command[0] == 't') re.Trans(c.command, text);
                else re.Match(c.command, text);
              }),
              c.message)
        << c.command;
    EXPECT_EQ(text, "abc");
  }
}

TEST(BregexpErrors, CommandOfTheWrongKindIsRefused) {
  TBRegExp re;
  std::string text = "a";
  EXPECT_EQ(ErrorOf([&] { re.Match("s/a/b/", "a"); }), "not a match command (m/.../)");
  EXPECT_EQ(ErrorOf([&] { re.Subst("m/a/", text); }), "not a substitution command (s/.../.../)");
  EXPECT_EQ(ErrorOf([&] { re.Trans("s/a/b/", text); }), "not a translation command (tr/.../.../)");
}

// A pattern that fails to compile is not kept as the cached command: the second "m/(/" throws
// again, and "m/a/" afterwards works.
TEST(BregexpCache, ANewCommandReplacesTheCachedOneEvenAfterAFailure) {
  TBRegExp re;
  EXPECT_EQ(re.Match("m/a/", "a"), 1);
  EXPECT_EQ(re.Match("m/b/", "a"), 0);
  EXPECT_THROW(re.Match("m/(/", "a"), EBRegExpError);
  EXPECT_THROW(re.Match("m/(/", "a"), EBRegExpError);  // not cached as valid
  EXPECT_EQ(re.Match("m/a/", "a"), 1);
}

// (a|aa)+ can split 40 a's in very many ways, and the "!" makes every one fail, so the search must
// stop with an error rather than run on.
TEST(BregexpBounds, PathologicalPatternEndsWithAnError) {
  TBRegExp re;
  const std::string text = std::string(40, 'a') + "!";
  std::string message = ErrorOf([&] { re.Match("m/^(a|aa)+$/", text); });
  EXPECT_NE(message.find("backtracks too much"), std::string::npos) << message;
  // The object stays usable afterwards.
  EXPECT_EQ(re.Match("m/^(a|aa)+!$/", text), 1);
}

// The third argument is a zero-based byte offset: ^ still means the start of the whole text and
// the lookbehind sees the "a" before the offset, while MatchPos stays one-based (2 for the "b").
TEST(BregexpMatchAt, StartsLaterButSeesTheWholeText) {
  TBRegExp re;
  EXPECT_EQ(re.MatchAt("m/^a/", "aa", 1), 0);
  EXPECT_EQ(re.MatchAt("m/(?<=a)b/", "ab", 1), 1);
  EXPECT_EQ(re.MatchPos(), 2);
  EXPECT_EQ(re.MatchAt("m/a/", "a", 1), 0);
}

struct EscapeCase {
  std::string text;
  std::string escaped;
};

class EscapeTable : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTable, EscapesSingleByteSlashes) {
  EXPECT_EQ(EscapeSlashes(GetParam().text), GetParam().escaped);
}

// A backslash escapes a slash only when it is not itself escaped, so "\\/" gets a new backslash
// before the slash.
INSTANTIATE_TEST_SUITE_P(
    Bregexp, EscapeTable,
    ::testing::Values(EscapeCase{"a/b", "a\\/b"}, EscapeCase{"//", "\\/\\/"},
                      EscapeCase{"a\\/b", "a\\/b"},
                      // An escaped backslash does not escape the slash after it.
                      EscapeCase{"a\\\\/b", "a\\\\\\/b"},
                      // The trail byte 0x5C of this kanji is not a backslash.
                      EscapeCase{J("表/"), J("表\\/")}, EscapeCase{"", ""}));

// Matching with k needs each text escaped with EscapeSlashes, so the escaped text as a pattern
// finds itself.
TEST(BregexpEscape, EscapedUserTextMatchesItselfLiterally) {
  const std::string texts[] = {J("表/ソ/"), "a/b/c", "1/2"};
  for (const std::string& text : texts) {
    TBRegExp re;
    EXPECT_EQ(re.Match("m/" + EscapeSlashes(text) + "/k", text), 1) << text;
  }
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Random bytes (broken double-byte sequences included) as patterns,
// replacements and texts: every call either works or raises EBRegExpError,
// and results never reach outside the text.
TEST(BregexpRobustness, RandomCommandsAndTextsNeverCrash) {
  // A fixed seed makes every run of the test see the same inputs.
  std::uint32_t seed = 12345;
  // A linear congruential step whose top bits give a value from 0 to 32767.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  // Regex metacharacters, the slash, the backslash and high bytes, so random strings hit
  // operators, escapes and broken double-byte sequences.
  const std::string alphabet = std::string("ab.*+?()[]{}|^$\\/-,1") + "\x81\x95\x5C\x83\xA0\xE0\xFC\xFF";
  auto randomText = [&](std::size_t maxLength) {
    std::string s(next() % (maxLength + 1), ' ');
    for (char& c : s) c = alphabet[next() % alphabet.size()];
    return s;
  };
  const char* kinds[] = {"m", "s", "tr"};
  TBRegExp re;
  for (int i = 0; i < 3000; ++i) {
    std::string kind = kinds[next() % 3];
    // Escaping keeps a random slash from ending the command early.
    std::string command = kind + "/" + EscapeSlashes(randomText(8)) + "/";
    if (kind != "m") command += EscapeSlashes(randomText(6)) + "/";
    // m and s get the k and g options; tr gets none.
    command += kind == "tr" ? "" : "kg";
    std::string text = randomText(24);
    const std::string original = text;
    try {
      if (kind == "m" && re.Match(command, text) > 0) {
        // MatchPos is one-based, hence the -1 before checking that the match ends inside the text.
        ASSERT_LE(static_cast<std::size_t>(re.MatchPos() - 1 + re.MatchLen()), text.size());
        for (int g = 0; g < re.Count(); ++g) re.Strings(g);
      } else if (kind == "s") {
        re.Subst(command, text);
      } else if (kind == "tr") {
        re.Trans(command, text);
      }
      // Limits from -1 to 2 cover every limit rule, run on the text as it was before any change.
      re.Split("m/,/", original, static_cast<int>(next() % 4) - 1);
    } catch (const EBRegExpError&) {
      EXPECT_EQ(text, original) << "a failed call changed the text";
    }
  }
}

}  // namespace
}  // namespace qv


namespace qv {
namespace {

// The literal is the run of plain characters from the pattern start that every match must hold: a
// character with a quantifier after it is dropped (ab*c gives "a"). A leading alternation, group
// or escape class, or extended mode, gives "", and a "." or escape ends the run. A double-byte
// character whose trail byte is 0x5C counts as plain.
TEST(BregexpPretest, RequiredLiteralIsTheSafeHeadOfThePattern) {
  struct Case {
    std::string pattern;
    bool extended;
    std::string literal;
  } cases[] = {
      {"foo_bar[0-9]+", false, "foo_bar"}, {"abc", false, "abc"},   {"ab*c", false, "a"},
      {"ab?", false, "a"},                 {"ab{2}", false, "a"},   {"a+", false, ""},
      {"abc|x", false, ""},                {"(ab)c", false, ""},    {"\\dab", false, ""},
      {"a b#c", true, ""},                 {"a.c", false, "a"},     {"a\\/b", false, "a"},
      {J("表示+"), false, J("表")},        {J("表\\"), false, J("表")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(regexp_detail::RequiredLiteral(c.pattern, c.extended), c.literal) << c.pattern;
}

// Each case is one where a literal check done before the search could wrongly reject a match:
// optional characters, alternation, ignored case and double-byte text. MatchAt must also keep
// finding a match after the offset, at position 4.
TEST(BregexpPretest, MatchesAreNeverLostToThePretest) {
  struct Case {
    std::string command, text;
    int result;
  } cases[] = {{"m/ab*c/", "ac", 1},         {"m/ab?/", "a", 1},        {"m/abc|x/", "x", 1},
               {"m/AB/i", "xab", 1},         {"m/ab/", "xAB", 0},       {J("m/表+/k"), J("表"), 1},
               {J("m/ソ/ki"), J("ソ"), 1},   {"m/b/", "ab", 1},         {"m/ab/", "a", 0}};
  for (const Case& c : cases) {
    TBRegExp re;
    EXPECT_EQ(re.Match(c.command, c.text), c.result) << c.command << " " << c.text;
  }
  TBRegExp re;
  EXPECT_EQ(re.MatchAt("m/ab/", "abxab", 1), 1);
  EXPECT_EQ(re.MatchPos(), 4);
  EXPECT_EQ(re.MatchAt("m/ab/", "abx", 1), 0);
}

}  // namespace
}  // namespace qv
