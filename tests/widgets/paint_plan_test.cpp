// The paint planner without a display: geometry, the runs of a row (default
// layer, token colours, selection segments), end marks, the bars, the ruler
// and the repaint rules after a change.
#include <gtest/gtest.h>

#include <string>

#include "editor/editor.h"
#include "editor/editor_strings.h"
#include "highlight/cpp_fountain.h"
#include "widgets/paint_plan.h"
#include "widgets/repaint_rules.h"
#include "widgets/ruler_plan.h"
#include "widgets/view_geometry.h"

namespace qv {
namespace {

const std::string kDb = "\x93\xfa";  // one double-byte character (two columns)

TEST(GeometryTest, BarsRulerAndUnderlineShapeTheGrid) {
  TEditorPaintSettings s;
  const TFontCell font{16, 8};
  TViewGeometry g = ComputeGeometry(s, font, 800, 600, 1);
  EXPECT_EQ(g.RowHeight, 16);
  EXPECT_EQ(g.ImagebarWidth, 12);
  EXPECT_EQ(g.LeftEdge, 19 + 12);
  EXPECT_EQ(g.TopEdge, 2);
  EXPECT_EQ(g.RowCount, (600 - 2 - 5) / 16);
  EXPECT_EQ(g.ColCount, (800 - 31 - 4) / 8);

  s.Marks.Underline.Visible = true;
  s.Ruler.Visible = true;
  s.Margin.Character = 1;
  g = ComputeGeometry(s, font, 800, 600, 1);
  EXPECT_EQ(g.RowHeight, 17);
  EXPECT_EQ(g.TopEdge, 2 + 11);
  EXPECT_EQ(g.ColWidth, 9);
}

TEST(GeometryTest, LeftbarWidensWithTheDigitCount) {
  TEditorPaintSettings s;
  s.Leftbar.Visible = true;
  const TFontCell font{16, 8};
  struct Case {
    int lastIndex;
    bool eof;
    int digits;
  } cases[] = {{9997, false, 4}, {9998, false, 5}, {9998, true, 4}, {99999998, false, 8}};
  for (const Case& c : cases) {
    const int largest = LeftbarLargestNumber(c.lastIndex, c.eof, false);
    const TViewGeometry g = ComputeGeometry(s, font, 800, 600, largest);
    EXPECT_EQ(g.LeftbarDigits, c.digits) << c.lastIndex;
    EXPECT_EQ(g.LeftEdge, 19 + 12 + 8 + c.digits * 8 + 4 + 2) << c.lastIndex;
  }
}

class PlanTest : public ::testing::Test {
 protected:
  PlanTest() {
    view.Settings = &settings;
    view.EndCol = 100;
  }
  void SetText(const std::string& text) { ed.Lines().SetText(text); }
  TRowPlan Plan(int row) {
    TPaintPlanner planner(ed.List(), view);
    return planner.PlanRow(row);
  }
  // The colour a cell ends up with: the last run that covers it.
  static const TCellRun* RunAt(const TRowPlan& plan, int col) {
    const TCellRun* found = nullptr;
    for (const TCellRun& r : plan.Runs) {
      const bool text = col >= r.Col && col < r.Col + r.Length;
      const bool fill = r.Opaque && col >= r.FillLeft && col < r.FillRight;
      if (col >= r.ClipLeft && col < r.ClipRight && (text || fill)) found = &r;
    }
    return found;
  }

  TEditor ed;
  TEditorPaintSettings settings;
  TPaintView view;
};

TEST_F(PlanTest, KeywordsAndCommentsTakeTheLexerColours) {
  TQvBccFountain cpp;
  ed.SetFountain(&cpp);
  view.Fountain = &cpp;
  SetText("int x; // c\r\n");
  const TRowPlan plan = Plan(0);
  ASSERT_TRUE(plan.Exists);
  EXPECT_EQ(RunAt(plan, 0)->Fg, cpp.Reserve().Color());
  EXPECT_EQ(RunAt(plan, 4)->Fg, settings.FontColor);
  EXPECT_EQ(RunAt(plan, 8)->Fg, cpp.Comment().Color());
  // Plain text costs one run: the default layer.
  SetText("abc\r\n");
  EXPECT_EQ(Plan(0).Runs.size(), 1u);
}

TEST_F(PlanTest, ItalicModeFillsFirstAndWritesEveryToken) {
  TQvBccFountain cpp;
  ed.SetFountain(&cpp);
  view.Fountain = &cpp;
  settings.FontStyle = fsItalic;
  SetText("int x;\r\n");
  const TRowPlan plan = Plan(0);
  ASSERT_GE(plan.Runs.size(), 2u);
  EXPECT_EQ(plan.Runs[0].Length, 0);  // the background only
  EXPECT_TRUE(plan.Runs[0].Opaque);
  const TCellRun* x = RunAt(plan, 4);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->Fg, settings.FontColor);  // default colours are written too ...
  EXPECT_FALSE(x->Opaque);                // ... without painting over the slant
}

TEST_F(PlanTest, RowsNotYetLexedAreFilledInWhenPainted) {
  TQvBccFountain cpp;
  ed.SetFountain(&cpp);
  view.Fountain = &cpp;
  std::string text = "/*\r\n";
  for (int i = 0; i < 500; ++i) text += "int\r\n";
  SetText(text);
  cpp.Brackets().Items(0).ItemColor().SetColor(0x00AA00);
  ASSERT_EQ(ed.List().BracketIndex(400), kBracketNotComputed);
  const TRowPlan plan = Plan(400);
  EXPECT_NE(ed.List().BracketIndex(400), kBracketNotComputed);
  EXPECT_EQ(RunAt(plan, 0)->Fg, 0x00AA00u);  // still inside the block comment
}

TEST_F(PlanTest, TabsExpandAndDoubleByteCharactersSpanTwoColumns) {
  EXPECT_EQ(ExpandTabs("a\tb", 4, 0), "a   b");
  EXPECT_EQ(ExpandTabs("\t" + kDb + "\t", 4, 0), "    " + kDb + "  ");
  EXPECT_EQ(ExpandTabs("abcdef\t", 8, 7), "abcdef ");  // never past the wrap width
  // With a limit, nothing after the character that reaches it.
  EXPECT_EQ(ExpandTabs("a\tbcdef", 4, 0, 6), "a   bc");
  EXPECT_EQ(ExpandTabs("ab\tcd", 4, 0, 3), "ab  ");
}

TEST_F(PlanTest, SelectionSplitsRowsIntoSegments) {
  SetText("0123456789\r\n0123456789\r\n0123456789\r\n");
  struct Case {
    bool box;
    TSelRect sel;
    int row;
    std::vector<TSegment> segments;
  } cases[] = {
      {false, {0, 0, 2, 5}, 0, {{0, 2, false}, {2, 5, true}, {5, 100, false}}},
      {false, {0, 2, 2, 5}, 0, {{0, 2, false}, {2, 100, true}}},
      {false, {0, 2, 2, 5}, 1, {{0, 100, true}}},
      {false, {0, 2, 2, 5}, 2, {{0, 5, true}, {5, 100, false}}},
      {false, {1, 2, 2, 5}, 0, {{0, 100, false}}},
      {true, {0, 2, 2, 5}, 1, {{0, 2, false}, {2, 5, true}, {5, 100, false}}},
  };
  for (const Case& c : cases) {
    view.HasSelection = true;
    view.Box = c.box;
    view.Sel = c.sel;
    const TRowPlan plan = Plan(c.row);
    ASSERT_EQ(plan.Segments.size(), c.segments.size()) << c.row;
    for (std::size_t i = 0; i < c.segments.size(); ++i) {
      EXPECT_EQ(plan.Segments[i].Left, c.segments[i].Left);
      EXPECT_EQ(plan.Segments[i].Right, c.segments[i].Right);
      EXPECT_EQ(plan.Segments[i].Selected, c.segments[i].Selected);
    }
  }
}

TEST_F(PlanTest, BoxEdgesCuttingDoubleByteCharactersMoveRight) {
  // a, kanji at 1-2, b, kanji at 4-5: a box from 2 to 5 cuts both.
  SetText("a" + kDb + "b" + kDb + "c\r\n");
  view.HasSelection = true;
  view.Box = true;
  view.Sel = {0, 0, 2, 5};
  const TRowPlan plan = Plan(0);
  ASSERT_EQ(plan.Segments.size(), 3u);
  EXPECT_EQ(plan.Segments[1].Left, 3);   // the left kanji is drawn unselected
  EXPECT_EQ(plan.Segments[1].Right, 6);  // the right one selected
}

TEST_F(PlanTest, SelectionColoursDefaultToInvertedAndTokensKeepStyles) {
  SetText("abc\r\n");
  view.HasSelection = true;
  view.Sel = {0, 0, 0, 2};
  EXPECT_EQ(RunAt(Plan(0), 1)->Bk, clNavy);
  settings.Select = {clNone, clNone, 0};
  const TRowPlan plan = Plan(0);
  EXPECT_EQ(RunAt(plan, 1)->Bk, settings.FontColor);
  EXPECT_EQ(RunAt(plan, 1)->Fg, settings.Color);
  EXPECT_EQ(RunAt(plan, 2)->Bk, settings.Color);
}

TEST_F(PlanTest, EndMarksFollowTheRowEnd) {
  settings.Marks.RetMark.Visible = true;
  settings.Marks.EofMark.Visible = true;
  settings.Marks.HideMark.Visible = true;
  struct Case {
    std::string text;
    int row;
    TEndMarkKind kind;
    int col;
  } cases[] = {
      {"", 0, emEof, 0},
      {"ab\r\n", 0, emRet, 2},
      {"ab\r\n", 1, emEof, 0},
      {"ab\r\ncd", 1, emEof, 2},
      {std::string(1200, 'x'), 0, emHide, 1000},
      {std::string(1000, 'x') + "\r\n", 0, emRet, 1000},  // just fits
      {std::string(1001, 'x'), 0, emHide, 1000},
      {std::string(126, '\t'), 0, emHide, 1000},            // 1,008 columns of tabs
      {std::string(3 << 20, 'x') + "\r\n", 0, emHide, 1000},  // a row of megabytes
  };
  view.EndCol = 2000;
  for (const Case& c : cases) {
    SetText(c.text);
    const TRowPlan plan = Plan(c.row);
    EXPECT_EQ(plan.EndMark.Kind, c.kind) << c.text.size() << " row " << c.row;
    EXPECT_EQ(plan.EndMark.Col, c.col) << c.text.size() << " row " << c.row;
  }
  SetText(std::string(1200, 'x'));
  EXPECT_EQ(Plan(0).Text.size(), 1000u);
  // A double-byte character straddling the limit is drawn whole.
  SetText(std::string(999, 'x') + kDb + "yy");
  EXPECT_EQ(Plan(0).Text.size(), 1001u);
  // A mark scrolled out of view is not drawn.
  SetText("ab\r\n");
  view.FirstCol = 3;
  EXPECT_EQ(Plan(0).EndMark.Kind, emNone);
}

TEST_F(PlanTest, LineNumbersShowOnTheFirstRowOfEachLine) {
  settings.Leftbar.ShowNumberMode = nmLine;
  view.LeftbarDigits = 4;
  ed.List().WrapOption().SetWrapByte(20);
  ed.SetWordWrap(true);
  SetText("first\r\n" + std::string(50, 'x') + "\r\nlast\r\n");
  ASSERT_EQ(ed.ListCount(), 5);
  TPaintPlanner planner(ed.List(), view);
  const std::vector<TBarCell> cells = planner.PlanBars(0, 6);
  const char* expected[] = {"   1", "   2", "", "", "   3", "   4", ""};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(cells[i].Number, expected[i]) << i;
  // Starting further down still counts lines, not rows.
  EXPECT_EQ(TPaintPlanner(ed.List(), view).PlanBars(4, 4)[0].Number, "   3");
}

TEST_F(PlanTest, RowNumbersAndRowMarks) {
  settings.Leftbar.ZeroLead = true;
  view.LeftbarDigits = 4;
  SetText("a\r\nb");
  ed.PutRowMark(1, 3);
  ed.PutRowMark(1, 7);
  ed.PutRowMark(1, 12);
  TPaintPlanner planner(ed.List(), view);
  const std::vector<TBarCell> cells = planner.PlanBars(0, 2);
  EXPECT_EQ(cells[0].Number, "0001");
  EXPECT_EQ(cells[1].Number, "0002");
  EXPECT_EQ(cells[2].Number, "");  // after a last row without a line break
  EXPECT_EQ(cells[0].Digit, -1);
  EXPECT_EQ(cells[1].Digit, 3);
  EXPECT_EQ(cells[1].Mark, 2);
}

TEST(RulerTest, TicksNumbersAndTheBlankRightOfColumn1000) {
  TEditorRuler ruler;
  TRulerPlan plan = PlanRuler(ruler, 0, 21, 7);
  ASSERT_EQ(plan.Ticks.size(), 21u);
  EXPECT_EQ(plan.Ticks[0].Top, 0);
  EXPECT_EQ(plan.Ticks[5].Top, 3);
  EXPECT_EQ(plan.Ticks[6].Top, 6);
  ASSERT_EQ(plan.Numbers.size(), 3u);
  EXPECT_EQ(plan.Numbers[2].Value, 20);
  EXPECT_EQ(plan.CaretCol, 7);
  plan = PlanRuler(ruler, 990, 1100, 1050);
  EXPECT_EQ(plan.Ticks.back().Col, 1000);
  EXPECT_EQ(plan.Numbers.back().Value, 1000);
  EXPECT_EQ(plan.CaretCol, -1);
}

TEST(RepaintTest, ChangedRowsRepaintAndTheRestScrolls) {
  struct Case {
    TLastChange change;
    int storeRows;
    TNumberMode mode;
    TRepaintPlan expected;
  } cases[] = {
      // Typing inside a row: that row only.
      {{5, 1, 1, 0, true}, 100, nmRow, {false, 5, 5, 6, 0, false}},
      // The lexer state of two more rows changed.
      {{5, 1, 1, 2, true}, 100, nmRow, {false, 5, 6, 7, 0, false}},
      // A line break: two new rows, the rest moves down by one.
      {{5, 1, 2, 0, true}, 100, nmRow, {false, 5, 6, 7, 1, false}},
      // Joining at the end of the text: the old last rows are cleared too.
      {{8, 2, 1, 0, true}, 9, nmRow, {false, 8, 10, 9, -1, true}},
      // Line numbers can move below any change in line mode.
      {{5, 1, 1, 0, true}, 100, nmLine, {false, 5, 5, 6, 0, true}},
      // More rows than the view shows: everything.
      {{0, 0, 50, 0, true}, 100, nmRow, {true, 0, -1, 0, 0, false}},
  };
  for (const Case& c : cases) {
    const TRepaintPlan p = PlanRepaint(c.change, {30, 0, c.storeRows, c.mode});
    EXPECT_EQ(p.All, c.expected.All);
    if (p.All) continue;
    EXPECT_EQ(p.FirstRow, c.expected.FirstRow);
    EXPECT_EQ(p.LastRow, c.expected.LastRow);
    EXPECT_EQ(p.ScrollFrom, c.expected.ScrollFrom);
    EXPECT_EQ(p.ScrollBy, c.expected.ScrollBy);
    EXPECT_EQ(p.LeftbarBelow, c.expected.LeftbarBelow);
  }
}

// The moved pixels start below the shorter of the old and new row ranges, so
// that both where they come from and where they go lie in the moved area; and
// row-mode numbers are redrawn when the text's end shows before or after the
// change.
TEST(RepaintTest, MovedAreaAndNumbersAtTheTextEnd) {
  struct Case {
    TLastChange change;
    int storeRows;
    int moveFrom;
    int scrollBy;
    bool leftbarBelow;
  } cases[] = {
      {{5, 3, 1, 0, true}, 100, 6, -2, false},  // two rows fewer
      {{5, 1, 3, 0, true}, 100, 6, 2, false},   // two rows more
      {{5, 1, 3, 0, true}, 31, 6, 2, true},     // the old end (row 29) showed
      {{5, 3, 1, 0, true}, 30, 6, -2, true},    // the new end shows (partly)
      {{5, 1, 3, 0, true}, 40, 6, 2, false},    // neither end shows
  };
  for (const Case& c : cases) {
    const TRepaintPlan p = PlanRepaint(c.change, {30, 0, c.storeRows, nmRow});
    EXPECT_EQ(p.MoveFrom, c.moveFrom);
    EXPECT_EQ(p.ScrollBy, c.scrollBy);
    EXPECT_EQ(p.LeftbarBelow, c.leftbarBelow) << c.storeRows;
  }
}

}  // namespace
}  // namespace qv
