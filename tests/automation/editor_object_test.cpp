// The Editor script object over window-less documents.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "automation_fixture.h"
#include "editor/find_replace.h"

namespace qv::test {
namespace {

using EditorObjectTest = AutomationTest;

TEST_F(EditorObjectTest, WithoutDocumentsEverythingReadsNone) {
  // With no document, string properties read empty, numbers -1 and Selected false, while methods
  // give undefined; none of it is a script error, so err stays empty.
  EXPECT_EQ(Run("print(Editor.Text + '|' + Editor.Row + '|' + typeof(Editor.Find()) + '|' + Editor.Selected +"
                " '|' + Editor.FileName + '|' + Editor.TabNo + '|' + Editor.TextCode + '|' +"
                " typeof(Editor.GetLineString(0)));"),
            "|-1|undefined|false||-1|-1|undefined");
  EXPECT_EQ(err, "");
}

TEST_F(EditorObjectTest, ReadsTheActiveDocument) {
  docs.Add("/tmp/a.txt", "abc\r\ndef", 2);
  // The caret is placed at row 1, column 2 before the script reads Row and Col.
  docs.Ed(0).SetRowCol(1, 2);
  // Reading past the last line or at -1 gives an empty string, not undefined.
  EXPECT_EQ(Run("print([Editor.FileName, Editor.EditMode, Editor.TabNo, Editor.LineCount, Editor.Row,"
                " Editor.Col, Editor.GetLineString(1), '[' + Editor.GetLineString(Editor.LineCount) + ']',"
                " '[' + Editor.GetLineString(-1) + ']', Editor.ReadOnly, Editor.Modified].join(','));"),
            "/tmp/a.txt,2,0,2,1,2,def,[],[],false,false");
  // Text returns the stored CRLF breaks unchanged.
  EXPECT_EQ(Run("print(Editor.Text);"), "abc\r\ndef");
}

TEST_F(EditorObjectTest, TabNoRebindsWithoutActivating) {
  docs.Add("/tmp/a.txt", "first");
  docs.Add("/tmp/b.txt", "second");
  // Assigning TabNo rebinds this object to tab 1; the check on docs.active below shows that the
  // window's active tab does not change.
  EXPECT_EQ(Run("Editor.TabNo = 1; print(Editor.Text + ',' + Editor.TabNo);"), "second,1");
  EXPECT_EQ(docs.active, 0);
  // Negative and too large values are ignored.
  EXPECT_EQ(Run("Editor.TabNo = 5; Editor.TabNo = -1; print(Editor.Text);"), "first");
  // new Editor() binds the active tab.
  docs.active = 1;
  EXPECT_EQ(Run("var e = new Editor(); print(e.Text);"), "second");
}

// The global Editor is made as the macro starts: the active tab changing
// before the macro first names it leaves it on the tab that was active then.
TEST_F(EditorObjectTest, TheGlobalEditorIsBoundAsTheMacroStarts) {
  docs.Add("/tmp/a.txt", "first");
  docs.Add("/tmp/b.txt", "second");
  // The hook runs inside print, so the active tab changes between two statements of the same run.
  onPrint = [this](std::string_view s) {
    if (s == "switch") docs.active = 1;
  };
  EXPECT_EQ(Run("print('switch'); var later = new Editor(); print(',' + Editor.Text + ',' + later.Text);"),
            "switch,first,second");
}

TEST_F(EditorObjectTest, ClosedDocumentLeavesTheObjectUnbound) {
  docs.Add("/tmp/a.txt", "first");
  docs.Add("/tmp/b.txt", "second");
  onPrint = [this](std::string_view s) {
    // Closing index 0 moves b.txt to index 0, yet the object does not follow it: it reads "" and
    // -1 because its own document is gone.
    if (s == "close") docs.Close(0);
  };
  // The output shows an empty Text, TabNo -1 and Row -1 for the unbound object.
  EXPECT_EQ(Run("var e = Editor; print('close'); print('[' + e.Text + ']' + e.TabNo + e.Row);"),
            "close[]-1-1");
}

TEST_F(EditorObjectTest, EditModeIsThatOfTheFirstTabWithTheSameName) {
  docs.Add("/tmp/same.c", "x", 2);
  // Both tabs carry the same file name; tab 1's own mode is 5, yet it reports 2, the mode of the
  // first tab with that name.
  docs.Add("/tmp/same.c", "y", 5);
  EXPECT_EQ(Run("Editor.TabNo = 1; print(Editor.EditMode);"), "2");
}

// TextCode accepts 12 and 3 and ignores 5 and 0; RetCode accepts 3 and ignores 4 and 0; each
// ignored write leaves the value at 1.
TEST_F(EditorObjectTest, TextAndLineCodesAcceptOnlyKnownValues) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "x");
  struct Case {
    const char* script;
    int textCode, retCode;
  } cases[] = {
      {"Editor.TextCode = 5;", 1, 1},   {"Editor.TextCode = 12;", 12, 1}, {"Editor.TextCode = 0;", 1, 1},
      {"Editor.TextCode = 3;", 3, 1},   {"Editor.RetCode = 4;", 1, 1},    {"Editor.RetCode = 3;", 1, 3},
      {"Editor.RetCode = 0;", 1, 1},
  };
  for (const Case& c : cases) {
    // Both codes are reset to 1 before every case, so an ignored write shows up as an unchanged 1.
    ed.SetTextCode(1);
    ed.SetRetCode(1);
    Run(c.script);
    EXPECT_EQ(ed.TextCode(), c.textCode) << c.script;
    EXPECT_EQ(ed.RetCode(), c.retCode) << c.script;
  }
}

TEST_F(EditorObjectTest, EachFindOptionIsIndependent) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "x");
  const char* names[] = {"FindOptTopOfFile", "FindOptMatchCase", "FindOptWholeWord", "FindOptRegexp"};
  for (const char* name : names) {
    // TopOfFile is kept apart from the FindOptions bits, so both are cleared before each case.
    ed.FindOptions = 0;
    ed.TopOfFile = false;
    const std::string n = name;
    // The expected line is "true" only at the position of the option just set, and "false" for the
    // other three.
    EXPECT_EQ(Run("Editor." + n + " = true; print([Editor.FindOptTopOfFile, Editor.FindOptMatchCase,"
                  " Editor.FindOptWholeWord, Editor.FindOptRegexp].join(','));"),
              std::string(n == names[0] ? "true" : "false") + "," + (n == names[1] ? "true" : "false") + "," +
                  (n == names[2] ? "true" : "false") + "," + (n == names[3] ? "true" : "false"))
        << name;
    EXPECT_EQ(Run("Editor." + n + " = false; print(Editor." + n + ");"), "false");
  }
  // FindString and ReplaceString are written straight into the editor's fields.
  Run("Editor.FindString = 'abc'; Editor.ReplaceString = 'xyz';");
  EXPECT_EQ(ed.FindString, "abc");
  EXPECT_EQ(ed.ReplaceString, "xyz");
}

TEST_F(EditorObjectTest, SelectionProperties) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "abc\r\ndef\r\n");
  // Offset 1 with length 5 covers "bc\r\nd": the CRLF counts as two characters.
  EXPECT_EQ(Run("Editor.SelStart = 1; Editor.SelLength = 5;"
                " print([Editor.Selected, Editor.SelText, Editor.SelSr, Editor.SelSc, Editor.SelEr,"
                " Editor.SelEc].join('|'));"),
            "true|bc\r\nd|0|1|1|0");
  // The selected span is replaced, which leaves "a" + "X" + "ef\r\n".
  Run("Editor.SelText = 'X';");
  EXPECT_EQ(ed.Lines().Text(), "aXef\r\n");
  Run("Editor.SelMode = 1;");
  EXPECT_EQ(ed.SelMode(), 1);
  // After mode 1, writing 7 leaves the mode reading 0.
  Run("Editor.SelMode = 7;");
  EXPECT_EQ(ed.SelMode(), 0);
}

TEST_F(EditorObjectTest, SelectLineFromCaret) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "abc\r\ndef");
  struct Case {
    const char* call;
    int row, length;
  } cases[] = {
      {"Editor.SelectLineFromCaret(true)", 0, 5},
      {"Editor.SelectLineFromCaret(false)", 0, 3},
      {"Editor.SelectLineFromCaret(true)", 1, 3},  // the last row has no line break
      {"Editor.SelectLineFromCaret()", 0, 0},
  };
  for (const Case& c : cases) {
    ed.CleanSelection();
    // The caret sits mid-line at column 2, yet the lengths are whole-line lengths.
    ed.SetRowCol(c.row, 2);
    EXPECT_EQ(Run(std::string(c.call) + "; print(Editor.SelLength);"), std::to_string(c.length)) << c.call;
  }
}

TEST_F(EditorObjectTest, FindMovesThroughHitsAndReportsNotFound) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "xa\r\nya\r\nza");
  ed.FindString = "a";
  // Find starts at the caret and finds row 0; FindNext steps to rows 1 and 2, then returns false
  // at the end; FindPrev then reports row 2 and row 1.
  EXPECT_EQ(Values("", {"Editor.Find()", "Editor.Row", "Editor.HitSelLength", "Editor.FindNext()", "Editor.Row",
                         "Editor.FindNext()", "Editor.Row", "Editor.FindNext()", "Editor.FindPrev()", "Editor.Row",
                         "Editor.FindPrev()", "Editor.Row"}),
            "true,0,1,true,1,true,2,false,true,2,true,1");
  // A search also asks the host to focus the editor.
  EXPECT_FALSE(docs.focused.empty());
  ed.FindString = "q";
  EXPECT_EQ(Run("print(Editor.Find());"), "false");
}

TEST_F(EditorObjectTest, FindWithTopOfFileStartsAtTheTop) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "a1\r\na2\r\na3");
  // With the caret at the end of the last row, a plain Find finds nothing; with top of file set it
  // wraps to row 0.
  ed.SetRowCol(2, 2);
  ed.FindString = "a";
  EXPECT_EQ(Values("", {"Editor.Find()", "Editor.FindOptTopOfFile = true", "Editor.Find()", "Editor.Row"}),
            "false,true,true,0");
}

TEST_F(EditorObjectTest, ReplaceAllHonoursTopOfFile) {
  struct Case {
    bool top;
    int count;
    const char* text;
  } cases[] = {
      {true, 3, "b1\r\nb2\r\nb3\r\n"},
      {false, 1, "a1\r\na2\r\nb3\r\n"},
  };
  for (const Case& c : cases) {
    // The list is cleared directly; active stays 0 from the previous case, which again indexes the
    // new single document.
    docs.docs.clear();
    TQvEditor& ed = docs.Add("/tmp/a.txt", "a1\r\na2\r\na3");
    ed.SetRowCol(2, 2);
    ed.FindString = "a";
    ed.ReplaceString = "b";
    ed.TopOfFile = c.top;
    EXPECT_EQ(Run("print(Editor.ReplaceAll());"), std::to_string(c.count));
    EXPECT_EQ(ed.Lines().Text(), c.text);
  }
}

TEST_F(EditorObjectTest, ReplaceOneHitAtATime) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "a a a");
  ed.FindString = "a";
  ed.ReplaceString = "bb";
  // Each Replace handles one hit and returns 1, so two calls change two of the three "a".
  EXPECT_EQ(Run("print(Editor.Replace()); print(Editor.Replace());"), "11");
  EXPECT_EQ(ed.Lines().Text(), "bb bb a");
  ed.SetReadOnly(true);
  // A read-only editor returns 0 and leaves the text as it is.
  EXPECT_EQ(Run("print(Editor.Replace());"), "0");
  EXPECT_EQ(ed.Lines().Text(), "bb bb a");
}

TEST_F(EditorObjectTest, ReplaceRangeOnlyInsideTheSelection) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "aa\r\naa\r\naa\r\n");
  ed.FindString = "a";
  ed.ReplaceString = "c";
  // Offset 4 with length 4 covers exactly "aa\r\n" of row 1, so only its two hits are replaced.
  EXPECT_EQ(Run("Editor.SelStart = 4; Editor.SelLength = 4; print(Editor.ReplaceRange());"), "2");
  EXPECT_EQ(ed.Lines().Text(), "aa\r\ncc\r\naa\r\n");
}

TEST_F(EditorObjectTest, RegexpFindAndBadPattern) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "foo 123 bar");
  ed.FindString = "[0-9]+";
  ed.FindOptions = qvfoRegexp;
  EXPECT_EQ(Values("", {"Editor.Find()", "Editor.SelText"}), "true,123");
  ed.FindString = "(";
  // A bad regular expression is not a script error: the EBRegExpError passes out of Run.
  EXPECT_THROW(Run("Editor.Find();"), EBRegExpError);
}

TEST_F(EditorObjectTest, LinesAndRows) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "a\tb\r\nxyz");
  // RowToLines gives -1 for a row past the text or below zero; column 8 falls after the tab in
  // "a\tb" and maps to character 2; ColToChar with a missing argument gives undefined.
  EXPECT_EQ(Run("print([Editor.RowToLines(1), Editor.RowToLines(2), Editor.RowToLines(-1),"
                " Editor.ColToChar(0, 8), typeof(Editor.ColToChar(0))].join(','));"),
            "1,-1,-1,2,undefined");
  // Writing to a row past the end, or with the text argument missing, changes nothing.
  Run("Editor.SetLineString(1, 'new'); Editor.SetLineString(5, 'no'); Editor.SetLineString(0);");
  EXPECT_EQ(ed.Lines().Text(), "a\tb\r\nnew");
}

TEST_F(EditorObjectTest, Bookmarks) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "a\r\nb\r\nc");
  // Marking row 9, which lies past the three rows, is ignored and reads back false.
  EXPECT_EQ(Run("Editor.SetMarked(1, true); Editor.SetMarked(9, true);"
                " print([Editor.IsMarked(0), Editor.IsMarked(1), Editor.IsMarked(9)].join(','));"),
            "false,true,false");
  // SetMarked sets and clears the kBookmark bit in the row's marks.
  EXPECT_NE(ed.RowMarks(1) & RowMarkBit(kBookmark), 0);
  Run("Editor.SetMarked(1, false);");
  EXPECT_EQ(ed.RowMarks(1) & RowMarkBit(kBookmark), 0);
}

TEST_F(EditorObjectTest, UpdateBracketsAreClosedWhenTheScriptForgets) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "a");
  // The unmatched EndUpdate is ignored, so two Begins and one End leave a count of 1.
  Run("Editor.EndUpdate(); Editor.BeginUpdate(); Editor.BeginUpdate(); Editor.EndUpdate();");
  EXPECT_EQ(ed.Lines().UpdateCount(), 1);
  // Clearing the host closes the bracket that the script left open.
  host.Clear();
  EXPECT_EQ(ed.Lines().UpdateCount(), 0);
  Run("Editor.BeginUpdate();");
  // Unregistering also closes any open bracket and detaches the host from the documents.
  UnregisterAutomation(host);
  EXPECT_EQ(ed.Lines().UpdateCount(), 0);
  EXPECT_EQ(Run("print(Editor.Text + Editor.Row);"), "-1");  // no documents any more
}

TEST_F(EditorObjectTest, UndoRedoAndClearUndo) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "");
  // Each SelText assignment is its own undo step, so one Undo removes only the "b".
  Run("Editor.SelText = 'a'; Editor.SelText = 'b'; Editor.Undo();");
  EXPECT_EQ(ed.Lines().Text(), "a");
  Run("Editor.Redo();");
  EXPECT_EQ(ed.Lines().Text(), "ab");
  Run("Editor.UndoAll();");
  EXPECT_EQ(ed.Lines().Text(), "");
  // ClearUndo drops the history, so the Undo that follows has nothing to undo.
  Run("Editor.SelText = 'c'; Editor.ClearUndo(); Editor.Undo();");
  EXPECT_EQ(ed.Lines().Text(), "c");
}

TEST_F(EditorObjectTest, ClipboardCommands) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "hello world");
  auto& window = *docs.docs[0].Window;
  // Copy and Cut go to the clipboard of the document's own window.
  Run("Editor.SelStart = 0; Editor.SelLength = 5; Editor.Copy();");
  EXPECT_EQ(window.Clipboard.Text, "hello");
  Run("Editor.SelStart = 11; Editor.Paste();");
  EXPECT_EQ(ed.Lines().Text(), "hello worldhello");
  Run("Editor.SelStart = 5; Editor.SelLength = 6; Editor.Cut();");
  EXPECT_EQ(window.Clipboard.Text, " world");
  EXPECT_EQ(ed.Lines().Text(), "hellohello");
  // The first Delete removes the selected "h"; the second, with the selection gone, leaves the
  // text as it is.
  Run("Editor.SelStart = 0; Editor.SelLength = 1; Editor.Delete(); Editor.Delete();");
  EXPECT_EQ(ed.Lines().Text(), "ellohello");
  ed.QuoteStr = "> ";
  // QuoteCopy prefixes the copied text with QuoteStr.
  Run("Editor.SelectAll(); Editor.QuoteCopy();");
  EXPECT_EQ(window.Clipboard.Text, "> ellohello");
}

// One case: the start text, the selection given as offset and length, the method called, and the
// text expected afterwards.
struct LineCommandCase {
  const char* text;
  int selStart, selLength;
  const char* call;
  const char* expected;
};

TEST_F(EditorObjectTest, SelectedLineAndTextCommands) {
  const LineCommandCase cases[] = {
      // The selection ends at the start of row 2: rows 0 and 1 are the selected lines.
      {"  a  \r\n b \r\nc  ", 0, 12, "SelectTrim()", "a\r\nb\r\nc  "},
      {"  a  \r\n b \r\nc", 1, 8, "SelectTrimLeft()", "a  \r\nb \r\nc"},
      {"  a  \r\n b \r\nc", 1, 8, "SelectTrimRight()", "  a\r\n b\r\nc"},
      // A full-width blank is kept.
      {"\x81\x40x \r\n", 0, 3, "SelectTrim()", "\x81\x40x\r\n"},
      // The last line keeps lacking its line break.
      {"a\r\nb ", 0, 5, "SelectTrim()", "a\r\nb"},
      {"a\r\nb\r\nc\r\nd", 0, 7, "LineConnect(', ')", "a, b, c\r\nd"},
      {"a,b,,c\r\n\r\nx", 0, 9, "LineSplit(',')", "a\r\nb\r\n\r\nc\r\n\r\nx"},
      {"a/b\r\n", 0, 5, "LineSplit('/')", "a\r\nb\r\n"},
      {"abc Def", 0, 7, "SelectToUpper()", "ABC DEF"},
      {"abc Def", 4, 3, "SelectToLower()", "abc def"},
      {"A1", 0, 2, "SelectToZenkaku()", "\x82\x60\x82\x50"},
      {"\x82\x60\x82\x50", 0, 4, "SelectToHankaku()", "A1"},
      {"\x82\xA0", 0, 2, "SelectToKana()", "\x83\x41"},
      {"\x83\x41", 0, 2, "SelectToHira()", "\x82\xA0"},
      {"\ta", 0, 2, "SelectToSpace()", "        a"},
      {"        a", 0, 9, "SelectToTab()", "\ta"},
      // Without a selection nothing changes.
      {"  a  ", 0, 0, "SelectTrim()", "  a  "},
      {"abc", 0, 0, "SelectToUpper()", "abc"},
  };
  for (const LineCommandCase& c : cases) {
    docs.docs.clear();
    TQvEditor& ed = docs.Add("/tmp/a.txt", c.text);
    // A tab width of 8 fixes the widths used by SelectToSpace and SelectToTab.
    ed.SetTabSpaceCount(8);
    // The selection is set by offsets, and then the command runs on it in the same script.
    Run("Editor.SelStart = " + std::to_string(c.selStart) + "; Editor.SelLength = " + std::to_string(c.selLength) +
        "; Editor." + c.call + ";");
    EXPECT_EQ(ed.Lines().Text(), c.expected) << c.call << " on " << c.text;
  }
}

// After LineConnect the joined line is reselected with its line break, and the caret goes to its
// start, row 1, column 0.
TEST_F(EditorObjectTest, LineCommandsReselectTheNewLines) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "x\r\na\r\nb\r\ny");
  Run("Editor.SelStart = 3; Editor.SelLength = 6; Editor.LineConnect('+');");
  EXPECT_EQ(ed.Lines().Text(), "x\r\na+b\r\ny");
  EXPECT_EQ(ed.SelText(), "a+b\r\n");
  EXPECT_EQ(ed.Row(), 1);
  EXPECT_EQ(ed.Col(), 0);
}

TEST_F(EditorObjectTest, LineSplitWithABadPatternChangesNothing) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "a(b\r\n");
  // The bad pattern throws out of Run, and the text is left exactly as it was.
  EXPECT_THROW(Run("Editor.SelectAll(); Editor.LineSplit('(');"), EBRegExpError);
  EXPECT_EQ(ed.Lines().Text(), "a(b\r\n");
}

TEST_F(EditorObjectTest, Inserts) {
  TQvEditor& ed = docs.Add("/tmp/dir/a.txt", "");
  docs.now.tm_year = 2024 - 1900;
  // tm_mon is zero-based, so 2 appears as "03" in the inserted date.
  docs.now.tm_mon = 2;
  docs.now.tm_mday = 5;
  docs.now.tm_hour = 7;
  docs.now.tm_min = 8;
  docs.now.tm_sec = 9;
  Run("Editor.InsertDataStr(); Editor.SelText = ' '; Editor.InsertTimeStr(); Editor.SelText = ' ';"
      " Editor.InsertDataTimeStr(); Editor.SelText = ' '; Editor.InsertFileName();");
  // The date insert gives "2024/03/05", the time insert "07:08:09", the combined insert both, and
  // the file name insert the full path.
  EXPECT_EQ(ed.Lines().Text(), "2024/03/05 07:08:09 2024/03/05 07:08:09 /tmp/dir/a.txt");
  // With DateFormat empty, InsertDataStr inserts nothing.
  ed.DateFormat.clear();
  ed.Lines().SetText("");
  Run("Editor.InsertDataStr();");
  EXPECT_EQ(ed.Lines().Text(), "");
}

TEST_F(EditorObjectTest, WritablePropertiesMoveCaretAndSettings) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "abc\r\ndef\r\nghi");
  // Writes to Row, Col, OverWrite and TabSpaceCount reach the editor directly.
  Run("Editor.Row = 2; Editor.Col = 1; Editor.OverWrite = true; Editor.TabSpaceCount = 4;");
  EXPECT_EQ(ed.Row(), 2);
  EXPECT_EQ(ed.Col(), 1);
  EXPECT_TRUE(ed.OverWrite());
  EXPECT_EQ(ed.TabSpaceCount(), 4);
  Run("Editor.Text = 'new';");
  EXPECT_EQ(ed.Lines().Text(), "new");
  // Read-only properties ignore writes.
  Run("Editor.LineCount = 9; Editor.ReadOnly = true;");
  EXPECT_FALSE(ed.ReadOnly());
}

TEST_F(EditorObjectTest, IndentRoundTripAndWords) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "ab cd\r\nef\r\n");
  // The selection starts mid-row 0 and ends in row 1, yet both rows change.
  Run("Editor.SelStart = 1; Editor.SelLength = 8; Editor.SelectIndent();");
  EXPECT_NE(ed.Lines().Get(0), "ab cd");
  EXPECT_NE(ed.Lines().Get(1), "ef");
  // SelectUnIndent restores the exact original text.
  Run("Editor.SelectUnIndent();");
  EXPECT_EQ(ed.Lines().Text(), "ab cd\r\nef\r\n");
  ed.CleanSelection();
  ed.SetRowCol(0, 4);
  // With the caret at column 4 of "ab cd", both the word and the token are "cd".
  EXPECT_EQ(Values("", {"Editor.WordString", "Editor.TokenString"}), "cd,cd");
  Run("Editor.SelectWordFromCaret();");
  EXPECT_EQ(ed.SelText(), "cd");
}

TEST_F(EditorObjectTest, QuotePasteAndHitToSelected) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "xyz");
  docs.docs[0].Window->Clipboard = {true, false, "a\r\nb", 0};
  ed.QuoteStr = ">";
  // QuotePaste prefixes each pasted line with QuoteStr and inserts at the caret, before "xyz".
  Run("Editor.QuotePaste();");
  EXPECT_EQ(ed.Lines().Text(), ">a\r\n>bxyz");
  // With hsDraw, Find marks the hit without selecting it; HitToSelected returns nothing (an empty
  // field in the join) and turns the hit into the selection.
  ed.SetHitStyle(hsDraw);
  ed.FindString = "xyz";
  EXPECT_EQ(Values("Editor.SelStart = 0;", {"Editor.Find()", "Editor.Selected", "Editor.HitToSelected()",
                                           "Editor.Selected", "Editor.SelText"}),
            "true,false,,true,xyz");
}

TEST_F(EditorObjectTest, BoxSelectionConversion) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "abc\r\ndef\r\n");
  // Box mode from (0,0) to (1,2) covers columns 0–1 of both rows, so only those characters are
  // upper-cased.
  ed.SetSelMode(1);
  ed.SetRowCol(0, 0);
  ed.StartSelection();
  ed.SetRowCol(1, 2);
  ed.ExtendSelection();
  Run("Editor.SelectToUpper();");
  EXPECT_EQ(ed.Lines().Text(), "ABc\r\nDEf\r\n");
}

TEST_F(EditorObjectTest, ViewGeometryMatchesTheControl) {
  TQvEditor& ed = docs.Add("/tmp/a.txt", "abc");
  // The geometry properties equal the control's own values, and a fresh control starts at top row
  // and column 0 with word wrap off.
  EXPECT_EQ(Values("", {"Editor.RowCount", "Editor.ColCount", "Editor.TopRow", "Editor.TopCol", "Editor.WordWrap",
                        "Editor.WrapByte"}),
            std::to_string(ed.RowCount()) + "," + std::to_string(ed.ColCount()) + ",0,0,false," +
                std::to_string(ed.WrapOption().WrapByte()));
  EXPECT_GT(ed.RowCount(), 0);
}

class EditorFileTest : public AutomationTest {
 protected:
  // Files go under the gtest temp folder with a fixed prefix.
  std::string Path(const std::string& name) { return ::testing::TempDir() + "automation_" + name; }
  // The whole file is read in binary mode, so the CRLF breaks are compared as written.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
};

TEST_F(EditorFileTest, SaveSaveAsAndReload) {
  const std::string file = Path("doc.txt"), other = Path("other.txt");
  TQvEditor& ed = docs.Add(file, "one\r\ntwo");
  // SaveAs writes the other file, yet the document keeps its own name, as checked below.
  Run("Editor.Save(); Editor.SaveAs('" + other + "');");
  EXPECT_EQ(Read(file), "one\r\ntwo");
  EXPECT_EQ(Read(other), "one\r\ntwo");
  EXPECT_EQ(docs.docs[0].FileName, file);

  Write(file, "uno\r\ndos\r\ntres");
  ed.SetRowCol(1, 2);
  // Code 5 is rejected, and the editor keeps its current text.
  Run("Editor.ReLoad(5);");  // no such character code
  EXPECT_EQ(ed.Lines().Text(), "one\r\ntwo");
  Run("Editor.ReLoad(-1);");
  EXPECT_EQ(ed.Lines().Text(), "uno\r\ndos\r\ntres");
  // The reload keeps the caret's row but sets the column to 0.
  EXPECT_EQ(ed.Row(), 1);
  EXPECT_EQ(ed.Col(), 0);
  std::remove(file.c_str());
  std::remove(other.c_str());
}

TEST_F(EditorFileTest, ReloadWithAGivenCode) {
  const std::string file = Path("utf8.txt");
  Write(file, "\xE3\x81\x82x");  // a hiragana A in UTF-8
  TQvEditor& ed = docs.Add(file, "");
  // Code 13 decodes the file as UTF-8 and sets the editor's TextCode to 13.
  Run("Editor.ReLoad(13);");
  EXPECT_EQ(ed.Lines().Text(), "\x82\xA0x");
  EXPECT_EQ(ed.TextCode(), 13);
  Write(file, "plain");
  // Code 0 reloads the text but leaves TextCode at 13.
  Run("Editor.ReLoad(0);");
  EXPECT_EQ(ed.Lines().Text(), "plain");
  EXPECT_EQ(ed.TextCode(), 13);
  std::remove(file.c_str());
}

TEST_F(EditorFileTest, SaveSkipsReadOnlyAndUntitledDocuments) {
  const std::string file = Path("ro.txt");
  Write(file, "old");
  TQvEditor& ed = docs.Add(file, "new");
  ed.SetReadOnly(true);
  // A read-only document is not written, so the file still holds "old".
  Run("Editor.Save();");
  EXPECT_EQ(Read(file), "old");
  docs.Add("\xE1\xB3\x91\xE8.txt", "untitled");  // a generated name, no folder
  Run("Editor.TabNo = 1; Editor.Save(); Editor.ReLoad(-1);");
  // For an untitled document, Save writes nothing and ReLoad reads nothing, so its text stays as
  // added.
  EXPECT_EQ(docs.Ed(1).Lines().Text(), "untitled");
  std::remove(file.c_str());
}

}  // namespace
}  // namespace qv::test
