// Every command of the main window as data: its name (the shortcut key of
// the settings file, the action's name without "Action"), its caption, its
// built-in shortcut, the menu it belongs to and the rule that enables it.
// The window builds its menus, tool bars and shortcuts from this table, and
// the shortcut settings are read and written against it, so a shortcut
// changed in the settings file works after a restart.
//
// Captions are UTF-8 (they go straight to the desktop).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/settings_lists.h"

namespace qv {

enum TCommandGroup : int { cgFile, cgEdit, cgSearch, cgView, cgTool, cgWindow, cgHelp, cgPane };

// When a command can be chosen.
enum TCommandRule : int {
  crAlways,
  crNotView1,          // not in view mode 1 (新規作成)
  crDocument,          // a document is active
  crWritable,          // a document is active and it is not read-only
  crFetchText,         // the text-extraction program exists
  crSaveAll,           // a document is active and no view mode is on
  crTrayVisible,       // the tray icon is shown
  crFileExists,        // the active document's file exists (reload)
  crReadOnlyToggle,    // a document is active and view mode 1 is off
  crUndo,              // the focused editor can undo and is writable
  crRedo,              // the focused editor can redo and is writable
  crCut,               // a selection in a writable editor
  crCopy,              // a selection
  crPaste,             // text on the clipboard and a writable editor
  crEditor,            // an editor has the focus
  crHtml,              // the active document is coloured as HTML
  crMacroRunning,      // a macro is running
};

// What the rules look at; the window fills it from its state.
struct TCommandContext {
  bool HasDocument = false;
  bool ReadOnly = false;      // the active document
  bool FileExists = false;    // the active document's file
  int ViewMode = 0;           // 0 none, 1, 2
  bool ConverterExists = false;
  bool TrayVisible = false;
  bool HasEditor = false;     // the focused editor (a document or a pane)
  bool EditorReadOnly = false;
  bool CanUndo = false;
  bool CanRedo = false;
  bool Selected = false;
  bool ClipboardHasText = false;
  bool HtmlDocument = false;  // the active document uses the HTML lexer
  bool MacroRunning = false;
};

struct TCommandInfo {
  std::string_view Name;      // "FileSave"; the action is "Action" + Name
  std::string_view Caption;   // "上書き保存(&S)"
  std::string_view Shortcut;  // built-in shortcut texts as comma text ("Ctrl+S")
  TCommandGroup Group = cgFile;
  TCommandRule Rule = crAlways;
  bool Checkable = false;
  // False for commands this program does not offer yet: they keep their
  // shortcut key in the settings file but appear in no menu.
  bool Built = true;
};

// Every command, in the order of the settings file's "ShortCut" section
// (the 126 keys), followed by the window's commands without a key.
const std::vector<TCommandInfo>& CommandTable();
// The command of a name (without "Action"); null when there is none.
const TCommandInfo* FindCommand(std::string_view name);
bool CommandEnabled(TCommandRule rule, const TCommandContext& context);

// The built-in shortcuts of every command with a key, as the settings reader
// expects them before it reads the "ShortCut" section.
TShortcutMap BuiltInShortcuts();

// The reload submenu: the command names of the nine items in menu order and
// the text code each passes (-1 detect, 0 the current code).
struct TReloadItem {
  std::string_view Name;
  int Code;
};
const std::vector<TReloadItem>& ReloadItems();
// The reload item ticked for a document's text code (SJIS for any code not
// listed).
std::string_view CheckedReloadItem(int textCode);

// One entry of a menu: a command, a separator, or a named submenu whose
// items the window fills (history, edit modes, tool bars, marks, wrap,
// reload, documents).
struct TMenuEntry {
  enum TKind { meCommand, meSeparator, meSubmenu } Kind = meCommand;
  std::string_view Name;     // command name or submenu name
  std::string_view Caption;  // submenus only
};
struct TMenuLayout {
  std::string_view Caption;  // "ファイル(&F)"
  std::vector<TMenuEntry> Entries;
};
// The menu bar: File, Edit, Search, View, Tool, Window, Help, with only the
// commands this program offers (Built); separators never lead, trail or
// double up.
std::vector<TMenuLayout> MenuBarLayout();

// The tool bars that hold commands (File, Edit, Search, View, Tool1, Tool2,
// Tool3, Help, in the order of the settings keys): the command names of each,
// "-" for a separator. Bars whose commands are all to come are empty.
std::vector<std::vector<std::string_view>> ToolBarLayout();
// The captions of the "ツールバー(&T)" submenu, one per bar of kToolBarNames.
const std::vector<std::string_view>& ToolBarCaptions();

}  // namespace qv
