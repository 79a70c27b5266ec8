/*
 * Keeps one crash journal per document and replays journals left behind at start. TDocumentJournal
 * receives the editor's change notifications and encodes them as checksummed records in pending_.
 * Flush hands those bytes to TJournalWriter, whose single thread appends data, copies the base
 * file or removes files in queue order. A journal file is created already flocked through a
 * temporary name and stays locked through TJournalLock until it is removed. FindRecoveredDocuments
 * locks journals that no other process holds, and ReplayJournal rebuilds their text from the base
 * copy or a snapshot plus the records, stopping at the first damaged record.
 */
#include "app/recovery.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/documents.h"
#include "editor/editor.h"
#include "textio/codes.h"
#include "textio/file_ops.h"
#include "textio/text_file.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Every journal begins with these bytes, and ReplayJournal rejects a file without them.
constexpr std::string_view kMagic = "QVJ1\n";
// The base record must come first. Snapshot, replace and splice records may follow in any order,
// and any other kind ends the replay.
constexpr char kBaseRecord = 'B';
constexpr char kSnapshotRecord = 'S';
constexpr char kReplaceRecord = 'R';
constexpr char kSpliceRecord = 'P';  // bytes replaced inside one line

// The hash only detects a torn or damaged record. Each byte is folded in with wrapping 32-bit
// arithmetic.
std::uint32_t Checksum(std::string_view bytes) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  return h;
}

// Values are written little-endian: 0x01020304 is appended as 04 03 02 01.
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
// A negative value is written as its two's complement, so a FileSize of -1 becomes eight 0xff
// bytes, and I64 reads it back as -1.
void PutI64(std::string& out, std::int64_t v) {
  const auto u = static_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) out += static_cast<char>((u >> (8 * i)) & 0xff);
}
void PutText(std::string& out, std::string_view text) {
  PutU32(out, static_cast<std::uint32_t>(text.size()));
  out.append(text);
}
// The layout is a line count, then for each line its length-prefixed bytes and one break byte (1
// or 0).
void PutLines(std::string& out, const std::vector<TJournalLine>& lines) {
  PutU32(out, static_cast<std::uint32_t>(lines.size()));
  for (const TJournalLine& line : lines) {
    PutText(out, line.Text);
    out += line.Break ? '\1' : '\0';
  }
}

// A record: its kind, the payload's length and checksum, the payload. A
// record cut short by a crash fails its checksum and ends the replay.
void PutRecord(std::string& out, char kind, const std::string& payload) {
  // The header takes nine bytes: one for the kind, then four each for the length and the checksum.
  out += kind;
  PutU32(out, static_cast<std::uint32_t>(payload.size()));
  PutU32(out, Checksum(payload));
  out += payload;
}

// TReader is a cursor over a byte view that never moves past the end. Each read returns false when
// too few bytes remain, and callers stop at the first false.
class TReader {
 public:
  explicit TReader(std::string_view bytes) : b_(bytes) {}
  bool U32(std::uint32_t& v) {
    if (b_.size() - at_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b_[at_ + i])) << (8 * i);
    at_ += 4;
    return true;
  }
  bool I64(std::int64_t& v) {
    if (b_.size() - at_ < 8) return false;
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(static_cast<unsigned char>(b_[at_ + i])) << (8 * i);
    at_ += 8;
    v = static_cast<std::int64_t>(u);
    return true;
  }
  bool Byte(char& c) {
    if (at_ >= b_.size()) return false;
    c = b_[at_++];
    return true;
  }
  bool Text(std::string& text) {
    std::uint32_t n = 0;
    if (!U32(n) || b_.size() - at_ < n) return false;
    text.assign(b_.substr(at_, n));
    at_ += n;
    return true;
  }
  bool Lines(std::vector<TJournalLine>& lines) {
    std::uint32_t n = 0;
    // Each line needs at least five bytes (its length and break byte), so a larger count is
    // refused before it can drive the reserve.
    if (!U32(n) || n > b_.size()) return false;  // a count no payload can hold
    lines.clear();
    lines.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      TJournalLine line;
      char brk = 0;
      if (!Text(line.Text) || !Byte(brk)) return false;
      line.Break = brk != 0;
      lines.push_back(std::move(line));
    }
    return true;
  }
  bool Skip(std::string_view prefix) {
    // substr clips at the end, so a tail shorter than the prefix compares unequal and fails.
    if (b_.substr(at_, prefix.size()) != prefix) return false;
    at_ += prefix.size();
    return true;
  }
  // The next whole record; false at the end or at a damaged record.
  bool Record(char& kind, std::string_view& payload) {
    std::uint32_t length = 0, sum = 0;
    // A truncated header or payload fails here. A checksum mismatch also returns false, after the
    // cursor has moved past the payload.
    if (!Byte(kind) || !U32(length) || !U32(sum) || b_.size() - at_ < length) return false;
    payload = b_.substr(at_, length);
    at_ += length;
    return Checksum(payload) == sum;
  }

 private:
  std::string_view b_;
  std::size_t at_ = 0;
};

// The loop repeats for partial writes and retries calls interrupted by a signal. Any other error
// gives false.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Syncing the parent directory makes a newly created directory entry durable. Failures are
// ignored.
void SyncFolder(const std::string& path) {
  const int fd = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Rows of the reader as journal lines.
class TLinesSink : public RowSink {
 public:
  explicit TLinesSink(std::vector<TJournalLine>& lines) : lines_(lines) {}
  void Clear() override { lines_.clear(); }
  // Wrapped rows build up in carry_ until a row ends otherwise. For example, "ab" (wrapped)
  // followed by "cd" (CR LF) gives one line "abcd" with Break set.
  void AppendRow(std::string_view text, RowEnd end) override {
    carry_.append(text);
    if (end == reWrapped) return;
    lines_.push_back({std::move(carry_), end == reCrlf});
    carry_.clear();
  }

 private:
  std::vector<TJournalLine>& lines_;
  std::string carry_;
};

// A regular file's last-write time (ns) and size.
struct TFileFacts {
  std::int64_t Stamp = 0;
  std::int64_t Size = 0;
};
std::optional<TFileFacts> FileFactsOf(const std::string& path) {
  struct stat st {};
  // Missing paths and anything that is not a regular file give nullopt.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // The stamp is in nanoseconds: 2 s plus 5 ns gives 2000000005.
  return TFileFacts{static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                    static_cast<std::int64_t>(st.st_size)};
}

// The name combines the process id, the time in milliseconds and a per-process counter. The
// counter keeps two journals started in the same millisecond apart.
std::string NewJournalName() {
  static std::atomic<int> counter{0};
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(::getpid()) + "-" +
         std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + "-" +
         std::to_string(counter++) + ".qvj";
}

}  // namespace

// --- Folders ---------------------------------------------------------------------

TRecoveryFolder PrivateFolder(const std::string& path, bool create) {
  // A refusal has an empty Path, which callers take to mean no journalling.
  const auto refuse = [&](const std::string& why) {
    return TRecoveryFolder{{}, "復元用のフォルダ " + path + " は使えません（" + why +
                                 "）。編集内容は保存されるまで記録されません。"};
  };
  // mkdir fails on an existing name, a symbolic link included, so a folder
  // made here is the one that was asked for; one found is checked below.
  const bool made = create && ::mkdir(path.c_str(), 0700) == 0;
  // When create is false, this check is skipped, and the open below decides.
  if (!made && create && errno != EEXIST) return refuse(std::strerror(errno));
  if (made) ::chmod(path.c_str(), 0700);  // whatever the umask took away
  // O_NOFOLLOW makes a symbolic link fail with ELOOP, and O_DIRECTORY makes a file fail with
  // ENOTDIR. The fstat through this descriptor describes the very object that was opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    return refuse(errno == ELOOP || errno == ENOTDIR ? "フォルダではなくシンボリックリンクかファイルです"
                                                     : std::strerror(errno));
  }
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!known) return refuse(std::strerror(errno));
  // Ownership is checked first, then group and other bits, then the exact mode. For example, 0750
  // fails at the second check, and 0500 or 01700 fails at the third.
  if (st.st_uid != ::getuid()) return refuse("ほかのユーザーのフォルダです");
  if ((st.st_mode & 077) != 0) return refuse("ほかのユーザーにも開かれたフォルダです");
  if ((st.st_mode & 07777) != 0700) return refuse("アクセス権が 0700 ではありません");
  return {path, {}};
}

TRecoveryFolder RecoveryFolder(bool create) {
  std::string base;
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  const passwd* pw = nullptr;
  // Only absolute values are accepted, so a relative XDG_STATE_HOME falls through to HOME, then to
  // the password entry.
  if (state != nullptr && state[0] == '/') {
    base = state;
  } else if (home != nullptr && home[0] == '/') {
    base = std::string(home) + "/.local/state";
  } else if ((pw = ::getpwuid(::getuid())) != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') {
    base = std::string(pw->pw_dir) + "/.local/state";
  } else {
    // No folder of this user's own: one in /tmp, where anyone may have put
    // a link or a folder of that name first.
    const TRecoveryFolder top = PrivateFolder("/tmp/QvEditor2-" + std::to_string(::getuid()), create);
    // A refused top folder passes its Error straight to the caller.
    if (top.Path.empty()) return top;
    return PrivateFolder(top.Path + "/recovery", create);
  }
  const std::string folder = base + "/QvEditor2/recovery";
  if (create) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    ::chmod((base + "/QvEditor2").c_str(), 0700);
    ::chmod(folder.c_str(), 0700);
  }
  return {folder, {}};
}

// --- Locks -----------------------------------------------------------------------

class TJournalLock {
 public:
  // The lock owns the descriptor. Closing it in the destructor releases the flock, and copying is
  // deleted so the descriptor is closed exactly once.
  explicit TJournalLock(int fd) : fd_(fd) {}
  ~TJournalLock() { ::close(fd_); }
  TJournalLock(const TJournalLock&) = delete;
  TJournalLock& operator=(const TJournalLock&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

namespace {

// Creates the (empty) journal file already locked: it is made and locked
// under another name first, so that no other process can see it unlocked.
std::shared_ptr<TJournalLock> CreateLockedJournal(const std::string& path) {
  const std::string fresh = path + ".new";
  // O_EXCL fails if the ".new" name already exists, and in that case no journal is made.
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  // The lock is taken before the rename, so the final name only ever appears already locked. On
  // either failure the temporary file is removed.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(fresh.c_str(), path.c_str()) != 0) {
    ::unlink(fresh.c_str());
    ::close(fd);
    return nullptr;
  }
  return std::make_shared<TJournalLock>(fd);
}

// The lock of a journal left behind; none when a live process holds it (or
// the file cannot be opened).
std::shared_ptr<TJournalLock> LockLeftJournal(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // With LOCK_NB, a journal whose lock is held through another open descriptor is refused at once
  // instead of being waited for.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_shared<TJournalLock>(fd);
}

}  // namespace

// --- Writer ----------------------------------------------------------------------

TJournalWriter::TJournalWriter() : thread_([this] { Run(); }) {}

TJournalWriter::~TJournalWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // stop_ is set under the mutex so that Run sees it together with the queue. Run returns only
    // once the queue is empty, so queued jobs are finished before the join.
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void TJournalWriter::Append(const std::string& path, std::string bytes) {
  // Empty data is not queued, so flushing a journal with nothing pending costs nothing.
  if (path.empty() || bytes.empty()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back({TJob::Append, path, std::move(bytes), 0, nullptr});
  }
  wake_.notify_one();
}

void TJournalWriter::CopyBase(const std::string& from, const std::string& journalPath, std::int64_t size) {
  if (journalPath.empty()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back({TJob::CopyBase, journalPath, from, size, nullptr});
  }
  wake_.notify_one();
}

bool TJournalWriter::BaseFailed(const std::string& journalPath) {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::find(failedBases_.begin(), failedBases_.end(), journalPath) != failedBases_.end();
}

void TJournalWriter::Remove(const std::string& path, std::shared_ptr<TJournalLock> lock) {
  if (path.empty()) return;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // The lock travels inside the job, which keeps the journal locked until the worker has removed
    // the file.
    jobs_.push_back({TJob::Remove, path, {}, 0, std::move(lock)});
  }
  wake_.notify_one();
}

void TJournalWriter::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The wait lasts until the queue is empty and the worker is not in the middle of a job. Run
  // signals idle_ each time the queue empties.
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void TJournalWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    // Queued jobs are drained before stop_ is honoured.
    if (jobs_.empty()) {
      if (stop_) return;
      continue;
    }
    TJob job = std::move(jobs_.front());
    jobs_.pop_front();
    // Removing a journal clears its failed mark, which ends what BaseFailed reports for it.
    if (job.Kind == TJob::Remove) std::erase(failedBases_, job.Path);
    // Records of a journal without its base could never be replayed.
    const bool dropped = job.Kind == TJob::Append &&
                         std::find(failedBases_.begin(), failedBases_.end(), job.Path) != failedBases_.end();
    // File work runs without the mutex so that producers can keep queueing. busy_ keeps Flush
    // waiting until the job is done.
    busy_ = true;
    lock.unlock();
    if (!dropped) Do(job);
    job.Lock.reset();  // after the removal: see Remove
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}

void TJournalWriter::Do(const TJob& job) {
  switch (job.Kind) {
    case TJob::Append: {
      const int fd = ::open(job.Path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0) break;
      struct stat st {};
      // A file that is empty before this write receives its first bytes here, so its directory
      // entry is synced afterwards as well.
      const bool fresh = ::fstat(fd, &st) == 0 && st.st_size == 0;
      // fdatasync runs only after a complete write. Write and sync failures are not reported.
      if (WriteAll(fd, job.Data)) ::fdatasync(fd);
      ::close(fd);
      if (fresh) SyncFolder(job.Path);  // the journal's name is on disk too
      break;
    }
    case TJob::CopyBase:
      Copy(job);
      break;
    case TJob::Remove: {
      std::error_code ec;
      fs::remove(job.Path, ec);
      break;
    }
  }
}

void TJournalWriter::Copy(const TJob& job) {
  const std::string to = job.Path + ".base";
  std::error_code ec;
  fs::copy_file(job.Data, to, fs::copy_options::overwrite_existing, ec);
  bool whole = false;
  if (!ec) {
    ::chmod(to.c_str(), 0600);
    const int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // A file changed since the editor read it is no base for its records.
    whole = fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size == job.Size && ::fdatasync(fd) == 0;
    if (fd >= 0) ::close(fd);
  }
  if (whole) return;
  // Both the partial copy and the journal go. The failed mark then makes Run drop later appends,
  // and TDocumentJournal::Flush restart from a snapshot.
  fs::remove(to, ec);
  fs::remove(job.Path, ec);
  std::lock_guard<std::mutex> lock(mutex_);
  failedBases_.push_back(job.Path);
}

// --- A document's journal ------------------------------------------------------------

TDocumentJournal::TDocumentJournal(TEditor& editor, TJournalWriter& writer, std::string folder)
    : editor_(editor), writer_(writer), folder_(std::move(folder)) {
  // Every change to the editor's text now reaches this object's observer methods.
  editor_.List().SetTextObserver(this);
}

TDocumentJournal::~TDocumentJournal() {
  editor_.List().SetTextObserver(nullptr);
  Flush();  // what was collected stays for the next start
}

void TDocumentJournal::SetSource(const std::string& fileName, bool plain) {
  fileName_ = fileName;
  plain_ = plain;
  sourceKnown_ = true;
  sourceExact_ = true;  // read from it: reading it again gives the same text
  // BaseNow compares this time with the editor's later FileTime to tell whether a load or save
  // happened without SetSource.
  sourceTime_ = editor_.FileTime();
  readTextCode_ = editor_.TextCode();
  readRetCode_ = editor_.RetCode();
}

void TDocumentJournal::Saved(const std::string& fileName, bool plain) {
  SetSource(fileName, plain);
  // Only a plain save reads back as the same text, so a converted save leaves sourceExact_ false.
  sourceExact_ = plain;
}

void TDocumentJournal::Flush() {
  if (!started_) return;
  if (hasBaseCopy_ && writer_.BaseFailed(path_)) {
    // What the records would apply to is not on disk: the text as it is
    // now becomes the journal's base instead.
    Discard();
    // Discard cleared pending_, and Start refills it with the magic bytes, the base record and a
    // snapshot, which the lines below queue.
    Start(true);
  }
  if (pending_.empty()) return;
  writer_.Append(path_, std::move(pending_));
  // The moved-from string is cleared so that the next records start from an empty buffer.
  pending_.clear();
}

void TDocumentJournal::Discard() {
  if (!started_) return;
  pending_.clear();
  // The base copy is queued for removal before the journal, and the journal's lock is released
  // only after the journal file is gone.
  writer_.Remove(path_ + ".base");
  writer_.Remove(path_, std::move(lock_));
  lock_.reset();
  started_ = false;
  hasBaseCopy_ = false;
  path_.clear();
}

void TDocumentJournal::StartWithText() {
  Discard();
  Start(true);
}

TJournalBase TDocumentJournal::BaseNow(bool snapshot) const {
  TJournalBase base;
  base.FileName = fileName_;
  // The read codes apply only while the editor's FileTime is still the one recorded by SetSource.
  const bool known = sourceKnown_ && editor_.FileTime() == sourceTime_;
  base.TextCode = known ? readTextCode_ : editor_.TextCode();
  base.RetCode = known ? readRetCode_ : editor_.RetCode();
  base.Plain = plain_;
  // The file itself is the base when it still is what the editor read.
  if (!snapshot && known && sourceExact_ && !IsUntitledName(fileName_)) {
    const std::optional<TFileFacts> file = FileFactsOf(fileName_);
    // If the file on disk no longer carries the editor's FileTime, FileSize stays -1 and Start
    // writes a snapshot instead.
    if (file && file->Stamp == editor_.FileTime()) {
      base.FileStamp = file->Stamp;
      base.FileSize = file->Size;
    }
  }
  return base;
}

void TDocumentJournal::Start(bool snapshot) {
  // A refused folder leaves started_ false, so every later change calls Start again and returns
  // here.
  if (folder_.empty()) return;
  path_ = folder_ + "/" + NewJournalName();
  lock_ = CreateLockedJournal(path_);
  // started_ is set even when no lock could be taken, so records are still collected for path_.
  started_ = true;
  const TJournalBase base = BaseNow(snapshot);
  std::string payload;
  PutText(payload, base.FileName);
  PutI64(payload, base.FileStamp);
  PutI64(payload, base.FileSize);
  PutU32(payload, static_cast<std::uint32_t>(base.TextCode));
  PutU32(payload, static_cast<std::uint32_t>(base.RetCode));
  payload += base.Plain ? '\1' : '\0';
  pending_.assign(kMagic);
  PutRecord(pending_, kBaseRecord, payload);
  // FileSize is zero or more only when BaseNow accepted the file as the base.
  hasBaseCopy_ = base.FileSize >= 0;
  if (hasBaseCopy_) {
    writer_.CopyBase(fileName_, path_, base.FileSize);
  } else {
    std::string lines;
    PutLines(lines, LinesOfRows(0, editor_.ListCount()));
    PutRecord(pending_, kSnapshotRecord, lines);
  }
}

int TDocumentJournal::LineOfRow(int row) const {
  // Without word wrap, rows are lines. With wrap, each raCrlf row before `row` ends one line: rows
  // wrapped, CR LF, CR LF give LineOfRow(3) = 2.
  if (!editor_.WordWrap()) return row;
  int line = 0;
  for (int r = 0; r < row; ++r) line += editor_.ListRowAttribute(r) == raCrlf ? 1 : 0;
  return line;
}

std::vector<TJournalLine> TDocumentJournal::LinesOfRows(int firstRow, int rowCount) const {
  std::vector<TJournalLine> lines;
  std::string carry;
  // The range is clamped to the rows that exist. A final line with no break and no CR LF row gets
  // Break false.
  const int end = std::min(firstRow + rowCount, editor_.ListCount());
  for (int r = std::max(firstRow, 0); r < end; ++r) {
    carry += editor_.ListString(r);
    const TRowAttribute attr = editor_.ListRowAttribute(r);
    if (attr == raWrapped) continue;
    lines.push_back({std::move(carry), attr == raCrlf});
    carry.clear();
  }
  if (!carry.empty()) lines.push_back({std::move(carry), false});
  return lines;
}

void TDocumentJournal::LinesReplacing(int firstRow, int rowCount) {
  // The first change starts the journal before it takes effect, so the base or snapshot holds the
  // text as it was before the change.
  if (!started_) Start(false);
  pendingLine_ = LineOfRow(firstRow);
  // The starting line and the number of old lines are taken before the change, because
  // LinesReplaced runs after the rows have changed.
  pendingOldLines_ = static_cast<int>(LinesOfRows(firstRow, rowCount).size());
}

void TDocumentJournal::LinesReplaced(int firstRow, int rowCount) {
  if (!started_) return;
  std::string payload;
  PutU32(payload, static_cast<std::uint32_t>(pendingLine_));
  PutU32(payload, static_cast<std::uint32_t>(pendingOldLines_));
  // The new lines are counted from the rows as they are after the change.
  PutLines(payload, LinesOfRows(firstRow, rowCount));
  PutRecord(pending_, kReplaceRecord, payload);
}

void TDocumentJournal::LineSplicing(int firstRow) {
  if (!started_) Start(false);
  pendingLine_ = LineOfRow(firstRow);
}

void TDocumentJournal::LineSpliced(int offset, int removed, std::string_view text) {
  if (!started_) return;
  std::string payload;
  PutU32(payload, static_cast<std::uint32_t>(pendingLine_));
  // At replay, offset and removed are applied as byte positions in the line's text.
  PutU32(payload, static_cast<std::uint32_t>(offset));
  PutU32(payload, static_cast<std::uint32_t>(removed));
  PutText(payload, text);
  PutRecord(pending_, kSpliceRecord, payload);
}

void TDocumentJournal::TextReset() {
  // A load replaced the text: what was journalled no longer applies, and
  // until SetSource says where the text came from, no file is its base.
  Discard();
  // With the source unknown, the next Start finds the base unusable and begins with a snapshot.
  sourceKnown_ = false;
}

// --- Replay --------------------------------------------------------------------------

std::string TRecoveredDocument::Text() const {
  std::string text;
  for (const TJournalLine& line : Lines) {
    text += line.Text;
    // The last line gets a CR LF only when it has Break set.
    if (line.Break) text += "\r\n";
  }
  return text;
}

std::optional<TRecoveredDocument> ReplayJournal(const std::string& journalPath) {
  std::ifstream in(journalPath, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  const std::string bytes = ss.str();
  TReader reader(bytes);
  if (!reader.Skip(kMagic)) return std::nullopt;
  char kind = 0;
  std::string_view payload;
  // Without an intact base record first, nothing can be rebuilt.
  if (!reader.Record(kind, payload) || kind != kBaseRecord) return std::nullopt;
  TRecoveredDocument doc;
  doc.JournalPath = journalPath;
  {
    TReader base(payload);
    std::uint32_t textCode = 1, retCode = 1;
    char plain = 0;
    if (!base.Text(doc.Base.FileName) || !base.I64(doc.Base.FileStamp) || !base.I64(doc.Base.FileSize) ||
        !base.U32(textCode) || !base.U32(retCode) || !base.Byte(plain)) {
      return std::nullopt;
    }
    doc.Base.TextCode = static_cast<int>(textCode);
    doc.Base.RetCode = static_cast<int>(retCode);
    doc.Base.Plain = plain != 0;
  }
  // A FileSize of -1 means there is no base copy, and the lines come from the snapshot record.
  if (doc.Base.FileSize >= 0) {
    // The copy taken when the journal began, read as the document was.
    const std::string copy = journalPath + ".base";
    try {
      TLinesSink sink(doc.Lines);
      if (doc.Base.Plain) {
        ReadPlainFile(sink, copy);
      } else {
        ReadOptions options;
        // The copy is read with the stored code, so its bytes decode as they did when the document
        // was read.
        options.code = ConverterFromTextCode(doc.Base.TextCode);
        options.defaultCode = options.code;
        ReadTextFile(sink, copy, options);
      }
    } catch (const std::exception&) {
      // An unreadable copy excludes the whole journal.
      return std::nullopt;
    }
    const std::optional<TFileFacts> file = FileFactsOf(doc.Base.FileName);
    // Both the stamp and the size must still match for the file to count as unchanged.
    doc.FileUnchanged = file && file->Stamp == doc.Base.FileStamp && file->Size == doc.Base.FileSize;
  }
  // The loop ends at a damaged record, an unknown kind or an out-of-range position, and the
  // document keeps the records applied up to that point.
  while (reader.Record(kind, payload)) {
    TReader r(payload);
    if (kind == kSnapshotRecord) {
      if (!r.Lines(doc.Lines)) break;
    } else if (kind == kReplaceRecord) {
      std::uint32_t line = 0, oldCount = 0;
      std::vector<TJournalLine> lines;
      if (!r.U32(line) || !r.U32(oldCount) || !r.Lines(lines)) break;
      if (line > doc.Lines.size() || oldCount > doc.Lines.size() - line) break;
      const auto at = doc.Lines.begin() + line;
      doc.Lines.erase(at, at + oldCount);
      doc.Lines.insert(doc.Lines.begin() + line, std::make_move_iterator(lines.begin()),
                       std::make_move_iterator(lines.end()));
    } else if (kind == kSpliceRecord) {
      std::uint32_t line = 0, offset = 0, removed = 0;
      std::string text;
      if (!r.U32(line) || !r.U32(offset) || !r.U32(removed) || !r.Text(text)) break;
      if (line >= doc.Lines.size()) break;
      std::string& target = doc.Lines[line].Text;
      // For example, "abcdef" with offset 2, removed 3 and text "X" becomes "abXf".
      if (offset > target.size() || removed > target.size() - offset) break;
      target.replace(offset, removed, text);
    } else {
      break;
    }
  }
  return doc;
}

std::vector<TRecoveredDocument> FindRecoveredDocuments(const std::string& folder) {
  std::vector<std::string> paths;
  std::error_code ec;
  // An unreadable folder sets ec and yields no entries.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".qvj") paths.push_back(entry.path().string());
  }
  // Sorting by name gives a stable order across runs.
  std::sort(paths.begin(), paths.end());
  std::vector<TRecoveredDocument> docs;
  for (const std::string& path : paths) {
    std::shared_ptr<TJournalLock> lock = LockLeftJournal(path);
    if (!lock) continue;  // live in another instance
    struct stat st {};
    // The size is read through the locked descriptor, so it describes the file that was locked.
    if (::fstat(lock->Fd(), &st) == 0 && st.st_size == 0) {
      RemoveJournal(path);  // begun, but nothing was ever written to it
      continue;
    }
    if (std::optional<TRecoveredDocument> doc = ReplayJournal(path)) {
      // The lock stays with the document, keeping other instances away while it is offered.
      doc->Lock = std::move(lock);
      docs.push_back(std::move(*doc));
    }
  }
  return docs;
}

void RemoveJournal(const std::string& journalPath) {
  std::error_code ec;
  // Errors are ignored, so a journal that is already missing, or has no base copy, is not an
  // error.
  fs::remove(journalPath, ec);
  fs::remove(journalPath + ".base", ec);
}

}  // namespace qv
