// The grep command without its window: walks the folder once per file mask,
// matches every file and hands each hit over as a grep-pane row plus the
// record a later jump needs. Stoppable from the OnIdle hook or from another
// thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "search/find_file.h"
#include "search/grep.h"

namespace qv {

struct TGrepRequest {
  std::string searchText;   // internal text; always taken as a regular expression
  std::string folder;       // file-system name
  std::string masks;        // "*.c *.h", "*.c,*.h", "\"my *.txt\""
  bool matchCase = false;
  bool subDirectories = false;
  bool autoCode = true;     // read files with code detection
  bool fileNameOnly = false;  // rows show the file's name instead of its path
};

// What a jump to a hit needs; kept beside each pane row, in the same order.
struct TGrepHit {
  std::size_t column = 0;  // 1-based byte column of the match in the pane row
  int matchPos = 0;        // 1-based byte position of the match in the line
  std::string matchText;   // the matched text (internal text)
  std::string path;        // the file's full path (file-system name)
  int line = 0;            // 1-based line number
};

enum class TGrepStatus { gsDone, gsStopped, gsFailed };

struct TGrepOutcome {
  int hits = 0;            // matching lines found (also after a stop or failure)
  TGrepStatus status = TGrepStatus::gsDone;
  std::string message;     // for gsFailed: what to show (UTF-8)
  int files = 0;           // files searched
  // Files that could not be read: each one's message (UTF-8). They are
  // left out and the grep goes on.
  std::vector<std::string> unreadable;
};

// How far a running grep is (read from any thread).
struct TGrepProgress {
  int files = 0;
  int hits = 0;
  std::string folder;  // the folder being searched (file-system name)
};

class TGrepRun {
 public:
  explicit TGrepRun(TGrepRequest request);

  // Row text (internal text: prefix + line) and its record.
  std::function<void(const std::string& row, const TGrepHit& hit)> OnHit;
  // After every directory entry, every hit and every few thousand lines.
  std::function<void()> OnIdle;

  TGrepOutcome Execute();
  // Stops a running grep; any thread, also from OnIdle or OnHit.
  void Stop();
  TGrepProgress Progress() const;

 private:
  TGrepOutcome Run();
  TGrepOutcome Outcome(TGrepStatus status, std::string message) const;
  void OnFile(const TFindData& entry, const std::string& dir, bool& cancel);
  void OnLine(std::string_view line, int lineNum, int matchPos, int matchLen);
  TGrepOutcome Walk(const std::string& mask);

  TGrepRequest request_;
  TQvFindFile walker_;
  TQvGrep grep_;
  std::string currentPath_;
  std::atomic<bool> stopped_{false};
  std::atomic<int> hits_{0};
  std::atomic<int> files_{0};
  mutable std::mutex folderMutex_;
  std::string folder_;
  std::string error_;
  std::vector<std::string> unreadable_;
};

// Splits mask text like comma text: items separated by commas or blanks,
// double quotes group an item ("" inside quotes is one quote).
std::vector<std::string> SplitMaskText(std::string_view text);

// "path(12): " in internal text: the full path, or only the file's name
// with `fileNameOnly`. Path bytes are UTF-8 and converted ("?" where the
// internal code has no such character).
std::string GrepRowPrefix(const std::string& path, bool fileNameOnly, int line);

// "12個検索しました。" (UTF-8), the text of the box shown after a grep.
std::string GrepCountMessage(int hits);

}  // namespace qv
