// The Delphi lexer: defaults, token rules, colours, the property context and
// asm blocks carried across rows, and the two comment brackets.
#include <gtest/gtest.h>

#include "highlight/delphi_fountain.h"
#include "lexers1_helpers.h"

namespace qv {
namespace {

using test::Lex;
using test::Painted;
using test::Tok;

const std::string kNihongo = "\x93\xFA\x96\x7B\x8C\xEA";  // three kanji
const std::string kKomento = "\x83\x52\x83\x81\x83\x93\x83\x67";  // katakana
const std::string kHyo = "\x95\x5C";  // a kanji whose trail byte is 0x5C

// Fixture holding one Delphi fountain and a parser bound to it, so colour names looked up by the
// helpers resolve against the same fountain the parser reads its word lists and brackets from.
class DelphiLexer : public ::testing::Test {
 protected:
  TDelphiFountain fountain;
  // The parser takes the fountain's address at construction, so `fountain` must stay declared
  // above it; members are initialised in declaration order.
  TDelphiFountainParser parser{&fountain};

  // Paints a single row, starting from the row state `s`, which defaults to a value-initialised
  // TRowAttributeData when the caller gives none.
  Painted Colours(std::string_view row, const TRowAttributeData& s = {}) {
    return test::Colours(fountain, parser, row, s);
  }
  // Paints the rows in order, so state left open at the end of one row, such as a comment bracket,
  // an asm block or a property context, carries into the next.
  std::vector<Painted> PaintLines(const std::vector<std::string>& lines) {
    return test::PaintRows(fountain, parser, test::VectorRows::Lines(lines));
  }
};

TEST_F(DelphiLexer, Defaults) {
  EXPECT_EQ(fountain.FileExtList().Words(), (std::vector<std::string>{".dpr", ".inc", ".pas"}));
  // Extensions are matched regardless of case: ".PAS" is found although the list holds ".pas".
  EXPECT_TRUE(fountain.HasExtension(".PAS"));
  // Bracket 0 is the brace pair and bracket 1 the parenthesis-star pair; the painted names
  // Bracket0 and Bracket1 in later tests follow this order.
  ASSERT_EQ(fountain.Brackets().Count(), 2);
  EXPECT_EQ(fountain.Brackets().Items(0).LeftBracket(), "{");
  EXPECT_EQ(fountain.Brackets().Items(0).RightBracket(), "}");
  EXPECT_EQ(fountain.Brackets().Items(1).LeftBracket(), "(*");
  EXPECT_EQ(fountain.Brackets().Items(1).RightBracket(), "*)");
  // The 95 reserved words are matched without regard to case, which is why "BEGIN" and "Begin" are
  // painted Reserve below.
  EXPECT_EQ(fountain.ReserveWordList().Count(), 95);
  EXPECT_FALSE(fountain.ReserveWordList().CaseSensitive());
  EXPECT_EQ(test::ColourNames(fountain),
            (std::vector<std::string>{"Ank", "AsmBlock", "Comment", "DBCS", "Int", "Str",
                                      "Symbol", "Reserve"}));
  // Every one of the eight named colours starts with no foreground and no background.
  fountain.ForEachColor([](std::string_view name, TFountainColor& c) {
    EXPECT_EQ(c.Color(), clNone) << name;
    EXPECT_EQ(c.BkColor(), clNone) << name;
  });
  // A parser made by the fountain points back at that same fountain.
  EXPECT_EQ(fountain.CreateParser()->Fountain(), &fountain);
}

TEST_F(DelphiLexer, Tokens) {
  struct Case {
    std::string text;
    std::vector<Tok> tokens;
  };
  // "# #$" shows that a bare "#" is still a decimal character code and "#$" a hex one, and a lone
  // "$" is ttHex. A doubled quote stays inside the string, and an unclosed string runs to the row
  // end. In "1..9" the "1" comes out as ttFloat while the two dots are separate symbols. Neither
  // "assembler" nor "asm_x" counts as the asm keyword.
  const Case cases[] = {
      {"#13#10", {{"#13", ttDecCharCode}, {"#10", ttDecCharCode}}},
      {"#$1F#$0dg", {{"#$1F", ttHexCharCode}, {"#$0d", ttHexCharCode}, {"g", ttIdent}}},
      {"# #$", {{"#", ttDecCharCode}, {"#$", ttHexCharCode}}},
      {"$FF;$", {{"$FF", ttHex}, {";", ttSymbol}, {"$", ttHex}}},
      {"s := 'It''s';", {{"s", ttIdent}, {":", ttSymbol}, {"=", ttSymbol},
                         {"'It''s'", ttSingleQuote}, {";", ttSymbol}}},
      {"'open", {{"'open", ttSingleQuote}}},
      {"x // note 'q'", {{"x", ttIdent}, {"// note 'q'", ttComment}}},
      {"a / b", {{"a", ttIdent}, {"/", ttSymbol}, {"b", ttIdent}}},
      {"a{x}b(*y*)c", {{"a", ttIdent}, {"{x}", ttBracket}, {"b", ttIdent}, {"(*y*)", ttBracket},
                       {"c", ttIdent}}},
      {"(a) {(* x }", {{"(", ttSymbol}, {"a", ttIdent}, {")", ttSymbol}, {"{(* x }", ttBracket}}},
      {"12 1.5 2e3 1..9", {{"12", ttInteger}, {"1.5", ttFloat}, {"2e3", ttFloat}, {"1", ttFloat},
                           {".", ttSymbol}, {".", ttSymbol}, {"9", ttInteger}}},
      {"'" + kHyo + "' x", {{"'" + kHyo + "'", ttSingleQuote}, {"x", ttIdent}}},
      {"{" + kNihongo + "} " + kKomento,
       {{"{" + kNihongo + "}", ttBracket}, {kKomento, ttDBKata}}},
      {"assembler asm_x", {{"assembler", ttIdent}, {"asm_x", ttIdent}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lex(parser, c.text), c.tokens) << c.text;
}

TEST_F(DelphiLexer, ColoursByKindAndReservedWordsInAnyCase) {
  // "Beginning" only begins with a reserved word, so it is painted Ank; whole words match in any
  // case.
  EXPECT_EQ(Colours("begin BEGIN Begin Beginning"),
            (Painted{{"begin", "Reserve"}, {"BEGIN", "Reserve"}, {"Begin", "Reserve"},
                     {"Beginning", "Ank"}}));
  // Character codes and strings share Str, and hex, integer and float numbers all share Int. ":="
  // is two symbols, and each bracket kind is painted by its index in the bracket list.
  EXPECT_EQ(Colours("#13 #$0D 'x' $FF 12 0.5 := {c} (*d*) // e"),
            (Painted{{"#13", "Str"}, {"#$0D", "Str"}, {"'x'", "Str"}, {"$FF", "Int"},
                     {"12", "Int"}, {"0.5", "Int"}, {":", "Symbol"}, {"=", "Symbol"},
                     {"{c}", "Bracket0"}, {"(*d*)", "Bracket1"}, {"// e", "Comment"}}));
  // Whitespace gets no colour, shown as an empty name, and both multi-byte runs are painted DBCS.
  EXPECT_EQ(Colours("\t" + kNihongo + " \xB6\xC5"),
            (Painted{{"\t", ""}, {kNihongo, "DBCS"}, {"\xB6\xC5", "DBCS"}}));
}

TEST_F(DelphiLexer, AsmBlockAcrossRowsUntilEnd) {
  // "ASM" in upper case on row 1 opens the block, and it stays open over rows 2 and 3 until "End"
  // on row 4.
  const auto rows = PaintLines({
      "procedure P; assembler;",
      "ASM",
      "  mov eax, $10; and 12 // c",
      "  {c} push 'x' #13",
      "End; begin x end;",
  });
  EXPECT_EQ(rows[1], (Painted{{"ASM", "Reserve"}}));
  // Inside the block even the reserved word "and", numbers and symbols are painted AsmBlock; a
  // line comment keeps its Comment colour.
  EXPECT_EQ(rows[2], (Painted{{"mov", "AsmBlock"}, {"eax", "AsmBlock"}, {",", "AsmBlock"},
                              {"$10", "AsmBlock"}, {";", "AsmBlock"}, {"and", "AsmBlock"},
                              {"12", "AsmBlock"}, {"// c", "Comment"}}));
  // Comment brackets, strings and character codes keep their own colours inside the asm block.
  EXPECT_EQ(rows[3], (Painted{{"{c}", "Bracket0"}, {"push", "AsmBlock"}, {"'x'", "Str"},
                              {"#13", "Str"}}));
  // "End" closes the block regardless of case, and everything after it is coloured as ordinary
  // Delphi.
  EXPECT_EQ(rows[4], (Painted{{"End", "Reserve"}, {";", "Symbol"}, {"begin", "Reserve"},
                              {"x", "Ank"}, {"end", "Reserve"}, {";", "Symbol"}}));
  // Inside one row, and "endx" does not close the block.
  EXPECT_EQ(Colours("asm endx end mov"),
            (Painted{{"asm", "Reserve"}, {"endx", "AsmBlock"}, {"end", "Reserve"},
                     {"mov", "Ank"}}));
  // Lexed alone with an empty state, "mov" is a plain identifier: being inside an asm block exists
  // only in the row state carried in.
  EXPECT_EQ(Lex(parser, "mov", {}), (std::vector<Tok>{{"mov", ttIdent}}));
}

TEST_F(DelphiLexer, PropertyContextColoursReadWriteIndexUntilItEnds) {
  // "read" and "write" are reserved only after "property"; the semicolon ends that context, so the
  // last "read" is painted Ank.
  EXPECT_EQ(Colours("property Count: Integer read FCount write SetCount; read"),
            (Painted{{"property", "Reserve"}, {"Count", "Ank"}, {":", "Symbol"},
                     {"Integer", "Ank"}, {"read", "Reserve"}, {"FCount", "Ank"},
                     {"write", "Reserve"}, {"SetCount", "Ank"}, {";", "Symbol"},
                     {"read", "Ank"}}));
  // The context opened by upper-case "PROPERTY" on row 0 is carried over rows 1 and 2.
  const auto rows = PaintLines({
      "PROPERTY Items[I: Integer]: TItem",
      "  READ GetItem index 3 reader",
      "  public write",
      "write",
  });
  // "READ" and "index" are reserved inside the context, while "reader", which only begins with
  // "read", stays Ank.
  EXPECT_EQ(rows[1], (Painted{{"READ", "Reserve"}, {"GetItem", "Ank"}, {"index", "Reserve"},
                              {"3", "Int"}, {"reader", "Ank"}}));
  // "public" ends the property context, so "write" after it is Ank on this row and on the next.
  EXPECT_EQ(rows[2], (Painted{{"public", "Reserve"}, {"write", "Ank"}}));
  EXPECT_EQ(rows[3], (Painted{{"write", "Ank"}}));
}

TEST_F(DelphiLexer, CommentBracketsSpanRows) {
  const auto rows = test::VectorRows::Lines(
      {"a { one", kNihongo + " two", "three } b (* four", "} five *) c", "d"});
  // FullStates gives the state each row starts in; BracketIndex is the index of the bracket still
  // open, or -1 when none is.
  const auto states = test::FullStates(parser, rows);
  // Row 0 opens "{", so rows 1 and 2 start in bracket 0. Row 2 closes it and opens "(*", so row 3
  // starts in bracket 1. The "}" on row 3 does not close that bracket, "*)" does, so row 4 starts
  // at -1.
  EXPECT_EQ(states[1].BracketIndex, 0);
  EXPECT_EQ(states[2].BracketIndex, 0);
  EXPECT_EQ(states[3].BracketIndex, 1);
  EXPECT_EQ(states[4].BracketIndex, -1);
  const auto toks = test::LexRows(parser, rows);
  // A row lying wholly inside an open bracket is one ttBracket token, multi-byte text included.
  EXPECT_EQ(toks[1], (std::vector<Tok>{{kNihongo + " two", ttBracket}}));
  EXPECT_EQ(toks[2], (std::vector<Tok>{{"three }", ttBracket}, {"b", ttIdent},
                                       {"(* four", ttBracket}}));
  // Inside a parenthesis-star comment "}" is plain text; only "*)" ends the token.
  EXPECT_EQ(toks[3], (std::vector<Tok>{{"} five *)", ttBracket}, {"c", ttIdent}}));
}

TEST_F(DelphiLexer, WrappedRowsKeepTheAsmBlockAndCutTokens) {
  // Each line is cut into screen rows of at most 6 bytes, so a character code and an asm block are
  // split across rows.
  const auto rows = test::VectorRows::Wrapped({"c := #$00FF;", "asm mov eax, 1 end; x"}, 6);
  ASSERT_EQ(rows.text, (std::vector<std::string>{"c := #", "$00FF;", "asm mo", "v eax,",
                                                 " 1 end", "; x"}));
  const auto painted = test::PaintRows(fountain, parser, rows);
  // The "#" cut off at the end of row 0 and the "$00FF" that continues it are both painted Str.
  // The asm block opened on row 2 keeps "mo" and "v" in AsmBlock until "end" on row 4.
  const std::vector<Painted> expected = {
      {{"c", "Ank"}, {":", "Symbol"}, {"=", "Symbol"}, {"#", "Str"}},
      {{"$00FF", "Str"}, {";", "Symbol"}},  // the rest of the character code
      {{"asm", "Reserve"}, {"mo", "AsmBlock"}},
      {{"v", "AsmBlock"}, {"eax", "AsmBlock"}, {",", "AsmBlock"}},
      {{"1", "AsmBlock"}, {"end", "Reserve"}},
      {{";", "Symbol"}, {"x", "Ank"}},
  };
  EXPECT_EQ(painted, expected);
}

// Tokens longer than a screen row are rescanned row by row with their kind's
// own continuation.
TEST_F(DelphiLexer, LongTokensCutOverSeveralRowsKeepTheirKind) {
  // At width 3 a decimal code covers three rows, a hex code three more, and the asm body and its
  // closing "end" are split further.
  const auto rows =
      test::VectorRows::Wrapped({"#1234567", "#$ABCDEF0", "asm", "abcdefghi end"}, 3);
  ASSERT_EQ(rows.text, (std::vector<std::string>{"#12", "345", "67", "#$A", "BCD", "EF0", "asm",
                                                 "abc", "def", "ghi", " en", "d"}));
  // The rows inside the block are ttAsm, including " en", the first part of the cut "end". Only
  // the piece "d" that completes the word reports ttReserve, while the opening "asm" row itself
  // reports ttIdent.
  const std::vector<std::vector<int>> expected = {
      {ttDecCharCode}, {ttDecCharCode}, {ttDecCharCode},
      {ttHexCharCode}, {ttHexCharCode}, {ttHexCharCode},
      {ttIdent}, {ttAsm}, {ttAsm}, {ttAsm}, {ttAsm}, {ttReserve}};
  EXPECT_EQ(test::KindsOfRows(parser, rows), expected);
}

}  // namespace
}  // namespace qv
