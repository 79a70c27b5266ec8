// A selection change repaints only the rows whose painted selection changed:
// the editor control is run against a window that records the rows it is
// asked to repaint.
#include <gtest/gtest.h>

#include <set>

#include "editor/editor.h"
#include "editor/editor_strings.h"
#include "editor/editor_window.h"

namespace qv {
namespace {

// Each InvalidateRows call adds every row of the inclusive range first..last to a set, so a row
// asked for twice is counted once and the expectations compare plain row sets. All records any
// full repaint; every case expects none.
class RowRecorder : public TNullEditorWindow {
 public:
  void InvalidateRows(int first, int last) override {
    for (int r = first; r <= last; ++r) Rows.insert(r);
  }
  void InvalidateAll() override { All = true; }
  std::set<int> Rows;
  bool All = false;
};

struct Pos {
  int Row;
  int Col;
};

struct Case {
  const char* name;
  int mode;  // 0 stream, 1 box
  Pos anchor, from, to;
  // The exact rows expected to be repainted when the selection end moves from `from` to `to` while
  // the anchor stays put.
  std::set<int> repainted;
};

TEST(SelectionRepaintTest, OnlyRowsWhoseSelectionChangedAreRepainted) {
  // In "stream one row further", anchor (2,1) to (4,3) becomes (2,1) to (5,3): rows 2 and 3 paint
  // the same, and only rows 4 and 5 change. In "box one column wider", every box row from 2 to 4
  // gains a column, so all three are repainted.
  const Case cases[] = {
      {"stream one row further", 0, {2, 1}, {4, 3}, {5, 3}, {4, 5}},
      {"stream one row back", 0, {2, 1}, {5, 3}, {4, 3}, {4, 5}},
      {"stream end column on the same row", 0, {2, 1}, {4, 3}, {4, 6}, {4}},
      {"stream crossing the anchor row", 0, {4, 2}, {5, 1}, {3, 1}, {3, 4, 5}},
      {"box one row further", 1, {2, 1}, {4, 3}, {5, 3}, {5}},
      {"box one column wider", 1, {2, 1}, {4, 3}, {4, 4}, {2, 3, 4}},
      {"box moving its top edge", 1, {6, 1}, {3, 3}, {2, 3}, {2}},
  };
  for (const Case& c : cases) {
    RowRecorder window;
    TEditor editor(&window);
    std::string text;
    // Twenty rows of ten characters, so every row and column the cases use (row at most 6, column
    // at most 6) lies inside the text.
    for (int i = 0; i < 20; ++i) text += "0123456789\r\n";
    editor.Lines().SetText(text);
    editor.SetSelMode(c.mode);
    editor.SetRowCol(c.anchor.Row, c.anchor.Col);
    editor.StartSelection();
    editor.SetRowCol(c.from.Row, c.from.Col);
    editor.ExtendSelection();
    // The first ExtendSelection may repaint anything, so the recorder is cleared. Only the second
    // move is measured.
    window.Rows.clear();
    window.All = false;
    editor.SetRowCol(c.to.Row, c.to.Col);
    editor.ExtendSelection();
    EXPECT_EQ(window.Rows, c.repainted) << c.name;
    EXPECT_FALSE(window.All) << c.name;
  }
}

TEST(SelectionRepaintTest, StartingAndCancellingRepaintTheSelectedRows) {
  RowRecorder window;
  TEditor editor(&window);
  editor.Lines().SetText("aaaa\r\nbbbb\r\ncccc\r\ndddd\r\n");
  editor.SetRowCol(1, 2);
  editor.StartSelection();
  editor.SetRowCol(2, 1);
  // Cleared before extending, so the check sees only the rows the new selection covers, rows 1 and
  // 2.
  window.Rows.clear();
  editor.ExtendSelection();
  EXPECT_EQ(window.Rows, (std::set<int>{1, 2}));
  window.Rows.clear();
  // Cancelling repaints the rows that were selected, the same two rows.
  editor.CleanSelection();
  EXPECT_EQ(window.Rows, (std::set<int>{1, 2}));
  // Nothing selected: nothing to repaint.
  window.Rows.clear();
  editor.CleanSelection();
  EXPECT_TRUE(window.Rows.empty());
}

}  // namespace
}  // namespace qv
