/*
 * Converts between the stored dialog settings and the states of the command and mail dialogs, and
 * builds the shell command line or terminal argument list that runs a typed command. The From
 * functions copy the stored histories and options into a dialog state. The Store functions copy
 * them back, then push the typed text onto each history through AddToTextHistory, capped at
 * kHistoryMax. UserMenuItemOf reads a stored entry's fields by position, and PreviewFileName
 * derives the temporary name an HTML preview is written to.
 */
#include "app/tools_model.h"

#include "app/history_list.h"
#include "tools/tool_args.h"

namespace qv {
namespace {

// The cap passed to AddToTextHistory for the command, address and subject histories alike.
constexpr int kHistoryMax = 32;

// Field i of a stored entry, or an empty string when the entry has fewer fields, so short entries
// give blank members instead of reading out of range.
std::string Field(const std::vector<std::string>& fields, std::size_t i) {
  return i < fields.size() ? fields[i] : std::string();
}

}  // namespace

TCommandDialogState CommandStateFrom(const TCommandDialogInfo& info) {
  TCommandDialogState s;
  s.History = info.CommandHistory;
  s.Redirect = info.Redirect;
  s.InsCaret = info.InsCaret;
  return s;
}

void StoreCommandState(TCommandDialogInfo& info, const TCommandDialogState& state) {
  info.CommandHistory = state.History;
  // The dialog's history list replaces the stored one first and the typed command is added to that
  // list, so it lands in front of whatever the dialog held.
  AddToTextHistory(info.CommandHistory, state.Command, kHistoryMax);
  info.Redirect = state.Redirect;
  info.InsCaret = state.InsCaret;
}

std::string ShellCommandLine(const std::string& command) {
  // QuoteIfBlank quotes whatever the runner's splitter would otherwise take
  // apart, so the shell gets the command exactly as typed.
  return "/bin/sh -c " + (command.empty() ? std::string("\"\"") : QuoteIfBlank(command));
}

std::vector<std::string> TerminalCommandWords(const std::string& command, const std::string& terminalVariable,
                                              bool haveXTerminalEmulator) {
  const std::string terminal = haveXTerminalEmulator ? "x-terminal-emulator" : terminalVariable;
  // With neither x-terminal-emulator nor $TERMINAL the empty list tells the caller there is no
  // terminal to open.
  if (terminal.empty()) return {};
  // After the command the user's own shell takes over, so the window stays.
  return {terminal, "-e", "/bin/sh", "-c", command + "\nexec \"${SHELL:-/bin/sh}\""};
}

TUserMenuItem UserMenuItemOf(TUserMenuKind kind, const std::vector<std::string>& fields) {
  TUserMenuItem item;
  item.Title = Field(fields, 0);
  item.Program = Field(fields, 1);
  if (kind == umTool) {
    item.Arguments = Field(fields, 2);
    item.Shortcut = Field(fields, 3);
    item.SaveFirst = Field(fields, 4) == "1";
  } else {
    item.Shortcut = Field(fields, 2);
  }
  return item;
}

std::string PreviewFileName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // No extension when there is no dot, the last dot lies in a directory ("a.b/c" gives
  // "a.b/c.temp"), or the dot starts the name (".rc" gives ".rc.temp"); without a slash npos plus
  // 1 wraps to 0, so a dot at position 0 also counts.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1) {
    return path + ".temp";
  }
  return path.substr(0, dot) + ".temp" + path.substr(dot);
}

TMailDialogState MailStateFrom(const TSendMailDialogInfo& info) {
  TMailDialogState s;
  s.ToHistory = info.ToAddress;
  s.SubjectHistory = info.Subject;
  return s;
}

void StoreMailState(TSendMailDialogInfo& info, const TMailDialogState& state) {
  info.ToAddress = state.ToHistory;
  info.Subject = state.SubjectHistory;
  // As in StoreCommandState, the dialog's lists replace the stored ones before each typed text is
  // added.
  AddToTextHistory(info.ToAddress, state.ToAddress, kHistoryMax);
  AddToTextHistory(info.Subject, state.Subject, kHistoryMax);
}

}  // namespace qv
