// The C and C++ lexer: defaults, token rules, colours and the property context.
#include <gtest/gtest.h>

#include <map>

#include "highlight/cpp_fountain.h"
#include "lex_helpers.h"

namespace qv {
namespace {

using test::Lex;
using test::Tok;

// parser takes a pointer to fountain, and members are built in declaration order, so fountain must
// stay declared first.
class CppLexer : public ::testing::Test {
 protected:
  TQvBccFountain fountain;
  TQvBccFountainParser parser{&fountain};

  // Each token with the colour property it gets ("" for none).
  std::vector<std::pair<std::string, std::string>> Colours(std::string_view row,
                                                           const TRowAttributeData& s = {}) {
    // Names come from ForEachColor. The bracket colour is added by hand as "Bracket" because it is
    // not among the eight names ForEachColor gives, and names.at throws on any colour pointer left
    // unnamed, failing the test.
    std::map<const TFountainColor*, std::string> names;
    fountain.ForEachColor([&](std::string_view n, TFountainColor& c) { names[&c] = n; });
    names[&fountain.Brackets().Items(0).ItemColor()] = "Bracket";
    std::vector<std::pair<std::string, std::string>> out;
    // A default-constructed state lexes the row as if no earlier row left anything open.
    parser.NewData(row, s);
    while (parser.NextToken() != ttEnd) {
      const TFountainColor* c = parser.TokenToFountainColor();
      out.emplace_back(std::string(parser.TokenString()), c ? names.at(c) : "");
    }
    return out;
  }
};

// Extension lookup ignores letter case, and the one bracket pair is the block comment; the colour
// values are pinned as given.
TEST_F(CppLexer, Defaults) {
  EXPECT_EQ(fountain.FileExtList().Words(),
            (std::vector<std::string>{".c", ".cpp", ".h", ".hpp", ".hxx"}));
  EXPECT_TRUE(fountain.HasExtension(".CPP"));
  ASSERT_EQ(fountain.Brackets().Count(), 1);
  EXPECT_EQ(fountain.Brackets().Items(0).LeftBracket(), "/*");
  EXPECT_EQ(fountain.Brackets().Items(0).RightBracket(), "*/");
  EXPECT_EQ(fountain.Brackets().Items(0).ItemColor().Color(), clNone);
  EXPECT_EQ(fountain.ReserveWordList().Count(), 97);
  EXPECT_TRUE(fountain.ReserveWordList().CaseSensitive());
  EXPECT_EQ(fountain.Comment().Color(), 0x008000u);
  EXPECT_EQ(fountain.Str().Color(), 0x000080u);
  EXPECT_EQ(fountain.PreProcessor().Color(), 0x808000u);
  EXPECT_EQ(fountain.Reserve().Color(), 0xFF0000u);
  EXPECT_EQ(fountain.Ank().Color(), clNone);
  std::vector<std::string> order;
  fountain.ForEachColor([&](std::string_view n, TFountainColor&) { order.emplace_back(n); });
  // ForEachColor reports the colours in this fixed order.
  EXPECT_EQ(order, (std::vector<std::string>{"Ank", "Comment", "DBCS", "Int", "Str", "Symbol",
                                             "PreProcessor", "Reserve"}));
}

// The cases pin edges: a suffix after hex digits is a separate identifier, "0X" alone is still
// hex, and a point or exponent after a leading 0 makes a float. A "#" anywhere starts a
// preprocessor token that runs, trailing space included, up to a comment or the row's end, and
// character literals share the double-quote kind.
TEST_F(CppLexer, Tokens) {
  struct Case {
    std::string text;
    std::vector<Tok> tokens;
  };
  const Case cases[] = {
      {"0x1Fu", {{"0x1F", ttCHex}, {"u", ttIdent}}},
      {"0X", {{"0X", ttCHex}}},
      {"0777 0.5 0e3 0", {{"0777", ttInteger}, {"0.5", ttFloat}, {"0e3", ttFloat},
                          {"0", ttInteger}}},
      {"int a; // note", {{"int", ttIdent}, {"a", ttIdent}, {";", ttSymbol},
                          {"// note", ttComment}}},
      {"int a; /* b */ int c;", {{"int", ttIdent}, {"a", ttIdent}, {";", ttSymbol},
                                 {"/* b */", ttBracket}, {"int", ttIdent}, {"c", ttIdent},
                                 {";", ttSymbol}}},
      {"a / b", {{"a", ttIdent}, {"/", ttSymbol}, {"b", ttIdent}}},
      {"#include <stdio.h> // x", {{"#include <stdio.h> ", ttPreProcessor}, {"// x", ttComment}}},
      {"#define X 1 /* c */", {{"#define X 1 ", ttPreProcessor}, {"/* c */", ttBracket}}},
      {"x = a#b \"q\"", {{"x", ttIdent}, {"=", ttSymbol}, {"a", ttIdent},
                         {"#b \"q\"", ttPreProcessor}}},
      {"\"a\\\"b\" c", {{"\"a\\\"b\"", ttDoubleQuote}, {"c", ttIdent}}},
      {"'\\'' '\"'", {{"'\\''", ttDoubleQuote}, {"'\"'", ttDoubleQuote}}},
      {"\"open \\", {{"\"open \\", ttDoubleQuote}}},
      {"\"\x95\\\" x", {{"\"\x95\\\"", ttDoubleQuote}, {"x", ttIdent}}},  // trail 0x5C: no escape
      {"L\"w\"", {{"L", ttIdent}, {"\"w\"", ttDoubleQuote}}},
      // An escaped double-byte character whose trail byte is 0x5C ends cleanly.
      {"\"\\\x95\\\" x", {{"\"\\\x95\\\"", ttDoubleQuote}, {"x", ttIdent}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lex(parser, c.text), c.tokens) << c.text;
}

// The state after row 0 carries no token and no open bracket, so row 1 lexes from scratch.
TEST_F(CppLexer, UnclosedLiteralDoesNotCarryToTheNextRow) {
  const auto rows = test::VectorRows::Lines({"s = \"abc", "int x;"});
  const auto states = test::FullStates(parser, rows);
  EXPECT_EQ(states[1].WrappedToken, 0);
  EXPECT_EQ(states[1].BracketIndex, -1);
  EXPECT_EQ(Lex(parser, rows.text[1], states[1]).front(), (Tok{"int", ttIdent}));
}

// "Class" gets Ank because reserved words are case-sensitive. Hex and decimal numbers share Int, a
// tab gets no colour, and the single byte 0xB1 gets DBCS like the two-byte pair.
TEST_F(CppLexer, ColoursByKindAndCaseSensitiveReservedWords) {
  using P = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(Colours("class Class 12 0x1 'c' // z"),
            (P{{"class", "Reserve"}, {"Class", "Ank"}, {"12", "Int"}, {"0x1", "Int"},
               {"'c'", "Str"}, {"// z", "Comment"}}));
  EXPECT_EQ(Colours("#if X /* y */ ;\t\x82\xa0 \xb1"),
            (P{{"#if X ", "PreProcessor"}, {"/* y */", "Bracket"}, {";", "Symbol"},
               {"\t", ""}, {"\x82\xa0", "DBCS"}, {"\xb1", "DBCS"}}));
  EXPECT_EQ(Colours("__int64 __property wchar_t"),
            (P{{"__int64", "Reserve"}, {"__property", "Reserve"}, {"wchar_t", "Reserve"}}));
}

// ElementState 1 marks being inside the context. On row 0, "read" is token 5 after __property,
// int, A, = and {, and stays Ank. On row 4, "read" is token 4 and Reserve, while the one after
// "public" is Ank again.
TEST_F(CppLexer, PropertyContextColoursReadWriteIndexUntilItEnds) {
  using P = std::vector<std::pair<std::string, std::string>>;
  const auto rows = test::VectorRows::Lines({
      "__property int A = {read=FA,",       // "__property" alone starts nothing
      "PROPERTY int B = {read=FB,",         // any letter case starts the context
      "  write=SetB, index=2};",            // carried to the next row; ";" ends it
      "read write index",                   // plain identifiers again
      "property X = {read=F public read",   // a closing word ends it too
  });
  const auto states = test::FullStates(parser, rows);
  EXPECT_EQ(states[1].ElementState, 0);
  EXPECT_EQ(Colours(rows.text[0], states[0])[5], (std::pair<std::string, std::string>{"read", "Ank"}));
  EXPECT_EQ(states[2].ElementState, 1);
  EXPECT_EQ(Colours(rows.text[2], states[2]),
            (P{{"write", "Reserve"}, {"=", "Symbol"}, {"SetB", "Ank"}, {",", "Symbol"},
               {"index", "Reserve"}, {"=", "Symbol"}, {"2", "Int"}, {"}", "Symbol"},
               {";", "Symbol"}}));
  EXPECT_EQ(states[3].ElementState, 0);
  EXPECT_EQ(Colours(rows.text[3], states[3]),
            (P{{"read", "Ank"}, {"write", "Ank"}, {"index", "Ank"}}));
  const auto last = Colours(rows.text[4], states[4]);
  EXPECT_EQ(last[4], (std::pair<std::string, std::string>{"read", "Reserve"}));
  EXPECT_EQ(last[last.size() - 1], (std::pair<std::string, std::string>{"read", "Ank"}));
}

TEST_F(CppLexer, BlockCommentAcrossRowsThenCodeAgain) {
  const auto rows = test::VectorRows::Lines({"int a; /* one", "two", "three */ int b;", "c"});
  const auto states = test::FullStates(parser, rows);
  EXPECT_EQ(states[1].BracketIndex, 0);
  EXPECT_EQ(states[2].BracketIndex, 0);
  EXPECT_EQ(states[3].BracketIndex, -1);
  EXPECT_EQ(Lex(parser, rows.text[1], states[1]), (std::vector<Tok>{{"two", ttBracket}}));
  EXPECT_EQ(Lex(parser, rows.text[2], states[2]),
            (std::vector<Tok>{{"three */", ttBracket}, {"int", ttIdent}, {"b", ttIdent},
                              {";", ttSymbol}}));
}

}  // namespace
}  // namespace qv
