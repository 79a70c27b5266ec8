// The clipboard with its private box format, box paste, and the box
// indentation commands.
#include "control_fixture.h"

namespace qv::test {
namespace {

class ClipboardTest : public EditorTest {};

TEST_F(ClipboardTest, BoxCopyPastesAsABoxAndStreamCopyAsRunningText) {
  SetText("abcd\r\nefgh\r\nijkl\r\n");
  ed.SetSelMode(1);
  Select(0, 1, 1, 3);
  ed.CopyToClipboard();
  EXPECT_TRUE(window.Clipboard.Box);
  EXPECT_EQ(window.Clipboard.Text, "bc\r\nfg\r\n");
  ed.CleanSelection();
  ed.SetRowCol(1, 4);
  ed.PasteFromClipboard();
  EXPECT_EQ(Text(), "abcd\r\nefghbc\r\nijklfg\r\n");
  EXPECT_EQ(Pos(), std::make_pair(2, 6));

  SetText("abcd\r\nefgh\r\nijkl\r\n");
  ed.SetSelMode(0);
  Select(0, 1, 1, 3);
  ed.CopyToClipboard();
  EXPECT_FALSE(window.Clipboard.Box);
  EXPECT_EQ(window.Clipboard.Text, "bcd\r\nefg");
  ed.CleanSelection();
  ed.SetRowCol(2, 4);
  ed.PasteFromClipboard();
  EXPECT_EQ(Text(), "abcd\r\nefgh\r\nijklbcd\r\nefg\r\n");
}

TEST_F(ClipboardTest, BoxPastePadsShortRowsAndAppendsRowsAtTheEnd) {
  SetText("abcdef\r\nab\r\nlast");
  ed.SetRowCol(0, 4);
  ed.BoxPaste("XY\r\nZW\r\nUV\r\nST");
  EXPECT_EQ(Text(), "abcdXYef\r\nab  ZW\r\nlastUV\r\n    ST\r\n");
  EXPECT_EQ(Pos(), std::make_pair(3, 6));
  EXPECT_EQ(ed.List().UndoObj().UndoList().size(), 1u);
}

TEST_F(ClipboardTest, ThreeLineBoxAtTheLastRowAppendsTwoRows) {
  SetText("one\r\ntwo\r\n");
  ed.SetRowCol(1, 2);
  ed.BoxPaste("a\r\nb\r\nc\r\n");
  EXPECT_EQ(Text(), "one\r\ntwao\r\n  b\r\n  c\r\n");
}

TEST_F(ClipboardTest, BoxPasteStepsOffTrailHalvesAndTabFill) {
  SetText(kDb + "x\r\n\ty\r\n");
  ed.SetRowCol(0, 0);
  ed.BoxPaste(std::string("1"));
  ed.SetRowCol(0, 0);
  EXPECT_EQ(Text(), "1" + kDb + "x\r\n\ty\r\n");
  // Column 2 is the trail half on row 0 of the original text and a tab fill
  // column on row 1: both paste at the next character start.
  SetText(kDb + "x\r\n\ty\r\n");
  ed.SetRowCol(0, 1);
  ed.SetCol(1);
  ed.BoxPaste("A\r\nB");
  EXPECT_EQ(Text(), kDb + "Ax\r\n\tBy\r\n");
}

TEST_F(ClipboardTest, BoxPasteReplacesABoxSelection) {
  SetText("abcd\r\nefgh\r\n");
  ed.SetSelMode(1);
  Select(0, 1, 1, 3);
  ed.BoxPaste("12\r\n34\r\n");
  EXPECT_EQ(Text(), "a12d\r\ne34h\r\n");
  EXPECT_FALSE(ed.Selected());
}

TEST_F(ClipboardTest, CutDeletesAndPasteWithoutTextDoesNothing) {
  SetText("abcdef\r\n");
  Select(0, 1, 0, 3);
  ed.CutToClipboard();
  EXPECT_EQ(window.Clipboard.Text, "bc");
  EXPECT_EQ(Text(), "adef\r\n");
  window.Clipboard = {};
  ed.PasteFromClipboard();
  EXPECT_EQ(Text(), "adef\r\n");
}

TEST_F(ClipboardTest, PastingCharactersCodePage932CannotHoldTellsTheUser) {
  SetText("ab\r\n");
  ed.SetRowCol(0, 1);
  window.Clipboard = {true, false, "x?y", 1};
  ed.PasteFromClipboard();
  EXPECT_EQ(Text(), "ax?yb\r\n");
  EXPECT_EQ(window.Unconvertible, 1);
}

// A NUL byte in pasted or inserted text is shown as kNulStandIn on every
// path; no character after it and no line is lost.
TEST_F(ClipboardTest, NulInPastedTextLosesNothing) {
  const std::string kStart = "0000\r\n1111\r\n2222\r\n3333";
  struct Case {
    const char* name;
    bool box;
    bool viaClipboard;
    std::string text;
    std::string expected;
  } cases[] = {
      {"box paste", true, false, std::string("AB\0C\r\nDE", 8),
       "0AB?C000\r\n1DE111\r\n2222\r\n3333"},
      {"box paste from the clipboard", true, true, std::string("AB\0C\r\nDE", 8),
       "0AB?C000\r\n1DE111\r\n2222\r\n3333"},
      {"insert with a break before the NUL", false, false, std::string("x\r\n\0y\r\nz", 8),
       "0x\r\n?y\r\nz000\r\n1111\r\n2222\r\n3333"},
      {"paste of running text", false, true, std::string("\0\0\r\n", 4),
       "0??\r\n000\r\n1111\r\n2222\r\n3333"},
  };
  for (const Case& c : cases) {
    SetText(kStart);
    ed.SetRowCol(0, 1);
    if (c.viaClipboard) {
      window.Clipboard = {};
      window.Clipboard.HasText = true;
      window.Clipboard.Box = c.box;
      window.Clipboard.Text = c.text;
      ed.PasteFromClipboard();
    } else if (c.box) {
      ed.BoxPaste(c.text);
    } else {
      ed.InsertText(c.text);
    }
    EXPECT_EQ(Text(), c.expected) << c.name;
    ed.Undo();
    EXPECT_EQ(Text(), kStart) << c.name;
  }
}

TEST_F(ClipboardTest, BoxIndentationCommands) {
  struct Case {
    void (TEditor::*command)();
    std::string want;
  } cases[] = {
      {&TEditor::IndentBox, "ab  cd\r\nx\r\nef   gh\r\n"},
      {&TEditor::UnIndentBox, "abcd\r\nx\r\nef gh\r\n"},
      {&TEditor::TabIndentBox, "ab\t cd\r\nx\r\nef\t  gh\r\n"},
      {&TEditor::TabUnIndentBox, "ab cd\r\nx\r\nef  gh\r\n"},
  };
  for (const auto& c : cases) {
    // Rows: one space at the edge (column 2), a row shorter than the edge,
    // two spaces at the edge.
    SetText("ab cd\r\nx\r\nef  gh\r\n");
    ed.SetSelMode(1);
    Select(0, 2, 2, 4);
    (ed.*c.command)();
    EXPECT_EQ(Text(), c.want);
    // One step when anything changed, none otherwise.
    EXPECT_EQ(ed.List().UndoObj().UndoList().size(), Text() == "ab cd\r\nx\r\nef  gh\r\n" ? 0u : 1u);
  }
  SetText("ab\tcd\r\n");
  ed.SetSelMode(1);
  Select(0, 2, 0, 4);
  ed.TabUnIndentBox();
  EXPECT_EQ(Text(), "abcd\r\n");
}

}  // namespace
}  // namespace qv::test
