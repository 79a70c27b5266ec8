// The list sections of the main settings file (QvEdit2.ini): shortcuts, the
// user menus (help entries, browsers, tools, macros), tag-jump patterns,
// favourites, the file history and the histories of the dialogs.
//
// A list section is erased before it is written, so no item of a longer old
// list survives. Reading takes the current list as default: a missing
// section (or a missing "Count") leaves the list as it is.
//
// Texts are code page 932; fields marked "path" hold file-system names.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/favorites.h"
#include "app/settings_ini.h"

namespace qv {

// The commands that have a key in section "ShortCut", in file order.
inline constexpr int kShortcutCommandCount = 126;
extern const std::array<std::string_view, kShortcutCommandCount> kShortcutCommands;

// Command name (without "Action") -> its shortcut texts, the first being the
// command's shortcut and the rest its further shortcuts; an empty list means
// none. The window layer fills the built-in shortcuts before reading.
using TShortcutMap = std::map<std::string, std::vector<std::string>, std::less<>>;
// Only the commands that have a key are changed; an empty value empties the
// list. Shortcut texts that do not parse are dropped.
void ReadShortcuts(const TIniFile& ini, TShortcutMap& shortcuts);
// Erases the section and writes every command, in file order (an empty value
// for commands without shortcuts, so that a reader takes them away).
void WriteShortcuts(TIniFile& ini, const TShortcutMap& shortcuts);

// The user menus of sections "Help", "Browser", "Tool" and "Macro": each item
// is the comma text of its fields (converted to code page 932).
using TMenuItemList = std::vector<std::vector<std::string>>;
void ReadMenuItems(const TIniFile& ini, std::string_view section, TMenuItemList& items);
void WriteMenuItems(TIniFile& ini, std::string_view section, const TMenuItemList& items);

// Section "TagJump": each item as its comma-text fields (the pattern and the
// match-case flag), kept as stored so that an item the tag jump ignores (no
// flag field) is not lost when the list is written back. TagPatternsFromItems
// (tools/tag_jump.h) turns them into patterns.
using TTagJumpItems = std::vector<std::vector<std::string>>;
// The list used when the section has none.
TTagJumpItems DefaultTagJumpItems();
// Reads the items; with no section, Count=0 or no usable item the list is the
// default one.
TTagJumpItems ReadTagJumpItems(const TIniFile& ini);
void WriteTagJumpItems(TIniFile& ini, const TTagJumpItems& items);

// Section "Favorite": the entries of the favourites tree in display order,
// without the root (TFavoriteTree of app/favorites.h builds the tree from
// them and gives them back). Items with fewer than four fields or a level
// that is not a positive number are skipped; a missing "Count" gives none.
std::vector<TFavoriteEntry> ReadFavorites(const TIniFile& ini);
// Erases the section and writes "Count" and "Filename1" ... as given.
void WriteFavorites(TIniFile& ini, const std::vector<TFavoriteEntry>& entries);

// Section "History": paths, most recent first, without duplicates, at most
// 32 of them.
std::vector<std::string> ReadFileHistory(const TIniFile& ini);
// Writes at most `historyNum` (0 to 32) entries.
void WriteFileHistory(TIniFile& ini, const std::vector<std::string>& paths, int historyNum);

// The dialog sections.
struct TCommandDialogInfo {  // "Command"
  std::vector<std::string> CommandHistory;
  bool Redirect = false;
  bool InsCaret = false;
  bool operator==(const TCommandDialogInfo&) const = default;
};
struct TFindDialogInfo {  // "Find"
  std::vector<std::string> FindString;
  bool MatchCase = false;
  bool WholeWord = false;
  bool RegExp = false;
  bool TopOfFile = false;
  bool operator==(const TFindDialogInfo&) const = default;
};
struct TReplaceDialogInfo {  // "Replace"
  std::vector<std::string> FindString;
  std::vector<std::string> ReplaceString;
  bool MatchCase = false;
  bool WholeWord = false;
  bool RegExp = false;
  bool TopOfFile = false;
  bool operator==(const TReplaceDialogInfo&) const = default;
};
struct TGrepDialogInfo {  // "Grep"
  std::vector<std::string> GrepString;
  std::vector<std::string> GrepDir;   // paths
  std::vector<std::string> GrepMask;  // file-name patterns, as paths
  bool MatchCase = false;
  bool SubDirectory = false;
  bool operator==(const TGrepDialogInfo&) const = default;
};
struct TSendMailDialogInfo {  // "SendMail"
  std::vector<std::string> ToAddress;
  std::vector<std::string> Subject;
  bool operator==(const TSendMailDialogInfo&) const = default;
};

void ReadCommandDialog(const TIniFile& ini, TCommandDialogInfo& info);
void WriteCommandDialog(TIniFile& ini, const TCommandDialogInfo& info);
void ReadFindDialog(const TIniFile& ini, TFindDialogInfo& info);
void WriteFindDialog(TIniFile& ini, const TFindDialogInfo& info);
void ReadReplaceDialog(const TIniFile& ini, TReplaceDialogInfo& info);
void WriteReplaceDialog(TIniFile& ini, const TReplaceDialogInfo& info);
void ReadGrepDialog(const TIniFile& ini, TGrepDialogInfo& info);
void WriteGrepDialog(TIniFile& ini, const TGrepDialogInfo& info);
void ReadSendMailDialog(const TIniFile& ini, TSendMailDialogInfo& info);
void WriteSendMailDialog(TIniFile& ini, const TSendMailDialogInfo& info);

}  // namespace qv
