/*
 * Derives from paths, editor state and edit modes the plain results the main window shows or acts
 * on: captions, the tab records and their lookups, status-panel texts, the choice of save routine,
 * the per-file bookmark and caret state, dialog filters and line targets. TDocumentList owns each
 * TEditorInfo through a unique pointer, so a pointer returned by Add stays valid while other
 * records are added or removed. The stat-based helpers read the file system directly. FileStamp
 * gives the last-write time in nanoseconds that ChangedOnDisk compares with a record's FileAge.
 */
#include "app/documents.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "app/edit_modes.h"
#include "editor/editor.h"
#include "editor/qv_editor.h"
#include "textio/codes.h"
#include "textio/file_ops.h"
#include "textio/unicode.h"

namespace qv {

// A name holding a "/" is a path and never untitled; otherwise the part before the last dot is
// compared, so "無題" and "無題.txt" match, while "無題2.txt" and "無題.a.b" do not.
bool IsUntitledName(std::string_view name) {
  if (name.find('/') != std::string_view::npos) return false;
  const std::size_t dot = name.rfind('.');
  return name.substr(0, dot) == kUntitledBase;
}

// With no "/" the whole text is the file name; a trailing "/" gives an empty name.
std::string FileNamePart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// "/x" gives "/" rather than an empty folder; "x" gives an empty folder.
std::string FolderPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string TabCaption(std::string_view fileName, bool modified) {
  std::string caption = FileNamePart(fileName);
  if (modified) caption += " *";
  return caption;
}

std::string WindowCaption(std::string_view applicationTitle, const TEditorInfo* active) {
  std::string caption(applicationTitle);
  if (active != nullptr) caption += " - " + active->FileName;
  return caption;
}

std::string ApplicationTitleFor(int viewMode) {
  std::string title(kApplicationTitle);
  if (viewMode == 1) title += " [閲覧モード1]";
  if (viewMode == 2) title += " [閲覧モード2]";
  return title;
}

// The limit is checked before anything is allocated, so a full list is left unchanged.
TEditorInfo* TDocumentList::Add(std::string fileName, TEditor* editor) {
  if (Full()) return nullptr;
  auto info = std::make_unique<TEditorInfo>();
  info->FileName = std::move(fileName);
  info->Editor = editor;
  docs_.push_back(std::move(info));
  return docs_.back().get();
}

// An index out of range is ignored. Destroying the record does not delete its Editor, which only
// the tab owns.
void TDocumentList::Remove(int index) {
  if (index < 0 || index >= Count()) return;
  docs_.erase(docs_.begin() + index);
}

// The first matching tab wins. Untitled names are filtered on both sides, so two "無題.txt" tabs are
// never taken for the same file.
int TDocumentList::IndexOfFile(const std::string& name) const {
  if (IsUntitledName(name)) return -1;
  for (int i = 0; i < Count(); ++i) {
    const std::string& file = docs_[static_cast<std::size_t>(i)]->FileName;
    if (!IsUntitledName(file) && SameFileName(file, name)) return i;
  }
  return -1;
}

int TDocumentList::IndexOfEditor(const TEditor* editor) const {
  for (int i = 0; i < Count(); ++i) {
    if (docs_[static_cast<std::size_t>(i)]->Editor == editor) return i;
  }
  return -1;
}

std::vector<std::string> TDocumentList::ExistingFiles() const {
  std::vector<std::string> files;
  for (const auto& doc : docs_) {
    struct stat st {};
    // A successful stat counts as existing, whatever the kind of file.
    if (!IsUntitledName(doc->FileName) && ::stat(doc->FileName.c_str(), &st) == 0) {
      files.push_back(doc->FileName);
    }
  }
  return files;
}

TStatusPanels StatusPanelsFor(const TQvEditor& editor, bool recordingMacro) {
  TStatusPanels p;
  const int line = editor.WordWrap() ? editor.RowToLines(editor.Row()) : editor.Row();
  p.Text[0] = std::to_string(line + 1) + ": " + std::to_string(editor.Col());
  p.Text[1] = editor.Modified() ? "変更あり" : "";
  p.Text[2] = editor.OverWrite() ? "上書き" : "挿入";
  p.Text[3] = editor.ReadOnly() ? "書禁" : recordingMacro ? "記録中" : "";
  p.Text[4] = editor.SelMode() == 1 ? "矩形選択" : "";
  p.Text[5] = std::string(TextCodeLabel(editor.TextCode())) + " " +
              std::string(RetCodeLabel(editor.RetCode()));
  p.Text[6] = Cp932ToUtf8(editor.Title);
  return p;
}

// Either flag asks for a backup. The plain writer is used only for a Shift_JIS CR LF text with
// AutoConvCode off; every other case goes through the converting writer.
bool WriteDocument(TEditor& editor, const std::string& name, const TSaveOptions& options) {
  const bool backup = options.BackupFile || options.ForceBackup;
  bool written;
  if (options.AutoConvCode || editor.TextCode() != tcSjis || editor.RetCode() != leCrlf) {
    written = editor.SaveWithCode(name, backup, options.BackupDir);
  } else {
    written = editor.SavePlain(name, backup, options.BackupDir);
  }
  // Undo is cleared only after a successful write, so a declined save keeps it.
  if (written && options.ClearUndo) editor.ClearUndo();
  return written;
}

TFileState FileStateOf(const TEditor& editor) {
  TFileState state;
  const int rows = editor.ListCount();
  for (int row = 0; row < rows; ++row) {
    // Only the bookmark bit counts; other row marks are skipped.
    if (!(editor.RowMarks(row) & (1u << kBookmark))) continue;
    const int line = editor.RowToLines(row);
    // A wrapped line spans several rows, and each may carry the mark. Rows ascend and so do their
    // lines, so checking the last entry is enough to drop repeats.
    if (state.Marks.empty() || state.Marks.back() != line) state.Marks.push_back(line);
  }
  state.Row = editor.Row();
  return state;
}

void ApplyFileState(TEditor& editor, const TFileState& state, bool saveRowCol) {
  for (int line : state.Marks) {
    // Negative lines and lines that map outside the text (a file now shorter) are dropped.
    if (line < 0) continue;
    const int row = editor.LinesToRow(line);
    if (row >= 0 && row < editor.ListCount()) editor.PutRowMark(row, kBookmark);
  }
  if (saveRowCol) {
    // The stored row is clamped to the text; an empty text gives max(0, -1) = 0.
    editor.SetRowCol(std::clamp(state.Row, 0, std::max(0, editor.ListCount() - 1)), 0);
  } else {
    editor.SetTopRow(0);
    editor.SetRowCol(0, 0);
  }
}

namespace {

// A mode's extensions without their dot (the lexers keep ".c", the user
// modes "c").
std::vector<std::string> ModeExtensions(const TEditModes& modes, int number) {
  // A built-in lexer's extension list is used when the mode has one; otherwise the user mode's own
  // list is used.
  const TFountain* fountain = modes.Fountain(number);
  std::vector<std::string> exts =
      fountain != nullptr ? fountain->FileExtList().Words() : modes.Props(number).FileExtList().Words();
  for (std::string& ext : exts) {
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  }
  // Removes entries that were empty or were only a ".".
  exts.erase(std::remove(exts.begin(), exts.end(), std::string()), exts.end());
  return exts;
}

}  // namespace

std::vector<TFileFilter> OpenDialogFilters(const TEditModes& modes) {
  std::vector<TFileFilter> filters;
  filters.push_back({"すべてのファイル(*.*)", {"*"}});
  std::vector<int> order = {emStd, emCpp, emDelphi, emHTML, emPerl, emPython,
                            emRuby, emJava, emJScript, emVBScript, emPLSQL};
  for (int k = 0; k < modes.UserModeCount(); ++k) order.push_back(emUserBase + k);
  for (int number : order) {
    const std::vector<std::string> exts = ModeExtensions(modes, number);
    if (exts.empty()) continue;
    TFileFilter filter;
    std::string list;
    for (const std::string& ext : exts) {
      // Each extension becomes "*.ext". A mode titled "C" with {"c", "h"} gives the caption
      // "C(*.c;*.h)" and the patterns {"*.c", "*.h"}.
      const std::string pattern = "*." + Cp932ToUtf8(ext);
      if (!list.empty()) list += ";";
      list += pattern;
      filter.Patterns.push_back(pattern);
    }
    filter.Caption = Cp932ToUtf8(modes.Props(number).Title) + "(" + list + ")";
    filters.push_back(std::move(filter));
  }
  return filters;
}

std::vector<std::string> KnownExtensions(const TEditModes& modes) {
  std::vector<std::string> all;
  for (int number : modes.Numbers()) {
    for (const std::string& ext : ModeExtensions(modes, number)) all.push_back(ext);
  }
  // The comparison is bytewise, so "C" and "c" are both kept.
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

namespace {

std::string_view TrimBlanks(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string NormalizeNewFileExtension(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty()) return {};
  if (text.front() == '.') return std::string(text);
  return "." + std::string(text);
}

int GotoLineTarget(std::string_view typed, int lineCount) {
  typed = TrimBlanks(typed);
  long long number = 1;
  // Examples with 10 lines: empty gives 0, "50" gives min(49, 9) = 9, and "0" or "-5" gives 0.
  if (!typed.empty()) {
    // Only digits can be typed; a number too long to hold means "the end".
    const auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), number);
    if (ec == std::errc::result_out_of_range) number = lineCount;
    else if (ec != std::errc() || end != typed.data() + typed.size()) number = 1;
  }
  // With lineCount 0 both bounds give 0.
  const long long line = std::min<long long>(number - 1, lineCount - 1);
  return static_cast<int>(std::max<long long>(line, 0));
}

std::optional<int> CentreTopRowFor(int row, int topRow, int visibleRows) {
  // The visible rows are topRow up to, but not including, topRow + visibleRows. Row 100, top 0 and
  // 30 visible give 85; row 5 gives max(0, -10) = 0.
  if (row >= topRow && row < topRow + visibleRows) return std::nullopt;
  return std::max(0, row - visibleRows / 2);
}

bool IsConvertibleFile(std::string_view name) {
  const std::string file = FileNamePart(name);
  // The extension is taken from the file-name part only and compared in ASCII lower case, so
  // "Report.PDF" matches and a name without a dot never does.
  const std::size_t dot = file.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = file.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const char* const kExts[] = {"doc", "xls", "ppt", "rtf", "jtd", "jtt", "oas", "oa2",
                                      "oa3", "wj2", "wj3", "wk3", "wk4", "123", "pdf"};
  return std::any_of(std::begin(kExts), std::end(kExts), [&](const char* e) { return ext == e; });
}

std::string ConvertedTextName(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  // A dot in the folder part is not an extension: "/a.b/c" gives "/a.b/c.txt", while "/x/y.doc"
  // gives "/x/y.txt".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return std::string(name) + ".txt";
  }
  return std::string(name.substr(0, dot)) + ".txt";
}

std::vector<std::string> ConverterArguments(const std::string& program, const std::string& file) {
  return {program, "-f", file};
}

std::optional<std::int64_t> FileStamp(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  // Uses the POSIX st_mtim seconds and nanoseconds, combined into one 64-bit count.
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool ChangedOnDisk(const std::string& path, std::int64_t fileAge) {
  const std::optional<std::int64_t> stamp = FileStamp(path);
  // A missing file never counts as changed, and only a strictly later time does; a FileAge of -1
  // makes any existing file count as changed.
  return stamp && *stamp > fileAge;
}

}  // namespace qv
