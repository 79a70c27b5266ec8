// The overlay planner: guide lines, blank marks, regular-expression colouring
// and search-string marks of a drawn row segment.
#include "editor/qv_overlays.h"

#include <vector>

#include "qv_fixture.h"

namespace qv::test {
namespace {

// Wide enough to take in the whole of most rows drawn here, so Plan() with its default bounds
// plans the entire row.
constexpr int kAll = 1000;

class OverlayTest : public QvEditorTest {
 protected:
  // With tabs of 4, a tab at column 0 fills columns 0 to 3; the mark, display-text and run-text
  // columns below are counted this way.
  OverlayTest() { ed.SetTabSpaceCount(4); }
  // A fresh planner is built on each call, so every plan sees the editor settings as changed so
  // far; left and right bound the drawn segment's columns.
  TQvOverlay Plan(int row, int left = 0, int right = kAll, bool selected = false) {
    TQvOverlayPlanner planner(ed);
    return planner.PlanSegment(row, left, right, selected);
  }
  // Items keep the order they were added in, and that order is the Item index checked in the
  // bad-pattern test.
  void AddItem(const std::string& pattern, bool matchCase = false, TColor color = 0x0000FF) {
    ed.RegExp().Add({TQvColor{clNone, color, 0}, pattern, matchCase});
    ed.SetRegExpUsed(true);
  }
  // Each run as "col:text[clipLeft,clipRight)".
  static std::vector<std::string> Runs(const std::vector<TQvColorRun>& runs) {
    std::vector<std::string> out;
    for (const TQvColorRun& r : runs) {
      // The clip pair shows which columns of the run this segment draws, while Col stays the run's
      // start.
      out.push_back(std::to_string(r.Col) + ":" + r.Text + "[" + std::to_string(r.ClipLeft) + "," +
                    std::to_string(r.ClipRight) + ")");
    }
    return out;
  }
  using Strings = std::vector<std::string>;
};

TEST_F(OverlayTest, GuideLinesFollowVisibleAndPosition) {
  SetText("abc");
  EXPECT_EQ(Plan(0).GuideCols, (std::vector<int>{80}));
  ed.VerticalLine().SetPosition("120,0,80,x,80");
  // Non-numeric and zero entries are dropped, duplicates are kept and the columns come out
  // ascending.
  EXPECT_EQ(Plan(0).GuideCols, (std::vector<int>{80, 80, 120}));
  EXPECT_EQ(Plan(5).GuideCols.size(), 3u);  // past the last row too
  ed.VerticalLine().SetVisible(false);
  EXPECT_TRUE(Plan(0).GuideCols.empty());
  struct Case {
    int column, scroll, x;
  } cases[] = {{80, 0, 40 + 800}, {10, 100, 40}, {10, 101, -1}};
  // The three cases fit x = left + column * width - scroll, giving -1 once that falls left of the
  // left edge: 40 + 10*10 - 101 = 39 becomes -1.
  for (const auto& c : cases) EXPECT_EQ(GuideLineX(c.column, 40, 10, c.scroll), c.x);
}

TEST_F(OverlayTest, BlankMarksAtTheirColumnsWithinTheSegment) {
  // Tabs of 4 put the tab at column 0, 'a' at 4, the blank at 5, 'b' at 6, the two-byte character
  // at 7-8, 'c' at 9 and the last tab at 10.
  SetText("\ta b\x81\x40" "c\t");
  ed.ExMarks().SetTabMark({0x111111, true});
  ed.ExMarks().SetSpaceMark({0x222222, true});
  ed.ExMarks().SetDBSpaceMark({0x333333, true});
  const TQvOverlay all = Plan(0);
  const std::vector<TQvMarkGlyph> want = {
      {0, ">", 0x111111, false},
      {5, "\xA5", 0x222222, false},
      {7, "\x81\xA0", 0x333333, false},
      {10, ">", 0x111111, false},
  };
  EXPECT_EQ(all.Marks, want);
  // The right bound is exclusive, so the tab mark at column 10 drops out and the marks at 5 and 7
  // remain, both flagged selected.
  const TQvOverlay part = Plan(0, 5, 10, true);  // only the segment, selected
  ASSERT_EQ(part.Marks.size(), 2u);
  EXPECT_EQ(part.Marks[0].Col, 5);
  EXPECT_TRUE(part.Marks[1].Selected);
  ed.ExMarks().SetSpaceMark({0x222222, false});
  EXPECT_EQ(Plan(0).Marks.size(), 3u);
  // Each tab becomes its mark followed by spaces up to the next multiple of 4; the last tab fills
  // columns 10 and 11.
  EXPECT_EQ(TQvOverlayPlanner(ed).DisplayText(0), ">   a b\x81\xA0" "c> ");
}

TEST_F(OverlayTest, MarksStopAtTheDrawLimit) {
  // The two blanks sit at columns 999 and 1000, and only the first is marked even though the
  // segment reaches 2000.
  SetText(std::string(999, 'x') + "  ");
  ed.ExMarks().SetSpaceMark({kQvGray, true});
  const TQvOverlay plan = Plan(0, 0, 2000);
  ASSERT_EQ(plan.Marks.size(), 1u);
  EXPECT_EQ(plan.Marks[0].Col, 999);
}

TEST_F(OverlayTest, RegExpItemsColourTheirMatches) {
  SetText("abbbc abc\r\nBB\r\n");
  AddItem("b+");
  AddItem("c", true, 0x00FF00);
  // Runs come item by item in the order the items were added, then by column within each item.
  EXPECT_EQ(Runs(Plan(0).RegExpRuns), (Strings{"1:bbb[1,4)", "7:b[7,8)", "4:c[4,5)", "8:c[8,9)"}));
  // Row 1 is matched only by the first item, whose case is ignored; the second item matches case.
  EXPECT_EQ(Runs(Plan(1).RegExpRuns), (Strings{"0:BB[0,2)"}));  // case ignored
  // Runs that overlap [2,5) are kept, with their clip narrowed to the segment.
  EXPECT_EQ(Runs(Plan(0, 2, 5).RegExpRuns), (Strings{"1:bbb[2,4)", "4:c[4,5)"}));
  EXPECT_TRUE(Plan(0, 0, kAll, true).RegExpRuns.front().Selected);
  ed.SetRegExpUsed(false);
  EXPECT_TRUE(Plan(0).RegExpRuns.empty());
}

TEST_F(OverlayTest, ABadPatternColoursNothingAndLeavesTheOthers) {
  SetText("a(b)c\r\n");
  // Neither "(" nor "[" compiles, so neither yields a match, and the third item keeps its index 2.
  AddItem("(");
  AddItem("[");
  AddItem("b");
  TQvOverlayPlanner planner(ed);
  const auto& matches = planner.ItemMatches(0);
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].Item, 2);
  EXPECT_EQ(Runs(planner.PlanSegment(0, 0, kAll, false).RegExpRuns), (Strings{"2:b[2,3)"}));
}

TEST_F(OverlayTest, MatchesOfAWrappedLineAreSplitOverItsRows) {
  // The x run spans columns 18-21; wrapping at 20 sends its last two columns to the start of row
  // 1.
  SetText(std::string(18, 'a') + "xxxx" + std::string(10, 'a') + "\r\n");
  ed.SetWrapByte2(20);
  ed.SetWrapOption2(qvwoColumnWrap);
  ASSERT_EQ(ed.ListRowAttribute(0), raWrapped);
  AddItem("x+");
  EXPECT_EQ(Runs(Plan(0).RegExpRuns), (Strings{"18:xx[18,20)"}));
  EXPECT_EQ(Runs(Plan(1).RegExpRuns), (Strings{"0:xx[0,2)"}));
}

TEST_F(OverlayTest, LineEndPatternsSeeTheLineBreakExceptOnTheLastLine) {
  // Row 0 ends in CR LF, so the pattern can match, yet the run covers only the visible "b".
  SetText("ab\r\ncd");
  AddItem("b\\r\\n");
  EXPECT_EQ(Runs(Plan(0).RegExpRuns), (Strings{"1:b[1,2)"}));
  ed.RegExp().SetItem(0, {TQvColor{}, "d\\r\\n", false});
  EXPECT_TRUE(Plan(1).RegExpRuns.empty());
}

TEST_F(OverlayTest, SearchMarksHonourCaseAndWholeWord) {
  struct Case {
    std::string text;
    std::string find;
    unsigned options;
    Strings runs;
  } cases[] = {
      {"x ABC abc", "abc", 0, {"2:ABC[2,5)", "6:abc[6,9)"}},
      {"x ABC abc", "abc", qvfoMatchCase, {"6:abc[6,9)"}},
      {"x abc xabc", "abc", qvfoWholeWord, {"2:abc[2,5)"}},
      {"aaaa", "aa", 0, {"0:aa[0,2)", "2:aa[2,4)"}},   // occurrences do not overlap
      {"\x83\x41\x83\x41", "A\x83", 0, {}},            // never from a trail byte
      {"a1b22", "[0-9]+", qvfoRegexp, {"1:1[1,2)", "3:22[3,5)"}},
      {"a(b", "(", qvfoRegexp, {}},                    // a bad pattern marks nothing
  };
  // Search marks are only drawn while they are set visible.
  ed.ExMarks().SetFindVisible(true);
  for (const auto& c : cases) {
    SetText(c.text);
    ed.FindString = c.find;
    ed.FindOptions = c.options;
    EXPECT_EQ(Runs(Plan(0).FindRuns), c.runs) << c.text << " / " << c.find;
  }
}

TEST_F(OverlayTest, SearchMarksOnlyWhenShownAndNotOnSelectedSegments) {
  SetText("abc abc");
  ed.FindString = "abc";
  EXPECT_TRUE(Plan(0).FindRuns.empty());
  ed.ExMarks().SetFindVisible(true);
  EXPECT_EQ(Plan(0).FindRuns.size(), 2u);
  EXPECT_TRUE(Plan(0, 0, kAll, true).FindRuns.empty());
  ed.FindString.clear();
  EXPECT_TRUE(Plan(0).FindRuns.empty());
}

TEST_F(OverlayTest, TheOccurrenceEndingAtTheCaretOfAHitIsMarkedAsTheHit) {
  ed.SetHitStyle(hsDraw);
  SetText("abc abc");
  ed.FindString = "abc";
  ed.ExMarks().SetFindVisible(true);
  ed.SetRowCol(0, 4);
  ed.SetHitSelLength(3);
  ASSERT_EQ(ed.SelectionState(), sstHit);
  // The hit is the occurrence at columns 4-6; the segment [0,4) sees only the first occurrence,
  // which is not the hit.
  const TQvOverlay plan = Plan(0, 0, 4);
  ASSERT_EQ(plan.FindRuns.size(), 1u);
  EXPECT_FALSE(plan.FindRuns[0].Hit);
  EXPECT_TRUE(Plan(0, 7, kAll).FindRuns.empty());
  const TQvOverlay whole = Plan(0);
  ASSERT_EQ(whole.FindRuns.size(), 2u);
  EXPECT_TRUE(whole.FindRuns[1].Hit);
}

TEST_F(OverlayTest, RunTextShowsTabAndBlankMarks) {
  SetText("a\tb c");
  ed.ExMarks().SetTabMark({kQvGray, true});
  ed.ExMarks().SetSpaceMark({kQvGray, true});
  AddItem("\\t.*");
  // The tab at column 1 spans columns 1-3 and is shown as its mark plus spaces; 'b' is at 4, the
  // marked blank at 5 and 'c' at 6.
  EXPECT_EQ(Runs(Plan(0).RegExpRuns), (Strings{"1:>  b\xA5" "c[1,7)"}));
}

}  // namespace
}  // namespace qv::test
