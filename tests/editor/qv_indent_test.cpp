// Brace-aware indentation and the indentation of selected lines.
#include "qv_fixture.h"

namespace qv::test {
namespace {

constexpr int vkSpace = 0x20;

class SmartIndentTest : public QvEditorTest {
 protected:
  SmartIndentTest() {
    ed.SmartIndent = true;
    ed.Caret().AutoIndent = true;
    ed.SetTabSpaceCount(4);
  }
  // Enter as the window delivers it: the key, its character, then the
  // event loop's next turn.
  void Enter() {
    if (!ed.KeyDown(vkReturn, 0)) ed.KeyPress("\r");
    ed.ProcessDeferred();
  }
};

TEST_F(SmartIndentTest, EnterAfterOpeningBraceAddsAUnitAndBraceTakesItBack) {
  SetText("    if (x) {");
  ed.SetRowCol(0, 12);
  Enter();
  EXPECT_EQ(Text(), "    if (x) {\r\n        ");
  EXPECT_EQ(Pos(), std::make_pair(1, 8));
  const std::size_t steps = UndoSteps();
  ed.KeyPress("}");
  EXPECT_EQ(Text(), "    if (x) {\r\n    }");
  EXPECT_EQ(Pos(), std::make_pair(1, 5));
  EXPECT_EQ(UndoSteps(), steps + 1);  // the line is replaced in one step
  ed.Undo();
  EXPECT_EQ(Text(), "    if (x) {\r\n        ");
}

TEST_F(SmartIndentTest, EnterIndentsOnlyAfterABrace) {
  struct Case {
    std::string text;
    int col;
    bool tabIndent;
    std::string want;
  } cases[] = {
      {"f() {  ", 7, false, "f() {  \r\n    "},     // trailing blanks before the caret ignored
      {"f() {}", 5, false, "f() {\r\n    }"},        // cut at the caret: "{" before it
      {"f() {}", 6, false, "f() {}\r\n"},            // the brace is closed
      {"\t{", 5, true, "\t{\r\n\t\t"},               // one tab with TabIndent
      {"a\x83{", 3, false, "a\x83{\r\n"},            // 0x7B as a trail byte is no brace
  };
  for (const auto& c : cases) {
    SetText(c.text);
    ed.Caret().TabIndent = c.tabIndent;
    ed.SetRowCol(0, c.col);
    Enter();
    EXPECT_EQ(Text(), c.want) << c.text;
  }
}

TEST_F(SmartIndentTest, DeferredRequestDropsASelectionAndIsReportedToTheHost) {
  int reported = 0;
  ed.OnDeferred = [&] { ++reported; };
  SetText("x {\r\n");
  ed.SetRowCol(0, 3);
  EXPECT_FALSE(ed.KeyDown(vkReturn, 0));  // Enter itself still runs
  EXPECT_EQ(reported, 1);
  EXPECT_TRUE(ed.HasDeferred());
  ed.KeyPress("\r");
  Select(0, 0, 0, 1);
  ed.ProcessDeferred();
  EXPECT_FALSE(ed.Selected());
  EXPECT_EQ(Text(), "    x {\r\n\r\n");
  EXPECT_FALSE(ed.HasDeferred());
}

TEST_F(SmartIndentTest, ClosingBraceTypedNormallyWhenItDoesNotApply) {
  struct Case {
    std::string text;
    int row, col;
    std::string want;
  } cases[] = {
      {"{\r\n  x", 1, 3, "{\r\n  x}"},              // the line holds text
      {"a\r\n    ", 1, 4, "a\r\n    }"},             // no open brace above
      {"{ }\r\n    ", 1, 4, "{ }\r\n    }"},         // the brace above is closed
      {"\x83}\r\n    ", 1, 4, "\x83}\r\n    }"},     // 0x7D as a trail byte counts for nothing
  };
  for (const auto& c : cases) {
    SetText(c.text);
    ed.SetRowCol(c.row, c.col);
    ed.KeyPress("}");
    EXPECT_EQ(Text(), c.want) << c.text;
  }
}

TEST_F(SmartIndentTest, ClosingBraceFindsItsBlockAcrossNestedBlocksAndDropsOneUnit) {
  struct Case {
    std::string text;
    std::string want;
  } cases[] = {
      {"{\r\n  {\r\n  }\r\n      ", "{\r\n  {\r\n  }\r\n  }"},  // up to 4 spaces go
      {"{\r\n\t\t", "{\r\n\t}"},                                  // one tab goes
      {"{\r\n\r\nx", "{\r\n}\r\nx"},                            // empty line
  };
  for (const auto& c : cases) {
    SetText(c.text);
    ed.SetRowCol(c.text.ends_with("x") ? 1 : ed.ListCount() - 1, 40);
    ed.KeyPress("}");
    EXPECT_EQ(Text(), c.want) << c.text;
  }
}

TEST_F(SmartIndentTest, OnlyAWholeBraceCharacterClosesTheBlock) {
  SetText("{\r\n    ");
  ed.SetRowCol(1, 4);
  ed.KeyPress("\x83\x7D");  // a katakana whose trail byte is 0x7D
  EXPECT_EQ(Text(), "{\r\n    \x83\x7D");
  SetText("{\r\n    ");
  ed.SetRowCol(1, 4);
  ed.KeyPress("a}");  // the line is no longer blank when "}" arrives
  EXPECT_EQ(Text(), "{\r\n    a}");
  SetText("{\r\n    ");
  ed.SetRowCol(1, 4);
  ed.KeyPress("}x");  // the brace closes the block, the rest is typed after it
  EXPECT_EQ(Text(), "{\r\n}x");
}

TEST_F(SmartIndentTest, OffWithoutAutoIndent) {
  ed.Caret().AutoIndent = false;
  SetText("{\r\n    ");
  ed.SetRowCol(1, 4);
  ed.KeyPress("}");
  EXPECT_EQ(Text(), "{\r\n    }");
}

// --- Line indentation -------------------------------------------------------------

class LineIndentTest : public QvEditorTest {
 protected:
  LineIndentTest() { ed.SetTabSpaceCount(4); }
};

TEST_F(LineIndentTest, TabOnThreeWholeLinesIndentsThemInOneStepAndKeepsThemSelected) {
  SetText("a\r\nb\r\n\r\nd\r\n");
  Select(0, 0, 3, 0);
  const std::size_t steps = UndoSteps();
  EXPECT_TRUE(ed.KeyDown(vkTab, 0));
  EXPECT_EQ(Text(), "\ta\r\n\tb\r\n\t\r\nd\r\n");
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_TRUE(ed.Selected());
  EXPECT_EQ(ed.SelText(), "\ta\r\n\tb\r\n\t\r\n");
  EXPECT_EQ(Pos(), std::make_pair(0, 0));
  ed.KeyDown(vkTab, 0);  // again: the same lines
  EXPECT_EQ(Text(), "\t\ta\r\n\t\tb\r\n\t\t\r\nd\r\n");
  ed.Undo();
  ed.Undo();
  EXPECT_EQ(Text(), "a\r\nb\r\n\r\nd\r\n");
}

TEST_F(LineIndentTest, WhichSelectionsTheKeysIndent) {
  struct Case {
    int r0, c0, r1, c1;
    int key;
    std::string want;
  } cases[] = {
      {0, 1, 0, 2, vkTab, "a\tc\r\nde\r\nfg"},      // inside one row: Tab replaces it
      {0, 0, 1, 0, vkTab, "\tabc\r\nde\r\nfg"},     // exactly one whole row
      {0, 2, 1, 1, vkTab, "\tabc\r\n\tde\r\nfg"},   // partly selected rows: whole lines
      {1, 0, 2, 2, vkSpace, "abc\r\n de\r\n fg"},   // last line without a line break
      {0, 1, 0, 2, vkSpace, "a c\r\nde\r\nfg"},     // Space in one row types a space
  };
  for (const auto& c : cases) {
    SetText("abc\r\nde\r\nfg");
    Select(c.r0, c.c0, c.r1, c.c1);
    if (!ed.KeyDown(c.key, 0)) ed.KeyPress(c.key == vkTab ? "\t" : " ");
    EXPECT_EQ(Text(), c.want) << c.r0 << "," << c.c0 << "-" << c.r1 << "," << c.c1;
  }
}

TEST_F(LineIndentTest, BackspaceUnIndentsWithLineUnindent) {
  struct Case {
    bool softTab;
    std::string want;
  } cases[] = {
      {false, "a\r\n     b\r\nc\r\n"},
      {true, "a\r\n  b\r\nc\r\n"},  // up to TabSpaceCount spaces
  };
  for (const auto& c : cases) {
    ed.LineUnindent = true;
    ed.Caret().SoftTab = c.softTab;
    SetText("\ta\r\n      b\r\nc\r\n");
    Select(0, 0, 3, 0);
    EXPECT_TRUE(ed.KeyDown(vkBack, 0));
    EXPECT_EQ(Text(), c.want);
    EXPECT_EQ(ed.SelText(), c.want);
  }
  ed.LineUnindent = false;  // off: Backspace deletes the selection
  SetText("\ta\r\n\tb\r\n");
  Select(0, 0, 2, 0);
  if (!ed.KeyDown(vkBack, 0)) ed.KeyPress("\b");
  EXPECT_EQ(Text(), "");
}

TEST_F(LineIndentTest, SoftTabIndentsBySpacesAndModifiersOrOptionsTurnItOff) {
  ed.Caret().SoftTab = true;
  SetText("a\r\nb\r\n");
  Select(0, 0, 2, 0);
  EXPECT_TRUE(ed.KeyDown(vkTab, 0));
  EXPECT_EQ(Text(), "    a\r\n    b\r\n");
  EXPECT_FALSE(ed.KeyDown(vkTab, ssShift));
  ed.LineIndent = false;
  EXPECT_FALSE(ed.KeyDown(vkTab, 0));
}

TEST_F(LineIndentTest, CommandsDoNothingWhenReadOnlyOrWrapped) {
  SetText("a\r\nb\r\n");
  Select(0, 0, 2, 0);
  ed.SetReadOnly(true);
  ed.SelectIndent();
  EXPECT_EQ(Text(), "a\r\nb\r\n");
  ed.SetReadOnly(false);
  ed.SetWrapByte2(20);
  ed.SetWrapOption2(qvwoColumnWrap);
  Select(0, 0, 2, 0);
  ed.SelectIndent();
  EXPECT_EQ(Text(), "a\r\nb\r\n");
}

TEST_F(LineIndentTest, UnIndentActsOnASelectionInsideOneLine) {
  SetText("  abc\r\nx\r\n");
  Select(0, 3, 0, 4);
  ed.SelectUnIndent();
  EXPECT_EQ(Text(), " abc\r\nx\r\n");
}

TEST_F(LineIndentTest, BoxSelectionIndentsTheBoxColumn) {
  SetText("ab\r\ncd\r\nef\r\n");
  ed.SetSelMode(1);
  Select(0, 1, 2, 2);
  EXPECT_TRUE(ed.KeyDown(vkTab, 0));
  EXPECT_EQ(Text(), "a\tb\r\nc\td\r\ne\tf\r\n");
  ed.SelectUnIndent();  // the selected text begins with a tab
  EXPECT_EQ(Text(), "ab\r\ncd\r\nef\r\n");
}

}  // namespace
}  // namespace qv::test
