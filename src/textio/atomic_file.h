// Replacing a file without ever leaving a half-written one, and the
// descriptor guard every file operation of the program uses. The text
// writer, the settings files, the script File object and the script tree
// files all save through here.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// Owns a file descriptor and closes it when it goes out of scope.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = other.Release();
    }
    return *this;
  }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  void Reset(int fd = -1);
  // Closes now and reports whether the close succeeded (a delayed write
  // error of some file systems shows only here).
  bool Close();
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Follows symlinks (a dangling one too) to the file a save must replace, so
// that saving through a link replaces the file it points to.
std::filesystem::path ReplaceTarget(const std::string& name);

// A new version of a file: the bytes go to a temporary file beside the
// target, which is flushed to disk, renamed over the target, and then the
// folder is flushed, so that after a crash, a full disk or a failed write
// the file is either the old one or the new one, never a mixture. The new
// file keeps the old one's permission bits and, where allowed, its owner; a
// file that did not exist gets `newFileMode` (less the umask).
//
//   AtomicFile f(name);
//   if (!f.Open() || !f.Write(bytes) || !f.Finish() || !f.Commit()) fail;
//
// Every step returns false with errno set on failure; the destructor removes
// a temporary file that was not committed, so the old file stays as it was.
class AtomicFile {
 public:
  explicit AtomicFile(const std::string& name, mode_t newFileMode = 0666);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  const std::filesystem::path& Target() const { return target_; }
  // The target's status before the replacement; null when it did not exist.
  const struct stat* Old() const { return exists_ ? &old_ : nullptr; }
  // Gives the new file these permission bits instead of the old file's.
  void SetMode(mode_t mode) { mode_ = mode; }

  // Creates the temporary file. Fails with EISDIR when the target exists and
  // is not a regular file; EACCES, EPERM or EROFS mean the folder takes no
  // new file (see OverwriteInPlace).
  bool Open();
  int fd() const { return file_.get(); }
  // Appends bytes, retrying short writes.
  bool Write(std::string_view bytes);
  // Sets permissions and owner, flushes the temporary file and closes it.
  bool Finish();
  // Renames the finished temporary file over the target, then flushes the
  // folder.
  bool Commit();

 private:
  std::filesystem::path target_;
  mode_t newFileMode_;
  std::optional<mode_t> mode_;
  bool exists_ = false;
  struct stat old_ {};
  std::string tempName_;
  UniqueFd file_;
  bool finished_ = false;
  bool committed_ = false;
};

// The whole cycle for bytes held in memory. False with errno set on any
// failure; the old file is then untouched and no temporary file is left.
bool ReplaceFileAtomically(const std::string& name, std::string_view bytes,
                           mode_t newFileMode = 0666);

// For a file whose folder takes no new file: writes over the file itself,
// but first reserves the disk space the new bytes need and keeps a copy of
// the old bytes; the written length is checked, and after any failure the
// old bytes are put back. False with errno set on failure.
bool OverwriteInPlace(const std::string& name, std::string_view bytes, mode_t newFileMode = 0666);

}  // namespace qv
