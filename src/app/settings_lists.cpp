/*
 * Reads and writes the list sections of the settings file. The numbered sections (menus, tag jump,
 * favourites, history) share one pattern. ItemCount bounds the loop and Numbered builds each key.
 * Each writer erases its section before writing Count and the items, so a reader and its writer
 * must agree on the key prefix and the first number. Texts are converted from UTF-8 to code page
 * 932 on read and back on write, while path fields are handled as paths. The dialog sections run
 * one Bind template with either a SectionReader or a SectionWriter, so their key names and order
 * are spelled once for both directions.
 */
#include "app/settings_lists.h"

#include <algorithm>

#include "app/comma_text.h"
#include "app/settings_binder.h"
#include "app/settings_values.h"
#include "textio/unicode.h"
#include "tools/tag_jump.h"

namespace qv {
namespace {

using detail::SectionReader;
using detail::SectionWriter;

// Caps the number of history paths kept on read, and caps historyNum on write.
constexpr int kMaxHistory = 32;

// How many numbered items to look at: the stored Count, but never more than
// the keys the section has (a damaged Count must not run for ever).
std::optional<int> ItemCount(const TIniFile& ini, std::string_view section) {
  // Starting at -1 means a Count that ReadInt leaves unset counts as absent, the same as a
  // negative stored value. Example: Count=1000 in a section with 5 keys gives 5.
  int count = -1;
  ini.ReadInt(section, "Count", count);
  if (count < 0) return std::nullopt;
  return std::min<int>(count, static_cast<int>(ini.KeyNames(section).size()));
}

// Builds a numbered key: ("Item", 3) gives "Item3". The prefix and the first number must match
// between each reader and its writer.
std::string Numbered(std::string_view prefix, int i) {
  std::string key(prefix);
  key += std::to_string(i);
  return key;
}

// Takes the list by value and converts each field in place before handing it back.
std::vector<std::string> Cp932Items(std::vector<std::string> items) {
  for (std::string& item : items) item = Utf8ToCp932(item);
  return items;
}

// Passes each text through parse and format, so stored shortcuts have one spelling. Texts that
// fail to parse or give an empty key are dropped, so the result can be shorter than the input.
std::vector<std::string> CanonicalShortcuts(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  for (const std::string& text : texts) {
    const auto shortcut = ParseShortcutText(text);
    if (shortcut && !shortcut->Key.empty()) out.push_back(FormatShortcutText(*shortcut));
  }
  return out;
}

// The fields are name, level, parent name, a kind flag and an optional path. The flag "0" marks a
// folder, and only a non-folder takes a fifth field as its path. Example: {"Docs","1","","0"}
// gives a level-1 folder with no path. A level of "0", or one that does not parse, gives nullopt.
std::optional<TFavoriteEntry> ParseFavorite(const std::vector<std::string>& fields) {
  if (fields.size() < 4) return std::nullopt;
  const std::optional<int> level = ParseSettingsInt(fields[1]);
  if (!level || *level < 1) return std::nullopt;
  TFavoriteEntry entry;
  entry.Name = Utf8ToCp932(fields[0]);
  entry.Level = *level;
  entry.ParentName = Utf8ToCp932(fields[2]);
  entry.Folder = fields[3] == "0";
  if (!entry.Folder && fields.size() > 4) entry.Path = fields[4];
  return entry;
}

// Whether a list field is bound as text or as path is written once here, so read and write always
// treat it the same way.
template <class Io, class Info>
void BindCommand(Io& io, Info& info) {
  io.TextList("CommandHistory", info.CommandHistory);
  io.Bool("Redirect", info.Redirect);
  io.Bool("InsCaret", info.InsCaret);
}

template <class Io, class Info>
void BindFindOptions(Io& io, Info& info) {
  io.Bool("MatchCase", info.MatchCase);
  io.Bool("WholeWord", info.WholeWord);
  io.Bool("RegExp", info.RegExp);
  io.Bool("TopOfFile", info.TopOfFile);
}

template <class Io, class Info>
void BindFind(Io& io, Info& info) {
  io.TextList("FindString", info.FindString);
  BindFindOptions(io, info);
}

template <class Io, class Info>
void BindReplace(Io& io, Info& info) {
  io.TextList("FindString", info.FindString);
  io.TextList("ReplaceString", info.ReplaceString);
  BindFindOptions(io, info);
}

template <class Io, class Info>
void BindGrep(Io& io, Info& info) {
  io.TextList("GrepString", info.GrepString);
  // Directories and masks are bound as paths rather than texts, matching the path fields of
  // TGrepDialogInfo.
  io.PathList("GrepDir", info.GrepDir);
  io.PathList("GrepMask", info.GrepMask);
  io.Bool("MatchCase", info.MatchCase);
  io.Bool("SubDirectory", info.SubDirectory);
}

template <class Io, class Info>
void BindSendMail(Io& io, Info& info) {
  io.TextList("ToAddress", info.ToAddress);
  io.TextList("Subject", info.Subject);
}

}  // namespace

// This order is the order of the keys written to section ShortCut. Only names in this array are
// read or written, so a map entry under any other name is ignored.
const std::array<std::string_view, kShortcutCommandCount> kShortcutCommands = {
    "FileNew", "FileOpen", "FileInsert", "FileFetchText", "FileClose", "FileCloseAll",
    "FileSave", "FileSaveAs", "FileSaveAll", "FileReLoadAuto", "FileReLoadCurrent",
    "FileReLoadJIS", "FileReLoadEUC", "FileReLoadSJIS", "FileReLoadUnicodeLE",
    "FileReLoadUnicodeBE", "FileReLoadUTF8", "FileReLoadUTF8N", "FileSaveCode",
    "FileClearHistory", "FileExit", "FileQuit", "EditUndo", "EditUndoAll", "EditRedo",
    "EditCut", "EditCopy", "EditPaste", "EditCopyQuote", "EditPasteQuote", "EditCopyFileName",
    "EditDelete", "EditSelectAll", "EditBoxMode", "EditFormatIndent", "EditFormatUnIndent",
    "EditFormatCommentOut", "EditFormatUnCommentOut", "EditFormatTrim", "EditFormatTrimLeft",
    "EditFormatTrimRight", "EditFormatSort", "EditConvIme", "EditConvToUpper",
    "EditConvToLower", "EditConvToZenkaku", "EditConvToHankaku", "EditConvToKana",
    "EditConvToHira", "EditConvToSpace", "EditConvToTab", "EditInsertDateTime",
    "EditInsertDate", "EditInsertTime", "EditInsertFileName", "EditReadOnly", "SearchFind",
    "SearchFindNext", "SearchFindPrev", "SearchReplace", "SearchFindMark", "SearchGotoLine",
    "SearchTagJump", "SearchBracketJump", "SearchMarkSetReset", "SearchMarkNext",
    "SearchMarkPrev", "SearchMarkResetAll", "SearchGrep", "ViewLeftPanel", "ViewBottomPanel",
    "ViewControlBar", "ViewStatusBar", "ViewMarkRet", "ViewMarkTab", "ViewMarkSpace",
    "ViewMarkDBSpace", "ViewMarkEof", "ViewMarkWrap", "ViewMarkUnderline", "ViewRuler",
    "ViewLeftBar", "ViewVerticalLine", "ViewStayOnTop", "ViewTabNext", "ViewTabPrev",
    "ViewPanelChange", "ViewWordWrapNone", "ViewWordWrapColumn", "ViewWordWrapWindow",
    "ToolEnv1", "ToolEnv2", "ToolEditStd", "ToolEditCpp", "ToolEditDelphi", "ToolEditJava",
    "ToolEditPerl", "ToolEditRuby", "ToolEditPython", "ToolEditVBScript", "ToolEditJScript",
    "ToolEditHTML", "ToolEditPLSQL", "ToolEditUserAdd", "ToolEditUserDel", "ToolExecDos",
    "ToolExecBrowser", "ToolSendMail", "ToolKeyMacroRecord", "ToolKeyMacroPlay",
    "ToolKeyMacroSaveAs", "ToolKeyMacroOpen", "HelpVersion", "BrowserUpdate", "BrowserSync",
    "FavAdd", "FavDel", "FavFolder", "FavUp", "FavDown", "FavOpen", "FavExpandAll", "FavEdit",
    "FavAddCurrentOpen", "FileViewUpdate", "OutputStdin"};

void ReadShortcuts(const TIniFile& ini, TShortcutMap& shortcuts) {
  // A command with no key in the file keeps its map entry as filled by the caller. A key with an
  // empty value replaces the entry with an empty list.
  for (std::string_view command : kShortcutCommands) {
    const auto raw = ini.RawValue("ShortCut", command);
    if (raw) shortcuts[std::string(command)] = CanonicalShortcuts(SplitCommaText(*raw));
  }
}

void WriteShortcuts(TIniFile& ini, const TShortcutMap& shortcuts) {
  // Erasing first drops every key whose name is no longer in kShortcutCommands.
  ini.EraseSection("ShortCut");
  for (std::string_view command : kShortcutCommands) {
    const auto it = shortcuts.find(command);
    // Commands absent from the map get an empty value. Present ones are made canonical again, so a
    // text that does not parse is not written.
    const std::vector<std::string> texts =
        it == shortcuts.end() ? std::vector<std::string>{} : CanonicalShortcuts(it->second);
    ini.SetRaw("ShortCut", command, JoinCommaText(texts));
  }
}

void ReadMenuItems(const TIniFile& ini, std::string_view section, TMenuItemList& items) {
  const std::optional<int> count = ItemCount(ini, section);
  if (!count) return;
  // The list is cleared only after Count is found, so a missing Count keeps the caller's list. A
  // missing ItemN key is skipped, so the list can end up shorter than Count.
  items.clear();
  for (int i = 0; i < *count; ++i) {
    const auto raw = ini.RawValue(section, Numbered("Item", i));
    if (raw) items.push_back(Cp932Items(SplitCommaText(*raw)));
  }
}

void WriteMenuItems(TIniFile& ini, std::string_view section, const TMenuItemList& items) {
  ini.EraseSection(section);
  ini.WriteInt(section, "Count", static_cast<int>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) {
    ini.WriteTextList(section, Numbered("Item", static_cast<int>(i)), items[i]);
  }
}

TTagJumpItems DefaultTagJumpItems() {
  TTagJumpItems items;
  for (const TTagPattern& p : DefaultTagPatterns()) {
    // The match-case flag is stored as the text "True" or "False", the same form an item has when
    // read back from the file.
    items.push_back({p.Pattern, p.MatchCase ? "True" : "False"});
  }
  return items;
}

TTagJumpItems ReadTagJumpItems(const TIniFile& ini) {
  TTagJumpItems items;
  const int count = ItemCount(ini, "TagJump").value_or(0);
  for (int i = 0; i < count; ++i) {
    const auto raw = ini.RawValue("TagJump", Numbered("Item", i));
    if (!raw) continue;
    std::vector<std::string> fields = SplitCommaText(*raw);
    // Items with no fields or an empty pattern are dropped. Every other item is kept whole,
    // including any extra fields.
    if (fields.empty() || fields[0].empty()) continue;
    for (std::string& f : fields) f = Utf8ToCp932(f);
    items.push_back(std::move(fields));
  }
  // An empty result falls back to the defaults, whether it came from a missing section, Count=0 or
  // only unusable items.
  if (items.empty()) items = DefaultTagJumpItems();
  return items;
}

void WriteTagJumpItems(TIniFile& ini, const TTagJumpItems& items) {
  ini.EraseSection("TagJump");
  ini.WriteInt("TagJump", "Count", static_cast<int>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) {
    ini.WriteTextList("TagJump", Numbered("Item", static_cast<int>(i)), items[i]);
  }
}

std::vector<TFavoriteEntry> ReadFavorites(const TIniFile& ini) {
  std::vector<TFavoriteEntry> entries;
  const int count = ItemCount(ini, "Favorite").value_or(0);
  // Favourite keys are numbered from 1, matching WriteFavorites, while the Item and H keys start
  // at 0. With Count=3, the keys Filename1 to Filename3 are tried.
  for (int i = 1; i <= count; ++i) {
    const auto raw = ini.RawValue("Favorite", Numbered("Filename", i));
    if (!raw) continue;
    if (auto entry = ParseFavorite(SplitCommaText(*raw))) entries.push_back(std::move(*entry));
  }
  return entries;
}

void WriteFavorites(TIniFile& ini, const std::vector<TFavoriteEntry>& entries) {
  ini.EraseSection("Favorite");
  ini.WriteInt("Favorite", "Count", static_cast<int>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TFavoriteEntry& e = entries[i];
    std::vector<std::string> fields = {Cp932ToUtf8(e.Name), std::to_string(e.Level),
                                       Cp932ToUtf8(e.ParentName), e.Folder ? "0" : "1"};
    if (!e.Folder) fields.push_back(e.Path);
    ini.SetRaw("Favorite", Numbered("Filename", static_cast<int>(i) + 1), JoinCommaText(fields));
  }
}

std::vector<std::string> ReadFileHistory(const TIniFile& ini) {
  std::vector<std::string> paths;
  const int count = ItemCount(ini, "History").value_or(0);
  // The loop ends at Count or once 32 paths are kept. Empty and repeated paths are skipped and the
  // first occurrence is kept: H0=a, H1=a, H2 empty and H3=b give {a, b}.
  for (int i = 0; i < count && static_cast<int>(paths.size()) < kMaxHistory; ++i) {
    std::string path;
    ini.ReadPath("History", Numbered("H", i), path);
    if (path.empty() || std::find(paths.begin(), paths.end(), path) != paths.end()) continue;
    paths.push_back(std::move(path));
  }
  return paths;
}

void WriteFileHistory(TIniFile& ini, const std::vector<std::string>& paths, int historyNum) {
  ini.EraseSection("History");
  const std::size_t n =
      std::min<std::size_t>(paths.size(), static_cast<std::size_t>(std::clamp(historyNum, 0, kMaxHistory)));
  ini.WriteInt("History", "Count", static_cast<int>(n));
  for (std::size_t i = 0; i < n; ++i) ini.WritePath("History", Numbered("H", static_cast<int>(i)), paths[i]);
}

void ReadCommandDialog(const TIniFile& ini, TCommandDialogInfo& info) {
  SectionReader io(ini, "Command");
  BindCommand(io, info);
}

void WriteCommandDialog(TIniFile& ini, const TCommandDialogInfo& info) {
  SectionWriter io(ini, "Command");
  BindCommand(io, info);
}

void ReadFindDialog(const TIniFile& ini, TFindDialogInfo& info) {
  SectionReader io(ini, "Find");
  BindFind(io, info);
}

void WriteFindDialog(TIniFile& ini, const TFindDialogInfo& info) {
  SectionWriter io(ini, "Find");
  BindFind(io, info);
}

void ReadReplaceDialog(const TIniFile& ini, TReplaceDialogInfo& info) {
  SectionReader io(ini, "Replace");
  BindReplace(io, info);
}

void WriteReplaceDialog(TIniFile& ini, const TReplaceDialogInfo& info) {
  SectionWriter io(ini, "Replace");
  BindReplace(io, info);
}

void ReadGrepDialog(const TIniFile& ini, TGrepDialogInfo& info) {
  SectionReader io(ini, "Grep");
  BindGrep(io, info);
}

void WriteGrepDialog(TIniFile& ini, const TGrepDialogInfo& info) {
  SectionWriter io(ini, "Grep");
  BindGrep(io, info);
}

void ReadSendMailDialog(const TIniFile& ini, TSendMailDialogInfo& info) {
  SectionReader io(ini, "SendMail");
  BindSendMail(io, info);
}

void WriteSendMailDialog(TIniFile& ini, const TSendMailDialogInfo& info) {
  SectionWriter io(ini, "SendMail");
  BindSendMail(io, info);
}

}  // namespace qv
