// The Java and JScript lexers: their defaults, the C-family token rules they
// share (no preprocessor lines, no property context) and their reserved words.
#include <gtest/gtest.h>

#include "highlight/java_fountain.h"
#include "highlight/jscript_fountain.h"
#include "lexers1_helpers.h"

namespace qv {
namespace {

using test::Lex;
using test::Painted;
using test::Tok;

const std::string kNihongo = "\x93\xFA\x96\x7B\x8C\xEA";  // three kanji
const std::string kHyo = "\x95\x5C";                     // a kanji whose trail byte is 0x5C

TEST(JavaLexer, Defaults) {
  TJavaFountain f;
  EXPECT_EQ(f.FileExtList().Words(), (std::vector<std::string>{".class", ".java"}));
  ASSERT_EQ(f.Brackets().Count(), 1);
  EXPECT_EQ(f.Brackets().Items(0).LeftBracket(), "/*");
  EXPECT_EQ(f.Brackets().Items(0).RightBracket(), "*/");
  // Java has 47 reserved words, matched with case, and all seven colours start with no foreground.
  EXPECT_EQ(f.ReserveWordList().Count(), 47);
  EXPECT_TRUE(f.ReserveWordList().CaseSensitive());
  EXPECT_EQ(test::ColourNames(f), (std::vector<std::string>{"Ank", "Comment", "DBCS", "Int",
                                                            "Str", "Symbol", "Reserve"}));
  f.ForEachColor([](std::string_view n, TFountainColor& c) { EXPECT_EQ(c.Color(), clNone) << n; });
}

TEST(JScriptLexer, Defaults) {
  TQvJScriptFountain f;
  EXPECT_EQ(f.FileExtList().Words(), (std::vector<std::string>{".js"}));
  ASSERT_EQ(f.Brackets().Count(), 1);
  EXPECT_EQ(f.Brackets().Items(0).LeftBracket(), "/*");
  EXPECT_EQ(f.Brackets().Items(0).RightBracket(), "*/");
  EXPECT_EQ(f.ReserveWordList().Count(), 59);
  EXPECT_TRUE(f.ReserveWordList().CaseSensitive());
  EXPECT_EQ(test::ColourNames(f), (std::vector<std::string>{"Ank", "Comment", "DBCS", "Int",
                                                            "Str", "Symbol", "Reserve"}));
  // JScript comes with its comment, string and reserve colours already set, while the other four
  // colours stay clNone.
  EXPECT_EQ(f.Comment().Color(), 0x008000u);
  EXPECT_EQ(f.Str().Color(), 0x000080u);
  EXPECT_EQ(f.Reserve().Color(), 0xFF0000u);
  for (TFountainColor* c : {&f.Ank(), &f.DBCS(), &f.Int(), &f.Symbol()})
    EXPECT_EQ(c->Color(), clNone);
}

// Both languages scan rows alike; each case runs through both parsers.
class CFamilyRows : public ::testing::TestWithParam<bool> {
 protected:
  TJavaFountain java;
  TQvJScriptFountain jscript;
  // GetParam() false picks Java and true picks JScript. Both fountains are declared first, so they
  // exist before the parser is made, and the unique_ptr owns the parser.
  std::unique_ptr<TFountainParser> parser =
      GetParam() ? jscript.CreateParser() : java.CreateParser();
};

TEST_P(CFamilyRows, Tokens) {
  struct Case {
    std::string text;
    std::vector<Tok> tokens;
  };
  // A "u" suffix is not part of a hex number, and a bare "0X" is still ttCHex. A leading zero
  // gives no separate kind, and an exponent may carry a sign. Reserved words such as "int" lex as
  // ttIdent; their colour comes from the word list. A trail byte after a multi-byte lead byte does
  // not escape the closing quote, and an unclosed string with a trailing backslash ends at the row
  // end.
  const Case cases[] = {
      {"0x1Fu 0X", {{"0x1F", ttCHex}, {"u", ttIdent}, {"0X", ttCHex}}},
      {"0777 0.5 12.5e+3 0", {{"0777", ttInteger}, {"0.5", ttFloat}, {"12.5e+3", ttFloat},
                              {"0", ttInteger}}},
      {"int a; // note", {{"int", ttIdent}, {"a", ttIdent}, {";", ttSymbol},
                          {"// note", ttComment}}},
      {"a /* b */ c", {{"a", ttIdent}, {"/* b */", ttBracket}, {"c", ttIdent}}},
      // No regular-expression literals and no preprocessor lines.
      {"/ab+c/", {{"/", ttSymbol}, {"ab", ttIdent}, {"+", ttSymbol}, {"c", ttIdent},
                  {"/", ttSymbol}}},
      {"#x y", {{"#", ttSymbol}, {"x", ttIdent}, {"y", ttIdent}}},
      // Both quotes give kind 25; a backslash escapes the next character.
      {"'\\'' '\"' \"a\\\"b\"", {{"'\\''", ttDoubleQuote}, {"'\"'", ttDoubleQuote},
                                 {"\"a\\\"b\"", ttDoubleQuote}}},
      {"\"" + kHyo + "\" x", {{"\"" + kHyo + "\"", ttDoubleQuote}, {"x", ttIdent}}},
      {"\"\\" + kHyo + "\" x", {{"\"\\" + kHyo + "\"", ttDoubleQuote}, {"x", ttIdent}}},
      {"\"open \\", {{"\"open \\", ttDoubleQuote}}},
      // No property context: read and write stay identifiers.
      {"property x read y;", {{"property", ttIdent}, {"x", ttIdent}, {"read", ttIdent},
                              {"y", ttIdent}, {";", ttSymbol}}},
      {"\"" + kNihongo + "\" " + kNihongo + " \xB6\xC5",
       {{"\"" + kNihongo + "\"", ttDoubleQuote}, {kNihongo, ttDBKanji}, {"\xB6\xC5", ttKana}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lex(*parser, c.text), c.tokens) << c.text;
}

TEST_P(CFamilyRows, BlockCommentAcrossRowsAndUnclosedStringEndingItsRow) {
  const auto rows = test::VectorRows::Lines(
      {"x = 1; /* one", kNihongo + " */ s = \"open", "y;"});
  const auto toks = test::LexRows(*parser, rows);
  EXPECT_EQ(toks[1], (std::vector<Tok>{{kNihongo + " */", ttBracket}, {"s", ttIdent},
                                       {"=", ttSymbol}, {"\"open", ttDoubleQuote}}));
  EXPECT_EQ(toks[2], (std::vector<Tok>{{"y", ttIdent}, {";", ttSymbol}}));
}

TEST_P(CFamilyRows, WrappedTokensContinueOnTheNextRow) {
  // At width 8 a string, a hex number and a line comment are each cut across rows.
  const auto rows = test::VectorRows::Wrapped({"s = \"ab cd\" + 0x12345;", "// long note"}, 8);
  ASSERT_EQ(rows.text, (std::vector<std::string>{"s = \"ab ", "cd\" + 0x", "12345;",
                                                 "// long ", "note"}));
  const auto toks = test::LexRows(*parser, rows);
  // "cd\"" continues the string from the row before, and the hex number cut after "0x" goes on as
  // "12345" on the next row.
  EXPECT_EQ(toks[1], (std::vector<Tok>{{"cd\"", ttDoubleQuote}, {"+", ttSymbol},
                                       {"0x", ttCHex}}));
  EXPECT_EQ(toks[2], (std::vector<Tok>{{"12345", ttCHex}, {";", ttSymbol}}));
  EXPECT_EQ(toks[4], (std::vector<Tok>{{"note", ttComment}}));
}

// Both quotes give kind 25, yet a literal cut by a wrap closes on the next
// rows at the quote that opened it.
TEST_P(CFamilyRows, WrappedLiteralClosesAtItsOwnQuote) {
  const auto rows = test::VectorRows::Wrapped({"s = 'ab \"cd' + x;", "'abcdef\"g' \"h'i\" y"}, 8);
  ASSERT_EQ(rows.text, (std::vector<std::string>{"s = 'ab ", "\"cd' + x", ";", "'abcdef\"",
                                                 "g' \"h'i\"", " y"}));
  const auto toks = test::LexRows(*parser, rows);
  // The literal opened with a single quote, so the double quote inside it is text and the single
  // quote closes it on row 1.
  EXPECT_EQ(toks[1], (std::vector<Tok>{{"\"cd'", ttDoubleQuote}, {"+", ttSymbol},
                                       {"x", ttIdent}}));
  // "g'" closes the literal opened by "'" two rows up; the "\"" at the end of row 3 did not close
  // it.
  EXPECT_EQ(toks[4], (std::vector<Tok>{{"g'", ttDoubleQuote}, {"\"h'i\"", ttDoubleQuote}}));
  EXPECT_EQ(toks[5], (std::vector<Tok>{{"y", ttIdent}}));
  // Over three rows.
  const auto narrow = test::VectorRows::Wrapped({"'a\"bcdefg' h"}, 3);
  ASSERT_EQ(narrow.text, (std::vector<std::string>{"'a\"", "bcd", "efg", "' h"}));
  const auto kinds = test::KindsOfRows(*parser, narrow);
  // The literal stays ttDoubleQuote over all four rows until its single quote on the last one,
  // after which "h" is an identifier.
  EXPECT_EQ(kinds, (std::vector<std::vector<int>>{{ttDoubleQuote}, {ttDoubleQuote},
                                                  {ttDoubleQuote}, {ttDoubleQuote, ttIdent}}));
}

INSTANTIATE_TEST_SUITE_P(JavaAndJScript, CFamilyRows, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "JScript" : "Java"; });

TEST(CFamilyColours, ReservedWordsDifferByLanguage) {
  TJavaFountain java;
  TQvJScriptFountain js;
  TJavaFountainParser jp(&java);
  const auto jsParser = js.CreateParser();
  const std::string row = "function var typeof null class Class synchronized";
  // Reserved words match with case in both languages, so "Class" is Ank in each; function, var,
  // typeof and null are reserved in JScript only.
  EXPECT_EQ(test::Colours(java, jp, row),
            (Painted{{"function", "Ank"}, {"var", "Ank"}, {"typeof", "Ank"}, {"null", "Ank"},
                     {"class", "Reserve"}, {"Class", "Ank"}, {"synchronized", "Reserve"}}));
  EXPECT_EQ(test::Colours(js, *jsParser, row),
            (Painted{{"function", "Reserve"}, {"var", "Reserve"}, {"typeof", "Reserve"},
                     {"null", "Reserve"}, {"class", "Reserve"}, {"Class", "Ank"},
                     {"synchronized", "Reserve"}}));
}

TEST(CFamilyColours, ByKind) {
  TQvJScriptFountain js;
  const auto p = js.CreateParser();
  // The float "2.5" is painted Int like the hex number, and the line comment takes the rest of the
  // row, tab and multi-byte text included.
  EXPECT_EQ(test::Colours(js, *p, "a = 'c' + 0x1F * 2.5; /* b */ // c\t" + kNihongo),
            (Painted{{"a", "Ank"}, {"=", "Symbol"}, {"'c'", "Str"}, {"+", "Symbol"},
                     {"0x1F", "Int"}, {"*", "Symbol"}, {"2.5", "Int"}, {";", "Symbol"},
                     {"/* b */", "Bracket0"}, {"// c\t" + kNihongo, "Comment"}}));
  // A leading tab stays uncoloured while the multi-byte run is painted DBCS.
  EXPECT_EQ(test::Colours(js, *p, "\t" + kNihongo),
            (Painted{{"\t", ""}, {kNihongo, "DBCS"}}));
}

TEST(CFamilyWrap, LongTokensCutOverSeveralRowsKeepTheirKind) {
  TJavaFountain f;
  TJavaFountainParser p(&f);
  // At width 3 the hex number covers four rows, and the string's escaped quote falls on one row
  // together with its backslash.
  const auto rows = test::VectorRows::Wrapped({"0x123456789", "\"ab\\\"cdefg\" x"}, 3);
  ASSERT_EQ(rows.text, (std::vector<std::string>{"0x1", "234", "567", "89", "\"ab", "\\\"c",
                                                 "def", "g\" ", "x"}));
  // Each piece of a cut token keeps its kind; the string closes on the row "g\" ", and "x" on the
  // last row is an identifier.
  const std::vector<std::vector<int>> expected = {
      {ttCHex}, {ttCHex}, {ttCHex}, {ttCHex},
      {ttDoubleQuote}, {ttDoubleQuote}, {ttDoubleQuote}, {ttDoubleQuote}, {ttIdent}};
  EXPECT_EQ(test::KindsOfRows(p, rows), expected);
}

}  // namespace
}  // namespace qv
