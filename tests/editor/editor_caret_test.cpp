// Caret positions and keyboard movement over mixed single- and double-byte
// text with tabs.
#include "control_fixture.h"

namespace qv::test {
namespace {

class CaretTest : public EditorTest {};

TEST_F(CaretTest, HorizontalMovesStepOverDoubleByteCharactersAndTabs) {
  // Row 0: a, a double-byte character (cols 1-2), b. Row 1: a tab (0-7), x.
  SetText("a" + kDb + "b\r\n\tx\r\n");
  struct Case {
    int row, col, key;
    int wantRow, wantCol;
  } cases[] = {
      {0, 1, vkRight, 0, 3}, {0, 3, vkLeft, 0, 1}, {0, 0, vkRight, 0, 1},
      {1, 0, vkRight, 1, 8}, {1, 8, vkLeft, 1, 0}, {1, 9, vkLeft, 1, 8},
      {0, 4, vkRight, 0, 5},  // FreeCaret: past the end
      {0, 0, vkLeft, 0, 0},   {1, 0, vkLeft, 1, 0},  // no NextLine: stays
      {0, 2, vkHome, 0, 0},   {1, 0, vkEnd, 1, 9},
  };
  for (const auto& c : cases) {
    ed.SetRowCol(c.row, c.col);
    Press(c.key);
    EXPECT_EQ(Pos(), std::make_pair(c.wantRow, c.wantCol))
        << "from " << c.row << "," << c.col << " key " << c.key;
  }
}

TEST_F(CaretTest, SettingColumnsStepsOffTrailHalvesAndTabFill) {
  SetText("a" + kDb + "b\r\n\tx\r\n");
  struct Case {
    int row, col, wantCol;
  } cases[] = {{0, 2, 1}, {1, 3, 0}, {1, 7, 0}, {1, 8, 8}, {0, 50, 50}};
  for (const auto& c : cases) {
    ed.SetRowCol(c.row, 0);
    ed.SetRowCol(c.row, c.col);
    EXPECT_EQ(ed.Col(), c.wantCol) << c.row << "," << c.col;
  }
  ed.Caret().InTab = true;
  ed.SetRowCol(1, 3);
  EXPECT_EQ(ed.Col(), 3);
}

TEST_F(CaretTest, VerticalMovesKeepOffTrailHalvesAndRememberTheColumn) {
  SetText("abcd\r\n" + kDb + kDb + "\r\nabcd\r\n");
  ed.SetRowCol(0, 3);
  Press(vkDown);
  EXPECT_EQ(Pos(), std::make_pair(1, 2));  // col 3 is a trail half: moved left
  Press(vkDown);
  EXPECT_EQ(Pos(), std::make_pair(2, 3));  // the remembered column comes back
}

TEST_F(CaretTest, KeepCaretWithoutFreeCaretReturnsToTheLongerColumn) {
  SetText(std::string(40, 'x') + "\r\nabcde\r\n" + std::string(40, 'y') + "\r\n");
  ed.Caret().FreeCaret = false;
  ed.Caret().KeepCaret = true;
  ed.SetRowCol(0, 30);
  Press(vkDown);
  EXPECT_EQ(Pos(), std::make_pair(1, 5));
  Press(vkDown);
  EXPECT_EQ(Pos(), std::make_pair(2, 30));
  // Without KeepCaret the clamped column stays.
  ed.Caret().KeepCaret = false;
  ed.SetRowCol(0, 30);
  Press(vkDown);
  Press(vkDown);
  EXPECT_EQ(Pos(), std::make_pair(2, 5));
}

TEST_F(CaretTest, FreeCaretOffClampsToTheRowEnd) {
  SetText("abc\r\n");
  ed.Caret().FreeCaret = false;
  ed.SetRowCol(0, 10);
  EXPECT_EQ(ed.Col(), 3);
  Press(vkRight);
  EXPECT_EQ(ed.Col(), 3);
  ed.Caret().NextLine = true;
  Press(vkRight);
  EXPECT_EQ(Pos(), std::make_pair(1, 0));
  Press(vkLeft);
  EXPECT_EQ(Pos(), std::make_pair(0, 3));
}

TEST_F(CaretTest, CtrlEndAndCtrlHomeAndTheRowAfterTheLastLineBreak) {
  SetText("ab\r\ncd\r\n");
  Press(vkEnd, ssCtrl);
  EXPECT_EQ(Pos(), std::make_pair(2, 0));  // the empty place after the last line break
  Press(vkHome, ssCtrl);
  EXPECT_EQ(Pos(), std::make_pair(0, 0));
  SetText("ab\r\ncd");  // no final line break: the caret stays on the last row
  Press(vkEnd, ssCtrl);
  EXPECT_EQ(Pos(), std::make_pair(1, 2));
  Press(vkDown);
  EXPECT_EQ(Pos(), std::make_pair(1, 2));
  ed.SetRow(5);
  EXPECT_EQ(ed.Row(), 1);
}

TEST_F(CaretTest, PageDownKeepsTheCaretAtItsScreenPlace) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line\r\n";
  SetText(text);
  ASSERT_EQ(ed.RowCount(), 20);
  ed.SetRowCol(5, 0);
  Press(vkNext);  // (20 - 1) div 2 x 2 = 18 rows
  EXPECT_EQ(ed.TopRow(), 18);
  EXPECT_EQ(ed.Row(), 23);
  Press(vkPrior);
  EXPECT_EQ(ed.TopRow(), 0);
  EXPECT_EQ(ed.Row(), 5);
  Press(vkPrior);
  EXPECT_EQ(ed.Row(), 0);
}

TEST_F(CaretTest, AutoRepeatAndCtrlArrowsScroll) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line\r\n";
  SetText(text);
  ed.SetRowCol(19, 0);  // the bottom visible row
  ed.KeyDown(vkDown, 0, true);
  EXPECT_EQ(ed.Row(), 21);  // Speed.CaretVerticalAc rows at the view's edge
  ed.SetRowCol(10, 0);
  ed.KeyDown(vkDown, 0, true);
  EXPECT_EQ(ed.Row(), 11);  // one row inside the view
  ed.SetTopRow(0);
  ed.SetRowCol(5, 0);
  Press(vkDown, ssCtrl);  // the view scrolls, the caret stays while visible
  EXPECT_EQ(ed.TopRow(), 1);
  EXPECT_EQ(ed.Row(), 5);
  ed.SetRowCol(1, 0);
  Press(vkDown, ssCtrl);  // it would leave the view: it moves along
  EXPECT_EQ(ed.TopRow(), 2);
  EXPECT_EQ(ed.Row(), 2);
}

TEST_F(CaretTest, ScrollBarsMoveTheViewAndWithLockScrollTheCaret) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line\r\n";
  SetText(text);
  ed.SetRowCol(3, 0);
  ed.ScrollBarMoved(true, 40);
  EXPECT_EQ(ed.TopRow(), 40);
  EXPECT_EQ(ed.Row(), 3);
  EXPECT_FALSE(window.Caret.Visible);  // out of view
  ed.Caret().LockScroll = true;
  ed.ScrollBarMoved(true, 45);
  EXPECT_EQ(ed.Row(), 8);
}

TEST_F(CaretTest, CaretPlacementAndItsEvent) {
  SetText("a" + kDb + "b\r\n");
  int moved = 0;
  ed.OnCaretMoved = [&](TEditor&) { ++moved; };
  ed.SetRowCol(0, 1);
  EXPECT_EQ(moved, 1);  // one caret update for a row and column change
  EXPECT_EQ(window.Caret.X, 40 + 10);
  EXPECT_EQ(window.Caret.Y, 20);
  EXPECT_EQ(window.Caret.Width, 2);
  EXPECT_TRUE(window.Caret.Visible);
  ed.SetOverWrite(true);
  EXPECT_EQ(window.Caret.Width, 20);  // a block over the double-byte character
  ed.SetOverWrite(false);
  ed.Caret().Style = csBrief;
  ed.SetCol(3);
  EXPECT_EQ(window.Caret.Height, 2);
  EXPECT_EQ(window.Caret.Y, 20 + 18);
}

TEST_F(CaretTest, CaretScrollsIntoView) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += std::string(200, 'x') + "\r\n";
  SetText(text);
  ed.SetRowCol(50, 0);
  EXPECT_EQ(ed.TopRow(), 50 - 20 + 1);
  ed.SetRowCol(50, 100);
  EXPECT_GE(100, ed.TopCol());
  EXPECT_LT(100, ed.TopCol() + ed.ColCount());
  ed.SetRowCol(0, 0);
  EXPECT_EQ(ed.TopRow(), 0);
  EXPECT_EQ(ed.TopCol(), 0);
}

TEST_F(CaretTest, CtrlArrowsMoveFromTokenToToken) {
  SetText("foo  bar(1)\r\nx\r\n");
  std::vector<int> rights;
  ed.SetRowCol(0, 0);
  for (int i = 0; i < 6; ++i) {
    Press(vkRight, ssCtrl);
    rights.push_back(ed.Row() * 100 + ed.Col());
  }
  EXPECT_EQ(rights, (std::vector<int>{5, 8, 9, 10, 11, 100}));
  ed.SetRowCol(0, 11);
  Press(vkLeft, ssCtrl);
  EXPECT_EQ(ed.Col(), 10);
  ed.SetRowCol(1, 0);
  Press(vkLeft, ssCtrl);
  EXPECT_EQ(Pos(), std::make_pair(0, 11));  // the end of a line ending row
}

TEST_F(CaretTest, TabSpaceCountIsEvenBetweenTwoAndEight) {
  struct Case {
    int set, want;
  } cases[] = {{5, 4}, {1, 2}, {9, 8}, {3, 2}, {6, 6}};
  for (const auto& c : cases) {
    ed.Caret().SetTabSpaceCount(c.set);
    EXPECT_EQ(ed.Caret().TabSpaceCount(), c.want) << c.set;
  }
}

TEST_F(CaretTest, WrappedRowsNeverHoldTheCaretAfterTheirLastCharacter) {
  ed.List().WrapOption().SetWrapByte(20);
  ed.SetWordWrap(true);
  SetText(std::string(30, 'x') + "\r\n");
  ASSERT_EQ(ed.ListCount(), 2);
  ASSERT_EQ(ed.ListRowAttribute(0), raWrapped);
  ed.SetRowCol(0, 25);
  EXPECT_EQ(Pos(), std::make_pair(0, 19));
  Press(vkRight);
  EXPECT_EQ(Pos(), std::make_pair(1, 0));
  Press(vkLeft);
  EXPECT_EQ(Pos(), std::make_pair(0, 19));
}

}  // namespace
}  // namespace qv::test
