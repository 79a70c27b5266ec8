// TQvFindFile: walks a folder (and optionally its sub-folders, breadth
// first, each folder's files before any sub-folder's) and reports every
// entry whose name matches a mask and whose attributes pass a filter.
//
// Attributes on this platform: fcDirectory a folder (symlinks followed),
// fcHidden a name starting with ".", fcReadOnly no write permission for the
// owner, fcSystem anything that is neither a regular file nor a folder
// (devices, pipes, sockets, broken links: never worth reading), fcArchive a
// regular file. Masks use shell wildcards ("*", "?", "[...]"), compared
// case-sensitively like the names; "*.*" and "*" take every name. Entries
// are reported in byte order of their names.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace qv {

enum TFindCondition : unsigned {
  fcReadOnly = 1,
  fcHidden = 2,
  fcSystem = 4,
  fcDirectory = 8,
  fcArchive = 16,
};

struct TFindData {
  std::string name;         // the entry's name, no folder
  // TFindCondition bits that hold for the entry; fcReadOnly of a regular
  // file is only looked up when Conditions names it.
  unsigned attributes = 0;
};

// Execute's result when a walk was stopped.
inline constexpr int kFindCancelled = 1223;

class TQvFindFile {
 public:
  // Called for each accepted entry with the folder it lies in; setting
  // `cancel` stops the walk.
  using FindEvent = std::function<void(TQvFindFile& sender, const TFindData& entry,
                                       const std::string& currentDir, bool& cancel)>;

  TQvFindFile();

  // A trailing "/" is dropped when the text is longer than one character.
  void SetBaseDir(std::string dir);
  const std::string& BaseDir() const { return baseDir_; }

  std::string FileMask = "*.*";
  std::string DirMask = "*.*";
  bool SearchSubDir = false;
  unsigned Conditions = 0;  // attributes the filter looks at
  bool AttrReadOnly = false;  // for each attribute in Conditions: must be set (true) or clear
  bool AttrArchive = false;
  bool AttrDirectory = false;
  bool AttrHidden = false;
  bool AttrSystem = false;
  FindEvent OnFind;
  std::function<void()> OnIdle;  // after every entry (lets a window stay responsive)

  // 0 when done, kFindCancelled when stopped, or the errno of a base folder
  // that cannot be listed. Sub-folders that cannot be opened yield nothing;
  // a folder reached twice through symbolic links is walked once.
  int Execute();
  // Ends a running walk; may be called from any thread.
  void Stop() { stop_ = true; }

  struct Entry;  // a listed entry with its identity (inside the walker only)

  // The open folder of the entry being reported, for opening it relative to
  // the folder (cheaper than by its whole path); -1 outside OnFind.
  int FolderFd() const { return folderFd_; }

  // The path of `name` in `dir` ("/" + "a" gives "/a").
  static std::string JoinPath(const std::string& dir, const std::string& name);

 private:
  bool Accepts(const TFindData& entry) const;
  // Reports the accepted entries of one folder; true when the walk was stopped.
  bool ReportEntries(const std::string& dir, const std::vector<Entry>& entries, int folderFd);

  std::string baseDir_;
  std::atomic<bool> stop_{false};
  int folderFd_ = -1;
};

// True when `name` matches the wildcard `mask` ("*.*" takes every name).
bool MatchesMask(const std::string& mask, const std::string& name);

}  // namespace qv
