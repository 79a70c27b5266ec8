// The Delphi, Java, JScript, Python and PL/SQL lexers over the checked-in
// samples: unwrapped and wrapped at several widths, every row's tokens cover
// it exactly once; and the samples' multi-row constructs are really followed.
#include <gtest/gtest.h>

#include <memory>

#include "highlight/delphi_fountain.h"
#include "highlight/java_fountain.h"
#include "highlight/jscript_fountain.h"
#include "highlight/plsql_fountain.h"
#include "highlight/python_fountain.h"
#include "lexers1_helpers.h"

namespace qv {
namespace {

// ReadLines reports no error for a missing file. The size check is what fails the test when the
// sample is missing or cut short.
std::vector<std::string> Sample(const char* name) {
  auto lines = test::ReadLines(std::string(QV_TEST_DATA_DIR) + "/lexers1/" + name);
  EXPECT_GT(lines.size(), 10u) << name;
  return lines;
}

// A sample lexed row by row from the stored states.
struct LexedSample {
  TFountain& fountain;
  std::unique_ptr<TFountainParser> parser;
  test::VectorRows rows;
  std::vector<TRowAttributeData> states;

  // Members are initialised in declaration order. states needs both parser and rows, so it must
  // stay declared after them.
  LexedSample(TFountain& f, const char* name)
      : fountain(f), parser(f.CreateParser()), rows(test::VectorRows::Lines(Sample(name))),
        states(test::FullStates(*parser, rows)) {}

  // The first token of the first row holding `text` (after `from`).
  test::Tok FirstToken(std::string_view text, int from = 0) {
    // The text must equal the whole line, leading blanks included. The first matching row at or
    // after from is used.
    for (int r = from; r < rows.RowCount(); ++r) {
      if (rows.text[r] != text) continue;
      const auto toks = test::Lex(*parser, rows.text[r], test::RowState(rows, states, r));
      // An empty row yields kind 0, and a row not found yields kind -1 together with a recorded
      // failure.
      return toks.empty() ? test::Tok{"", 0} : toks.front();
    }
    ADD_FAILURE() << "no row " << text;
    return {"", -1};
  }
  TRowAttributeData EndState() {
    // states.back() is the start state of the last row. One more advance gives the state after the
    // whole text, which is where a construct left open shows.
    TRowAttributeData end = states.back();
    parser->AdvanceRowState(rows.RowCount() - 1, rows, end);
    return end;
  }
};

TEST(Lexers1Samples, EveryLexerCoversEveryRow) {
  TDelphiFountain delphi;
  TJavaFountain java;
  TQvJScriptFountain jscript;
  TQvPythonFountain python;
  TPLSQLFountain plsql;
  const std::pair<TFountain*, const char*> cases[] = {
      {&delphi, "sample.pas"}, {&java, "Sample.java"}, {&jscript, "sample.js"},
      {&python, "sample.py"}, {&plsql, "sample.sql"}};
  // Each lexer is given only its own language's sample, through a fresh parser.
  for (const auto& [fountain, name] : cases) {
    const auto parser = fountain->CreateParser();
    test::ExpectCoverage(*parser, Sample(name), name);
  }
}

TEST(Lexers1Samples, DelphiSampleConstructs) {
  TDelphiFountain f;
  LexedSample s(f, "sample.pas");
  // A ttBracket first token shows that the row began inside a comment bracket opened on an earlier
  // row.
  EXPECT_EQ(s.FirstToken("  \x93\xF1\x8D\x73\x96\xDA\x82\xCC\x83\x52\x83\x81\x83\x93\x83\x67 }").kind, ttBracket);
  EXPECT_EQ(s.FirstToken("      read FName").kind, ttReserve);
  EXPECT_EQ(s.FirstToken("      write FName;").kind, ttReserve);
  EXPECT_EQ(s.FirstToken("  ADD EAX, B").kind, ttAsm);
  EXPECT_EQ(s.FirstToken("  DB $90, 12, 'x'").kind, ttAsm);
  EXPECT_EQ(s.FirstToken("const").kind, ttIdent);  // after "(* ... (* ... *)"
  EXPECT_EQ(s.FirstToken("procedure Later;").kind, ttIdent);
  // Index 0 at the end means the first bracket in the fountain's list is still open after the last
  // row.
  EXPECT_EQ(s.EndState().BracketIndex, 0);  // "{ never closed"
}

TEST(Lexers1Samples, JavaAndJScriptSampleConstructs) {
  TJavaFountain java;
  LexedSample j(java, "Sample.java");
  EXPECT_EQ(j.FirstToken("        \x93\xF1\x8D\x73\x96\xDA */").kind, ttBracket);
  EXPECT_EQ(j.FirstToken("    ;").kind, ttSymbol);  // the unclosed string ended its row
  EXPECT_EQ(j.FirstToken("        #notAPreprocessorLine").kind, ttSymbol);
  EXPECT_EQ(j.EndState().BracketIndex, 0);

  TQvJScriptFountain js;
  LexedSample s(js, "sample.js");
  EXPECT_EQ(s.FirstToken("     \x83\x52\x83\x81\x83\x93\x83\x67 */").kind, ttBracket);
  EXPECT_EQ(s.FirstToken("with (obj) { delete obj.x; }").kind, ttIdent);
  // -1 means no bracket is left open at the end of the JScript sample.
  EXPECT_EQ(s.EndState().BracketIndex, -1);
}

TEST(Lexers1Samples, PythonSampleConstructs) {
  TQvPythonFountain f;
  LexedSample s(f, "sample.py");
  // Inside the module docstring, a quote and a "#" are docstring text.
  EXPECT_EQ(s.FirstToken("\"\"\"").kind, ttBracket);
  EXPECT_EQ(s.FirstToken("import os, sys").kind, ttIdent);
  EXPECT_EQ(s.FirstToken("    \x93\xF1\x82\xC2\x96\xDA'''").kind, ttBracket);
  EXPECT_EQ(s.FirstToken("    def add(self, k):").kind, ttIdent);
  EXPECT_EQ(s.EndState().BracketIndex, -1);
}

TEST(Lexers1Samples, PLSQLSampleConstructs) {
  TPLSQLFountain f;
  LexedSample s(f, "sample.sql");
  EXPECT_EQ(s.FirstToken("   \x83\x52\x83\x81\x83\x93\x83\x67 */").kind, ttBracket);
  EXPECT_EQ(s.FirstToken("\x93\xF1\x8D\x73\x96\xDA -- \x82\xDC\x82\xBE\x95\xB6\x8E\x9A\x97\xF1").kind,
            ttSingleQuote);
  EXPECT_EQ(s.FirstToken("12 \x8E\x4F\x8D\x73\x96\xDA' WHERE emp_no = 1;").kind, ttInteger);
  EXPECT_EQ(s.FirstToken("BEGIN").kind, ttIdent);
  EXPECT_EQ(s.FirstToken("still string").kind, ttSingleQuote);
  // ElementState is the PL/SQL parser's own state. kInString here means a string is still open
  // after the last row.
  EXPECT_EQ(s.EndState().ElementState, TPLSQLFountainParser::kInString);
}

}  // namespace
}  // namespace qv
