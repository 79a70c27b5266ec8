// Mouse placement and selection, row selection, dragging the selection, and
// dropping text and files. Points are client pixels of the fake window.
#include "control_fixture.h"

namespace qv::test {
namespace {

// Drives the editor with press, move and release events at the pixel points that TFakeWindow::X
// and Y give for a column and row, so each test can name cells instead of pixels.
class MouseTest : public EditorTest {
 protected:
  // A press and release at one point with no move between, which places the caret, or with ssShift
  // extends the selection to it.
  void Click(int row, int col, TShiftState shift = 0) {
    ed.MouseDown(mbLeft, shift, TFakeWindow::X(col), TFakeWindow::Y(row));
    ed.MouseUp(mbLeft, shift, TFakeWindow::X(col), TFakeWindow::Y(row));
  }
  // One move carrying ssLeft between press and release, so the editor sees a held button and
  // treats it as a drag.
  void Drag(int r0, int c0, int r1, int c1, TShiftState shift = 0) {
    ed.MouseDown(mbLeft, shift, TFakeWindow::X(c0), TFakeWindow::Y(r0));
    ed.MouseMove(shift | ssLeft, TFakeWindow::X(c1), TFakeWindow::Y(r1));
    ed.MouseUp(mbLeft, shift, TFakeWindow::X(c1), TFakeWindow::Y(r1));
  }
  // Counts undo entries, so a test can check that one drag adds exactly one step.
  size_t UndoSteps() const { return ed.List().UndoObj().UndoList().size(); }
};

// The text has three line breaks, so a click far below it lands on row 3, the empty place after
// the last break.
TEST_F(MouseTest, ClicksLandOnCharacterStarts) {
  SetText("a" + kDb + "b\r\n\tx\r\nshort\r\n");
  struct Case {
    int row, col, wantRow, wantCol;
  } cases[] = {
      {0, 2, 0, 1},   // the trail half: the character's start
      {1, 3, 1, 0},   // a tab fill column: the tab
      {2, 30, 2, 30}, // FreeCaret: past the end
      {9, 0, 3, 0},   // below the text: the place after the last line break
  };
  for (const auto& c : cases) {
    Click(c.row, c.col);
    EXPECT_EQ(Pos(), std::make_pair(c.wantRow, c.wantCol)) << c.row << "," << c.col;
    EXPECT_FALSE(ed.Selected());
  }
  int col, row;
  // X(4) + 6 lies 6 pixels into column 4; with the rounding flag true the nearer boundary is
  // column 5, with it false the cell's own column 4.
  ed.PosToRowCol(TFakeWindow::X(4) + 6, TFakeWindow::Y(0), true, col, row);
  EXPECT_EQ(col, 5);  // right half of a cell: the nearer boundary
  ed.PosToRowCol(TFakeWindow::X(4) + 6, TFakeWindow::Y(0), false, col, row);
  EXPECT_EQ(col, 4);
}

TEST_F(MouseTest, DraggingSelectsAndShiftClickExtends) {
  SetText("abcdef\r\nghijkl\r\n");
  Drag(0, 1, 1, 3);
  EXPECT_EQ(ed.SelText(), "bcdef\r\nghi");
  Click(0, 1);
  EXPECT_FALSE(ed.Selected());
  Click(0, 4, ssShift);
  EXPECT_EQ(ed.SelText(), "bcd");
  // A press and a move of less than half a column selects nothing.
  Click(1, 5);
  // The press is at column 2 and the move only 3 pixels right, under half a column, so the check
  // runs before the release to see that no selection began.
  ed.MouseDown(mbLeft, 0, TFakeWindow::X(2), TFakeWindow::Y(0));
  ed.MouseMove(ssLeft, TFakeWindow::X(2) + 3, TFakeWindow::Y(0));
  EXPECT_FALSE(ed.Selected());
  ed.MouseUp(mbLeft, 0, TFakeWindow::X(2) + 3, TFakeWindow::Y(0));
}

TEST_F(MouseTest, HoldingTheMouseBelowTheTextScrollsTheSelection) {
  // Records which timer is running, so the test can see the auto-scroll timer start on the move
  // and stop on the release.
  struct TTimerWindow : TFakeWindow {
    int running = 0;
    void StartTimer(int id, int) override { running = id; }
    void StopTimer(int) override { running = 0; }
  } timerWindow;
  ed.SetWindow(&timerWindow);
  std::string text;
  for (int i = 0; i < 50; ++i) text += "row\r\n";
  SetText(text);
  ed.MouseDown(mbLeft, 0, TFakeWindow::X(1), TFakeWindow::Y(0));
  ed.MouseMove(ssLeft, TFakeWindow::X(1), 430);  // below the client area
  EXPECT_EQ(timerWindow.running, TEditor::kAutoScrollTimer);
  const int row = ed.Row();
  // Each firing moves the caret one row down while the selection's start stays at offset 1, where
  // the press was: two firings give row + 2.
  ed.TimerFired(TEditor::kAutoScrollTimer);
  ed.TimerFired(TEditor::kAutoScrollTimer);
  EXPECT_EQ(ed.Row(), row + 2);
  EXPECT_GT(ed.TopRow(), 0);
  EXPECT_EQ(ed.SelStart(), 1);
  ed.MouseUp(mbLeft, 0, TFakeWindow::X(1), 430);
  EXPECT_EQ(timerWindow.running, 0);
  ed.SetWindow(&window);
}

TEST_F(MouseTest, SelectedColumnsForPainting) {
  SetText("abcdef\r\nxy\r\nabcdef\r\n");
  Select(0, 2, 2, 3);
  struct Case {
    int row;
    bool any;
    int first, last;
  } stream[] = {{0, true, 2, 7}, {1, true, 0, 3}, {2, true, 0, 3}};
  for (const auto& c : stream) {
    int first = -1, last = -1;
    EXPECT_EQ(ed.SelectedColumns(c.row, first, last), c.any) << c.row;
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(c.first, c.last)) << c.row;
  }
  int first, last;
  EXPECT_FALSE(ed.SelectedColumns(3, first, last));
  // In box mode row 1 reports the box's columns 2 to 3 although "xy" ends at column 2.
  ed.SetSelMode(1);
  ASSERT_TRUE(ed.SelectedColumns(1, first, last));
  EXPECT_EQ(std::make_pair(first, last), std::make_pair(2, 3));  // past the short row's end
}

TEST_F(MouseTest, LeftMarginSelectsWholeRows) {
  SetText("one\r\ntwo\r\nthree\r\nfour");
  const int margin = 10;
  // x = 10 is in the left margin: a press there selects the whole row with its break, and moves
  // extend by whole rows on either side of that anchor row.
  ed.MouseDown(mbLeft, 0, margin, TFakeWindow::Y(1));
  EXPECT_EQ(ed.SelText(), "two\r\n");
  ed.MouseMove(ssLeft, margin, TFakeWindow::Y(2));
  EXPECT_EQ(ed.SelText(), "two\r\nthree\r\n");
  ed.MouseMove(ssLeft, margin, TFakeWindow::Y(0));
  EXPECT_EQ(ed.SelText(), "one\r\ntwo\r\n");
  ed.MouseMove(ssLeft, margin, TFakeWindow::Y(3));
  EXPECT_EQ(ed.SelText(), "two\r\nthree\r\nfour");  // the last row has no line break
  ed.MouseUp(mbLeft, 0, margin, TFakeWindow::Y(3));
}

TEST_F(MouseTest, DraggingTheSelectionMovesItInOneStep) {
  SetText("abcdef\r\nxyz\r\n");
  Select(0, 1, 0, 3);
  const size_t before = UndoSteps();
  // A press inside the selection drags it: "bc" leaves row 0 and goes in at row 1, column 3, as
  // one undo step, with the caret after it at column 5.
  Drag(0, 1, 1, 3);
  EXPECT_EQ(Text(), "adef\r\nxyzbc\r\n");
  EXPECT_EQ(UndoSteps(), before + 1);
  EXPECT_EQ(Pos(), std::make_pair(1, 5));
  ed.Undo();
  EXPECT_EQ(Text(), "abcdef\r\nxyz\r\n");
  // Backwards within one row, and past the end of a row (padded).
  Select(0, 3, 0, 5);
  Drag(0, 4, 0, 0);
  EXPECT_EQ(Text(), "deabcf\r\nxyz\r\n");
  Select(0, 0, 0, 2);
  // Column 5 lies past the end of "xyz", so the drop is padded with two spaces.
  Drag(0, 1, 1, 5);
  EXPECT_EQ(Text(), "abcf\r\nxyz  de\r\n");
}

TEST_F(MouseTest, CtrlDragCopiesAndDroppingOnItselfCancels) {
  SetText("abcdef\r\n");
  Select(0, 1, 0, 3);
  ed.MouseDown(mbLeft, 0, TFakeWindow::X(1), TFakeWindow::Y(0));
  ed.MouseMove(ssLeft, TFakeWindow::X(5), TFakeWindow::Y(0));
  EXPECT_TRUE(ed.Dragging());
  // Ctrl pressed during the drag turns it into a copy: "bc" goes in at column 5 and the original
  // stays.
  ed.KeyDown(vkControl, ssCtrl);
  EXPECT_EQ(window.Cursor, TCursorRole::DragSelCopy);
  ed.MouseUp(mbLeft, ssCtrl, TFakeWindow::X(5), TFakeWindow::Y(0));
  EXPECT_EQ(Text(), "abcdebcf\r\n");

  SetText("abcdef\r\n");
  Select(0, 1, 0, 4);
  // A drop at column 2, inside the selected columns 1 to 4, cancels: no change, no undo step, and
  // the selection is cleared.
  Drag(0, 1, 0, 2);
  EXPECT_EQ(Text(), "abcdef\r\n");
  EXPECT_FALSE(ed.Selected());
  EXPECT_FALSE(ed.CanUndo());
}

TEST_F(MouseTest, EscapeCancelsADrag) {
  SetText("abcdef\r\n");
  Select(0, 1, 0, 3);
  ed.MouseDown(mbLeft, 0, TFakeWindow::X(1), TFakeWindow::Y(0));
  ed.MouseMove(ssLeft, TFakeWindow::X(5), TFakeWindow::Y(0));
  // After Escape the release neither moves nor copies, and the selection is gone.
  ed.KeyDown(vkEscape, 0);
  ed.MouseUp(mbLeft, 0, TFakeWindow::X(5), TFakeWindow::Y(0));
  EXPECT_EQ(Text(), "abcdef\r\n");
  EXPECT_FALSE(ed.Selected());
}

TEST_F(MouseTest, DroppedTextAndFiles) {
  SetText("abcdef\r\n");
  ed.DropText("XY", TFakeWindow::X(2), TFakeWindow::Y(0), false, false);
  EXPECT_EQ(Text(), "abXYcdef\r\n");
  std::vector<std::string> dropped;
  // The editor hands the dropped file list to OnDropFiles.
  ed.OnDropFiles = [&](TEditor&, const std::vector<std::string>& files, TShiftState, int, int) {
    dropped = files;
  };
  ed.DropFiles({"/tmp/a.txt", "/tmp/b.txt"}, 0, 5, 5);
  EXPECT_EQ(dropped.size(), 2u);
}

TEST_F(MouseTest, DragOverFollowsWithTheCaretAndLeavingRestoresIt) {
  SetText("abcdef\r\nxyz\r\n");
  ed.SetRowCol(1, 1);
  // DragOver moves the caret to the point under the mouse and reports Copied, Moved when the third
  // argument is true, and Copied again when the fourth is also true; DragLeave puts the caret back
  // at (1, 1).
  EXPECT_EQ(ed.DragOver(TFakeWindow::X(3), TFakeWindow::Y(0), false, false), TDragResult::Copied);
  EXPECT_EQ(Pos(), std::make_pair(0, 3));
  EXPECT_EQ(ed.DragOver(TFakeWindow::X(4), TFakeWindow::Y(0), true, false), TDragResult::Moved);
  EXPECT_EQ(ed.DragOver(TFakeWindow::X(4), TFakeWindow::Y(0), true, true), TDragResult::Copied);
  ed.DragLeave();
  EXPECT_EQ(Pos(), std::make_pair(1, 1));
}

TEST_F(MouseTest, ManualDragMovesThroughThePlatform) {
  struct TDragWindow : TFakeWindow {
    TDragResult result = TDragResult::Moved;
    std::string dragged;
    TDragResult StartTextDrag(const std::string& text) override {
      dragged = text;
      return result;
    }
  } dragWindow;
  ed.SetWindow(&dragWindow);
  // In manual drag mode a press inside the selection hands its text to StartTextDrag at once;
  // Moved removes the text here, None leaves it and returns the caret to where it stood before the
  // press.
  ed.Caret().SelDragMode = dmManual;
  SetText("abcdef\r\n");
  Select(0, 1, 0, 3);
  ed.MouseDown(mbLeft, 0, TFakeWindow::X(2), TFakeWindow::Y(0));
  EXPECT_EQ(dragWindow.dragged, "bc");
  EXPECT_EQ(Text(), "adef\r\n");  // moved to another program: removed here
  dragWindow.result = TDragResult::None;
  Select(0, 1, 0, 3);
  ed.SetRowCol(0, 3);
  ed.MouseDown(mbLeft, 0, TFakeWindow::X(1), TFakeWindow::Y(0));
  EXPECT_EQ(Text(), "adef\r\n");
  EXPECT_EQ(Pos(), std::make_pair(0, 3));  // no drop: the caret goes back
  ed.SetWindow(&window);
}

TEST_F(MouseTest, CursorFollowsTheAreaUnderTheMouse) {
  SetText("abcdef\r\n");
  Select(0, 1, 0, 3);
  struct Case {
    int x, y;
    TCursorRole want;
  } cases[] = {
      {10, TFakeWindow::Y(0), TCursorRole::LeftMargin},
      {TFakeWindow::X(2), 5, TCursorRole::TopMargin},
      {TFakeWindow::X(1), TFakeWindow::Y(0), TCursorRole::InSel},
      {TFakeWindow::X(5), TFakeWindow::Y(0), TCursorRole::Default},
  };
  for (const auto& c : cases) {
    ed.MouseMove(0, c.x, c.y);
    EXPECT_EQ(window.Cursor, c.want) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace qv::test
