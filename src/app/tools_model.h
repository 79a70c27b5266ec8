// What the command, tool and mail commands of the window decide, testable
// without a display: the "コマンド実行" dialog's state and history, how a
// typed command is run (through the user's shell, in the output pane or in a
// terminal), the tool menu items, the HTML preview file and the "メール送信"
// dialog's histories. Texts are code page 932 unless they say otherwise.
#pragma once

#include <string>
#include <vector>

#include "app/settings_lists.h"

namespace qv {

// The "コマンド実行" dialog.
struct TCommandDialogState {
  std::string Command;
  bool Redirect = false;   // "出力結果を取り込む(&O)"
  bool InsCaret = false;   // "カーソル位置に挿入(&I)"
  std::vector<std::string> History;
};
TCommandDialogState CommandStateFrom(const TCommandDialogInfo& info);
// A confirmed dialog: its options, and the command at the top of the history
// (at most 32 entries; blank text or text with a line break or a tab is not
// recorded).
void StoreCommandState(TCommandDialogInfo& info, const TCommandDialogState& state);

// A typed command is a command line for the user's shell: the runner's
// command line (the runner splits words itself and adds no shell) that runs
// `command` (UTF-8) as "/bin/sh -c <command>".
std::string ShellCommandLine(const std::string& command);
// The argument list that opens `command` (UTF-8) in a terminal window that
// stays open after the command ends: x-terminal-emulator when it is
// installed, else $TERMINAL (`terminalVariable`); empty when there is none.
std::vector<std::string> TerminalCommandWords(const std::string& command, const std::string& terminalVariable,
                                              bool haveXTerminalEmulator);

// One item of the "Tool", "Browser" or "Help" lists.
struct TUserMenuItem {
  std::string Title;
  std::string Program;    // the program file (Help: the file to open)
  std::string Arguments;  // Tool only: the argument template
  std::string Shortcut;
  bool SaveFirst = false;  // Tool only: save a modified document first
};
enum TUserMenuKind { umTool, umBrowser, umHelp };
// The item of a stored list entry (its comma-text fields); missing fields are
// empty.
TUserMenuItem UserMenuItemOf(TUserMenuKind kind, const std::vector<std::string>& fields);

// The file an HTML document is previewed through when it is modified: the
// name with ".temp" before its extension ("page.html" -> "page.temp.html").
std::string PreviewFileName(const std::string& path);

// The "メール送信" dialog: its two histories (most recent first) and what was
// typed.
struct TMailDialogState {
  std::string ToAddress;
  std::string Subject;
  std::vector<std::string> ToHistory;
  std::vector<std::string> SubjectHistory;
};
TMailDialogState MailStateFrom(const TSendMailDialogInfo& info);
void StoreMailState(TSendMailDialogInfo& info, const TMailDialogState& state);

}  // namespace qv
