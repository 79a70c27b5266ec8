// Stream and box selections, and the byte-offset interface SelStart,
// SelLength and SelText.
#include "control_fixture.h"

namespace qv::test {
namespace {

class SelectionTest : public EditorTest {};

TEST_F(SelectionTest, SelStartAndSelLengthRoundTripOverLineEnds) {
  SetText("abc\r\n" + kDb + "x\r\n\tyz");  // rows of 3, 3 and 3 bytes; last without break
  struct Case {
    int start, length;
    std::string text;
  } cases[] = {
      {0, 3, "abc"},         {1, 6, "bc\r\n" + kDb},  {3, 2, "\r\n"},
      {2, 9, "c\r\n" + kDb + "x\r\n\t"},               {10, 3, "\tyz"},
      {0, 13, "abc\r\n" + kDb + "x\r\n\tyz"},          {11, 50, "yz"},
  };
  for (const auto& c : cases) {
    ed.SetSelStart(c.start);
    ed.SetSelLength(c.length);
    EXPECT_EQ(ed.SelText(), c.text) << c.start << "+" << c.length;
    EXPECT_EQ(ed.SelStart(), c.start) << c.start;
    EXPECT_EQ(ed.SelLength(), static_cast<int>(c.text.size())) << c.start;
  }
}

TEST_F(SelectionTest, SelStartLandsOnRowsAndColumns) {
  SetText("abc\r\n\tx\r\nlast\r\n");
  struct Case {
    int offset, row, col;
  } cases[] = {
      {-4, 0, 0}, {0, 0, 0}, {2, 0, 2}, {3, 0, 3}, {4, 0, 3},  // a CR or LF: end of the row
      {5, 1, 0},  {6, 1, 8}, {9, 2, 0}, {15, 3, 0}, {99, 3, 0},
  };
  for (const auto& c : cases) {
    ed.SetSelStart(c.offset);
    EXPECT_EQ(Pos(), std::make_pair(c.row, c.col)) << c.offset;
  }
  SetText("abc\r\nxy");
  ed.SetSelStart(99);
  EXPECT_EQ(Pos(), std::make_pair(1, 2));  // end of the last row without break
}

TEST_F(SelectionTest, TwoRowStreamSelectionLength) {
  SetText("abcdef\r\nghijkl\r\n");
  Select(0, 2, 1, 2);
  EXPECT_EQ(ed.SelLength(), 4 + 2 + 2);
  EXPECT_EQ(ed.SelText(), "cdef\r\ngh");
  // Selecting backwards gives the same selection.
  Select(1, 2, 0, 2);
  EXPECT_EQ(ed.SelText(), "cdef\r\ngh");
  EXPECT_EQ(ed.SelStart(), 2);
}

TEST_F(SelectionTest, BoxSelectionAcrossShortRowsAndTabs) {
  // Box columns 2..5 over: a long row, a short row, a tab covering columns
  // 1-7, a double-byte character straddling the left edge (stays outside)
  // and one starting on the last box column (taken whole).
  SetText("abcdefgh\r\nab\r\na\tbcdefgh\r\na" + kDb + "cdefg\r\nabcd" + kDb +
          "xy\r\nabcdefgh\r\n");
  ed.SetSelMode(1);
  Select(0, 2, 5, 6);
  ASSERT_TRUE(ed.Selected());
  EXPECT_EQ(ed.SelText(), "cdef\r\n\r\n\r\ncde\r\ncd" + kDb + "\r\ncdef\r\n");
  EXPECT_EQ(ed.SelLength(), 6 + 2 + 2 + 5 + 6 + 6);
  // Inside-tests use the byte-aligned edges of each row.
  EXPECT_TRUE(ed.IsInSelection(0, 2));
  EXPECT_FALSE(ed.IsInSelection(0, 6));
  EXPECT_FALSE(ed.IsInSelection(3, 2));  // trail half of the straddling character
  EXPECT_TRUE(ed.IsInSelection(4, 5));   // inside the character taken whole
}

TEST_F(SelectionTest, BoxSelectionTextEndsEveryRowWithCrLf) {
  SetText("abc\r\ndef\r\nghi\r\n");
  ed.SetSelMode(1);
  Select(0, 1, 2, 2);
  EXPECT_EQ(ed.SelText(), "b\r\ne\r\nh\r\n");
  Select(2, 2, 0, 1);  // from the bottom right: the same box, starting top left
  EXPECT_EQ(ed.SelText(), "b\r\ne\r\nh\r\n");
  EXPECT_EQ(ed.SelStart(), 1);
}

TEST_F(SelectionTest, ShiftArrowsExtendAndPlainArrowsCancel) {
  SetText("abcdef\r\nghij\r\n");
  ed.SetRowCol(0, 1);
  Press(vkRight, ssShift);
  Press(vkRight, ssShift);
  Press(vkDown, ssShift);
  EXPECT_TRUE(ed.Selected());
  EXPECT_EQ(ed.SelText(), "bcdef\r\nghi");
  std::vector<bool> events;
  ed.OnSelectionChange = [&](TEditor&, bool selected) { events.push_back(selected); };
  Press(vkLeft);
  EXPECT_FALSE(ed.Selected());
  EXPECT_EQ(events, std::vector<bool>{false});
}

TEST_F(SelectionTest, SelectAllAndSwitchingModesRecomputes) {
  SetText("ab\r\ncd");
  ed.SelectAll();
  EXPECT_EQ(ed.SelText(), "ab\r\ncd");
  int modeChanges = 0;
  ed.OnSelectionModeChange = [&](TEditor&) { ++modeChanges; };
  Select(0, 1, 1, 2);
  ed.SetSelMode(1);
  EXPECT_EQ(ed.SelText(), "b\r\nd\r\n");
  EXPECT_EQ(modeChanges, 1);
}

TEST_F(SelectionTest, HitSelectionsAndTheirStyles) {
  SetText("find the word here\r\n");
  ed.SetRowCol(0, 9);
  ed.SetHitStyle(hsDraw);
  ed.SetHitSelLength(4);
  EXPECT_EQ(ed.SelectionState(), sstHit);
  EXPECT_EQ(ed.SelText(), "word");
  EXPECT_EQ(ed.HitSelLength(), 4);
  ed.HitToSelected();
  EXPECT_TRUE(ed.Selected());
  ed.SetHitStyle(hsCaret);
  ed.SetRowCol(0, 9);
  ed.SetHitSelLength(4);
  EXPECT_EQ(Pos(), std::make_pair(0, 9));  // the caret stands at the hit's start
  EXPECT_EQ(window.Caret.Width, 40);       // widened over the hit
  Press(vkRight);
  EXPECT_EQ(ed.SelectionState(), sstNone);
  EXPECT_EQ(ed.HitSelLength(), 0);
}

TEST_F(SelectionTest, WordAndTokenAtTheCaret) {
  SetText("call foo_bar(42);\r\n");
  ed.SetRowCol(0, 7);
  EXPECT_EQ(ed.WordString(), "foo_bar");
  ed.SelectWordFromCaret();
  EXPECT_EQ(ed.SelText(), "foo_bar");
  EXPECT_EQ(ed.SelStart(), 5);
  ed.SetRowCol(0, 13);
  EXPECT_EQ(ed.WordString(), "42");
  ed.SetRowCol(0, 40);
  EXPECT_EQ(ed.WordString(), "");
}

}  // namespace
}  // namespace qv::test
