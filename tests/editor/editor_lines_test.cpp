// The control-level row access (marks, rows and lines, ColToChar) and the
// logical-line facade Lines.
#include <cstdio>
#include <fstream>

#include "control_fixture.h"

namespace qv::test {
namespace {

// Adds one helper to the shared editor fixture: it sets the wrap width to 20 bytes, then switches
// word wrap on.
class LinesTest : public EditorTest {
 protected:
  void Wrap20() {
    ed.List().WrapOption().SetWrapByte(20);
    ed.SetWordWrap(true);
  }
};

// Row reads outside 0 to ListCount()-1 give an empty string and raEof instead of failing. Here "b"
// has no line break, so the last row is raEof too.
TEST_F(LinesTest, RowAccessTreatsOutOfRangeRowsAsEmptyEof) {
  SetText("a\r\nb");
  EXPECT_EQ(ed.ListCount(), 2);
  EXPECT_EQ(ed.ListString(0), "a");
  EXPECT_EQ(ed.ListString(5), "");
  EXPECT_EQ(ed.ListString(-1), "");
  EXPECT_EQ(ed.ListRowAttribute(0), raCrlf);
  EXPECT_EQ(ed.ListRowAttribute(1), raEof);
  EXPECT_EQ(ed.ListRowAttribute(7), raEof);
  TRowAttributeData data;
  ed.GetRowAttributeData(1, data);
  EXPECT_EQ(data.RowAttribute, raEof);
}

TEST_F(LinesTest, RowMarks) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "row\r\n";
  SetText(text);
  ed.PutRowMark(3, 3);
  ed.PutRowMark(70, 3);  // marks 0-9 are unique: it moves
  EXPECT_EQ(ed.RowMarks(3), 0);
  EXPECT_EQ(ed.RowMarks(70), RowMarkBit(3));
  ed.PutRowMark(4, 10);
  ed.PutRowMark(5, 10);  // mark 10 may sit on many rows
  EXPECT_EQ(ed.RowMarks(4), RowMarkBit(10));
  EXPECT_EQ(ed.RowMarks(5), RowMarkBit(10));
  ed.DeleteRowMark(4, 10);
  EXPECT_EQ(ed.RowMarks(4), 0);
  ed.GotoRowMark(3);
  EXPECT_EQ(ed.Row(), 70);
  // GotoRowMark scrolls the mark's row half a screen below the top. With a RowCount of 20, for
  // example, TopRow would be 50.
  EXPECT_EQ(ed.TopRow(), 70 - ed.RowCount() / 2);
  ed.GotoRowMark(7);  // absent: nothing moves
  EXPECT_EQ(ed.Row(), 70);
}

TEST_F(LinesTest, RowsLinesAndColToCharWithWordWrap) {
  Wrap20();
  // Line 0: 45 columns (rows of 20, 20, 5); line 1: "x"; line 2: a
  // double-byte character and a tab.
  SetText(std::string(45, 'a') + "\r\nx\r\n" + kDb + "\tz\r\n");
  ASSERT_EQ(ed.ListCount(), 5);
  EXPECT_EQ(ed.RowToLines(2), 0);
  EXPECT_EQ(ed.RowToLines(3), 1);
  EXPECT_EQ(ed.RowToLines(4), 2);
  EXPECT_EQ(ed.LinesToRow(0), 0);
  EXPECT_EQ(ed.LinesToRow(1), 3);
  EXPECT_EQ(ed.LinesToRow(2), 4);
  EXPECT_EQ(ed.LinesToRow(9), 4);
  EXPECT_EQ(ed.Lines().Count(), 3);
  EXPECT_EQ(ed.Lines().Get(0), std::string(45, 'a'));
  // Row 2, column 3 gives 43, the 40 bytes of the rows above plus 3. Column 50 clamps to 45. On
  // row 4 the double-byte character covers columns 0-1, so column 1 gives byte 0. The tab covers
  // columns 2-7, so column 5 gives byte 2. Column 8 gives z at byte 3. A bad row or column gives
  // -1.
  struct Case {
    int row, col, want;
  } cases[] = {
      {2, 3, 43}, {2, 50, 45}, {4, 1, 0}, {4, 5, 2}, {4, 8, 3}, {9, 0, -1}, {0, -1, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ed.ColToChar(c.row, c.col), c.want) << c.row << "," << c.col;
}

TEST_F(LinesTest, SettingTheTextSplitsRowsAndKeepsModifiedAndUndoEmpty) {
  SetText("a\r\nb");
  EXPECT_EQ(ed.ListRowAttribute(1), raEof);
  // A final line break adds no empty row, yet SetRow(2) still puts the caret on the place after
  // the last row.
  SetText("a\r\nb\r\n");
  EXPECT_EQ(ed.ListCount(), 2);
  EXPECT_EQ(ed.ListRowAttribute(1), raCrlf);
  ed.SetRow(2);
  EXPECT_EQ(ed.Row(), 2);
  SetText("x\ry\nz");
  EXPECT_EQ(Text(), "x\r\ny\r\nz");
  EXPECT_FALSE(ed.Modified());
  EXPECT_FALSE(ed.CanUndo());
}

TEST_F(LinesTest, SingleLineOperations) {
  TEditorStrings& lines = ed.Lines();
  SetText("one\r\ntwo");
  // Add after a last line without a break first gives that line a break. It returns the new line's
  // index, 2.
  EXPECT_EQ(lines.Add("three"), 2);  // no empty line between
  EXPECT_EQ(Text(), "one\r\ntwo\r\nthree");
  lines.Insert(1, "ins");
  EXPECT_EQ(Text(), "one\r\nins\r\ntwo\r\nthree");
  EXPECT_EQ(Pos(), std::make_pair(2, 0));
  lines.Put(0, "ONE");
  EXPECT_EQ(lines.Get(0), "ONE");
  lines.Put(3, "last");  // the last line keeps having no line break
  EXPECT_EQ(Text(), "ONE\r\nins\r\ntwo\r\nlast");
  lines.Delete(1);
  EXPECT_EQ(Text(), "ONE\r\ntwo\r\nlast");
  EXPECT_EQ(Pos(), std::make_pair(1, 0));
  lines.Insert(3, "end");  // at the count: as Add
  EXPECT_EQ(Text(), "ONE\r\ntwo\r\nlast\r\nend");
  // Put and Delete with an index out of range change nothing, and Get there returns an empty
  // string. The six undo steps are Add, Insert, two Puts, Delete and Insert.
  lines.Put(9, "nothing");
  lines.Delete(-1);
  EXPECT_EQ(lines.Get(9), "");
  EXPECT_EQ(lines.Count(), 4);
  EXPECT_EQ(ed.List().UndoObj().UndoList().size(), 6u);  // one step per change
  SetText("");
  // On an empty text, Add ends the new line with a break, unlike the earlier Add after "two".
  lines.Add("first");
  EXPECT_EQ(Text(), "first\r\n");
}

// The copied text ends in a break and so has two rows, which puts the caret on row 2. Assigning
// from a vector ends every line with a break.
TEST_F(LinesTest, AssignPutsTheCaretAfterTheLastRow) {
  TEditor other;
  other.Lines().SetText("p\r\nq\r\n");
  ed.Lines().Assign(other.Lines());
  EXPECT_EQ(Text(), "p\r\nq\r\n");
  EXPECT_EQ(Pos(), std::make_pair(2, 0));
  ed.Lines().Assign(std::vector<std::string>{"x", "y"});
  EXPECT_EQ(Text(), "x\r\ny\r\n");
}

// The 0x1A byte ends the load and the rest of the file is dropped, leaving "z" as the raEof row.
// Loading again after the file is removed throws.
TEST_F(LinesTest, LoadFromFileStopsAtTheEndMark) {
  const std::string path = ::testing::TempDir() + "/qv_lines_load.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << "x\ry\nz\x1Aignored";
  }
  ed.Lines().LoadFromFile(path);
  EXPECT_EQ(Text(), "x\r\ny\r\nz");
  EXPECT_EQ(ed.ListRowAttribute(2), raEof);
  EXPECT_FALSE(ed.Modified());
  std::remove(path.c_str());
  EXPECT_THROW(ed.Lines().LoadFromFile(path), std::exception);
}

// The update calls nest. OnChange fires once, and only at the outer EndUpdate, even though two
// lines were added.
TEST_F(LinesTest, BeginAndEndUpdateReportOneChange) {
  SetText("a\r\n");
  int changes = 0;
  ed.OnChange = [&](TEditor&) { ++changes; };
  ed.Lines().BeginUpdate();
  ed.Lines().BeginUpdate();
  ed.Lines().Add("b");
  ed.Lines().Add("c");
  ed.Lines().EndUpdate();
  EXPECT_EQ(changes, 0);
  ed.Lines().EndUpdate();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Text(), "a\r\nb\r\nc\r\n");
}

}  // namespace
}  // namespace qv::test
