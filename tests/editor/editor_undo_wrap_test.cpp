// Undo and redo on the control (round trips of every editing operation,
// undo all, what empties the lists) and the application's wrap modes with
// the caret and selection kept across a re-wrap.
#include <random>

#include "control_fixture.h"

namespace qv::test {
namespace {

std::vector<TRowMarks> AllMarks(const TEditor& ed) {
  std::vector<TRowMarks> marks;
  for (int r = 0; r < ed.ListCount(); ++r) marks.push_back(ed.RowMarks(r));
  return marks;
}

struct Snapshot {
  std::string text;
  std::vector<TRowMarks> marks;
  std::pair<int, int> caret;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// Random editing operations of the control from random carets and
// selections, with marks on many rows: undone one by one, every step brings
// back the text, the marks and the caret from before it; redone one by one,
// every step brings back the text and marks from after it. Unwrapped and
// wrapped at 20 columns.
class ControlUndoProperty : public EditorTest, public ::testing::WithParamInterface<bool> {
 protected:
  Snapshot Take() const { return {Text(), AllMarks(ed), Pos()}; }
  // The row-store invariants: every line cut as cutting the whole text afresh
  // would cut it, raEof only on a last row without line break, the caret
  // within the rows.
  ::testing::AssertionResult Consistent() const {
    const std::string all = Text();
    std::vector<TSplitRow> want = ed.List().SplitIntoRows(all);
    if (!want.empty() && all.back() != '\n') want.back().Attribute = raEof;
    if (static_cast<int>(want.size()) != ed.ListCount())
      return ::testing::AssertionFailure() << "row count " << ed.ListCount();
    for (int r = 0; r < ed.ListCount(); ++r) {
      if (ed.ListString(r) != want[r].Text || ed.ListRowAttribute(r) != want[r].Attribute)
        return ::testing::AssertionFailure() << "row " << r;
    }
    const int n = ed.ListCount();
    const int maxRow = n > 0 && ed.ListRowAttribute(n - 1) == raEof ? n - 1 : n;
    if (ed.Row() < 0 || ed.Row() > maxRow) return ::testing::AssertionFailure() << "caret row " << ed.Row() << " after operation kind " << lastOp;
    return ::testing::AssertionSuccess();
  }
  int Rnd(int n) { return static_cast<int>(rng() % static_cast<unsigned>(std::max(n, 1))); }
  std::string Piece() {
    static const char* const pieces[] = {"a", "word ", "\x88\x9f", "\r\n", "\t", "  x", "\x82\xa0\x82\xa0"};
    return pieces[Rnd(7)];
  }
  void RandomCaret() {
    ed.CleanSelection();
    const int row = Rnd(ed.ListCount() + 1);
    ed.SetRowCol(row, Rnd(24));
    if (Rnd(3) == 0) {
      ed.StartSelection();
      ed.SetRowCol(Rnd(ed.ListCount() + 1), Rnd(24));
      ed.ExtendSelection();
    }
  }
  // One editing operation (it may change nothing, e.g. Backspace at 0, 0).
  void Edit() {
    const int line = Rnd(ed.Lines().Count());
    lastOp = Rnd(12);
    switch (lastOp) {
      case 0: Type(Piece()); break;
      case 1: Type("\r"); break;
      case 2: Type("\b"); break;
      case 3: Press(vkDelete); break;
      case 4: ed.InsertText(Piece() + Piece() + Piece()); break;
      case 5: ed.TabKey(Rnd(2) ? ssShift : 0); break;
      case 6: ed.Lines().Put(line, Piece() + Piece()); break;
      case 7: ed.Lines().Insert(line, Piece()); break;
      case 8: ed.Lines().Delete(line); break;
      case 9: ed.Lines().Add(Piece()); break;
      case 10: ed.CutToClipboard(); ed.PasteFromClipboard(); break;
      default: ed.DeleteSelection(); break;
    }
  }
  int lastOp = -1;
  std::mt19937 rng{GetParam() ? 61u : 7u};
};

TEST_P(ControlUndoProperty, UndoEverythingAndRedoEverything) {
  ed.SetUndoListMax(100000);
  ed.WrapOption().SetWrapByte(20);
  ed.SetWordWrap(GetParam());
  std::string initial;
  for (int i = 0; i < 120; ++i) initial += Piece();
  SetText(initial);
  for (int i = 0; i < 30; ++i) ed.PutRowMark(Rnd(ed.ListCount()), Rnd(kRowMarkCount));
  // Per operation: the state before and after it and the undo steps it made
  // (one per keystroke: a typed word makes one per character).
  std::vector<Snapshot> before, after;
  std::vector<std::size_t> stepsOf;
  for (int op = 0; op < 400; ++op) {
    RandomCaret();
    const Snapshot s = Take();
    const std::size_t steps = ed.List().UndoObj().UndoList().size();
    Edit();
    ASSERT_TRUE(Consistent()) << "operation " << op;
    const std::size_t made = ed.List().UndoObj().UndoList().size() - steps;
    if (made == 0) {
      ASSERT_EQ(Text(), s.text) << "a change without an undo step";
      continue;
    }
    before.push_back(s);
    after.push_back(Take());
    stepsOf.push_back(made);
  }
  ASSERT_GT(before.size(), 250u);
  for (std::size_t k = before.size(); k-- > 0;) {
    for (std::size_t i = 0; i < stepsOf[k]; ++i) ed.Undo();
    ASSERT_EQ(Take(), before[k]) << "undo of operation " << k;
    ASSERT_TRUE(Consistent()) << "undo of operation " << k;
  }
  EXPECT_FALSE(ed.CanUndo());
  for (std::size_t k = 0; k < after.size(); ++k) {
    for (std::size_t i = 0; i < stepsOf[k]; ++i) ed.Redo();
    ASSERT_EQ(Text(), after[k].text) << "redo of operation " << k;
    ASSERT_EQ(AllMarks(ed), after[k].marks) << "redo of operation " << k;
  }
  EXPECT_FALSE(ed.CanRedo());
}

INSTANTIATE_TEST_SUITE_P(Control, ControlUndoProperty, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Wrapped" : "Unwrapped"; });

class UndoTest : public EditorTest {};

TEST_F(UndoTest, UndoAllIsOneChangeAndLeavesNothingToUndo) {
  SetText("first\r\nsecond\r\n");
  ed.SetModified(false);
  Caret(0, 5);
  Type("abc\r");
  ed.Lines().Delete(2);
  int changes = 0;
  ed.OnChange = [&](TEditor&) { ++changes; };
  ed.UndoAll();
  EXPECT_EQ(Text(), "first\r\nsecond\r\n");
  EXPECT_EQ(Pos(), std::make_pair(0, 5));
  EXPECT_FALSE(ed.CanUndo());
  EXPECT_TRUE(ed.CanRedo());
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(ed.Modified());  // back at the text last marked unmodified
  EXPECT_EQ(window.Cursor, TCursorRole::Default);
  ed.UndoAll();  // nothing left: no change
  EXPECT_EQ(changes, 1);
}

TEST_F(UndoTest, WhatEmptiesTheUndoLists) {
  struct Case {
    const char* name;
    std::function<void(TEditor&)> action;
    bool empties;
  } cases[] = {
      {"setting the text", [](TEditor& e) { e.Lines().SetText("x\r\n"); }, true},
      {"clearing the lines", [](TEditor& e) { e.Lines().Clear(); }, true},
      {"ClearUndo", [](TEditor& e) { e.ClearUndo(); }, true},
      {"word wrap on", [](TEditor& e) { e.SetWordWrap(true); }, true},
      {"wrap mode column", [](TEditor& e) { e.SetWrapOption2(qvwoColumnWrap); }, true},
      {"wrap mode window", [](TEditor& e) { e.SetWrapOption2(qvwoWindowWrap); }, true},
      {"wrap width while unwrapped", [](TEditor& e) { e.WrapOption().SetWrapByte(30); }, false},
      {"a bookmark", [](TEditor& e) { e.PutRowMark(0, 10); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ed.SetWrapOption2(qvwoNoWrap);
    SetText("abc\r\n");
    Caret(0, 1);
    Type("x\b");
    ed.Undo();
    ASSERT_TRUE(ed.CanUndo() && ed.CanRedo());
    c.action(ed);
    EXPECT_EQ(!ed.CanUndo() && !ed.CanRedo(), c.empties) << c.name;
  }
}

TEST_F(UndoTest, ChangingTheWrapWidthWhileWrappedEmptiesTheLists) {
  ed.SetWordWrap(true);
  SetText(std::string(50, 'a') + "\r\n");
  Type("x");
  ed.WrapOption().SetWrapByte(30);
  EXPECT_FALSE(ed.CanUndo());
}

// --- Wrap modes ----------------------------------------------------------------

class SizedWindow : public TFakeWindow {
 public:
  int ClientWidth() const override { return width; }
  int VerticalScrollBarWidth() const override { return scrollBar; }
  bool WrapMarkVisible() const override { return wrapMark; }
  int width = 640, scrollBar = 0;
  bool wrapMark = false;
};

class WrapModeTest : public ::testing::Test {
 protected:
  WrapModeTest() : ed(&window) {}
  std::string Text() const { return ed.Lines().Text(); }
  SizedWindow window;
  TEditor ed;
};

TEST_F(WrapModeTest, EachModeSetsWordWrapAndTheWidth) {
  // Text area 640 - 40 (left edge) - 5 (half a column) = 595 pixels of
  // 10-pixel columns.
  struct Case {
    TQvWrapOption2 mode;
    int wrapByte2, width, scrollBar;
    bool wrapMark;
    bool wantWrap;
    int wantByte;
  } cases[] = {
      {qvwoColumnWrap, 72, 640, 0, false, true, 72},
      {qvwoColumnWrap, 5, 640, 0, false, true, 20},  // clamped
      {qvwoWindowWrap, 72, 640, 0, false, true, 59},
      {qvwoWindowWrap, 72, 640, 15, false, true, 58},
      {qvwoWindowWrap, 72, 640, 15, true, true, 56},
      {qvwoWindowWrap, 72, 160, 0, false, true, 20},     // narrow window: at least 20
      {qvwoWindowWrap, 72, 4000, 0, false, true, 250},   // wide window: at most 250
      {qvwoNoWrap, 72, 640, 0, false, false, 72},
  };
  for (const Case& c : cases) {
    window.width = c.width;
    window.scrollBar = c.scrollBar;
    window.wrapMark = c.wrapMark;
    ed.SetWrapOption2(qvwoNoWrap);
    ed.SetWrapByte2(c.wrapByte2);
    ed.SetWrapOption2(c.mode);
    EXPECT_EQ(ed.WordWrap(), c.wantWrap) << c.mode << " " << c.width;
    EXPECT_EQ(ed.WrapOption().WrapByte(), c.wantByte) << c.mode << " " << c.width;
  }
}

TEST_F(WrapModeTest, WrapByte2TakesEffectAtOnceExceptInWindowMode) {
  ed.Lines().SetText(std::string(100, 'a') + "\r\n");
  ed.SetWrapOption2(qvwoColumnWrap);
  ed.SetWrapByte2(40);
  EXPECT_EQ(ed.ListCount(), 3);  // 40 + 40 + 20
  ed.SetWrapOption2(qvwoWindowWrap);
  ed.SetWrapByte2(30);
  EXPECT_EQ(ed.WrapOption().WrapByte(), 59);
  ed.SetWrapOption2(qvwoColumnWrap);
  EXPECT_EQ(ed.WrapOption().WrapByte(), 30);
}

// Every mode switch and a window resize keep the caret on the same
// character and a selection on the same text, in both directions.
TEST_F(WrapModeTest, CaretAndSelectionStayOnTheirTextAcrossRewraps) {
  std::string line;
  for (int i = 0; i < 40; ++i) line += i % 7 == 6 ? std::string("\t") : kDb + "ab";
  ed.Lines().SetText("head\r\n" + line + "\r\n" + line + "\r\ntail");
  ed.SetWrapByte2(24);
  ed.SetWrapOption2(qvwoColumnWrap);
  const std::function<void()> steps[] = {
      [&] { ed.SetWrapOption2(qvwoNoWrap); },
      [&] { ed.SetWrapOption2(qvwoWindowWrap); },
      [&] { window.width = 400; ed.ClientResized(); },
      [&] { ed.SetWrapOption2(qvwoColumnWrap); },
      [&] { ed.SetWrapByte2(33); },
      [&] { window.width = 900; ed.SetWrapOption2(qvwoWindowWrap); },
  };
  const int offsets[][2] = {{60, 0}, {100, 1}, {150, 70}, {200, -45}};
  for (const auto& o : offsets) {
    for (const auto& step : steps) {
      ed.SetSelStart(o[0]);
      if (o[1] > 0) ed.SetSelLength(o[1]);
      if (o[1] < 0) {  // selected backwards: the caret at the start
        ed.StartSelection();
        const TCaretPos p = ed.PosOfOffset(o[0] + o[1]);
        ed.SetRowCol(p.Row, p.Col);
        ed.ExtendSelection();
      }
      const int caret = ed.OffsetOf(ed.Row(), ed.CaretByte());
      const std::string selected = ed.SelText();
      step();
      EXPECT_EQ(ed.OffsetOf(ed.Row(), ed.CaretByte()), caret) << o[0];
      EXPECT_EQ(ed.SelText(), selected) << o[0];
    }
  }
}

TEST_F(WrapModeTest, ResizingRewrapsOnlyInWindowMode) {
  ed.Lines().SetText(std::string(100, 'a') + "\r\n");
  ed.SetWrapOption2(qvwoColumnWrap);
  ed.SetWrapByte2(50);
  window.width = 300;
  ed.ClientResized();
  EXPECT_EQ(ed.WrapOption().WrapByte(), 50);
  ed.SetWrapOption2(qvwoWindowWrap);
  EXPECT_EQ(ed.WrapOption().WrapByte(), 25);
  window.width = 545;  // 545 - 45 = 500 pixels: 50 columns
  ed.ClientResized();
  EXPECT_EQ(ed.WrapOption().WrapByte(), 50);
  EXPECT_EQ(ed.ListCount(), 3);
}

}  // namespace
}  // namespace qv::test
