// The documents of the main window as plain data: the record of each tab,
// the list of records with the 128-document limit and the same-file test,
// and the decisions the window takes about a document (captions, the status
// panels, how a document is written, the per-file state of the history
// file, the open-dialog filter, the line a "go to line" reaches, whether the
// file changed on disk). The window shows what these give; nothing here
// needs a display.
//
// Paths are file-system bytes; messages and captions are UTF-8; editor
// texts (a mode's title) are code page 932.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings_history.h"

namespace qv {

class TEditor;
class TQvEditor;
class TEditModes;

inline constexpr int kMaxDocuments = 128;
inline constexpr std::string_view kApplicationTitle = "QvEditor2";
inline constexpr std::string_view kUntitledBase = "無題";
inline constexpr std::string_view kTooManyDocumentsMessage = "これ以上、ファイルを開けません。";
inline constexpr std::string_view kSaveChangesQuestion = "ファイルが変更されています。保存しますか？";
inline constexpr std::string_view kReloadModifiedQuestion = "編集中です。読み直しますか？";
inline constexpr std::string_view kChangedOutsideQuestion =
    "他のアプリケーションによって更新されています。\r\n\r\n読み直しますか？";

// The record of one document tab.
struct TEditorInfo {
  std::string FileName;          // full path, or an untitled name
  TEditor* Editor = nullptr;     // the tab's editor (owned by the tab)
  int BrowsedLineCount = 0;
  std::int64_t FileAge = -1;     // last-write time (ns) when last read or written; -1 none
};

// A name without folder part whose file name without extension is "無題".
bool IsUntitledName(std::string_view name);
// The file-name part of a path (after the last "/").
std::string FileNamePart(std::string_view path);
// The folder part of a path (before the last "/"; "/" for a file in the root).
std::string FolderPart(std::string_view path);
// The tab caption: the file-name part, with " *" while modified.
std::string TabCaption(std::string_view fileName, bool modified);
// "QvEditor2 - /path/file" with a document, the application title without.
std::string WindowCaption(std::string_view applicationTitle, const TEditorInfo* active);
// " [閲覧モード1]" or " [閲覧モード2]" appended to "QvEditor2" in a view mode.
std::string ApplicationTitleFor(int viewMode);

// The open documents in tab order.
class TDocumentList {
 public:
  int Count() const { return static_cast<int>(docs_.size()); }
  bool Full() const { return Count() >= kMaxDocuments; }
  TEditorInfo& At(int index) { return *docs_.at(static_cast<std::size_t>(index)); }
  const TEditorInfo& At(int index) const { return *docs_.at(static_cast<std::size_t>(index)); }
  // Appends a record; null when 128 are open.
  TEditorInfo* Add(std::string fileName, TEditor* editor);
  void Remove(int index);
  // The tab of a real file that names the same file as `name` (symbolic
  // links and relative spellings resolved); -1 when none. Untitled
  // documents never match.
  int IndexOfFile(const std::string& name) const;
  int IndexOfEditor(const TEditor* editor) const;
  // The paths of the documents whose files exist, in tab order (the
  // settings' LastFileName).
  std::vector<std::string> ExistingFiles() const;

 private:
  std::vector<std::unique_ptr<TEditorInfo>> docs_;
};

// The seven status-bar panels of a document (empty texts without one).
struct TStatusPanels {
  std::array<std::string, 7> Text;  // UTF-8
};
TStatusPanels StatusPanelsFor(const TQvEditor& editor, bool recordingMacro);

// What a save asks of the file layer.
struct TSaveOptions {
  bool AutoConvCode = true;
  bool BackupFile = false;   // make a backup before overwriting
  bool ForceBackup = false;  // "save as" onto the document's own name
  std::string BackupDir;
  bool ClearUndo = false;
};
// Writes the editor's text to `name`: a Shift_JIS CR LF document is written
// as is unless AutoConvCode is on; everything else is converted to the
// editor's TextCode and RetCode. A backup of the old file comes first when
// asked. Returns false when the user declined a save that would lose
// characters (nothing written, Modified kept); throws TextFileError when
// the file cannot be written (the old file and Modified are kept). After a
// write the undo list is emptied when asked.
bool WriteDocument(TEditor& editor, const std::string& name, const TSaveOptions& options);

// The per-file state of the history file: the logical lines whose row
// carries the bookmark, ascending, and the caret row.
TFileState FileStateOf(const TEditor& editor);
// Puts the bookmarks back and, with `saveRowCol`, the caret on the stored
// row (column 0); without it the view and the caret go to the top.
void ApplyFileState(TEditor& editor, const TFileState& state, bool saveRowCol);

// One entry of the open dialog's filter: "すべてのファイル(*.*)" or a mode's
// title (UTF-8) with its patterns ("*.c", "*.cpp").
struct TFileFilter {
  std::string Caption;
  std::vector<std::string> Patterns;
};
// "すべてのファイル(*.*)" first, then every mode with at least one extension
// in the order Std, Cpp, Delphi, HTML, Perl, Python, Ruby, Java, JScript,
// VBScript, PLSQL, user modes; captions are "Title(*.a;*.b)".
std::vector<TFileFilter> OpenDialogFilters(const TEditModes& modes);
// Every extension known to a mode, sorted, without duplicates (code page 932).
std::vector<std::string> KnownExtensions(const TEditModes& modes);
// The new-file dialog's text: trimmed, with a "." put in front; empty stays
// empty.
std::string NormalizeNewFileExtension(std::string_view text);

// "指定行": the 0-based line a typed number reaches (empty gives the first
// line; capped at the last line; never below 0).
int GotoLineTarget(std::string_view typed, int lineCount);
// The row that the view's top is set to so that `row` lies in the middle,
// or nullopt when the row is visible already.
std::optional<int> CentreTopRowFor(int row, int topRow, int visibleRows);

// Files the text-extraction program turns into text ("doc", "pdf", ...).
bool IsConvertibleFile(std::string_view name);
// The text file the program writes: the extension replaced by ".txt".
std::string ConvertedTextName(std::string_view name);
// The program's argument vector for a file (never through a shell).
std::vector<std::string> ConverterArguments(const std::string& program, const std::string& file);

// The last-write time of a file (ns), or nullopt when it does not exist.
std::optional<std::int64_t> FileStamp(const std::string& path);
// True when the file exists and was written after `fileAge`.
bool ChangedOnDisk(const std::string& path, std::int64_t fileAge);

}  // namespace qv
