// The Python lexer: defaults, strings with escapes, "#" comments, "0x"
// numbers and triple-quoted strings as brackets spanning rows.
#include <gtest/gtest.h>

#include "highlight/python_fountain.h"
#include "lexers1_helpers.h"

namespace qv {
namespace {

using test::Lex;
using test::Painted;
using test::Tok;

const std::string kNihongo = "\x93\xFA\x96\x7B\x8C\xEA";  // three kanji
const std::string kHyo = "\x95\x5C";                     // a kanji whose trail byte is 0x5C

// Fresh fountain and parser per test, with the fountain declared first because the parser takes
// its address.
class PythonLexer : public ::testing::Test {
 protected:
  TQvPythonFountain fountain;
  TQvPythonFountainParser parser{&fountain};
};

// Each of the two brackets, triple double quote and triple single quote, closes with its own text
// and is coloured like Str. The 29 reserved words are case-sensitive, and unlike the Perl and
// PL/SQL fountains several colours are set by default, with Ank left unset.
TEST_F(PythonLexer, Defaults) {
  EXPECT_EQ(fountain.FileExtList().Words(), (std::vector<std::string>{".py"}));
  ASSERT_EQ(fountain.Brackets().Count(), 2);
  EXPECT_EQ(fountain.Brackets().Items(0).LeftBracket(), "\"\"\"");
  EXPECT_EQ(fountain.Brackets().Items(0).RightBracket(), "\"\"\"");
  EXPECT_EQ(fountain.Brackets().Items(1).LeftBracket(), "'''");
  EXPECT_EQ(fountain.Brackets().Items(1).RightBracket(), "'''");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(fountain.Brackets().Items(i).ItemColor().Color(), 0x000080u);
  EXPECT_EQ(fountain.ReserveWordList().Count(), 29);
  EXPECT_TRUE(fountain.ReserveWordList().CaseSensitive());
  EXPECT_EQ(test::ColourNames(fountain), (std::vector<std::string>{"Ank", "Comment", "DBCS",
                                                                   "Int", "Str", "Symbol",
                                                                   "Reserve"}));
  EXPECT_EQ(fountain.Comment().Color(), 0x008000u);
  EXPECT_EQ(fountain.Str().Color(), 0x000080u);
  EXPECT_EQ(fountain.Reserve().Color(), 0xFF0000u);
  EXPECT_EQ(fountain.Ank().Color(), clNone);
}

// A backslash escapes the next character, so "\'" stays inside the string. Two strings written
// back to back as "'a''b'" come out as one token, while "''" alone is an empty string. An unclosed
// quote runs to the end of the row, "0X" alone is still ttCHex, "//" is two symbols, and a
// triple-quoted string closed on its own row is one ttBracket token.
TEST_F(PythonLexer, Tokens) {
  struct Case {
    std::string text;
    std::vector<Tok> tokens;
  };
  const Case cases[] = {
      {"'it\\'s' x", {{"'it\\'s'", ttSingleQuote}, {"x", ttIdent}}},
      {"\"a\\\"b\" 'q\"'", {{"\"a\\\"b\"", ttDoubleQuote}, {"'q\"'", ttSingleQuote}}},
      // An escaped backslash does not keep the string open, nor does a
      // kanji whose trail byte is 0x5C.
      {"'C:\\\\' x", {{"'C:\\\\'", ttSingleQuote}, {"x", ttIdent}}},
      {"'" + kHyo + "' x", {{"'" + kHyo + "'", ttSingleQuote}, {"x", ttIdent}}},
      {"'a''b' '' x", {{"'a''b'", ttSingleQuote}, {"''", ttSingleQuote}, {"x", ttIdent}}},
      {"'open", {{"'open", ttSingleQuote}}},
      {"0x1f 0X 0777 0.5 1e5", {{"0x1f", ttCHex}, {"0X", ttCHex}, {"0777", ttInteger},
                                {"0.5", ttFloat}, {"1e5", ttFloat}}},
      {"x = 1 # note 'q'", {{"x", ttIdent}, {"=", ttSymbol}, {"1", ttInteger},
                            {"# note 'q'", ttComment}}},
      {"'#' # c", {{"'#'", ttSingleQuote}, {"# c", ttComment}}},
      {"a // b", {{"a", ttIdent}, {"/", ttSymbol}, {"/", ttSymbol}, {"b", ttIdent}}},
      {"\"\"\"doc\"\"\" x '''y''' z", {{"\"\"\"doc\"\"\"", ttBracket}, {"x", ttIdent},
                                       {"'''y'''", ttBracket}, {"z", ttIdent}}},
      {"\"" + kNihongo + "\" # " + kNihongo, {{"\"" + kNihongo + "\"", ttDoubleQuote},
                                              {"# " + kNihongo, ttComment}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lex(parser, c.text), c.tokens) << c.text;
}

// Reserved words match case: "Def" and "None" are Ank while "def" and "print" are Reserve. A hex
// number is painted Int and both quote kinds are Str.
TEST_F(PythonLexer, Colours) {
  EXPECT_EQ(test::Colours(fountain, parser, "def Def print None: 0x1F 'a' \"b\" # c"),
            (Painted{{"def", "Reserve"}, {"Def", "Ank"}, {"print", "Reserve"}, {"None", "Ank"},
                     {":", "Symbol"}, {"0x1F", "Int"}, {"'a'", "Str"}, {"\"b\"", "Str"},
                     {"# c", "Comment"}}));
}

// Rows 1 to 3 are one triple-quoted bracket. Indentation is skipped, the rest of each row is one
// Bracket0 token, and the "#" and quotes inside are text until the closing quotes on row 3, after
// which "# real" is a comment.
TEST_F(PythonLexer, DocstringOverThreeRowsIsOneColour) {
  const auto rows = test::VectorRows::Lines({
      "def f():",
      "    \"\"\"Start " + kNihongo,
      "    middle 'q' # not a comment",
      "    end\"\"\"  # real",
      "    return 1",
  });
  const auto painted = test::PaintRows(fountain, parser, rows);
  EXPECT_EQ(painted[1], (Painted{{"\"\"\"Start " + kNihongo, "Bracket0"}}));
  EXPECT_EQ(painted[2], (Painted{{"middle 'q' # not a comment", "Bracket0"}}));
  EXPECT_EQ(painted[3], (Painted{{"end\"\"\"", "Bracket0"}, {"# real", "Comment"}}));
  EXPECT_EQ(painted[4], (Painted{{"return", "Reserve"}, {"1", "Int"}}));
  // A single-quote docstring is the other bracket; a double quote inside it
  // does not close it.
  const auto other = test::LexRows(parser, test::VectorRows::Lines({"'''a \"\"\"", "b''' c"}));
  // Row 1 closes the bracket opened by "'''" on row 0; the triple double quote in between neither
  // closed it nor opened the other bracket.
  EXPECT_EQ(other[1], (std::vector<Tok>{{"b'''", ttBracket}, {"c", ttIdent}}));
}

TEST_F(PythonLexer, WrappedStringsContinueWithTheirOwnQuote) {
  // At width 8, row 1 begins inside the single-quoted string, so its double quote is text and its
  // single quote closes it. Row 2 begins inside the double-quoted string, where the single quote
  // is text.
  const auto rows = test::VectorRows::Wrapped({"s = 'ab \"c' + \"d 'e\" # z"}, 8);
  ASSERT_EQ(rows.text, (std::vector<std::string>{"s = 'ab ", "\"c' + \"d", " 'e\" # z"}));
  const auto toks = test::LexRows(parser, rows);
  EXPECT_EQ(toks[1], (std::vector<Tok>{{"\"c'", ttSingleQuote}, {"+", ttSymbol},
                                       {"\"d", ttDoubleQuote}}));
  EXPECT_EQ(toks[2], (std::vector<Tok>{{"'e\"", ttDoubleQuote}, {"# z", ttComment}}));
}

TEST_F(PythonLexer, LongTokensCutOverSeveralRowsKeepTheirKind) {
  // At width 3 the eleven-character hex number spans four rows, and the escaped quote "\'" at the
  // start of a row does not close the string, which ends only at "g'".
  const auto rows = test::VectorRows::Wrapped({"0x123456789", "'ab\\'cdefg' x"}, 3);
  ASSERT_EQ(rows.text, (std::vector<std::string>{"0x1", "234", "567", "89", "'ab", "\\'c",
                                                 "def", "g' ", "x"}));
  const std::vector<std::vector<int>> expected = {
      {ttCHex}, {ttCHex}, {ttCHex}, {ttCHex},
      {ttSingleQuote}, {ttSingleQuote}, {ttSingleQuote}, {ttSingleQuote}, {ttIdent}};
  EXPECT_EQ(test::KindsOfRows(parser, rows), expected);
}

}  // namespace
}  // namespace qv
