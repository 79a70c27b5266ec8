// Macros in the window: an entry of the macro list in the Tool menu, run
// against the open documents through Editor and Window, its output and
// errors in the output pane, and a runaway macro stopped from the window.
#include <QClipboard>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

#include "editor/editor_strings.h"
#include "window_fixture.h"

namespace qv {
namespace {

class MacrosTest : public WindowTest {
 protected:
  std::vector<std::string> OutputLines() {
    window_->FlushOutput();
    const TEditorStrings& lines = window_->OutputPane()->Editor().Lines();
    std::vector<std::string> out;
    for (int i = 0; i < lines.Count(); ++i) out.push_back(lines.Get(i));
    return out;
  }
  // Puts a macro file in the macro list and rebuilds the menus.
  void AddMacro(const std::string& title, const std::string& name, const std::string& text,
                const std::string& arguments = "") {
    Write(File(name), text);
    window_->Settings().Macro.push_back({title, File(name), arguments, "", "1"});
    window_->RebuildMacroMenus();
  }
  QAction* MenuItem(const char* menuName, const QString& caption) {
    auto* menu = window_->findChild<QMenu*>(QString::fromLatin1(menuName));
    if (menu == nullptr) return nullptr;
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
      if (action->text() == caption) return action;
    }
    return nullptr;
  }
};

TEST_F(MacrosTest, AMacroEditsDocumentsDrivesTheWindowAndReportsItsError) {
  Write(File("one.txt"), "alpha");
  Write(File("two.txt"), "beta");
  ASSERT_TRUE(window_->OpenDocument(File("one.txt")));
  ASSERT_TRUE(window_->OpenDocument(File("two.txt")));
  AddMacro("Edit both", "edit.krs",
           "Editor.Text = Editor.Text + '!' + arguments[0];\n"
           "Window.EditorTabNo = 0;\n"
           "var first = new Editor();\n"
           "first.Text = 'changed';\n"
           "WScript.Echo(Window.GetFileName(Window.EditorTabNo));\n"
           "Window.ExecMenu(1, 6);\n"
           "WScript.Echo('echo', typeof(WScript));\n"
           "nosuch();\n",
           "arg");
  QAction* item = MenuItem("miMacros", QStringLiteral("Edit both"));
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  // The active document was edited through Editor; the first one, made
  // active through Window, through a new Editor, and saved through the File
  // menu's sixth item.
  EXPECT_EQ(window_->ActiveIndex(), 0);
  EXPECT_EQ(Read(File("one.txt")), "changed");
  EXPECT_EQ(window_->EditorAt(1)->Editor().Lines().Text(), "beta!arg");
  const std::vector<std::string> lines = OutputLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], File("one.txt"));
  EXPECT_EQ(lines[1], "echo object");
  // The error names the macro file and line 8, in a form the tag jump reads.
  EXPECT_EQ(lines.back().rfind(File("edit.krs") + "(8): ", 0), 0u) << lines.back();
  // The edit-macro menu lists the entries marked for it.
  EXPECT_NE(MenuItem("miEditMacros", QStringLiteral("Edit both")), nullptr);
}

TEST_F(MacrosTest, ConsoleCommandsFromAMacro) {
  Write(File("one.txt"), "alpha");
  ASSERT_TRUE(window_->OpenDocument(File("one.txt")));
  AddMacro("Commands", "cmd.krs",
           "var out = Window.ExecCmd(\"printf 'a\\\\nb'\");\n"
           "Editor.Text = out;\n"
           "Window.ExecCmdEx('echo from-pane');\n");
  MenuItem("miMacros", QStringLiteral("Commands"))->trigger();
  EXPECT_EQ(Active().Lines().Text(), "a\r\nb");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->CommandRunning(); }, 20000));
  const std::vector<std::string> lines = OutputLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "> echo from-pane"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "from-pane"), lines.end());
}

TEST_F(MacrosTest, AnEndlessLoopIsStoppedFromTheWindow) {
  Write(File("one.txt"), "alpha");
  ASSERT_TRUE(window_->OpenDocument(File("one.txt")));
  AddMacro("Forever", "loop.krs", "var i = 0;\nwhile (true) { i++; }\n");
  bool sawRunning = false;
  QTimer::singleShot(300, window_.get(), [&] {
    sawRunning = window_->MacroRunning();
    window_->RefreshCommandStates();
    window_->Action("ToolMacroStop")->trigger();
  });
  MenuItem("miMacros", QStringLiteral("Forever"))->trigger();
  EXPECT_TRUE(sawRunning);
  EXPECT_FALSE(window_->MacroRunning());
  const std::vector<std::string> lines = OutputLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("Abort Script"), std::string::npos) << lines.back();
  // The window still works: the document can be edited and saved.
  window_->ActiveEditor()->setFocus();
  Type("x");
  Trigger("FileSave");
  EXPECT_EQ(Read(File("one.txt")), "xalpha");
}

TEST_F(MacrosTest, ClosingWhileAMacroRunsStopsItFirst) {
  AddMacro("Forever", "loop.krs", "while (true) {}\n");
  Write(File("one.txt"), "alpha");
  ASSERT_TRUE(window_->OpenDocument(File("one.txt")));
  QTimer::singleShot(200, window_.get(), [&] { window_->close(); });
  MenuItem("miMacros", QStringLiteral("Forever"))->trigger();
  EXPECT_FALSE(window_->MacroRunning());
  QTest::qWait(50);  // the close follows the macro's end
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(MacrosTest, TheDesktopObjectsWorkInTheWindow) {
  Write(File("one.txt"), "alpha");
  ASSERT_TRUE(window_->OpenDocument(File("one.txt")));
  // "日本" in code page 932 through the clipboard, both ways.
  AddMacro("Clip", "clip.krs",
           "Clipboard.asText = '\x93\xfa\x96\x7b';\n"
           "WScript.Echo(Clipboard.hasText(), Clipboard.asText == '\x93\xfa\x96\x7b', Keyboard.shift);\n");
  MenuItem("miMacros", QStringLiteral("Clip"))->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("日本"));
  const std::vector<std::string> lines = OutputLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "true true false");
}

TEST_F(MacrosTest, ACheckListIsARealModalList) {
  Write(File("one.txt"), "alpha");
  ASSERT_TRUE(window_->OpenDocument(File("one.txt")));
  AddMacro("Pick", "pick.krs",
           "var c = new CheckListBox(); c.add('one'); c.add('two', true);\n"
           "var ok = c.execute('Pick');\n"
           "WScript.Echo(ok, c.getChecked(0), c.getChecked(1));\n");
  // The user ticks the first item and presses OK.
  QTimer::singleShot(200, window_.get(), [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    list->item(0)->setCheckState(Qt::Checked);
    dialog->accept();
  });
  MenuItem("miMacros", QStringLiteral("Pick"))->trigger();
  const std::vector<std::string> lines = OutputLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "true true true");
}

TEST_F(MacrosTest, AnEmptyListShowsNone) {
  auto* menu = window_->findChild<QMenu*>(QStringLiteral("miMacros"));
  ASSERT_NE(menu, nullptr);
  emit menu->aboutToShow();
  ASSERT_FALSE(menu->actions().isEmpty());
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("（なし）"));
  EXPECT_FALSE(menu->actions()[0]->isEnabled());
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
