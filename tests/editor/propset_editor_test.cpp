// Property sets: the values of a new set, copies between sets and controls
// in both directions, and the order in which the wrap settings reach a
// control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_fixture.h"
#include "editor/propset_qv.h"

namespace qv::test {
namespace {

// A TQvEditor with the parts a widget keeps beside it.
struct QvControl {
  // Declared first, so the window is built before the editor that takes its address and destroyed
  // after it.
  TFakeWindow window;
  TQvEditor editor{&window};
  TEditorPaintSettings paint;
  TEditorFountain view;
  TEditorFont font;
  TScrollStyle scrollBars = ssBoth;
  // ref is built from the members above it, so it must be declared last. AssignTo writes through
  // it, even into scrollBars, as AssignToControlCopiesTheApplicationItems checks.
  TEditorControl ref{editor, paint, view, font, scrollBars};
};

// A set with a non-default RGB value in every item.
void FillDistinct(TQvEditorProp& s) {
  s.Color = 0x102030;
  s.Caret.AutoIndent = false;
  s.Caret.SoftTab = true;
  s.Caret.SetTabSpaceCount(4);
  s.Font = {"Mono", 13, 0x405060, fsBold};
  s.HitStyle = hsCaret;
  s.Imagebar.Visible = false;
  s.Leftbar = {0x111111, 0x222222, 6, false, 3, 5, true, nmLine, true, true, true};
  s.Margin = {2, 7, 1, 3};
  s.Marks.RetMark = {0x333333, true};
  s.Marks.EofMark = {0x444444, true};
  // Stored in lower case. AssignToControlCopiesTheApplicationItems still finds 'BEGIN' in the
  // control's list, so that lookup ignores case.
  s.ReserveWordList().Assign({"begin", "end"});
  s.Ruler = {0x555555, 0x666666, false, 8, 0x777777, true};
  s.ScrollBars = ssVertical;
  s.Speed.PageVerticalRange = 5;
  s.View().SetCommenter("//");
  s.View().SetQuotation("\"");
  s.View().SetMail(true);
  s.View().Colors().Comment().SetColor(0x008000);
  s.View().EditorBrackets().Add("/*", "*/");
  s.WrapOption().SetWordBreak(true);
  s.WrapOption().SetWrapByte(60);
  s.ExMarks.SetTabMark({0x0000FF, true});
  s.VerticalLine.SetPosition("40,100");
  s.DblClkLine = true;
  s.MailLink = true;
  s.UrlLink = true;
  // With column wrap as the mode, WrapByte2 rather than WrapOption's WrapByte sets the width once
  // the set is copied into a TQvEditor, as WrapModeDecidesTheWrapping shows.
  s.WrapByte2 = 60;
  s.WrapOption2 = qvwoColumnWrap;
  s.WordWrap = true;
  s.LineIndent = false;
  s.LineUnindent = true;
  s.SmartIndent = true;
  s.DateTimeFormat = "yy-mm-dd hh:nn";
  s.DateFormat = "yy-mm-dd";
  s.TimeFormat = "hh:nn";
  // Title, TagStr, RegExpUsed, RegExp and the extension list are application items. A TQvEditor
  // takes the first four from AssignTo, and Assign from a control leaves all five of the set's own
  // values in place.
  s.Title = "T";
  s.TagStr = "^#(.+),$1";
  s.RegExpUsed = true;
  s.RegExp.Add({{clNone, 0x0000FF, fsBold}, "TODO", true});
  s.FileExtList().Assign({"txt", "md"});
}

// Compares every item the two sets share with a control.
void ExpectSameControlItems(const TQvEditorProp& a, const TQvEditorProp& b) {
  // Compares only items a control carries, and only some fields of each composite item. Title,
  // TagStr, the patterns and the extension list are left out because Assign from a control keeps
  // the set's own values for them.
  EXPECT_EQ(a.Color, b.Color);
  EXPECT_EQ(a.Caret.AutoIndent, b.Caret.AutoIndent);
  EXPECT_EQ(a.Caret.SoftTab, b.Caret.SoftTab);
  EXPECT_EQ(a.Caret.TabSpaceCount(), b.Caret.TabSpaceCount());
  EXPECT_EQ(a.Font, b.Font);
  EXPECT_EQ(a.HitStyle, b.HitStyle);
  EXPECT_EQ(a.Imagebar.Visible, b.Imagebar.Visible);
  EXPECT_EQ(a.Leftbar.Column, b.Leftbar.Column);
  EXPECT_EQ(a.Leftbar.BkColor, b.Leftbar.BkColor);
  EXPECT_EQ(a.Leftbar.ShowNumberMode, b.Leftbar.ShowNumberMode);
  EXPECT_EQ(a.Margin.Left, b.Margin.Left);
  EXPECT_EQ(a.Margin.Top, b.Margin.Top);
  EXPECT_EQ(a.Marks.RetMark.Color, b.Marks.RetMark.Color);
  EXPECT_EQ(a.Marks.EofMark.Visible, b.Marks.EofMark.Visible);
  EXPECT_EQ(a.ReserveWordList().Words(), b.ReserveWordList().Words());
  EXPECT_EQ(a.Ruler.MarkColor, b.Ruler.MarkColor);
  EXPECT_EQ(a.Ruler.GaugeRange, b.Ruler.GaugeRange);
  EXPECT_EQ(a.ScrollBars, b.ScrollBars);
  EXPECT_EQ(a.Speed.PageVerticalRange, b.Speed.PageVerticalRange);
  EXPECT_EQ(a.View().Commenter(), b.View().Commenter());
  EXPECT_EQ(a.View().Quotation(), b.View().Quotation());
  EXPECT_EQ(a.View().Mail(), b.View().Mail());
  EXPECT_EQ(a.View().Brackets().Count(), b.View().Brackets().Count());
  EXPECT_EQ(a.WrapOption().WordBreak(), b.WrapOption().WordBreak());
  EXPECT_EQ(a.ExMarks.TabMark(), b.ExMarks.TabMark());
  EXPECT_EQ(a.VerticalLine.Position(), b.VerticalLine.Position());
  EXPECT_EQ(a.DblClkLine, b.DblClkLine);
  EXPECT_EQ(a.MailLink, b.MailLink);
  EXPECT_EQ(a.UrlLink, b.UrlLink);
  EXPECT_EQ(a.WrapByte2, b.WrapByte2);
  EXPECT_EQ(a.WrapOption2, b.WrapOption2);
  EXPECT_EQ(a.WordWrap, b.WordWrap);
  EXPECT_EQ(a.LineIndent, b.LineIndent);
  EXPECT_EQ(a.LineUnindent, b.LineUnindent);
  EXPECT_EQ(a.SmartIndent, b.SmartIndent);
  EXPECT_EQ(a.DateTimeFormat, b.DateTimeFormat);
  EXPECT_EQ(a.DateFormat, b.DateFormat);
  EXPECT_EQ(a.TimeFormat, b.TimeFormat);
}

// A new set starts with system colours (clWindow, clWindowText) rather than RGB values, no
// wrapping and empty lists. SystemColoursBecomeRgbInAControl builds on these starting colours.
TEST(PropSet, NewSetDefaults) {
  TQvEditorProp s;
  EXPECT_EQ(s.Color, clWindow);
  EXPECT_EQ(s.Font.Name, "FixedSys");
  EXPECT_EQ(s.Font.Color, clWindowText);
  EXPECT_EQ(s.HitStyle, hsSelect);
  EXPECT_EQ(s.ScrollBars, ssNone);
  EXPECT_FALSE(s.WordWrap);
  EXPECT_EQ(s.ReserveWordList().Count(), 0);
  EXPECT_EQ(s.FileExtList().Count(), 0);
  EXPECT_FALSE(s.DblClkLine);
  EXPECT_FALSE(s.MailLink);
  EXPECT_FALSE(s.UrlLink);
  EXPECT_EQ(s.WrapByte2, 0);
  EXPECT_EQ(s.WrapOption2, qvwoNoWrap);
  EXPECT_TRUE(s.LineIndent);
  EXPECT_FALSE(s.LineUnindent);
  EXPECT_FALSE(s.SmartIndent);
  EXPECT_EQ(s.DateTimeFormat, "yyyy/mm/dd hh:nn:ss");
  EXPECT_EQ(s.DateFormat, "yyyy/mm/dd");
  EXPECT_EQ(s.TimeFormat, "hh:nn:ss");
  EXPECT_TRUE(s.Title.empty());
  EXPECT_TRUE(s.TagStr.empty());
  EXPECT_FALSE(s.RegExpUsed);
  EXPECT_EQ(s.RegExp.Count(), 0);
  // The settings objects start with their own classes' defaults.
  EXPECT_EQ(s.Caret.TabSpaceCount(), TEditorCaret().TabSpaceCount());
  EXPECT_EQ(s.WrapOption().WrapByte(), TEditorWrapOption().WrapByte());
  EXPECT_EQ(s.VerticalLine.Position(), TVerticalLine().Position());
}

// 'txt' and 'TXT' leave a single entry spelled 'txt', and the list is sorted case-blind: dat, Log,
// txt. HasExtension ignores case and a leading dot. '' and '.' fail, and so do a prefix ('tx') and
// a longer word ('text').
TEST(PropSet, FileExtListIsSortedUniqueAndCaseBlind) {
  TQvEditorProp s;
  s.SetFileExtList({"txt", "Log", "TXT", "dat"});
  EXPECT_EQ(s.FileExtList().Words(), (std::vector<std::string>{"dat", "Log", "txt"}));
  for (const char* ext : {"txt", "TXT", ".txt", "log", "DAT"}) EXPECT_TRUE(s.HasExtension(ext)) << ext;
  for (const char* ext : {"", ".", "tx", "text"}) EXPECT_FALSE(s.HasExtension(ext)) << ext;
}

// Assign from another set returns true and takes the application items too, unlike Assign from a
// control.
TEST(PropSet, SetToSetCopiesEverything) {
  TQvEditorProp a, b;
  FillDistinct(a);
  ASSERT_TRUE(b.Assign(a));
  ExpectSameControlItems(a, b);
  EXPECT_EQ(b.Title, "T");
  EXPECT_EQ(b.TagStr, "^#(.+),$1");
  EXPECT_TRUE(b.RegExpUsed);
  EXPECT_EQ(b.RegExp.List(), a.RegExp.List());
  EXPECT_EQ(b.FileExtList().Words(), a.FileExtList().Words());
  // The copy keeps its own objects: changing the source later leaves it alone.
  a.View().SetCommenter("#");
  a.ReserveWordList().Add("while");
  EXPECT_EQ(b.View().Commenter(), "//");
  EXPECT_EQ(b.ReserveWordList().Count(), 2);
}

// Copying out through AssignTo and back through Assign must keep every item the two sets share
// with a control.
TEST(PropSet, RoundTripThroughAControlKeepsEveryItem) {
  TQvEditorProp source, back;
  FillDistinct(source);
  QvControl c;
  c.editor.Lines().SetText("line\r\n");
  ASSERT_TRUE(source.AssignTo(c.ref));
  ASSERT_TRUE(back.Assign(c.ref));
  ExpectSameControlItems(source, back);
}

// The control holds other values ('other', 'x', patterns off), yet Assign from it leaves the set's
// Title, TagStr, RegExpUsed and patterns unchanged.
TEST(PropSet, AssignFromControlKeepsTitleTagStrAndPatterns) {
  TQvEditorProp s;
  FillDistinct(s);
  QvControl c;
  c.editor.Title = "other";
  c.editor.TagStr = "x";
  c.editor.SetRegExpUsed(false);
  ASSERT_TRUE(s.Assign(c.ref));
  EXPECT_EQ(s.Title, "T");
  EXPECT_EQ(s.TagStr, "^#(.+),$1");
  EXPECT_TRUE(s.RegExpUsed);
  EXPECT_EQ(s.RegExp.Count(), 1);
  EXPECT_EQ(s.FileExtList().Count(), 2);  // not a control's property either
}

// AssignTo writes into every part of the reference: application items and the tab width into the
// TQvEditor, the commenter and reserve words into the view, and the scroll style into the variable
// scrollBars.
TEST(PropSet, AssignToControlCopiesTheApplicationItems) {
  TQvEditorProp s;
  FillDistinct(s);
  QvControl c;
  ASSERT_TRUE(s.AssignTo(c.ref));
  EXPECT_EQ(c.editor.Title, "T");
  EXPECT_EQ(c.editor.TagStr, "^#(.+),$1");
  EXPECT_TRUE(c.editor.RegExpUsed());
  EXPECT_EQ(c.editor.RegExp().List(), s.RegExp.List());
  EXPECT_EQ(c.view.Commenter(), "//");
  EXPECT_TRUE(c.view.ReserveWordList().Contains("BEGIN"));
  EXPECT_EQ(c.scrollBars, ssVertical);
  EXPECT_EQ(c.editor.TabSpaceCount(), 4);
}

// clWindow and clWindowText come out as 0xFFFFFF and 0x000000 in the paint settings. The other
// system colours equal what ResolveSystemColor gives, and that function passes clNone and plain
// RGB values through unchanged.
TEST(PropSet, SystemColoursBecomeRgbInAControl) {
  TQvEditorProp s;  // Color clWindow, font colour clWindowText
  s.Marks.RetMark.Color = clBtnFace;
  s.ExMarks.SetTabMark({clBtnShadow, true});
  s.View().Colors().Select().SetBkColor(clHighlight);
  QvControl c;
  ASSERT_TRUE(s.AssignTo(c.ref));
  EXPECT_EQ(c.paint.Color, 0xFFFFFFu);
  EXPECT_EQ(c.paint.FontColor, 0x000000u);
  EXPECT_EQ(c.paint.Marks.RetMark.Color, ResolveSystemColor(clBtnFace));
  EXPECT_EQ(c.editor.ExMarks().TabMark().Color, ResolveSystemColor(clBtnShadow));
  EXPECT_EQ(c.paint.Select.BkColor, ResolveSystemColor(clHighlight));
  EXPECT_EQ(ResolveSystemColor(clNone), clNone);
  EXPECT_EQ(ResolveSystemColor(0x123456), 0x123456u);
}

// The wrap mode of the set decides the wrapping last, whatever its
// WordWrap and WrapOption.WrapByte said.
TEST(PropSet, WrapModeDecidesTheWrapping) {
  const std::string longLine(100, 'a');
  struct Case {
    TQvWrapOption2 mode;
    bool setWordWrap;
    bool wrapsBefore;
    bool wrapsAfter;
    int rows;
  } cases[] = {
      {qvwoNoWrap, true, true, false, 1},
      {qvwoNoWrap, false, false, false, 1},
      {qvwoColumnWrap, false, false, true, 2},
      {qvwoColumnWrap, true, true, true, 2},
  };
  for (const Case& k : cases) {
    QvControl c;
    c.editor.Lines().SetText(longLine);
    c.editor.SetWrapByte2(30);
    c.editor.SetWrapOption2(k.wrapsBefore ? qvwoColumnWrap : qvwoNoWrap);
    TQvEditorProp s;
    s.WordWrap = k.setWordWrap;
    s.WrapOption().SetWrapByte(40);
    s.WrapOption2 = k.mode;
    s.WrapByte2 = 72;
    ASSERT_TRUE(s.AssignTo(c.ref));
    EXPECT_EQ(c.editor.WordWrap(), k.wrapsAfter) << k.mode << k.setWordWrap;
    EXPECT_EQ(c.editor.ListCount(), k.rows) << k.mode << k.setWordWrap;
    if (k.wrapsAfter) {
      EXPECT_EQ(c.editor.WrapOption().WrapByte(), 72);
    }
    EXPECT_EQ(c.editor.Lines().Text(), longLine);
  }
}

// A plain TEditor takes the TEditor items only: its wrapping follows the
// set's WordWrap and WrapOption, and the application items of the set stay.
TEST(PropSet, PlainEditorTakesOnlyTheEditorItems) {
  TFakeWindow window;
  TEditor editor(&window);
  TEditorPaintSettings paint;
  TEditorFountain view;
  TEditorFont font;
  TScrollStyle bars = ssNone;
  TEditorControl ref{editor, paint, view, font, bars};
  editor.Lines().SetText(std::string(100, 'a'));
  TQvEditorProp s;
  FillDistinct(s);
  s.WrapOption2 = qvwoNoWrap;  // not a TEditor setting
  s.WrapOption().SetWrapByte(30);
  ASSERT_TRUE(s.AssignTo(ref));
  EXPECT_TRUE(editor.WordWrap());
  // WordWrap is true from FillDistinct and WrapOption2 is ignored, so 100 bytes at 30 per row give
  // 30+30+30+10, four rows.
  EXPECT_EQ(editor.ListCount(), 4);
  s.WordWrap = false;
  ASSERT_TRUE(s.AssignTo(ref));
  EXPECT_EQ(editor.ListCount(), 1);
  // Assign from a plain TEditor leaves the set's TQvEditor-only items, such as DblClkLine,
  // WrapOption2 and DateFormat, as they were.
  ASSERT_TRUE(s.Assign(ref));
  EXPECT_TRUE(s.DblClkLine);
  EXPECT_EQ(s.WrapOption2, qvwoNoWrap);
  EXPECT_EQ(s.DateFormat, "yy-mm-dd");
}

// A window that counts full refreshes; the control refreshes fully after
// every re-wrap of its text.
struct CountingWindow : TFakeWindow {
  int refreshes = 0;
  // Counts only full refreshes; every other call on the window goes to TFakeWindow.
  void InvalidateAll() override { ++refreshes; }
};

// Full refreshes of a plain TEditor that wraps (or not) at 80 columns when
// a set with the given WordWrap and a 30-column option is copied into it.
int RefreshesOfCopy(bool controlWraps, bool setWraps) {
  CountingWindow window;
  TEditor editor(&window);
  TEditorPaintSettings paint;
  TEditorFountain view;
  TEditorFont font;
  TScrollStyle bars = ssNone;
  TEditorControl ref{editor, paint, view, font, bars};
  editor.Lines().SetText(std::string(100, 'a'));
  editor.SetWordWrap(controlWraps);
  TQvEditorProp s;
  s.WordWrap = setWraps;
  s.WrapOption().SetWrapByte(30);
  // Reset after the setup, so the count holds only what AssignTo causes.
  window.refreshes = 0;
  EXPECT_TRUE(s.AssignTo(ref));
  EXPECT_EQ(editor.ListCount(), setWraps ? 4 : 1);
  return window.refreshes;
}

// base is what the other items refresh. Each case that changes the wrapping adds exactly one more
// refresh, even when both the width and the flag change.
TEST(PropSet, CopyIntoARealControlReWrapsAtMostOnce) {
  // Nothing to re-wrap: what the other items refresh.
  const int base = RefreshesOfCopy(false, false);
  EXPECT_EQ(RefreshesOfCopy(false, true), base + 1);  // wrap once at 30
  EXPECT_EQ(RefreshesOfCopy(true, false), base + 1);  // unwrap once
  EXPECT_EQ(RefreshesOfCopy(true, true), base + 1);   // re-wrap once at 30
}

// A control that re-wraps when its options change while wrapping, and when
// wrapping is switched on.
struct FakeWrapControl {
  // Counts a re-wrap in SetOptions only while wrapping is on, and in SetWordWrap only when
  // wrapping is switched on.
  bool wrapping = false;
  int rewraps = 0;
  void SetOptions() {
    if (wrapping) ++rewraps;
  }
  void SetWordWrap(bool on) {
    if (on && !wrapping) ++rewraps;
    wrapping = on;
  }
};

// These cases fix the order inside CopyWrapPair. Turning wrapping on from off must apply the
// option first (0 re-wraps) and then the wrap (1); the reverse order gives 2. Turning it off from
// on must switch wrapping off first and then apply the option (0 re-wraps); the reverse order
// gives 1.
TEST(PropSet, WrapPairReWrapsAtMostOnce) {
  struct Case {
    bool controlWraps;
    bool setWraps;
    int rewraps;
  } cases[] = {{false, false, 0}, {false, true, 1}, {true, false, 0}, {true, true, 1}};
  for (const Case& k : cases) {
    // Aggregate initialisation sets wrapping to the case's starting state and leaves rewraps at 0.
    FakeWrapControl fake{k.controlWraps};
    std::vector<std::string> order;
    CopyWrapPair(
        k.setWraps,
        [&] {
          order.push_back("option");
          fake.SetOptions();
        },
        [&](bool on) {
          order.push_back("wrap");
          fake.SetWordWrap(on);
        });
    EXPECT_EQ(fake.rewraps, k.rewraps) << k.controlWraps << k.setWraps;
    EXPECT_EQ(fake.wrapping, k.setWraps);
    // Both callbacks must run exactly once, whatever the case.
    EXPECT_EQ(order.size(), 2u);
  }
}

}  // namespace
}  // namespace qv::test
