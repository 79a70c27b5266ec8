/*
 * Keeps each document's bookmarked lines and caret row in the history file, stored as the keys
 * "Mark" and "Row" of a section named by the file's path. THistoryFile loads the file lazily on
 * the first Get or Put, keeps it in memory from then on, and saves the whole file after every Put.
 * Marks travel as comma text of line numbers; both directions sort them, drop duplicates and skip
 * negatives.
 */
#include "app/settings_history.h"

#include <algorithm>

#include "app/comma_text.h"
#include "app/settings_values.h"

namespace qv {
namespace {

// Unparsable and negative items are dropped; for example "5,x,2,5,-1" gives {2, 5}.
std::vector<int> ParseMarks(const std::string& text) {
  std::vector<int> marks;
  for (const std::string& item : SplitCommaText(text)) {
    const std::optional<int> line = ParseSettingsInt(item);
    if (line && *line >= 0) marks.push_back(*line);
  }
  std::sort(marks.begin(), marks.end());
  marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
  return marks;
}

// Takes the marks by value, so sorting leaves the caller's vector untouched; an empty list gives
// "", and the "Mark" key is then written empty rather than removed.
std::string FormatMarks(std::vector<int> marks) {
  std::sort(marks.begin(), marks.end());
  marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
  std::string out;
  for (int line : marks) {
    if (line < 0) continue;
    if (!out.empty()) out += ',';
    out += std::to_string(line);
  }
  return out;
}

}  // namespace

void ReadFileState(const TIniFile& his, const std::string& path, TFileState& state) {
  if (const auto marks = his.RawValue(path, "Mark")) state.Marks = ParseMarks(*marks);
  his.ReadInt(path, "Row", state.Row);
  if (state.Row < 0) state.Row = 0;
}

void WriteFileState(TIniFile& his, const std::string& path, const TFileState& state, bool saveRow) {
  his.SetRaw(path, "Mark", FormatMarks(state.Marks));
  if (saveRow) his.WriteInt(path, "Row", state.Row);
}

THistoryFile::THistoryFile(std::string path) : path_(std::move(path)) {}

void THistoryFile::EnsureLoaded() {
  if (loaded_) return;
  ini_.Load(path_);
  loaded_ = true;
}

TFileState THistoryFile::Get(const std::string& file, TFileState defaults) {
  EnsureLoaded();
  ReadFileState(ini_, file, defaults);
  return defaults;
}

void THistoryFile::Put(const std::string& file, const TFileState& state, bool saveRow) {
  EnsureLoaded();
  WriteFileState(ini_, file, state, saveRow);
  ini_.Save(path_);
}

}  // namespace qv
