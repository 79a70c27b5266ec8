// Every lexer over the checked-in samples, unwrapped and wrapped at several
// widths: each row's tokens cover the row exactly once (only blanks between
// them), no token is empty, and every row ends after a bounded number of calls.
#include <gtest/gtest.h>

#include "highlight/cpp_fountain.h"
#include "highlight/editor_fountain.h"
#include "coverage_check.h"
#include "lex_helpers.h"

namespace qv {
namespace {

using test::ExpectCoverage;

std::vector<std::string> Sample(const char* name) {
  auto lines = test::ReadLines(std::string(QV_TEST_DATA_DIR) + "/" + name);
  EXPECT_GT(lines.size(), 5u) << name;
  return lines;
}

TEST(Samples, CppLexerCoversEveryRow) {
  TQvBccFountain f;
  TQvBccFountainParser p(&f);
  for (const char* name : {"sample.c", "sample.txt"}) ExpectCoverage(p, Sample(name), name);
}

TEST(Samples, GenericLexerCoversEveryRow) {
  TEditorFountain f;
  f.SetCommenter(";");
  f.SetQuotation("\"");
  f.SetHexPrefix("0x");
  f.SetControlCode(true);
  f.SetMail(true);
  f.SetUrl(true);
  f.Brackets().Add("/*", "*/");
  f.Brackets().Add("(", ")");
  f.ReserveWordList().Assign({"int", "static", "the"});
  TEditorFountainParser p(&f);
  for (const char* name : {"sample.c", "sample.txt"}) ExpectCoverage(p, Sample(name), name);
}

TEST(Samples, FountainlessParserCoversEveryRow) {
  TFountainlessParser p;
  for (const char* name : {"sample.c", "sample.txt"}) {
    for (const auto& line : Sample(name)) EXPECT_EQ(test::CheckCoverage(p, line, {}), "") << line;
  }
}

TEST(Samples, SampleRowsLexedFromStoredStatesMatchTheirKnownColours) {
  // Spot checks that the sample's multi-row constructs are really followed.
  TQvBccFountain f;
  TQvBccFountainParser p(&f);
  const auto rows = test::VectorRows::Lines(Sample("sample.c"));
  const auto states = test::FullStates(p, rows);
  auto firstKind = [&](int r) {
    p.NewData(rows.text[r], test::RowState(rows, states, r));
    return static_cast<int>(p.NextToken());
  };
  int comment = -1, unterminatedNext = -1;
  for (int r = 0; r < rows.RowCount(); ++r) {
    if (rows.text[r] == "   running over") comment = r;
    if (rows.text[r] == "int after_unterminated;") unterminatedNext = r;
  }
  ASSERT_GE(comment, 0);
  ASSERT_GE(unterminatedNext, 0);
  EXPECT_EQ(firstKind(1), ttBracket);  // inside the opening comment
  EXPECT_EQ(firstKind(comment), ttBracket);
  EXPECT_EQ(firstKind(unterminatedNext), ttIdent);
  EXPECT_EQ(states.back().BracketIndex, -1);
  TRowAttributeData end = states.back();
  p.AdvanceRowState(rows.RowCount() - 1, rows, end);
  EXPECT_EQ(end.BracketIndex, 0);  // the last row opens a comment never closed
}

}  // namespace
}  // namespace qv
