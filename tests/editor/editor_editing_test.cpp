// Editing keys and commands: typing, overwrite, Enter with indentation,
// Backspace with un-indentation, Delete, Tab, the read-only flag, and one
// undo step per operation.
#include <functional>

#include "control_fixture.h"

namespace qv::test {
namespace {

class EditingTest : public EditorTest {
 protected:
  size_t UndoSteps() const { return ed.List().UndoObj().UndoList().size(); }
};

TEST_F(EditingTest, TypingInsertsPadsAndOverwrites) {
  struct Case {
    std::string text;
    int row, col;
    bool overwrite;
    std::string typed;
    std::string want;
    int wantCol;
  } cases[] = {
      {"abc\r\n", 0, 1, false, "XY", "aXYbc\r\n", 3},
      {"abc\r\n", 0, 6, false, "x", "abc   x\r\n", 7},         // past the end: padded
      {"abc\r\n", 1, 2, false, "x", "abc\r\n  x", 3},           // after the last line break
      {"abc", 0, 3, false, kDb, "abc" + kDb, 5},              // double-byte pair typed
      {kDb + "c\r\n", 0, 0, true, "ab", "abc\r\n", 2},         // over a double-byte character
      {kDb + "c\r\n", 0, 0, true, "a", "a c\r\n", 1},          // its half becomes a space
      {"ab\r\n", 0, 1, true, "xyz", "axyz\r\n", 4},            // overwrite at the line end
      {"a\tb\r\n", 0, 0, true, "xy", "xy\tb\r\n", 2},      // a tab is kept until covered
      {"a\tb\r\n", 0, 1, true, "1234567", "a1234567b\r\n", 8},  // a covered tab goes
  };
  for (const auto& c : cases) {
    SetText(c.text);
    ed.SetOverWrite(c.overwrite);
    ed.SetRowCol(c.row, c.col);
    Type(c.typed);
    EXPECT_EQ(Text(), c.want) << c.text << " + " << c.typed;
    EXPECT_EQ(ed.Col(), c.wantCol) << c.text << " + " << c.typed;
  }
}

TEST_F(EditingTest, CharacterInputDropsLoneLeadBytesAndControlCharacters) {
  SetText("");
  // The lead byte 0x82 is followed by a space, which is no trail byte.
  Type(std::string("a\x01") + "\x82" + " b\x7F" + kDb);
  EXPECT_EQ(Text(), "a b" + kDb);
  EXPECT_EQ(UndoSteps(), 4u);  // every character is its own step
}

TEST_F(EditingTest, InputMethodResultsAreOneStep) {
  SetText("ab\r\n");
  ed.SetRowCol(0, 1);
  ed.ImeResult(kDb + kDb2);
  EXPECT_EQ(Text(), "a" + kDb + kDb2 + "b\r\n");
  EXPECT_EQ(ed.Col(), 5);
  EXPECT_EQ(UndoSteps(), 1u);
  // A platform that also sends the result as characters: those are skipped.
  ed.ImeResult("xy", true);
  Type("xyz");
  EXPECT_EQ(Text(), "a" + kDb + kDb2 + "xyzb\r\n");
}

TEST_F(EditingTest, EnterIndentsFromTheLogicalLine) {
  struct Case {
    std::string text;
    int row, col;
    bool prevSpace, tabIndent;
    std::string want;
    int wantRow, wantCol;
  } cases[] = {
      {"    abc\r\n", 0, 6, false, false, "    ab\r\n    c\r\n", 1, 4},
      {"    abc\r\n", 0, 2, false, false, "  \r\n    abc\r\n", 1, 2},  // limited to the caret
      {"  x\r\n\r\n", 1, 0, true, false, "  x\r\n\r\n  \r\n", 2, 2},
      {"  x\r\n\r\n", 1, 0, false, false, "  x\r\n\r\n\r\n", 2, 0},
      // TabSpaceCount 4: an indentation of 10 columns is two tabs and two spaces.
      {"\t\t  x\r\n", 0, 11, false, true, "\t\t  x\r\n\t\t  \r\n", 1, 10},
      {"abc", 0, 1, false, false, "a\r\nbc", 1, 0},                   // last row keeps no break
  };
  for (const auto& c : cases) {
    SetText(c.text);
    ed.Caret().SetTabSpaceCount(c.tabIndent ? 4 : 8);
    ed.Caret().PrevSpaceIndent = c.prevSpace;
    ed.Caret().TabIndent = c.tabIndent;
    ed.SetRowCol(c.row, c.col);
    Press(vkReturn);  // a key-down alone does nothing: Enter arrives as a character
    Type("\r");
    EXPECT_EQ(Text(), c.want) << c.text << " @" << c.col;
    EXPECT_EQ(Pos(), std::make_pair(c.wantRow, c.wantCol)) << c.text << " @" << c.col;
  }
}

TEST_F(EditingTest, ShiftEnterOpensAnIndentedLineAbove) {
  SetText("  abc\r\n");
  ed.SetRowCol(0, 4);
  ed.KeyPress("\r", ssShift);
  EXPECT_EQ(Text(), "  \r\n  abc\r\n");
  EXPECT_EQ(Pos(), std::make_pair(0, 2));
}

TEST_F(EditingTest, EnterAfterTheLastRowAndInOverwriteMode) {
  SetText("ab\r\n");
  ed.SetRowCol(1, 0);
  Type("\r");
  EXPECT_EQ(Text(), "ab\r\n\r\n");
  EXPECT_EQ(Pos(), std::make_pair(2, 0));
  ed.SetOverWrite(true);
  ed.SetRowCol(0, 1);
  Type("\r");
  EXPECT_EQ(Text(), "ab\r\n\r\n");
  EXPECT_EQ(Pos(), std::make_pair(1, 0));
}

TEST_F(EditingTest, EnterOverASelectionIsTwoSteps) {
  SetText("abcdef\r\n");
  Select(0, 1, 0, 4);
  const size_t before = UndoSteps();
  Type("\r");
  EXPECT_EQ(Text(), "a\r\nef\r\n");
  EXPECT_EQ(UndoSteps(), before + 2);
  Select(0, 0, 0, 1);
  ed.KeyPress("\r", ssShift);  // Shift+Enter over a selection does nothing
  EXPECT_EQ(Text(), "a\r\nef\r\n");
}

TEST_F(EditingTest, BackSpaceUnIndentsToTheRowAbove) {
  SetText("    y\r\n        x\r\n");
  ed.SetRowCol(1, 8);
  const size_t before = UndoSteps();
  Type("\b");
  EXPECT_EQ(Text(), "    y\r\n    x\r\n");
  EXPECT_EQ(Pos(), std::make_pair(1, 4));
  EXPECT_EQ(UndoSteps(), before + 1);
  Type("\b");
  EXPECT_EQ(Text(), "    y\r\nx\r\n");
  EXPECT_EQ(Pos(), std::make_pair(1, 0));
}

TEST_F(EditingTest, BackSpaceUnIndentKeepsStraddlingTabsInPlace) {
  // Tab stops of 4: the row above is indented 2; the caret row has a tab
  // (0-3) and two spaces (4-5). Removing columns 2..6 turns the tab into two
  // spaces so nothing before column 2 moves.
  ed.Caret().SetTabSpaceCount(4);
  SetText("  y\r\n\t  x\r\n");
  ed.SetRowCol(1, 6);
  Type("\b");
  EXPECT_EQ(Text(), "  y\r\n  x\r\n");
  EXPECT_EQ(Pos(), std::make_pair(1, 2));
}

TEST_F(EditingTest, PlainBackSpace) {
  struct Case {
    std::string text;
    int row, col;
    bool unIndent;
    std::string want;
    int wantRow, wantCol;
  } cases[] = {
      {"a" + kDb + "b\r\n", 0, 3, true, "ab\r\n", 0, 1},     // a double-byte character whole
      {"ab\r\ncd\r\n", 1, 0, true, "abcd\r\n", 0, 2},        // joins with the line above
      {"ab\r\n", 1, 0, true, "ab", 0, 2},                     // removes the final line break
      {"ab\r\n", 0, 0, true, "ab\r\n", 0, 0},                 // nothing at the very start
      {"ab\r\n", 0, 5, true, "ab\r\n", 0, 4},                 // past the end: caret only
      {"    x\r\n", 0, 4, false, "   x\r\n", 0, 3},           // un-indent switched off
      {"  ab\r\n", 0, 3, true, "  b\r\n", 0, 2},              // inside text: plain
  };
  for (const auto& c : cases) {
    SetText(c.text);
    ed.Caret().BackSpaceUnIndent = c.unIndent;
    ed.SetRowCol(c.row, c.col);
    Type("\b");
    EXPECT_EQ(Text(), c.want) << c.text << " @" << c.row << "," << c.col;
    EXPECT_EQ(Pos(), std::make_pair(c.wantRow, c.wantCol)) << c.text;
  }
}

TEST_F(EditingTest, BackSpaceAtAContinuationRowRemovesTheLastCharacterAbove) {
  ed.List().WrapOption().SetWrapByte(20);
  ed.SetWordWrap(true);
  SetText(std::string(19, 'a') + "b" + "cdef\r\n");
  ASSERT_EQ(ed.ListString(0), std::string(19, 'a') + "b");
  ed.SetRowCol(1, 0);
  Type("\b");
  EXPECT_EQ(Text(), std::string(19, 'a') + "cdef\r\n");
  EXPECT_EQ(ed.SelStart(), 19);
}

TEST_F(EditingTest, TypingInWrappedLinesKeepsTheCaretAfterTheText) {
  ed.List().WrapOption().SetWrapByte(20);
  ed.SetWordWrap(true);
  SetText(std::string(19, 'a') + "\r\nnext\r\n");
  ed.SetRowCol(0, 19);
  Type("b");  // the line now fills its row: it wraps
  EXPECT_EQ(ed.ListRowAttribute(0), raWrapped);
  EXPECT_EQ(Pos(), std::make_pair(1, 0));
  Type("cd");
  EXPECT_EQ(Pos(), std::make_pair(1, 2));
  ed.SetRowCol(0, 0);
  Type(kDb);  // pushes a character over the edge
  EXPECT_EQ(Text(), kDb + std::string(19, 'a') + "bcd\r\nnext\r\n");
  EXPECT_EQ(Pos(), std::make_pair(0, 2));
  ed.SetRowCol(1, 3);
  Type("\r");
  EXPECT_EQ(ed.Lines().Get(1), "d");
  EXPECT_EQ(Pos(), std::make_pair(2, 0));
}

TEST_F(EditingTest, DeleteRemovesJoinsAndPads) {
  struct Case {
    std::string text;
    int row, col;
    std::string want;
  } cases[] = {
      {"a" + kDb + "b\r\n", 0, 1, "ab\r\n"},
      {"abc\r\nde\r\n", 0, 3, "abcde\r\n"},
      {"abc\r\nde\r\n", 0, 10, "abc       de\r\n"},  // pads with 7 spaces first
      {"abc\r\n", 0, 3, "abc"},                    // the final line break goes
      {"abc", 0, 3, "abc"},                        // nothing after the end of the text
      {"a\tb\r\n", 0, 1, "ab\r\n"},
  };
  for (const auto& c : cases) {
    SetText(c.text);
    ed.SetRowCol(c.row, c.col);
    Press(vkDelete);
    EXPECT_EQ(Text(), c.want) << c.text << " @" << c.col;
    EXPECT_EQ(Pos(), std::make_pair(c.row, c.col)) << c.text;
  }
}

TEST_F(EditingTest, TabKey) {
  struct Case {
    int tabSize;
    bool soft, overwrite;
    int col;
    std::string want;
    int wantCol;
  } cases[] = {
      {4, true, false, 3, "abc \r\n", 4},
      {4, true, false, 1, "a   bc\r\n", 4},
      {8, false, false, 1, "a\tbc\r\n", 8},
      {4, false, true, 1, "abc\r\n", 4},  // overwrite: the caret moves only
  };
  for (const auto& c : cases) {
    SetText("abc\r\n");
    ed.Caret().SetTabSpaceCount(c.tabSize);
    ed.Caret().SoftTab = c.soft;
    ed.SetOverWrite(c.overwrite);
    ed.SetRowCol(0, c.col);
    Type("\t");
    EXPECT_EQ(Text(), c.want) << c.col;
    EXPECT_EQ(ed.Col(), c.wantCol) << c.col;
  }
  ed.SetOverWrite(false);
  ed.KeyPress("\t", ssCtrl);
  ed.WantTabs = false;
  Type("\t");
  EXPECT_EQ(Text(), "abc\r\n");
}

TEST_F(EditingTest, ReadOnlyRefusesEveryEdit) {
  const std::string text = "  abc\r\ndef\r\n";
  window.Clipboard = {true, false, "paste", 0};
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"char", [&] { Type("x"); }},
      {"enter", [&] { Type("\r"); }},
      {"backspace", [&] { Type("\b"); }},
      {"tab", [&] { Type("\t"); }},
      {"delete", [&] { Press(vkDelete); }},
      {"insert", [&] { ed.InsertText("zz"); }},
      {"seltext", [&] { ed.SetSelText("zz"); }},
      {"paste", [&] { ed.PasteFromClipboard(); }},
      {"boxpaste", [&] { ed.BoxPaste("zz"); }},
      {"ime", [&] { ed.ImeResult(kDb); }},
      {"delete selection", [&] { Select(0, 0, 1, 1); Press(vkDelete); }},
  };
  for (const auto& [name, edit] : edits) {
    SetText(text);
    ed.SetReadOnly(true);
    ed.SetRowCol(0, 4);
    edit();
    EXPECT_EQ(Text(), text) << name;
    EXPECT_FALSE(ed.Modified()) << name;
    EXPECT_FALSE(ed.CanUndo()) << name;
    ed.SetReadOnly(false);
  }
}

TEST_F(EditingTest, ModifiedAndOnChangeFollowEdits) {
  int changes = 0;
  ed.OnChange = [&](TEditor&) { ++changes; };
  SetText("abc\r\n");
  EXPECT_FALSE(ed.Modified());
  EXPECT_EQ(changes, 0);
  Type("x");
  EXPECT_TRUE(ed.Modified());
  EXPECT_EQ(changes, 1);
  ed.SetModified(false);
  ed.Undo();
  EXPECT_TRUE(ed.Modified());
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(Text(), "abc\r\n");
}

TEST_F(EditingTest, UndoPutsTheCaretBack) {
  SetText("\r\n");
  ed.SetRowCol(0, 0);
  Type("abc");
  EXPECT_EQ(UndoSteps(), 3u);
  for (int col = 2; col >= 0; --col) {
    ed.Undo();
    EXPECT_EQ(ed.Col(), col);
  }
  EXPECT_EQ(Text(), "\r\n");
  ed.Redo();
  EXPECT_EQ(Text(), "a\r\n");
}

TEST_F(EditingTest, MarksMoveDownWithTheTextOnEnterAtColumnZero) {
  SetText("aa\r\nbb\r\n");
  ed.PutRowMark(1, 3);
  ed.SetRowCol(1, 0);
  Type("\r");
  EXPECT_EQ(ed.RowMarks(1), 0);
  EXPECT_EQ(ed.RowMarks(2), RowMarkBit(3));
  ed.SetRowCol(2, 1);
  Type("\r");
  EXPECT_EQ(ed.RowMarks(2), RowMarkBit(3));
}

TEST_F(EditingTest, InsertTextWithLineBreaksAndSelections) {
  SetText("abc\r\ndef\r\n");
  ed.SetRowCol(0, 1);
  ed.InsertText("X\nY\rZ");
  EXPECT_EQ(Text(), "aX\r\nY\r\nZbc\r\ndef\r\n");
  EXPECT_EQ(Pos(), std::make_pair(2, 1));
  Select(0, 1, 3, 1);
  ed.SetSelText("-");
  EXPECT_EQ(Text(), "a-ef\r\n");
  EXPECT_EQ(Pos(), std::make_pair(0, 2));
  Select(0, 0, 0, 2);
  ed.InsertText("");
  EXPECT_EQ(Text(), "ef\r\n");
}

TEST_F(EditingTest, TypingOverABoxSelection) {
  SetText("abcd\r\nefgh\r\nij\r\n");
  ed.SetSelMode(1);
  Select(0, 1, 2, 3);
  Type("X");
  EXPECT_EQ(Text(), "aXd\r\neh\r\ni\r\n");
  EXPECT_EQ(Pos(), std::make_pair(0, 2));
}

}  // namespace
}  // namespace qv::test
