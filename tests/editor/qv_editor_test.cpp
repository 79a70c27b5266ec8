// The application control's settings, keys, clicks, links, quoting,
// reconversion and bookmarks.
#include <vector>

#include "highlight/editor_fountain.h"
#include "qv_fixture.h"

namespace qv::test {
namespace {

// Each expectation is a value a freshly built control holds before any setting is written, so
// changing a default breaks this test first.
TEST_F(QvEditorTest, DefaultsOfTheSettings) {
  EXPECT_FALSE(ed.DblClkLine);
  EXPECT_EQ(ed.TextCode(), 1);
  EXPECT_EQ(ed.RetCode(), 1);
  EXPECT_EQ(ed.FindOptions, 0u);
  EXPECT_TRUE(ed.LineIndent);
  EXPECT_FALSE(ed.LineUnindent);
  EXPECT_FALSE(ed.SmartIndent);
  EXPECT_EQ(ed.WrapOption2(), qvwoNoWrap);
  EXPECT_EQ(ed.DateTimeFormat, "yyyy/mm/dd hh:nn:ss");
  EXPECT_EQ(ed.DateFormat, "yyyy/mm/dd");
  EXPECT_EQ(ed.TimeFormat, "hh:nn:ss");
  EXPECT_EQ(ed.QuoteStr, ">");
  EXPECT_FALSE(ed.RegExpUsed());
  EXPECT_EQ(ed.VerticalLine().Position(), "80");
  EXPECT_TRUE(ed.VerticalLine().Visible());
  EXPECT_EQ(ed.ExMarks().TabMark(), (TQvMark{kQvGray, false}));
  EXPECT_TRUE(ed.ExMarks().FindShow());
  EXPECT_FALSE(ed.ExMarks().FindVisible());
  EXPECT_EQ(ed.ExMarks().FindMark(), TQvColor{});
}

// SetPosition parses a comma list, drops entries that are not whole columns from 1 to 1000, and
// sorts the rest ascending with duplicates kept. For example, "120,0,80,x,80" loses 0 and x and
// reads back as "80,80,120"; spaces around numbers are tolerated, "+7" counts as 7, and "12abc"
// and empty entries are skipped.
TEST(VerticalLineTest, PositionKeepsWholeColumnsSorted) {
  struct Case {
    std::string written;
    std::string readBack;
    std::vector<int> columns;
  } cases[] = {
      {"120,0,80,x,80", "80,80,120", {80, 80, 120}},
      {" 5 , 1001, -3,1000,1", "1,5,1000", {1, 5, 1000}},
      {"", "", {}},
      {"12abc,+7,,", "7", {7}},
  };
  for (const auto& c : cases) {
    TVerticalLine line;
    line.SetPosition(c.written);
    EXPECT_EQ(line.Position(), c.readBack) << c.written;
    EXPECT_EQ(line.ColumnList(), c.columns) << c.written;
    EXPECT_EQ(line.Count(), static_cast<int>(c.columns.size()));
  }
  // A fresh line holds the single default column 80, and asking past the end yields -1 instead of
  // failing.
  TVerticalLine line;
  EXPECT_EQ(line.Columns(0), 80);
  EXPECT_EQ(line.Columns(1), -1);
  int changes = 0;
  line.OnChange = [&] { ++changes; };
  // Writing the text it already holds fires no OnChange, so only the second write counts, and its
  // list reads back sorted.
  line.SetPosition("80");  // unchanged
  line.SetPosition("40,20");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(line.Position(), "20,40");
}

// The collection holds at most 64 items; the 65th Add throws with this exact message and leaves
// the count at 64.
TEST(RegExpCollectionTest, The65thItemIsRefused) {
  TQvRegExpCollection items;
  TQvRegExpItem item;
  item.RegExp = "a+";
  for (int i = 0; i < 64; ++i) items.Add(item);
  try {
    // The limit applies whatever the item holds: even an empty item is refused once 64 are stored.
    items.Add({});
    FAIL() << "no error";
  } catch (const EQvRegExpCollectionError& e) {
    EXPECT_STREQ(e.what(), "TQvRegExpCollection\r\nYou can not add item over 64");
  }
  EXPECT_EQ(items.Count(), 64);
  int changes = 0;
  items.OnChange = [&] { ++changes; };
  // Assign replaces the whole list and fires OnChange once, not once per item.
  items.Assign(std::vector<TQvRegExpItem>{{TQvColor{1, 2, 0}, "x", true}, {TQvColor{}, "y", false}});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(items.Count(), 2);
  EXPECT_EQ(items.Items(0).RegExp, "x");
  // A 65-item Assign throws and the two items already held stay, so the size is checked before
  // anything is replaced.
  EXPECT_THROW(items.Assign(std::vector<TQvRegExpItem>(65)), EQvRegExpCollectionError);
  EXPECT_EQ(items.Count(), 2);
}

// The source sets FindShow and FindVisible opposite to their defaults, so an Assign that skipped
// either flag would fail here.
TEST_F(QvEditorTest, ExMarksAssignCopiesAllSix) {
  TQvEditorMarks source;
  source.SetTabMark({0x0000FF, true});
  source.SetSpaceMark({0x00FF00, true});
  source.SetDBSpaceMark({0xFF0000, true});
  source.SetFindMark({1, 2, fsBold});
  source.SetFindShow(false);
  source.SetFindVisible(true);
  ed.ExMarks().Assign(source);
  EXPECT_EQ(ed.ExMarks().TabMark(), source.TabMark());
  EXPECT_EQ(ed.ExMarks().SpaceMark(), source.SpaceMark());
  EXPECT_EQ(ed.ExMarks().DBSpaceMark(), source.DBSpaceMark());
  EXPECT_EQ(ed.ExMarks().FindMark(), source.FindMark());
  EXPECT_FALSE(ed.ExMarks().FindShow());
  EXPECT_TRUE(ed.ExMarks().FindVisible());
}

// In overwrite mode the caret is one column wide, and typing X replaces the "a" under it instead
// of inserting.
TEST_F(QvEditorTest, InsertTogglesOverwriteAndTheCaretBecomesABlock) {
  SetText("abc");
  EXPECT_TRUE(ed.KeyDown(vkInsert, 0));
  EXPECT_TRUE(ed.OverWrite());
  EXPECT_EQ(window.Caret.Width, window.ColWidth());
  ed.KeyPress("X");
  EXPECT_EQ(Text(), "Xbc");
  EXPECT_TRUE(ed.KeyDown(vkInsert, 0));
  EXPECT_FALSE(ed.OverWrite());
  EXPECT_FALSE(ed.KeyDown(vkInsert, ssCtrl));  // Ctrl+Insert is the host's
  EXPECT_FALSE(ed.OverWrite());
}

// --- Box selection by Alt ----------------------------------------------------------

TEST_F(QvEditorTest, AltDragSelectsABoxAndCancellingReturnsToStream) {
  // FreeCaret is turned off first to show that box mode switches it on and that leaving box mode
  // restores it. The drag from column 4 on row 0 to column 2 on row 2 boxes columns 2 to 4, so the
  // short row "ab" adds an empty line to the selected text.
  SetText("abcdef\r\nab\r\nabcdef\r\n");
  ed.Caret().FreeCaret = false;
  ed.MouseDown(mbLeft, ssAlt | ssLeft, TFakeWindow::X(4), TFakeWindow::Y(0));
  ed.MouseMove(ssAlt | ssLeft, TFakeWindow::X(2), TFakeWindow::Y(2));
  ed.MouseUp(mbLeft, ssAlt, TFakeWindow::X(2), TFakeWindow::Y(2));
  EXPECT_EQ(ed.SelMode(), 1);
  EXPECT_EQ(ed.SelText(), "cd\r\n\r\ncd\r\n");
  EXPECT_TRUE(ed.Caret().FreeCaret);  // on while in box mode
  // A plain click without Alt ends the box and returns to stream mode.
  ed.MouseDown(mbLeft, ssLeft, TFakeWindow::X(1), TFakeWindow::Y(1));
  ed.MouseUp(mbLeft, 0, TFakeWindow::X(1), TFakeWindow::Y(1));
  EXPECT_EQ(ed.SelMode(), 0);
  EXPECT_FALSE(ed.Caret().FreeCaret);  // put back as it was
  // A stream selection extended with Alt held becomes a box; a key that
  // cancels it goes back to stream, and FreeCaret the user had on stays on.
  ed.Caret().FreeCaret = true;
  ed.SetRowCol(0, 1);
  ed.KeyDown(vkDown, ssShift | ssAlt);
  ed.KeyDown(vkRight, ssShift | ssAlt);
  EXPECT_EQ(ed.SelMode(), 1);
  ed.KeyDown(vkLeft, 0);
  EXPECT_EQ(ed.SelMode(), 0);
  EXPECT_TRUE(ed.Caret().FreeCaret);
  // Alt on its own (a menu key) leaves a stream selection alone.
  Select(0, 1, 1, 1);
  ed.KeyDown(0x12, ssAlt);
  EXPECT_EQ(ed.SelMode(), 0);
}

// Box mode chosen with nothing selected survives the Shift key-downs, and extending from (0,1) one
// row down and one column right boxes column 1 on two rows.
TEST_F(QvEditorTest, BoxModeChosenWithoutSelectionSurvivesKeysUntilItsSelectionEnds) {
  SetText("abcdef\r\nabcdef\r\nabcdef\r\n");
  ed.SetSelMode(1);  // the Edit menu's box command
  ed.SetRowCol(0, 1);
  ed.KeyDown(0x10, ssShift);  // the Shift key's own key-down
  ed.KeyDown(vkDown, ssShift);
  ed.KeyDown(vkRight, ssShift);
  EXPECT_EQ(ed.SelMode(), 1);
  EXPECT_EQ(ed.SelText(), "b\r\nb\r\n");
  ed.KeyDown(vkLeft, 0);  // cancels the selection: back to stream
  EXPECT_EQ(ed.SelMode(), 0);
}

// --- Clicks ----------------------------------------------------------------------

class ClickTest : public QvEditorTest {
 protected:
  // The control's clock is replaced by the now field, so double- and triple-click timing is driven
  // by the test instead of real time.
  ClickTest() {
    ed.Clock = [this] { return now; };
    SetText("foo bar\r\nsecond row\r\nthird");
  }
  // The calls replay what the window sends for a double click: down, up, a second down flagged
  // ssDouble, DblClick, then up. Advancing now by 10000 first keeps this press from counting as a
  // triple click after the previous case's double click.
  void DoubleClick(int row, int col, TShiftState keys = 0) {
    now += 10000;  // well after any earlier double click
    ed.MouseDown(mbLeft, keys | ssLeft, TFakeWindow::X(col), TFakeWindow::Y(row));
    ed.MouseUp(mbLeft, keys, TFakeWindow::X(col), TFakeWindow::Y(row));
    ed.MouseDown(mbLeft, keys | ssLeft | ssDouble, TFakeWindow::X(col), TFakeWindow::Y(row));
    ed.DblClick(keys | ssDouble);
    ed.MouseUp(mbLeft, keys, TFakeWindow::X(col), TFakeWindow::Y(row));
  }
  std::int64_t now = 1000;
};

// At column 5 the word is "bar". Ctrl takes the row's text without its break, while DblClkLine
// takes the whole row with its break whatever the keys, and puts the caret at the row start.
TEST_F(ClickTest, DoubleClickSelectsWordRowOrRowText) {
  struct Case {
    bool dblClkLine;
    TShiftState keys;
    std::string selected;
  } cases[] = {
      {false, 0, "bar"},
      {false, ssCtrl, "foo bar"},
      {true, 0, "foo bar\r\n"},
      {true, ssCtrl, "foo bar\r\n"},
  };
  for (const auto& c : cases) {
    ed.DblClkLine = c.dblClkLine;
    DoubleClick(0, 5, c.keys);
    EXPECT_EQ(ed.SelText(), c.selected) << c.dblClkLine << " " << c.keys;
    if (c.dblClkLine) {
      EXPECT_EQ(Pos(), std::make_pair(0, 0));
    }
  }
}

// Thirty bytes wrapped at 20 make two display rows, and row selection keeps to one display row: 20
// a's from row 0, then the remaining 10 with the line break from row 1.
TEST_F(ClickTest, RowSelectionOfAWrappedRowTakesNothingOfTheNextRow) {
  SetText(std::string(30, 'a') + "\r\nb");
  ed.SetWrapByte2(20);
  ed.SetWrapOption2(qvwoColumnWrap);
  ed.DblClkLine = true;
  DoubleClick(0, 3);
  EXPECT_EQ(ed.SelText(), std::string(20, 'a'));
  DoubleClick(1, 3);
  EXPECT_EQ(ed.SelText(), std::string(10, 'a') + "\r\n");
  DoubleClick(2, 0);  // the last row, without a line break
  EXPECT_EQ(ed.SelText(), "b");
}

// After a double click at (1,3), a third press selects the whole row only if it comes within 500
// clock units and within 2 pixels in each direction, without Shift. Offset (2,-2) at 500 passes;
// 501 units or a 3-pixel shift fail.
TEST_F(ClickTest, TripleClickNeedsTimeAndPlaceOfTheDoubleClick) {
  struct Case {
    int dx, dy;
    std::int64_t after;
    TShiftState keys;
    bool row;
  } cases[] = {
      {0, 0, 100, 0, true},
      {2, -2, 500, 0, true},
      {0, 0, 501, 0, false},   // too late
      {3, 0, 100, 0, false},   // outside the rectangle
      {0, 0, 100, ssShift, false},
  };
  // Each case starts with a fresh double click, so an earlier case's clicks never feed the next
  // one.
  for (const auto& c : cases) {
    DoubleClick(1, 3);
    now += c.after;
    const int x = TFakeWindow::X(3) + c.dx, y = TFakeWindow::Y(1) + c.dy;
    ed.MouseDown(mbLeft, c.keys | ssLeft, x, y);
    ed.MouseUp(mbLeft, c.keys, x, y);
    EXPECT_EQ(ed.SelText() == "second row\r\n", c.row) << c.dx << "," << c.dy << " +" << c.after;
  }
}

// --- Links -------------------------------------------------------------------------

class LinkTest : public QvEditorTest {
 protected:
  LinkTest() {
    // Links are tokens of the active lexer, so it must know them.
    fountain.SetUrl(true);
    fountain.SetMail(true);
    ed.SetFountain(&fountain);
    // Opened links are collected here instead of being handed on, so each case can check what
    // would open.
    ed.OnOpenLink = [this](const std::string& s) { opened.push_back(s); };
    SetText("see http://example.com/a?b=1 now\r\nmail to a.b@example.com ok\r\n");
  }
  // The fountain member is destroyed before the base's control, so it is detached first to leave
  // the control no pointer to it.
  ~LinkTest() override { ed.SetFountain(nullptr); }
  void Click(int row, int col) {
    ed.MouseDown(mbLeft, ssLeft, TFakeWindow::X(col), TFakeWindow::Y(row));
    ed.MouseUp(mbLeft, 0, TFakeWindow::X(col), TFakeWindow::Y(row));
  }
  TEditorFountain fountain;
  std::vector<std::string> opened;
};

// A link opens only when its own option is on: URLs need UrlLink and addresses need MailLink, and
// an address is handed over with a "mailto:" prefix. Column 1 lies on "see", outside the link.
TEST_F(LinkTest, ClickOpensUrlAndMailTokensWhenTheirOptionIsOn) {
  struct Case {
    bool url, mail;
    int row, col;
    std::string want;
  } cases[] = {
      {true, false, 0, 10, "http://example.com/a?b=1"},
      {false, false, 0, 10, ""},
      {true, false, 0, 1, ""},  // not on the link
      {false, true, 1, 12, "mailto:a.b@example.com"},
      {true, false, 1, 12, ""},
  };
  for (const auto& c : cases) {
    opened.clear();
    ed.UrlLink = c.url;
    ed.MailLink = c.mail;
    Click(c.row, c.col);
    EXPECT_EQ(opened.empty() ? "" : opened.front(), c.want) << c.row << "," << c.col;
  }
}

// With a selection present, LinkAt reports nothing, and neither a click inside the selection nor a
// drag across the link opens it.
TEST_F(LinkTest, NothingOpensWhileSomethingIsSelected) {
  ed.UrlLink = true;
  Select(0, 0, 0, 12);
  EXPECT_EQ(ed.LinkAt(TFakeWindow::X(10), TFakeWindow::Y(0)), "");
  Click(0, 10);  // a press inside the selection, released without dragging
  EXPECT_TRUE(opened.empty());
  ed.MouseDown(mbLeft, ssLeft, TFakeWindow::X(6), TFakeWindow::Y(0));  // a drag over the link
  ed.MouseMove(ssLeft, TFakeWindow::X(12), TFakeWindow::Y(0));
  ed.MouseUp(mbLeft, 0, TFakeWindow::X(12), TFakeWindow::Y(0));
  EXPECT_TRUE(opened.empty());
}

// Hover reports true when the pointer enters a link token and false when it leaves, once for each
// change.
TEST_F(LinkTest, HoverReportsTheHandCursor) {
  std::vector<bool> hover;
  ed.OnLinkHover = [&](bool on) { hover.push_back(on); };
  ed.UrlLink = true;
  ed.MouseMove(0, TFakeWindow::X(10), TFakeWindow::Y(0));
  ed.MouseMove(0, TFakeWindow::X(1), TFakeWindow::Y(0));
  EXPECT_EQ(hover, (std::vector<bool>{true, false}));
}

// --- Quoting and reconversion --------------------------------------------------------

TEST(QuoteLinesTest, PrefixesEveryLineAndKeepsTheFinalBreakAsItWas) {
  // Bare LF and bare CR both come out as CRLF, and a final break is kept only if the input had
  // one. So "\r\n\r\n" gives two prefixed empty lines and no third, and empty input stays empty.
  struct Case {
    std::string text, want;
  } cases[] = {
      {"a\r\nb", "> a\r\n> b"},
      {"a\r\nb\r\n", "> a\r\n> b\r\n"},
      {"a\nb\rc", "> a\r\n> b\r\n> c"},
      {"\r\n\r\n", "> \r\n> \r\n"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteLines(c.text, "> "), c.want) << c.text;
}

// QuoteCopy prefixes with QuoteStr ">" with no space added, and with nothing selected it leaves
// the clipboard alone. QuotePaste quotes the clipboard text, turns its LF breaks into CRLF and
// replaces the selected "three".
TEST_F(QvEditorTest, QuoteCopyAndPaste) {
  SetText("one\r\ntwo\r\nthree");
  ed.QuoteCopy();  // nothing selected: the clipboard is untouched
  EXPECT_FALSE(window.Clipboard.HasText);
  Select(0, 0, 1, 3);
  ed.QuoteCopy();
  EXPECT_EQ(window.Clipboard.Text, ">one\r\n>two");
  EXPECT_FALSE(window.Clipboard.Box);
  window.Clipboard = {true, false, "x\ny\n", 0};
  Select(2, 0, 2, 5);
  ed.QuotePaste();  // replaces the selection
  EXPECT_EQ(Text(), "one\r\ntwo\r\n>x\r\n>y\r\n");
}

// Reconversion is offered only with a selection in a writable control. Its text uses LF breaks,
// Row and Col give the selection start, and X and Y give where that start is drawn on the fake
// window.
TEST_F(QvEditorTest, ReconversionHandsOverTheSelectionWithLineFeeds) {
  SetText("ab\r\ncd\r\n");
  EXPECT_FALSE(ed.Reconversion().Available);
  Select(0, 1, 1, 1);
  const TReconversion r = ed.Reconversion();
  EXPECT_TRUE(r.Available);
  EXPECT_EQ(r.Text, "b\nc");
  EXPECT_EQ(std::make_pair(r.Row, r.Col), std::make_pair(0, 1));
  EXPECT_EQ(std::make_pair(r.X, r.Y), std::make_pair(50, 20));
  ed.SetReadOnly(true);
  EXPECT_FALSE(ed.Reconversion().Available);
}

// --- Bookmarks -------------------------------------------------------------------

TEST_F(QvEditorTest, BookmarksSetResetAndStepWithoutWrapping) {
  // MarkSetReset toggles the bookmark on the caret's row. MarkNext from (0,1) lands on the next
  // marked row at column 0; past the last mark it returns false and leaves the caret where it is.
  SetText("0\r\n1\r\n2\r\n3\r\n4\r\n");
  auto marked = [&](int row) { return (ed.RowMarks(row) & RowMarkBit(kBookmark)) != 0; };
  ed.SetRowCol(1, 0);
  ed.MarkSetReset();
  ed.SetRowCol(3, 0);
  ed.MarkSetReset();
  EXPECT_TRUE(marked(1) && marked(3));
  ed.SetRowCol(0, 1);
  EXPECT_TRUE(ed.MarkNext());
  EXPECT_EQ(Pos(), std::make_pair(1, 0));
  EXPECT_TRUE(ed.MarkNext());
  EXPECT_EQ(Pos(), std::make_pair(3, 0));
  EXPECT_FALSE(ed.MarkNext());  // no wrap-around
  EXPECT_EQ(Pos(), std::make_pair(3, 0));
  EXPECT_TRUE(ed.MarkPrev());
  EXPECT_EQ(Pos(), std::make_pair(1, 0));
  EXPECT_FALSE(ed.MarkPrev());
  // The caret is back on row 1, so this call clears that mark; MarkResetAll then clears the rest.
  ed.MarkSetReset();
  EXPECT_FALSE(marked(1));
  ed.MarkResetAll();
  EXPECT_FALSE(marked(3));
}

// Fifty bytes wrapped at 20 fill display rows 0 to 2, so a caret on row 2 is still inside the
// first line and its bookmark goes on row 0.
TEST_F(QvEditorTest, BookmarkGoesOnTheFirstRowOfAWrappedLine) {
  SetText(std::string(50, 'a') + "\r\nx\r\n");
  ed.SetWrapByte2(20);
  ed.SetWrapOption2(qvwoColumnWrap);
  ed.SetRowCol(2, 3);
  ed.MarkSetReset();
  EXPECT_TRUE(ed.RowMarks(0) & RowMarkBit(kBookmark));
  EXPECT_FALSE(ed.RowMarks(2) & RowMarkBit(kBookmark));
}

// Row 70 lies outside the first screen, so MarkNext scrolls until TopRow is 70 minus half of
// RowCount, which puts the row in the middle of the view.
TEST_F(QvEditorTest, MarkNextScrollsAFarRowToTheMiddle) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "row\r\n";
  SetText(text);
  ed.PutRowMark(70, kBookmark);
  EXPECT_TRUE(ed.MarkNext());
  EXPECT_EQ(ed.TopRow(), 70 - ed.RowCount() / 2);
}

}  // namespace
}  // namespace qv::test
