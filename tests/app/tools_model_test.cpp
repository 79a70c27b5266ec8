/*
 * Tests how user tools and dialogs become command words and stored state: shell commands wrapped
 * for /bin/sh, terminal start-up words, dialog history rules, menu items built from field lists,
 * preview file names and mail dialog histories.
 */
#include "app/tools_model.h"

#include <gtest/gtest.h>

#include "tools/command_args.h"

namespace qv {
namespace {

TEST(ShellCommandLine, TheShellGetsTheCommandExactlyAsTyped) {
  for (const std::string command :
       {"make", "make -k 2>&1 | tee log", "echo \"a b\" 'c d' $HOME `date`", "grep -n \\\\x *.c",
        "printf '%s\\n' \"it's\"", "a\tb", ""}) {
    // Splitting the built line must give exactly /bin/sh, -c and the typed text. This shows the
    // quoting survives pipes, both kinds of quotes, $, backquotes, backslashes, tabs and the empty
    // command.
    const TCommandArgs args = SplitCommandArgs(ShellCommandLine(command));
    ASSERT_TRUE(args.Error.empty()) << command;
    EXPECT_EQ(args.Words, (std::vector<std::string>{"/bin/sh", "-c", command})) << command;
  }
}

TEST(TerminalCommandWords, PrefersTheSystemTerminalAndKeepsTheWindowOpen) {
  // With the third argument true, the system terminal comes first. Keeping the window open appends
  // an exec of the user's shell after a newline. No terminal and no preference give no words.
  const auto words = TerminalCommandWords("make", "xterm", true);
  ASSERT_EQ(words.size(), 5u);
  EXPECT_EQ(words[0], "x-terminal-emulator");
  EXPECT_EQ(words[4], "make\nexec \"${SHELL:-/bin/sh}\"");
  EXPECT_EQ(TerminalCommandWords("make", "xterm", false)[0], "xterm");
  EXPECT_TRUE(TerminalCommandWords("make", "", false).empty());
}

// Storing a reused command moves it to the front instead of adding a duplicate. Blank-only text
// and text with a tab or line break are not recorded, and the list keeps only the 32 newest
// entries.
TEST(CommandDialog, HistoryRuleAndOptions) {
  TCommandDialogInfo info;
  info.CommandHistory = {"ls", "make"};
  TCommandDialogState state = CommandStateFrom(info);
  state.Command = "make";
  state.Redirect = true;
  StoreCommandState(info, state);
  EXPECT_EQ(info.CommandHistory, (std::vector<std::string>{"make", "ls"}));
  EXPECT_TRUE(info.Redirect);
  state = CommandStateFrom(info);
  for (const std::string text : {"   ", "a\tb", "a\r\nb"}) {
    state.Command = text;
    StoreCommandState(info, state);
    EXPECT_EQ(info.CommandHistory.size(), 2u) << text;
  }
  for (int i = 0; i < 40; ++i) {
    state = CommandStateFrom(info);
    state.Command = "cmd" + std::to_string(i);
    StoreCommandState(info, state);
  }
  EXPECT_EQ(info.CommandHistory.size(), 32u);
  EXPECT_EQ(info.CommandHistory.front(), "cmd39");
}

TEST(UserMenuItems, FieldsByList) {
  // Tool fields are title, program, arguments, shortcut and a save-first flag of 1 or 0. Help
  // items have no arguments field, so their third field is the shortcut. Missing fields stay
  // empty.
  const TUserMenuItem tool = UserMenuItemOf(umTool, {"Lint", "/usr/bin/lint", "%F", "Ctrl+L", "1"});
  EXPECT_EQ(tool.Arguments, "%F");
  EXPECT_EQ(tool.Shortcut, "Ctrl+L");
  EXPECT_TRUE(tool.SaveFirst);
  EXPECT_FALSE(UserMenuItemOf(umTool, {"Lint", "lint", "%F", "", "0"}).SaveFirst);
  const TUserMenuItem help = UserMenuItemOf(umHelp, {"Manual", "/doc/m.html", "F1"});
  EXPECT_EQ(help.Program, "/doc/m.html");
  EXPECT_EQ(help.Shortcut, "F1");
  EXPECT_EQ(UserMenuItemOf(umBrowser, {"Only title"}).Program, "");
}

TEST(PreviewFileName, TempBeforeTheExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/w/page.html", "/w/page.temp.html"},
      {"/w/index.htm", "/w/index.temp.htm"},
      {"/w.d/page", "/w.d/page.temp"},
      {"/w/.hidden", "/w/.hidden.temp"},
  };
  // temp goes before the last extension of the file name only. A dot in a folder name or a leading
  // dot does not count as an extension.
  for (const auto& [in, out] : cases) EXPECT_EQ(PreviewFileName(in), out) << in;
}

// The chosen address moves to the top of its history without a duplicate, and an empty subject
// leaves its history empty.
TEST(MailDialog, EachTextOnTopOfItsOwnHistory) {
  TSendMailDialogInfo info;
  info.ToAddress = {"b@example.org", "a@example.org"};
  TMailDialogState state = MailStateFrom(info);
  state.ToAddress = "a@example.org";
  state.Subject = "";  // an empty text is not recorded
  StoreMailState(info, state);
  EXPECT_EQ(info.ToAddress, (std::vector<std::string>{"a@example.org", "b@example.org"}));
  EXPECT_TRUE(info.Subject.empty());
}

}  // namespace
}  // namespace qv
