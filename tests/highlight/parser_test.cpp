// The base parser: token procedures, reserved words, brackets, keywords.
#include <gtest/gtest.h>

#include "lex_helpers.h"

namespace qv {
namespace {

using test::Lex;
using test::Tok;

class BaseParser : public ::testing::Test {
 protected:
  // fountain is declared before parser, so it is built first and its address is valid when the
  // parser is made. Each TEST_F gets a fresh pair, so added words and brackets stay in that test.
  test::TTestFountain fountain;
  test::TTestParser parser{&fountain};
};

TEST_F(BaseParser, TokenisesByFirstByte) {
  struct Case {
    std::string text;
    std::vector<Tok> tokens;
  };
  // Each case lists the exact tokens expected. For example, "12." stops the float at "12" because
  // no digit follows the dot, and "0x1F" has no hex literal under the base rules. Blanks and the
  // bytes 0x01 and 0x1f produce no token.
  const Case cases[] = {
      {"12.5e+3", {{"12.5e+3", ttFloat}}},
      {"12.", {{"12", ttFloat}, {".", ttSymbol}}},
      {"1e-9 7E5 3.e2", {{"1e-9", ttFloat}, {"7E5", ttFloat}, {"3.e2", ttFloat}}},
      {"0x1F", {{"0", ttInteger}, {"x1F", ttIdent}}},
      {"a_1+_b", {{"a_1", ttIdent}, {"+", ttSymbol}, {"_b", ttIdent}}},
      {"a\t\tb", {{"a", ttIdent}, {"\t", ttTab}, {"\t", ttTab}, {"b", ttIdent}}},
      {"  x\x01\x1fy ", {{"x", ttIdent}, {"y", ttIdent}}},
      {"'It''s' \"a\"\"b\"", {{"'It''s'", ttSingleQuote}, {"\"a\"\"b\"", ttDoubleQuote}}},
      {"'open", {{"'open", ttSingleQuote}}},
      {"a\0b", {{"a", ttIdent}}},
      // hiragana run with the long-vowel mark, katakana run, kanji run
      {"\x82\xa0\x81\x5b\x82\xa2\x83\x41\x83\x43\x8a\xbf\x8e\x9a",
       {{"\x82\xa0\x81\x5b\x82\xa2", ttDBHira}, {"\x83\x41\x83\x43", ttDBKata},
        {"\x8a\xbf\x8e\x9a", ttDBKanji}}},
      // full-width digits with a full-width comma, then Latin letters
      {"\x82\x50\x81\x43\x82\x51\x82\x60\x82\x81",
       {{"\x82\x50\x81\x43\x82\x51", ttDBDigit}, {"\x82\x60\x82\x81", ttDBLatin}}},
      // double-byte symbols: 0x81 lead, 0x84 lead, an odd 0x82 character
      {"\x81\x40\x84\x9f\x82\x40", {{"\x81\x40", ttDBSymbol}, {"\x84\x9f", ttDBSymbol},
                                     {"\x82\x40", ttDBSymbol}}},
      // half-width punctuation and katakana
      {"\xa1\xa2\xb1\xb2\xdf", {{"\xa1", ttKanaSymbol}, {"\xa2", ttKanaSymbol},
                                {"\xb1\xb2\xdf", ttKana}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lex(parser, c.text), c.tokens) << c.text;
}

TEST_F(BaseParser, MalformedDoubleByteTextAlwaysMovesOn) {
  // A lead byte at the end, or before a byte that cannot be a trail byte,
  // becomes a one-byte token; the scan never leaves the row.
  const std::string cases[] = {"\x82", "\x88", "\x81", "ab\x95", "\x82\x0a", "\x95\x20x",
                               "'\x95", "\x82\xa0\x82", "\xfc\xfc\xfc"};
  for (const auto& text : cases) {
    // CheckCoverage returns "" when the tokens tile the row. PrintToString shows the failing bytes
    // escaped.
    EXPECT_EQ(test::CheckCoverage(parser, text, {}), "") << testing::PrintToString(text);
  }
  // The lead byte before a space becomes a one-byte ttDBKanji token, the space is skipped, and "x"
  // is read normally.
  EXPECT_EQ(Lex(parser, "\x95\x20x"), (std::vector<Tok>{{"\x95", ttDBKanji}, {"x", ttIdent}}));
}

TEST_F(BaseParser, ReservedWordsIgnoreCaseByDefaultAndNeverInCommentsOrBrackets) {
  // Words and brackets added after the parser was built are still matched by it.
  fountain.ReserveWordList().Assign({"begin", "end"});
  fountain.Brackets().Add("{", "}");
  struct Case {
    std::string text;
    std::vector<bool> reserved;  // per token
  };
  // "{ begin }" is one bracket token, so its "begin" is never reserved while the "end" after it
  // is. "beginning" is a whole different word.
  const Case cases[] = {
      {"BEGIN x End", {true, false, true}},
      {"{ begin } end", {false, true}},
      {"beginning", {false}},
  };
  for (const auto& c : cases) {
    parser.NewData(c.text, {});
    std::vector<bool> got;
    while (parser.NextToken() != ttEnd) got.push_back(parser.TokenToFountainColor() != nullptr);
    EXPECT_EQ(got, c.reserved) << c.text;
  }
  // With case sensitivity on, "BEGIN" no longer matches the lower-case "begin".
  fountain.ReserveWordList().SetCaseSensitive(true);
  parser.NewData("BEGIN", {});
  parser.NextToken();
  EXPECT_EQ(parser.TokenToFountainColor(), nullptr);
}

TEST_F(BaseParser, BlockBracketSpansRows) {
  fountain.Brackets().Add("/*", "*/");
  const auto rows = test::VectorRows::Lines({"a /* b", "c */ d", "e"});
  const auto states = test::FullStates(parser, rows);
  EXPECT_EQ(Lex(parser, rows.text[0], states[0]),
            (std::vector<Tok>{{"a", ttIdent}, {"/* b", ttBracket}}));
  EXPECT_EQ(states[1].BracketIndex, 0);
  EXPECT_EQ(Lex(parser, rows.text[1], states[1]),
            (std::vector<Tok>{{"c */", ttBracket}, {"d", ttIdent}}));
  EXPECT_EQ(states[2].BracketIndex, -1);
  // TokenBracketIndex names the bracket that a row-starting continuation belongs to.
  parser.NewData(rows.text[1], states[1]);
  parser.NextToken();
  EXPECT_EQ(parser.TokenBracketIndex(), 0);
}

// Index 0 never matches. "(*" at index 1 is tried before "(" at index 2, so "(* a *)" is bracket 1
// and "(b)" is bracket 2.
TEST_F(BaseParser, FirstMatchingBracketInCollectionOrderWins) {
  fountain.Brackets().Add("", "never");  // an empty left bracket never matches
  fountain.Brackets().Add("(*", "*)");
  fountain.Brackets().Add("(", ")");
  parser.NewData("(* a *) (b) c", {});
  std::vector<int> brackets;
  while (parser.NextToken() != ttEnd)
    if (parser.TokenKind() == ttBracket) brackets.push_back(parser.TokenBracketIndex());
  EXPECT_EQ(brackets, (std::vector<int>{1, 2}));
}

TEST_F(BaseParser, BracketWithoutRightTextEndsOnlyItsOwnRow) {
  fountain.Brackets().Add("--", "");
  const auto rows = test::VectorRows::Lines({"a -- b", "c"});
  const auto states = test::FullStates(parser, rows);
  // Row 0 yields only "a": nothing from "--" on comes back as a token.
  EXPECT_EQ(Lex(parser, rows.text[0], states[0]), (std::vector<Tok>{{"a", ttIdent}}));
  // The next row is not swallowed: it starts outside any bracket.
  EXPECT_EQ(states[1].BracketIndex, -1);
  EXPECT_EQ(Lex(parser, rows.text[1], states[1]), (std::vector<Tok>{{"c", ttIdent}}));
}

TEST_F(BaseParser, StaleBracketIndexFromAnOlderBracketListIsIgnored) {
  TRowAttributeData s;
  s.BracketIndex = 5;  // no such bracket in this fountain
  // An index beyond the bracket count is treated as no open bracket, so "x" lexes normally.
  EXPECT_EQ(Lex(parser, "x", s), (std::vector<Tok>{{"x", ttIdent}}));
}

TEST_F(BaseParser, KeywordAtIgnoresCaseAndNeedsAWordEnd) {
  struct Case {
    std::string text, word;
    bool found;
  };
  const Case cases[] = {{"PROPERTY x", "property", true}, {"property", "property", true},
                        {"properties", "property", false}, {"prop", "property", false},
                        {"property_1", "property", false}, {"read;", "read", true}};
  for (const auto& c : cases) {
    parser.NewData(c.text, {});
    // The check is made at the start of the freshly loaded row. "property_1" fails because '_'
    // continues a word, and "read;" passes because ';' ends one.
    EXPECT_EQ(parser.IsKeywordAt(c.word), c.found) << c.text;
  }
}

TEST_F(BaseParser, MailAndUrlStartTests) {
  struct Case {
    std::string text;
    bool mail, url;
  };
  const Case cases[] = {
      {"me@example.com rest", true, false},
      {"a.b@host", false, false},          // no "." after the "@"
      {"a@b c.d", false, false},           // a blank before the "."
      {"@x.y", false, false},              // cannot start with "@"
      {"http://x.org/a?b=1#c", false, true},
      {"https:", false, true},
      {"ftp:x", false, true},
      {"HTTP://x", false, false},          // prefixes are case-sensitive
      {"www.example.com", false, true},
  };
  for (const auto& c : cases) {
    // The row is loaded again before each check, so both checks start from the beginning of the
    // row.
    parser.NewData(c.text, {});
    EXPECT_EQ(parser.IsMailStart(), c.mail) << c.text;
    parser.NewData(c.text, {});
    EXPECT_EQ(parser.IsUrlStart(), c.url) << c.text;
  }
}

TEST(FountainlessParser, BaseRulesWithoutBracketsOrColours) {
  TFountainlessParser p;
  TRowAttributeData s;
  s.BracketIndex = 0;  // ignored: brackets are never examined
  EXPECT_EQ(Lex(p, "abc /* 12", s),
            (std::vector<Tok>{{"abc", ttIdent}, {"/", ttSymbol}, {"*", ttSymbol},
                              {"12", ttInteger}}));
  p.NewData("if", {});
  p.NextToken();
  EXPECT_EQ(p.TokenToFountainColor(), nullptr);
  // Its row advance never claims an open bracket or an uncomputed row.
  const auto rows = test::VectorRows::Lines({"a b"});
  TRowAttributeData t;
  // After a row with no brackets, the advanced state must report -1, never an open bracket.
  p.AdvanceRowState(0, rows, t);
  EXPECT_EQ(t.BracketIndex, -1);
}

}  // namespace
}  // namespace qv
