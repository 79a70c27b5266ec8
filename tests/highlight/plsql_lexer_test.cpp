// The PL/SQL lexer: defaults, identifiers with "#", "$" and Japanese text,
// "--" comments, and single-quoted strings that stay open across rows.
#include <gtest/gtest.h>

#include "highlight/plsql_fountain.h"
#include "lexers1_helpers.h"

namespace qv {
namespace {

using test::Lex;
using test::Painted;
using test::Tok;

const std::string kShain = "\x8E\xD0\x88\xF5";            // two kanji
const std::string kNihongo = "\x93\xFA\x96\x7B\x8C\xEA";  // three kanji

// Fresh fountain and parser per test; the fountain is declared first so it exists when the parser
// takes its address.
class PLSQLLexer : public ::testing::Test {
 protected:
  TPLSQLFountain fountain;
  TPLSQLFountainParser parser{&fountain};

  std::vector<Painted> PaintLines(const std::vector<std::string>& lines) {
    return test::PaintRows(fountain, parser, test::VectorRows::Lines(lines));
  }
};

TEST_F(PLSQLLexer, Defaults) {
  EXPECT_EQ(fountain.FileExtList().Words(), (std::vector<std::string>{".sql"}));
  ASSERT_EQ(fountain.Brackets().Count(), 1);
  EXPECT_EQ(fountain.Brackets().Items(0).LeftBracket(), "/*");
  EXPECT_EQ(fountain.Brackets().Items(0).RightBracket(), "*/");
  EXPECT_EQ(fountain.ReserveWordList().Count(), 235);
  EXPECT_FALSE(fountain.ReserveWordList().CaseSensitive());
  EXPECT_EQ(test::ColourNames(fountain),
            (std::vector<std::string>{"Ank", "Comment", "Int", "Str", "Symbol", "Reserve"}));
  fountain.ForEachColor([](std::string_view n, TFountainColor& c) { EXPECT_EQ(c.Color(), clNone) << n; });
}

// Lexing never marks reserved words: "select" and "from" are ttIdent here, and only painting
// colours them. A "-" needs a second "-" right after it to start a comment, so "- -1" is two
// symbols and an integer. Identifiers take "_", "$", "#" and double-byte text after their first
// character, and the two high-byte cases fix which lone bytes join or start identifiers and which
// are symbols.
TEST_F(PLSQLLexer, Tokens) {
  struct Case {
    std::string text;
    std::vector<Tok> tokens;
  };
  const Case cases[] = {
      {"select * from emp; -- note", {{"select", ttIdent}, {"*", ttSymbol}, {"from", ttIdent},
                                      {"emp", ttIdent}, {";", ttSymbol},
                                      {"-- note", ttComment}}},
      {"a-b - -1", {{"a", ttIdent}, {"-", ttSymbol}, {"b", ttIdent}, {"-", ttSymbol},
                    {"-", ttSymbol}, {"1", ttInteger}}},
      {"v_" + kShain + "$1 := x#2;", {{"v_" + kShain + "$1", ttIdent}, {":", ttSymbol},
                                      {"=", ttSymbol}, {"x#2", ttIdent}, {";", ttSymbol}}},
      {kNihongo + "\xB6\xC5_a \xA1", {{kNihongo + "\xB6\xC5_a", ttIdent}, {"\xA1", ttIdent}}},
      {"\xA0x \x80 \xFD", {{"\xA0", ttSymbol}, {"x", ttIdent}, {"\x80", ttSymbol},
                           {"\xFD", ttSymbol}}},
      {"'It''s' || 'b'", {{"'It''s'", ttSingleQuote}, {"|", ttSymbol}, {"|", ttSymbol},
                          {"'b'", ttSingleQuote}}},
      {"'" + kNihongo + "' x", {{"'" + kNihongo + "'", ttSingleQuote}, {"x", ttIdent}}},
      {"/* c */ 1.5e3 $", {{"/* c */", ttBracket}, {"1.5e3", ttFloat}, {"$", ttSymbol}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lex(parser, c.text), c.tokens) << c.text;
}

// Reserved words are recognised in any case, while other words are Ank; the bracket is named
// Bracket0 after its index, and a tab has no colour.
TEST_F(PLSQLLexer, ColoursWithReservedWordsInAnyCase) {
  EXPECT_EQ(test::Colours(fountain, parser, "SELECT Sal FROM emp where x = 'a'; -- c"),
            (Painted{{"SELECT", "Reserve"}, {"Sal", "Ank"}, {"FROM", "Reserve"}, {"emp", "Ank"},
                     {"where", "Reserve"}, {"x", "Ank"}, {"=", "Symbol"}, {"'a'", "Str"},
                     {";", "Symbol"}, {"-- c", "Comment"}}));
  EXPECT_EQ(test::Colours(fountain, parser, kShain + " 12 /* b */ \t"),
            (Painted{{kShain, "Ank"}, {"12", "Int"}, {"/* b */", "Bracket0"}, {"\t", ""}}));
}

// ElementState 1 at the start of rows 1 and 2 means the string is still open. The "--" in row 1 is
// string text, so the whole row paints as one Str token. The quote in row 2 closes the string,
// which makes the later "--" a real comment and lets row 3 start at state 0.
TEST_F(PLSQLLexer, StringOpenedOnOneRowAndClosedOnTheThird) {
  const auto rows = test::VectorRows::Lines({
      "x := 'first " + kNihongo,
      "end -- not a comment",
      "third' || y; -- c",
      "z",
  });
  const auto states = test::FullStates(parser, rows);
  EXPECT_EQ(states[1].ElementState, 1);
  EXPECT_EQ(states[2].ElementState, 1);
  EXPECT_EQ(states[3].ElementState, 0);
  const auto painted = test::PaintRows(fountain, parser, rows);
  EXPECT_EQ(painted[0], (Painted{{"x", "Ank"}, {":", "Symbol"}, {"=", "Symbol"},
                                 {"'first " + kNihongo, "Str"}}));
  EXPECT_EQ(painted[1], (Painted{{"end -- not a comment", "Str"}}));
  EXPECT_EQ(painted[2], (Painted{{"third'", "Str"}, {"|", "Symbol"}, {"|", "Symbol"},
                                 {"y", "Ank"}, {";", "Symbol"}, {"-- c", "Comment"}}));
  EXPECT_EQ(painted[3], (Painted{{"z", "Ank"}}));
}

TEST_F(PLSQLLexer, ContinuedStringRowsStartingWithSpecialBytes) {
  struct Case {
    std::string second;  // the row after "'a"
    Painted painted;
    int elementAfter;
  };
  const Case cases[] = {
      // A reserved word alone in a continued string is still string text.
      {"end", {{"end", "Str"}}, 1},
      // Digits and TAB keep their own tokens before the string resumes.
      {"12 b' c", {{"12", "Int"}, {"b'", "Str"}, {"c", "Ank"}}, 0},
      {"\tb'", {{"\t", ""}, {"b'", "Str"}}, 0},
      // A quote first closes the string; two of them are an escaped quote.
      {"' c", {{"'", "Str"}, {"c", "Ank"}}, 0},
      {"'' c", {{"'' c", "Str"}}, 1},
      // A bracket's left text inside the string opens no comment.
      {"/* b' c", {{"/* b'", "Str"}, {"c", "Ank"}}, 0},
      {"-- b' c", {{"-- b'", "Str"}, {"c", "Ank"}}, 0},
      {kShain + "'x", {{kShain + "'", "Str"}, {"x", "Ank"}}, 0},
  };
  // Each case follows an open string "'a". Colours lexes that row from its stored state, and row
  // 2's start state tells whether the string is still open afterwards and confirms that no bracket
  // was opened.
  for (const auto& c : cases) {
    const auto rows = test::VectorRows::Lines({"'a", c.second, "q"});
    const auto states = test::FullStates(parser, rows);
    EXPECT_EQ(test::Colours(fountain, parser, c.second, test::RowState(rows, states, 1)), c.painted)
        << c.second;
    EXPECT_EQ(states[2].ElementState, c.elementAfter) << c.second;
    EXPECT_EQ(states[2].BracketIndex, -1) << c.second;
  }
}

// At width 8, the doubled quote of "'abc''de'" lands whole in row 1 and does not close the string.
// "||" is cut into one symbol per row, and "$9" at the head of row 3 stays part of the identifier
// begun in row 2, painted Ank.
TEST_F(PLSQLLexer, WrappedStringAndIdentifierContinueOnTheNextRow) {
  const auto rows = test::VectorRows::Wrapped({"x := 'abc''de' || v_" + kShain + "$9;", "y"}, 8);
  ASSERT_EQ(rows.text, (std::vector<std::string>{"x := 'ab", "c''de' |", "| v_" + kShain,
                                                 "$9;", "y"}));
  const auto painted = test::PaintRows(fountain, parser, rows);
  EXPECT_EQ(painted[1], (Painted{{"c''de'", "Str"}, {"|", "Symbol"}}));
  EXPECT_EQ(painted[2], (Painted{{"|", "Symbol"}, {"v_" + kShain, "Ank"}}));
  EXPECT_EQ(painted[3], (Painted{{"$9", "Ank"}, {";", "Symbol"}}));
  EXPECT_EQ(painted[4], (Painted{{"y", "Ank"}}));
}

// Width 4 cuts the identifier inside its double-byte run and the string inside its doubled quote.
// KindsOfRows lists the token kinds of each row, and every piece keeps ttIdent or ttSingleQuote.
TEST_F(PLSQLLexer, LongTokensCutOverSeveralRowsKeepTheirKind) {
  const std::string ident = "a#" + kShain + "$bcdefg";  // 14 bytes
  const auto rows = test::VectorRows::Wrapped({ident + " 'ab''cdefg' x"}, 4);
  ASSERT_EQ(rows.text, (std::vector<std::string>{"a#" + kShain.substr(0, 2), kShain.substr(2) + "$b",
                                                 "cdef", "g 'a", "b''c", "defg", "' x"}));
  const std::vector<std::vector<int>> expected = {
      {ttIdent}, {ttIdent}, {ttIdent}, {ttIdent, ttSingleQuote}, {ttSingleQuote},
      {ttSingleQuote}, {ttSingleQuote, ttIdent}};
  EXPECT_EQ(test::KindsOfRows(parser, rows), expected);
}

}  // namespace
}  // namespace qv
