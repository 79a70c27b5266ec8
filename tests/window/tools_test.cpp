// Console commands into the output pane and the document, standard input,
// stopping, tag jumps, user tools and mail, driven through the window's
// commands with the dialogs answered by the test.
#include <signal.h>
#include <sys/stat.h>

#include <QLineEdit>
#include <QMenu>
#include <chrono>
#include <thread>

#include "editor/editor_strings.h"
#include "window_fixture.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

class ToolsTest : public WindowTest {
 protected:
  // Runs the command dialog's "実行(&X)" with `command`.
  void RunCommand(const std::string& command, bool redirect = true, bool insert = false) {
    // InsCaret true sends the output into a document instead of the pane, as the insert test shows
    // with an empty pane.
    TCommandDialogState state;
    state.Command = command;
    state.Redirect = redirect;
    state.InsCaret = insert;
    prompts_->commands.push_back(state);
    Trigger("ToolExecDos");
  }
  // Lets the window run until `done` holds (at most 20 s).
  template <class F>
  bool WaitFor(F done) {
    // Polls against a deadline: each turn processes events for up to 20 ms, then sleeps 2 ms. A
    // false result means done never held within 20 s.
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }
  bool WaitForEnd() {
    const bool ended = WaitFor([&] { return !window_->CommandRunning(); });
    // Flushes even after a timeout, so buffered output reaches the pane before its lines are read.
    window_->FlushOutput();
    return ended;
  }
  std::vector<std::string> OutputLines() {
    const TEditorStrings& lines = window_->OutputPane()->Editor().Lines();
    std::vector<std::string> out;
    for (int i = 0; i < lines.Count(); ++i) out.push_back(lines.Get(i));
    return out;
  }
  void Script(const std::string& name, const std::string& body) {
    // The shell line and mode 0755 let the script run as ./name from the files folder.
    Write(File(name), "#!/bin/sh\n" + body);
    ::chmod(File(name).c_str(), 0755);
  }
  // Opens a file of the test's folder, which makes that folder current.
  void OpenFile(const std::string& name, const std::string& text) {
    Write(File(name), text);
    ASSERT_TRUE(window_->OpenDocument(File(name)));
    QApplication::processEvents();
  }
  // Matches the exact text among all of the window's actions and returns the first match or null,
  // so tool titles must be unique.
  QAction* UserMenuItem(const QString& title) {
    for (QAction* action : window_->findChildren<QAction*>()) {
      if (action->text() == title) return action;
    }
    return nullptr;
  }
};

TEST_F(ToolsTest, ShellCommandOutputComesIntoThePaneAsCp932) {
  OpenFile("here.txt", "x");
  // A pipe and a redirection: the command line goes to the user's shell.
  Script("hello.sh", "printf '\\346\\227\\245\\346\\234\\254\\n'\necho second >&2\nprintf 'no break'\n");
  // The pipe and 2>&1 need a shell, and stderr joins stdout. The script's bytes are converted for
  // the pane, so the first output line is the expected byte string. The last printf has no
  // newline, yet it still arrives as its own line.
  RunCommand("./hello.sh 2>&1 | cat");
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(OutputLines(), (std::vector<std::string>{"> ./hello.sh 2>&1 | cat", "\x93\xfa\x96\x7b", "second",
                                                     "no break"}));
  EXPECT_TRUE(window_->BottomPane()->isVisible());
  // The history keeps the command for the next dialog.
  prompts_->commands.push_back(std::nullopt);
  Trigger("ToolExecDos");
  // The queued nullopt cancels this dialog. Only its offered state is checked: the previous
  // command is the single history entry, and Redirect is kept.
  ASSERT_FALSE(prompts_->commandOffered.empty());
  EXPECT_EQ(prompts_->commandOffered.back().History, std::vector<std::string>{"./hello.sh 2>&1 | cat"});
  EXPECT_TRUE(prompts_->commandOffered.back().Redirect);
}

TEST_F(ToolsTest, ANormalEndAddsNothingWhateverItsExitCode) {
  OpenFile("here.txt", "x");
  // exit 3 ends normally with a nonzero code and adds nothing after the echoed command. A missing
  // program leaves the shell's "not found" message as the last line.
  RunCommand("exit 3");
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(OutputLines(), std::vector<std::string>{"> exit 3"});
  RunCommand("./no-such-program");
  ASSERT_TRUE(WaitForEnd());
  const std::vector<std::string> lines = OutputLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_NE(lines.back().find("not found"), std::string::npos) << lines.back();
}

TEST_F(ToolsTest, InsertAtCaretWithoutADocumentFillsANewOne) {
  // With no document open, a document is created at once, before the command ends. The output
  // lands there with CR LF line ends, and the pane stays empty.
  RunCommand("printf 'a\\nb\\n'", true, true);
  ASSERT_EQ(window_->DocumentCount(), 1);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(Active().Lines().Text(), "a\r\nb\r\n");
  EXPECT_TRUE(OutputLines().empty());
}

TEST_F(ToolsTest, StandardInputReachesTheCommandAndStopEndsIt) {
  OpenFile("here.txt", "x");
  // The shell writes its own process id into pid through $$, so the test can watch that process
  // after the stop.
  Write(File("pid"), "");
  RunCommand("echo $$ > pid; read a; echo got:$a; read b; echo got:$b; sleep 60");
  Trigger("OutputStdin");
  QLineEdit* field = window_->StdinField();
  ASSERT_TRUE(field->isVisible());
  field->setText(QStringLiteral("one"));
  // Return sends the field's text as one input line. The field keeps its text, so a second Return
  // sends the same line again.
  QTest::keyClick(field, Qt::Key_Return);
  QTest::keyClick(field, Qt::Key_Return);  // the same line again
  ASSERT_TRUE(WaitFor([&] {
    // Flushing inside the wait moves buffered output into the pane, so the line count can grow.
    window_->FlushOutput();
    return OutputLines().size() >= 3;
  }));
  EXPECT_EQ(OutputLines()[1], "got:one");
  EXPECT_EQ(OutputLines()[2], "got:one");
  // The command again while it runs stops it, with everything it started.
  ASSERT_TRUE(window_->CommandRunning());
  Trigger("ToolExecDos");
  ASSERT_TRUE(WaitForEnd());
  // The stop adds this fixed line last.
  EXPECT_EQ(OutputLines().back(), "Stopped !! (User Aborted)");
  const int pid = std::atoi(Read(File("pid")).c_str());
  ASSERT_GT(pid, 0);
  // The process counts as gone when its /proc stat file is empty or unreadable, or when its state
  // after the closing parenthesis is Z, a zombie.
  const bool gone = WaitFor([&] {
    const std::string stat = Read("/proc/" + std::to_string(pid) + "/stat");
    return stat.empty() || stat.find(") Z") != std::string::npos;
  });
  EXPECT_TRUE(gone);
}

TEST_F(ToolsTest, ManyLinesArriveWhileTheWindowKeepsRunning) {
  OpenFile("here.txt", "x");
  // The 200000 numbers plus the echoed command make 200001 lines. turns counts the polls; more
  // than one shows that events were handled while the output streamed.
  RunCommand("seq 1 200000");
  int turns = 0;
  ASSERT_TRUE(WaitFor([&] {
    ++turns;
    return !window_->CommandRunning();
  }));
  window_->FlushOutput();
  const std::vector<std::string> lines = OutputLines();
  ASSERT_EQ(lines.size(), 200001u);
  EXPECT_EQ(lines[1], "1");
  EXPECT_EQ(lines.back(), "200000");
  EXPECT_GT(turns, 1);  // the event loop turned while the output came
}

TEST_F(ToolsTest, TagJumpFromTheOutputPaneAndFromADocumentLine) {
  std::string text;
  // main.c gets 40 numbered lines, so the jump targets 12, 30 and 5 all exist.
  for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\n";
  Write(File("main.c"), text);
  OpenFile("notes.txt", "see main.c(5): here\nmain.c: no line\n");
  RunCommand("echo 'main.c(12): error'; echo 'main.c:30: warning'; echo 'main.c: nothing'");
  ASSERT_TRUE(WaitForEnd());
  TEditor& pane = window_->OutputPane()->Editor();
  struct Case {
    int row;
    bool jumps;
    int line;
  };
  // Rows 1 to 3 are the three echoed lines. The file(line) and file:line forms jump; a bare name
  // with no number does not.
  for (const Case c : {Case{1, true, 12}, Case{2, true, 30}, Case{3, false, 0}}) {
    // Each case starts from document 0, notes.txt, so a failed jump shows as notes.txt staying
    // active.
    window_->SetActiveIndex(0);
    pane.SetRowCol(c.row, 0);
    window_->OutputPane()->setFocus();
    Trigger("SearchTagJump");
    QTest::qWait(250);  // the jump waits 150 ms
    const std::string active = window_->ActiveDocument()->FileName;
    if (!c.jumps) {
      EXPECT_EQ(active, File("notes.txt")) << c.row;
      continue;
    }
    EXPECT_EQ(active, File("main.c")) << c.row;
    EXPECT_EQ(Active().RowToLines(Active().Row()), c.line - 1) << c.row;
  }
  // A document line: "see main.c(5): here" names the file "see main.c",
  // which cannot be opened (a message, no move); "main.c(5): here" jumps.
  window_->SetActiveIndex(0);
  Active().SetRowCol(0, 0);
  window_->ActiveEditor()->setFocus();
  Trigger("SearchTagJump");
  EXPECT_EQ(window_->ActiveDocument()->FileName, File("notes.txt"));
  // The name that cannot be opened raises a message through the scripted prompts.
  EXPECT_FALSE(prompts_->asked.empty());
  Active().Lines().Put(0, "main.c(5): here");
  Active().SetRowCol(0, 0);
  Trigger("SearchTagJump");
  EXPECT_EQ(window_->ActiveDocument()->FileName, File("main.c"));
  EXPECT_EQ(Active().Row(), 4);
}

TEST_F(ToolsTest, ToolArgumentsReachTheProgramExactly) {
  // The script writes each argument on its own line into args.out beside itself, so the file shows
  // exactly how the arguments were split.
  Script("args.sh", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.out\"\n");
  // The name holds spaces, quotes, a backslash and an apostrophe. The expected output shows %F
  // arriving as one argument and --line=%L as --line=1, while %S adds nothing here.
  const std::string odd = "-x \"q\" back\\slash it's.txt";
  OpenFile(odd, "text");
  // Each entry is title, program, arguments, shortcut and flag.
  window_->Settings().Tool = {{"Args", File("args.sh"), "%F --line=%L %S", "", "0"},
                              {"Missing", "/nonexistent/tool", "%F", "", "0"}};
  window_->RebuildUserMenus();
  QAction* args = UserMenuItem(QStringLiteral("Args"));
  ASSERT_NE(args, nullptr);
  args->trigger();
  // Waits for the first newline, then pauses briefly so the script can finish writing.
  ASSERT_TRUE(WaitFor([&] { return Read(File("args.out")).find('\n') != std::string::npos; }));
  QTest::qWait(100);
  EXPECT_EQ(Read(File("args.out")), File(odd) + "\n--line=1\n");
  EXPECT_TRUE(prompts_->asked.empty());
  // A program that cannot start is reported through exactly one message.
  UserMenuItem(QStringLiteral("Missing"))->trigger();
  ASSERT_EQ(prompts_->asked.size(), 1u);
  EXPECT_TRUE(prompts_->asked[0].Text.startsWith(QStringLiteral("ツール実行に失敗しました。")));
}

TEST_F(ToolsTest, EmptyListsShowNoneAndHtmlRulesTheBrowserItems) {
  auto* menu = window_->findChild<QMenu*>(QStringLiteral("miTools"));
  ASSERT_NE(menu, nullptr);
  // The menus are filled on aboutToShow, so the signal is emitted by hand. With no tools, the menu
  // holds one placeholder item.
  emit menu->aboutToShow();
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("（なし）"));
  window_->Settings().Browser = {{"Browser", "/usr/bin/true", ""}};
  window_->RebuildUserMenus();
  OpenFile("page.c", "int x;");
  auto* browsers = window_->findChild<QMenu*>(QStringLiteral("miBrowsers"));
  emit browsers->aboutToShow();
  // The browser item and ToolExecBrowser are disabled for page.c and enabled once page.html is
  // active, both in the menu and, after RefreshCommandStates, on the action.
  EXPECT_FALSE(browsers->actions()[0]->isEnabled());
  window_->RefreshCommandStates();
  EXPECT_FALSE(window_->Action("ToolExecBrowser")->isEnabled());
  OpenFile("page.html", "<p>x</p>");
  emit browsers->aboutToShow();
  EXPECT_TRUE(browsers->actions()[0]->isEnabled());
  window_->RefreshCommandStates();
  EXPECT_TRUE(window_->Action("ToolExecBrowser")->isEnabled());
}

TEST_F(ToolsTest, ALongMailBodyTravelsAsAnAttachment) {
  std::vector<std::vector<std::string>> runs;
  // Takes the place of running the mail program: it records each argument list and reports success
  // with 0.
  window_->MailRunner = [&](const std::vector<std::string>& argv) {
    runs.push_back(argv);
    return 0;
  };
  OpenFile("short.txt", "hello");
  prompts_->mails.push_back(TMailDialogState{"a@example.org", "subject", {}, {}});
  Trigger("ToolSendMail");
  ASSERT_EQ(runs.size(), 1u);
  // A short body travels inline as one of the arguments.
  EXPECT_NE(std::find(runs[0].begin(), runs[0].end(), "hello"), runs[0].end());
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "a fairly long line of text\n";
  OpenFile("long.txt", big);
  prompts_->mails.push_back(TMailDialogState{"a@example.org", "big", {}, {}});
  Trigger("ToolSendMail");
  ASSERT_EQ(runs.size(), 2u);
  // A long body goes into a file named by the argument after --attach, and a message mentioning
  // the attachment is shown.
  const auto attach = std::find(runs[1].begin(), runs[1].end(), "--attach");
  ASSERT_NE(attach, runs[1].end());
  const std::string body = Read(*(attach + 1));
  EXPECT_EQ(body.substr(0, 30), "a fairly long line of text\r\na ");  // the text as held: CR LF
  // The file holds CR LF line ends, one byte more per line than the LF text that was written, so
  // it is larger.
  EXPECT_GT(body.size(), big.size());
  ASSERT_FALSE(prompts_->asked.empty());
  EXPECT_NE(prompts_->asked.back().Text.indexOf(QStringLiteral("添付ファイル")), -1);
  // The test deletes the attachment file itself.
  std::filesystem::remove(*(attach + 1));
  // The address history keeps one entry, at the top.
  TSendMailDialogInfo info;
  TIniFile ini;
  // Reads the saved dialog history back from the main settings file. Two sends to the same address
  // leave one entry.
  ini.Load(Config("QvEdit2.ini"));
  ReadSendMailDialog(ini, info);
  EXPECT_EQ(info.ToAddress, std::vector<std::string>{"a@example.org"});
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
