// The editor control against a reference model: long random runs of edits
// on texts from empty to a few hundred kilobytes, every answer compared
// after every step (editor_model.h). A failure is shrunk to its few steps and
// printed as an operation list; the cases found that way are kept below as
// regression tests, beside the directed cases of faults seen in use.
#include <gtest/gtest.h>

#include "editor_model.h"
#include "editor/find_replace.h"

namespace qv::model {
namespace {

void ExpectRuns(const std::string& initial, const std::vector<Op>& ops) {
  const Failure f = RunOps(initial, ops, 1);
  EXPECT_LT(f.Step, 0) << "step " << f.Step << ": " << f.What;
}

// --- Random runs ---------------------------------------------------------------------

class EditorModelRuns : public ::testing::TestWithParam<unsigned> {};

TEST_P(EditorModelRuns, EveryAnswerAgreesWithTheModel) {
  std::mt19937 g(GetParam());
  std::string initial = RandomText(g);
  const int steps = initial.size() > 50000 ? 120 : 250;
  std::vector<Op> ops;
  for (int k = 0; k < steps; ++k) ops.push_back(RandomOp(g));
  const int fullEvery = initial.size() > 50000 ? 40 : initial.size() > 4000 ? 8 : 1;
  const Failure f = RunOps(initial, ops, fullEvery);
  if (f.Step < 0) return;
  const std::string first = f.What;
  Shrink(initial, ops, fullEvery);
  const Failure shrunk = RunOps(initial, ops, 1);
  FAIL() << "seed " << GetParam() << ", step " << f.Step << ": " << first << "\nshrunk to ("
         << shrunk.What << "):\n" << Describe(initial, ops);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditorModelRuns, ::testing::Range(1u, 65u));

// --- Faults seen in use ------------------------------------------------------------

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

// Rows taken out by the in-place re-cut of a wrapped line merge row blocks;
// the line and offset sums before the merged block must not stay marked
// right.
TEST(EditorModelFaults, LineIndexStaysRightWhenRecutMergesBlocks) {
  // 230 lines of 161 bytes, wrapped at 80 columns: three rows each, the last
  // of one byte. Two Deletes at the start of line 210 take that row out.
  const std::uint32_t column80 = (60u << 6) | qvwoColumnWrap;
  const std::uint32_t line210 = 210 * 163, line214 = 214 * 163 - 2;
  ExpectRuns(Repeat(Repeat("a", 161) + "\r\n", 230), {{OpKind::Wrap, 0, 0, column80, "", ""},
                                                      {OpKind::Delete, line210, 0, 0, "", ""},
                                                      {OpKind::Delete, line210, 0, 0, "", ""},
                                                      {OpKind::ReplaceAll, line214, 0, 0, "b", "a"},
                                                      {OpKind::UndoAll}});
}

// A change made on the third row of a wrapped line is reported as whole
// lines: an observer that keeps lines (the recovery journal) sees the line
// from its first row.
TEST(EditorModelFaults, ChangeOnALinesThirdRowIsReportedFromTheLinesStart) {
  for (const std::string key : {"enter", "paste", "delete-selection", "overwrite"}) {
    Runner run(Repeat("a", 45) + "\r\nnext\r\n", false);
    run.Editor().SetWrapByte2(20);
    run.Editor().SetWrapOption2(qvwoColumnWrap);
    Op op(OpKind::Enter, 42);
    if (key == "enter") op.Kind = OpKind::Enter;
    if (key == "paste") op = {OpKind::Paste, 42, 42, 0, "x\r\ny", ""};
    if (key == "delete-selection") op = {OpKind::DeleteSel, 42, 49, 0, "", ""};
    if (key == "overwrite") op = {OpKind::Overwrite, 41, 0, 0, "zz", ""};
    EXPECT_EQ(run.Step(op, true, 1), "") << key;
    EXPECT_EQ(run.Step({OpKind::Undo}, true, 2), "") << key << " undone";
    EXPECT_EQ(run.Step({OpKind::Redo}, true, 3), "") << key << " redone";
  }
}

// Undo and redo are changes like any other: a read-only document refuses
// them, and refuses a cut.
TEST(EditorModelFaults, ReadOnlyRefusesUndoRedoAndCut) {
  ExpectRuns("abc\r\n", {{OpKind::TypeChar, 0, 0, 0, "x", ""},
                         {OpKind::ReadOnly},
                         {OpKind::Undo},
                         {OpKind::Cut, 0, 3, 0, "", ""},
                         {OpKind::UndoAll},
                         {OpKind::ReadOnly},
                         {OpKind::Undo},
                         {OpKind::ReadOnly},
                         {OpKind::Redo}});
}

// The document is unmodified exactly at the point it was last saved: undoing
// back to it clears the mark, undoing past it sets it.
TEST(EditorModelFaults, ModifiedFollowsTheSavePoint) {
  ExpectRuns("", {{OpKind::TypeChar, 0, 0, 0, "a", ""},
                  {OpKind::TypeChar, 1, 0, 0, "b", ""},
                  {OpKind::TypeChar, 2, 0, 0, "c", ""},
                  {OpKind::Undo},
                  {OpKind::Undo},
                  {OpKind::Undo},
                  {OpKind::Redo},
                  {OpKind::Save},
                  {OpKind::Undo},
                  {OpKind::Redo},
                  {OpKind::Undo},
                  {OpKind::TypeChar, 0, 0, 0, "z", ""},
                  {OpKind::Undo}});
}

// Replace in a selection stops where the selection ends, also when the
// replacements before its end added or removed rows.
TEST(EditorModelFaults, ReplaceInSelectionStopsAtTheSelectionsEnd) {
  struct Case {
    std::string text;
    int wrap;
    std::uint32_t end;
    std::string find, repl;
  } cases[] = {
      {Repeat("axa\r\n", 4), 0, 6, "x", "y\r\nz"},
      {Repeat(Repeat("ab", 16) + "\r\n", 4), 20, 34 + 4, "b", ""},
      {Repeat(Repeat("a", 32) + "\r\n", 4), 20, 3 * 34 + 4, "a", "aaa"},
  };
  for (const Case& c : cases) {
    Runner run(c.text, false);
    if (c.wrap) {
      run.Editor().SetWrapByte2(c.wrap);
      run.Editor().SetWrapOption2(qvwoColumnWrap);
    }
    EXPECT_EQ(run.Step({OpKind::ReplaceSel, 0, c.end, 0, c.repl, c.find}, true, 1), "") << c.find << " " << c.end;
  }
}

// Replace one by one past the column limit of an unwrapped line: the next
// search starts after the replacement, and a hit the caret cannot reach is
// not replaced at a place it can.
TEST(EditorModelFaults, ReplaceEachKeepsToHitsPastTheColumnLimit) {
  ExpectRuns(Repeat("x", 998) + "abyy\r\n", {{OpKind::ReplaceEach, 0, 0, 0, "abab", "ab"}});
  ExpectRuns(Repeat("\t", 10) + Repeat("x", 945) + "abyy\r\n", {{OpKind::ReplaceEach, 0, 0, 0, "Q", "ab"}});
}

// After a Delete on a wrapped line's last row the row above may stop
// wrapping a double-byte character: the lexer state of the row after it is
// computed again.
TEST(EditorModelFaults, LexerStateAfterRecutRowIsRecomputed) {
  Runner run(Repeat("a", 39) + "\x82\xA0\r\nx", true);
  run.Editor().SetWrapByte2(20);
  run.Editor().SetWrapOption2(qvwoColumnWrap);
  EXPECT_EQ(run.Step({OpKind::Delete, 40, 0, 0, "", ""}, true, 1), "");
}

// A tab size change re-wraps the rows it widens or narrows.
TEST(EditorModelFaults, TabSizeChangeRewraps) {
  Runner run(Repeat("\tab", 12) + "\r\n", false);
  run.Editor().SetWrapByte2(20);
  run.Editor().SetWrapOption2(qvwoColumnWrap);
  EXPECT_EQ(run.Step({OpKind::TabSize, 0, 0, 0, "", ""}, true, 1), "");
}

}  // namespace
}  // namespace qv::model

namespace qv::model {
namespace {

// Cases the random runs found, shrunk.

// Typed text (an input-method result, a macro's typing) is refused by a
// read-only document like a key press.
TEST(EditorModelFound, ReadOnlyRefusesTypedText) {
  ExpectRuns("", {{OpKind::ReadOnly}, {OpKind::Overwrite, 0, 0, 0, "bx#", ""}, {OpKind::TypeText, 0, 0, 0, "ab", ""}});
}

// Both ends of a selection held at the column limit of an unwrapped row make
// an empty selection: deleting or cutting it is no edit.
TEST(EditorModelFound, DeletingAnEmptySelectionIsNoEdit) {
  const std::string line = Repeat("a", 1200) + "\r\n";
  ExpectRuns(line, {{OpKind::DeleteSel, 1100, 1150, 0, "", ""}, {OpKind::Cut, 1100, 1150, 0, "", ""}});
}

// Overwriting at the column limit: columns past it are counted as they are,
// so a tab that the typed text covers only in part stays.
TEST(EditorModelFound, OverwritePastTheColumnLimitCountsTabsWhole) {
  ExpectRuns(Repeat("x", 1000) + "\tbb\r\n", {{OpKind::Overwrite, 999, 0, 0, "xyz", ""}});
}

// A box pasted at the column limit into rows longer than the limit goes in
// at that column, not at the rows' ends.
TEST(EditorModelFound, BoxPasteAtTheColumnLimitInLongRows) {
  const std::string line = Repeat("ab", 700) + "\r\n";
  ExpectRuns(line + line + line, {{OpKind::BoxPaste, 1200, 0, 0, "X\r\nY\r\nZ", ""}});
}

}  // namespace
}  // namespace qv::model
