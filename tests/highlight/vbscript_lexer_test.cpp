// The VBScript lexer: defaults, token rules, colours and row states.
#include <gtest/gtest.h>

#include "highlight/vbscript_fountain.h"
#include "lexers2_colours.h"

namespace qv {
namespace {

using test::Lex;
using test::Painted;
using test::Tok;

// Fixture for the VBScript tests. fountain is declared before parser, so the parser's pointer to
// it stays valid for the whole test.
class VBScriptLexer : public ::testing::Test {
 protected:
  TQvVBScriptFountain fountain;
  TQvVBScriptFountainParser parser{&fountain};
  Painted Paint(std::string_view row, const TRowAttributeData& s = {}) {
    return test::Paint(fountain, parser, row, s);
  }
};

// The defaults: 62 reserved words matched without case, fixed colours for comment, string and
// reserved words, no colour on the rest, and a parser of the VBScript type from CreateParser.
TEST_F(VBScriptLexer, Defaults) {
  EXPECT_EQ(fountain.FileExtList().Words(), (std::vector<std::string>{".vbs"}));
  EXPECT_EQ(fountain.Brackets().Count(), 0);
  EXPECT_EQ(fountain.ReserveWordList().Count(), 62);
  EXPECT_FALSE(fountain.ReserveWordList().CaseSensitive());
  EXPECT_EQ(fountain.Comment().Color(), 0x008000u);
  EXPECT_EQ(fountain.Str().Color(), 0x000080u);
  EXPECT_EQ(fountain.Reserve().Color(), 0xFF0000u);
  for (TFountainColor* c : {&fountain.Ank(), &fountain.DBCS(), &fountain.Int(), &fountain.Symbol()})
    EXPECT_EQ(c->Color(), clNone);
  EXPECT_EQ(test::ColourOrder(fountain),
            (std::vector<std::string>{"Ank", "Comment", "DBCS", "Int", "Str", "Symbol", "Reserve"}));
  auto parser = fountain.CreateParser();
  EXPECT_NE(dynamic_cast<TQvVBScriptFountainParser*>(parser.get()), nullptr);
}

TEST_F(VBScriptLexer, Tokens) {
  struct Case {
    std::string text;
    std::vector<Tok> tokens;
  };
  // A hex or octal number stops at the first byte that is not a digit of its base, so "&h1G" ends
  // before G and "&O78" leaves "8" as a decimal. "&" takes the next character with it, a blank
  // included, unless the row ends. A doubled quote stays inside the string. An apostrophe outside
  // a string opens a comment to the end of the row. "Rem" is lexed only as an identifier.
  const Case cases[] = {
      {"&HFF &o17 &h1G", {{"&HFF", ttHex}, {"&o17", ttOctal}, {"&h1", ttHex}, {"G", ttIdent}}},
      {"&O78", {{"&O7", ttOctal}, {"8", ttInteger}}},
      {"a&b", {{"a", ttIdent}, {"&b", ttSymbol}}},
      {"a & b", {{"a", ttIdent}, {"& ", ttSymbol}, {"b", ttIdent}}},
      {"x &", {{"x", ttIdent}, {"&", ttSymbol}}},
      // The character after "&" is kept whole when it is double-byte.
      {"&\x82\xa0\x82\xa2", {{"&\x82\xa0", ttSymbol}, {"\x82\xa2", ttDBHira}}},
      {"s = \"He said \"\"hi\"\"\" ' note",
       {{"s", ttIdent}, {"=", ttSymbol}, {"\"He said \"\"hi\"\"\"", ttDoubleQuote},
        {"' note", ttComment}}},
      {"\"it's\" 'a \"b\"", {{"\"it's\"", ttDoubleQuote}, {"'a \"b\"", ttComment}}},
      {"\"\x95\x5c\" x", {{"\"\x95\x5c\"", ttDoubleQuote}, {"x", ttIdent}}},
      {"' \x8a\xbf\x8e\x9a", {{"' \x8a\xbf\x8e\x9a", ttComment}}},
      {"\"open", {{"\"open", ttDoubleQuote}}},
      {"Rem note", {{"Rem", ttIdent}, {"note", ttIdent}}},
      {"1.5e3\tx", {{"1.5e3", ttFloat}, {"\t", ttTab}, {"x", ttIdent}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lex(parser, c.text), c.tokens) << c.text;
}

TEST_F(VBScriptLexer, ColoursAndReservedWordsWithoutCase) {
  // "Rem" is neither reserved nor a comment marker here, so it paints as Ank. Hex and octal
  // numbers share the Int colour.
  EXPECT_EQ(Paint("Dim DIM dim Rem &HFF &o17 12 \"s\" ' c"),
            (Painted{{"Dim", "Reserve"}, {"DIM", "Reserve"}, {"dim", "Reserve"}, {"Rem", "Ank"},
                     {"&HFF", "Int"}, {"&o17", "Int"}, {"12", "Int"}, {"\"s\"", "Str"},
                     {"' c", "Comment"}}));
  EXPECT_EQ(Paint("a&b ( \x8a\xbf\t\xb1"),
            (Painted{{"a", "Ank"}, {"&b", "Symbol"}, {"(", "Symbol"}, {"\x8a\xbf", "DBCS"},
                     {"\t", ""}, {"\xb1", "DBCS"}}));
  // A reserved word is never found inside a string or a comment.
  EXPECT_EQ(Paint("\"Dim\" ' Dim"), (Painted{{"\"Dim\"", "Str"}, {"' Dim", "Comment"}}));
}

TEST_F(VBScriptLexer, NothingCarriesToTheNextLine) {
  // An open string and an apostrophe comment both end with their row.
  const auto rows = test::VectorRows::Lines({"s = \"abc", "' note \"x", "Dim y"});
  const auto states = test::FullStates(parser, rows);
  // Every later row starts from the empty state, so nothing from rows 0 and 1 reaches "Dim y".
  for (int r = 1; r < 3; ++r) EXPECT_TRUE(SameLexerState(states[r], TRowAttributeData{})) << r;
  EXPECT_EQ(Lex(parser, rows.text[2], states[2]),
            (std::vector<Tok>{{"Dim", ttIdent}, {"y", ttIdent}}));
}

TEST_F(VBScriptLexer, TokensCutByAWrapKeepTheirColour) {
  // "ElseIf" and "&o1777" are cut after 4 bytes.
  const auto rows = test::VectorRows::Wrapped({"ElseIf", "&o1777"}, 4);
  ASSERT_EQ(rows.text, (std::vector<std::string>{"Else", "If", "&o17", "77"}));
  const auto states = test::FullStates(parser, rows);
  EXPECT_EQ(Paint(rows.text[1], test::RowState(rows, states, 1)), (Painted{{"If", "Reserve"}}));
  EXPECT_EQ(Lex(parser, rows.text[3], test::RowState(rows, states, 3)),
            (std::vector<Tok>{{"77", ttOctal}}));
  // The wrapped string's rest is rescanned, doubled quotes included.
  const auto str = test::VectorRows::Wrapped({"\"a\"\"bcd\" x"}, 4);
  ASSERT_EQ(str.text[1], "bcd\"");
  const auto st = test::FullStates(parser, str);
  EXPECT_EQ(Lex(parser, str.text[1], test::RowState(str, st, 1)),
            (std::vector<Tok>{{"bcd\"", ttDoubleQuote}}));
}

}  // namespace
}  // namespace qv
