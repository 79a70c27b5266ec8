/*
 * Runs one grep over a folder. Run checks the pattern once, then calls Walk for each mask from
 * SplitMaskText. The walker calls OnFile for each entry, which passes the file to TQvGrep, whose
 * OnMatch calls OnLine to build the pane row and its hit record. hits_ and files_ are atomics that
 * Progress reads from other threads, and folder_ is guarded by folderMutex_. Stop sets stopped_,
 * which Walk and OnFile check so the run ends as gsStopped.
 */
#include "search/grep_command.h"

#include <cstring>

#include "search/text_search.h"
#include "textio/file_ops.h"
#include "textio/text_file.h"
#include "textio/unicode.h"

namespace qv {
namespace {

bool IsMaskSeparator(char c) { return c == ',' || c == ' ' || c == '\t'; }

// One quoted item from `pos` (at the opening quote); "" is one quote.
std::string QuotedItem(std::string_view text, std::size_t& pos) {
  std::string item;
  for (++pos; pos < text.size(); ++pos) {
    if (text[pos] != '"') {
      item += text[pos];
    } else if (pos + 1 < text.size() && text[pos + 1] == '"') {
      item += '"';
      ++pos;
    } else {
      // Step past the closing quote so the caller resumes after it.
      ++pos;
      break;
    }
  }
  return item;
}

std::string BaseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderMessage(const std::string& folder, int error) {
  return "ディレクトリ " + folder + " を検索できません（" + std::strerror(error) + "）";
}

}  // namespace

// Separators are skipped one by one, so runs of them give no empty items and empty text gives
// none. Example: `*.c,*.h "my *.txt"` gives three items. Only a quote at an item's start groups; a
// quote inside an unquoted item is kept.
std::vector<std::string> SplitMaskText(std::string_view text) {
  std::vector<std::string> items;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (IsMaskSeparator(text[pos])) {
      ++pos;
    } else if (text[pos] == '"') {
      items.push_back(QuotedItem(text, pos));
    } else {
      std::size_t end = pos;
      while (end < text.size() && !IsMaskSeparator(text[end])) ++end;
      items.emplace_back(text.substr(pos, end - pos));
      pos = end;
    }
  }
  return items;
}

std::string GrepRowPrefix(const std::string& path, bool fileNameOnly, int line) {
  return Utf8ToCp932(fileNameOnly ? BaseName(path) : path) + "(" + std::to_string(line) + "): ";
}

std::string GrepCountMessage(int hits) { return std::to_string(hits) + "個検索しました。"; }

TGrepRun::TGrepRun(TGrepRequest request) : request_(std::move(request)) {
  // Both hooks capture `this`, so they always act on this object's counters and state.
  walker_.OnFind = [this](TQvFindFile&, const TFindData& entry, const std::string& dir,
                          bool& cancel) { OnFile(entry, dir, cancel); };
  grep_.OnMatch = [this](TQvGrep&, std::string_view line, int lineNum, int pos, int len) {
    OnLine(line, lineNum, pos, len);
  };
}

void TGrepRun::Stop() {
  // The flag comes first so that OnFile and Walk see it even if a callback is running right now.
  stopped_ = true;
  walker_.Stop();
  grep_.Stop();
}

TGrepProgress TGrepRun::Progress() const {
  TGrepProgress p;
  p.files = files_;
  p.hits = hits_;
  // files and hits are atomics read without the lock; only the string needs it.
  std::lock_guard<std::mutex> lock(folderMutex_);
  p.folder = folder_;
  return p;
}

TGrepOutcome TGrepRun::Outcome(TGrepStatus status, std::string message) const {
  TGrepOutcome outcome;
  outcome.hits = hits_;
  outcome.status = status;
  outcome.message = std::move(message);
  return outcome;
}

TGrepOutcome TGrepRun::Execute() {
  // Added here so every outcome from Run, early failures included, carries the file count and the
  // unreadable list.
  TGrepOutcome outcome = Run();
  outcome.files = files_;
  outcome.unreadable = unreadable_;
  return outcome;
}

TGrepOutcome TGrepRun::Run() {
  // Everything is reset so the same object can run Execute again.
  stopped_ = false;
  hits_ = 0;
  files_ = 0;
  unreadable_.clear();
  error_.clear();
  grep_.RegExp = MatchCommand(request_.searchText, request_.matchCase);
  grep_.AutoCode = request_.autoCode;
  grep_.OnIdle = OnIdle;
  walker_.OnIdle = OnIdle;
  try {
    TBRegExp().Match(grep_.RegExp, "");  // a bad pattern fails before any file is read
  } catch (const EBRegExpError& e) {
    // The run fails with the engine's message and no file searched.
    return Outcome(TGrepStatus::gsFailed, e.what());
  }
  walker_.SetBaseDir(TrueFileName(request_.folder));
  walker_.SearchSubDir = request_.subDirectories;
  walker_.Conditions = fcHidden | fcSystem | fcDirectory;  // all three must be clear
  // Each mask walks the whole folder again. A file matched by two masks is searched twice and its
  // hits are counted twice. The first outcome that is not gsDone ends the run.
  for (const std::string& mask : SplitMaskText(request_.masks)) {
    TGrepOutcome outcome = Walk(mask);
    if (outcome.status != TGrepStatus::gsDone) return outcome;
  }
  return Outcome(TGrepStatus::gsDone, {});
}

TGrepOutcome TGrepRun::Walk(const std::string& mask) {
  walker_.FileMask = mask;
  // A stop between masks skips the next walk.
  int result = stopped_ ? kFindCancelled : walker_.Execute();
  // Precedence: a pattern error recorded by OnFile, then a stop, then a nonzero walker result,
  // which is passed to strerror.
  if (!error_.empty()) return Outcome(TGrepStatus::gsFailed, error_);
  if (result == kFindCancelled || stopped_) return Outcome(TGrepStatus::gsStopped, {});
  if (result != 0) return Outcome(TGrepStatus::gsFailed, FolderMessage(request_.folder, result));
  return Outcome(TGrepStatus::gsDone, {});
}

void TGrepRun::OnFile(const TFindData& entry, const std::string& dir, bool& cancel) {
  // Set before the grep so OnLine builds this file's rows.
  currentPath_ = TQvFindFile::JoinPath(dir, entry.name);
  {
    std::lock_guard<std::mutex> lock(folderMutex_);
    if (folder_ != dir) folder_ = dir;
  }
  ++files_;
  try {
    // Opened relative to the walker's open folder: no walk along the path.
    grep_.ExecuteAt(walker_.FolderFd(), entry.name, currentPath_);
  } catch (const EBRegExpError& e) {
    // The same error would come back for every file, so the walk is cancelled and Walk reports
    // gsFailed.
    error_ = e.what();
    cancel = true;
  } catch (const std::exception& e) {
    // A file that cannot be read is noted and left out; the grep goes on.
    unreadable_.push_back(e.what());
  }
  // A stop during this file's grep also ends the walk.
  if (stopped_) cancel = true;
}

void TGrepRun::OnLine(std::string_view line, int lineNum, int matchPos, int matchLen) {
  // Every matching line is counted, even with no OnHit.
  ++hits_;
  if (!OnHit) return;
  std::string row = GrepRowPrefix(currentPath_, request_.fileNameOnly, lineNum);
  TGrepHit hit;
  // Example: the prefix "a.c(12): " is 9 bytes and matchPos is 3, giving column 12, still 1-based.
  hit.column = row.size() + static_cast<std::size_t>(matchPos);
  hit.matchPos = matchPos;
  // matchPos is 1-based, so subtract one to get the offset.
  hit.matchText = std::string(line.substr(static_cast<std::size_t>(matchPos - 1),
                                          static_cast<std::size_t>(matchLen)));
  hit.path = currentPath_;
  hit.line = lineNum;
  row.append(line);
  OnHit(row, hit);
}

}  // namespace qv
