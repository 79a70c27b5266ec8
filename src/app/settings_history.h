// The history file (QvEdit2.his): one section per document file, named by
// the file's full path, with its bookmarked lines and the caret row at the
// last close. Section names compare case-sensitively (file names do here).
#pragma once

#include <string>
#include <vector>

#include "app/settings_ini.h"

namespace qv {

struct TFileState {
  std::vector<int> Marks;  // 0-based logical lines with a bookmark, ascending
  int Row = 0;             // 0-based caret screen row
  bool operator==(const TFileState&) const = default;
};

// Reads the state of `path` into `state`; missing keys keep their values.
// Marks that are not numbers, or negative, are dropped; the rest are sorted
// and made unique.
void ReadFileState(const TIniFile& his, const std::string& path, TFileState& state);
// Writes "Mark" (always) and "Row" (only with `saveRow`, the SaveRowCol
// setting; otherwise the stored row stays).
void WriteFileState(TIniFile& his, const std::string& path, const TFileState& state, bool saveRow);

// The history file kept in memory from the first document to the end of the
// run: loaded once, written back after each document close.
class THistoryFile {
 public:
  explicit THistoryFile(std::string path);
  // Loads the file on first use; a missing file is empty. Throws
  // TSettingsError when the file exists but cannot be read.
  TFileState Get(const std::string& file, TFileState defaults = {});
  // Records a closed document and writes the file at once (atomically).
  // Throws TSettingsError when it cannot be written; the memory copy keeps
  // the change, so a later flush may still succeed.
  void Put(const std::string& file, const TFileState& state, bool saveRow);
  const std::string& Path() const { return path_; }

 private:
  void EnsureLoaded();

  std::string path_;
  TIniFile ini_{true};
  bool loaded_ = false;
};

}  // namespace qv
