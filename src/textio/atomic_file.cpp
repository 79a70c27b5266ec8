#include "atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "file_io_impl.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// A name for the temporary file, kept within the file system's limit on the
// length of one name component.
std::string TempBase(const fs::path& target, std::uint64_t salt) {
  constexpr std::size_t kMaxName = 200;
  std::string base = target.filename().string();
  if (base.size() > kMaxName) base.resize(kMaxName);
  return "." + base + ".qvtmp-" + std::to_string(salt % 1000000000);
}

// Creates a new, empty file beside the target; -1 with errno set when none
// can be made.
int CreateTemp(const fs::path& target, mode_t mode, std::string& name) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = (FolderOf(target) / TempBase(target, rng())).string();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void SyncFolder(const fs::path& target) {
  const UniqueFd dir(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.ok()) ::fsync(dir.get());
}

bool WriteAllAt(int fd, std::string_view bytes) {
  for (off_t at = 0; !bytes.empty();) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    at += n;
  }
  return true;
}

// Makes room for `size` bytes, so that overwriting cannot run out of space
// half-way. A file system that cannot reserve space is written without.
bool Reserve(int fd, off_t oldSize, std::size_t size) {
  if (static_cast<off_t>(size) <= oldSize) return true;
  const int err = ::posix_fallocate(fd, oldSize, static_cast<off_t>(size) - oldSize);
  if (err == 0 || err == EOPNOTSUPP || err == EINVAL) return true;
  errno = err;
  return false;
}

// Writes `bytes` as the whole content of the file and checks the result.
bool Overwrite(int fd, std::string_view bytes) {
  if (!WriteAllAt(fd, bytes) || ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 ||
      ::fsync(fd) != 0) {
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  if (static_cast<std::size_t>(st.st_size) == bytes.size()) return true;
  errno = EIO;
  return false;
}

}  // namespace

void UniqueFd::Reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

bool UniqueFd::Close() {
  const int fd = Release();
  return fd < 0 || ::close(fd) == 0;
}

fs::path ReplaceTarget(const std::string& name) {
  fs::path p(name);
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
    const fs::path link = fs::read_symlink(p, ec);
    if (ec) break;
    p = link.is_absolute() ? link : p.parent_path() / link;
  }
  return p;
}

AtomicFile::AtomicFile(const std::string& name, mode_t newFileMode)
    : target_(ReplaceTarget(name)), newFileMode_(newFileMode) {
  exists_ = ::stat(target_.c_str(), &old_) == 0;
}

AtomicFile::~AtomicFile() {
  file_.Reset();
  if (!tempName_.empty() && !committed_) ::unlink(tempName_.c_str());
}

bool AtomicFile::Open() {
  if (exists_ && !S_ISREG(old_.st_mode)) {
    errno = EISDIR;
    return false;
  }
  std::string name;
  const int fd = CreateTemp(target_, newFileMode_, name);
  if (fd < 0) return false;
  tempName_ = std::move(name);
  file_.Reset(fd);
  return true;
}

bool AtomicFile::Write(std::string_view bytes) {
  return file_.ok() && detail::WriteAll(file_.get(), bytes);
}

bool AtomicFile::Finish() {
  if (!file_.ok()) return false;
  if (exists_ && ::fchown(file_.get(), old_.st_uid, old_.st_gid) != 0) {
    // Only the owner's own files can be given away; the new file stays ours.
  }
  if (mode_ || exists_) ::fchmod(file_.get(), mode_ ? *mode_ : old_.st_mode & 07777);
  if (::fsync(file_.get()) != 0 || !file_.Close()) return false;
  finished_ = true;
  return true;
}

bool AtomicFile::Commit() {
  if (!finished_ || ::rename(tempName_.c_str(), target_.c_str()) != 0) return false;
  committed_ = true;
  SyncFolder(target_);
  return true;
}

bool ReplaceFileAtomically(const std::string& name, std::string_view bytes, mode_t newFileMode) {
  AtomicFile file(name, newFileMode);
  return file.Open() && file.Write(bytes) && file.Finish() && file.Commit();
}

bool OverwriteInPlace(const std::string& name, std::string_view bytes, mode_t newFileMode) {
  const fs::path target = ReplaceTarget(name);
  const UniqueFd fd(::open(target.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, newFileMode));
  struct stat st;
  if (!fd.ok() || ::fstat(fd.get(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  std::string old(static_cast<std::size_t>(st.st_size), '\0');
  if (detail::ReadAt(fd.get(), old.data(), old.size(), 0) != static_cast<long long>(old.size())) {
    errno = EIO;
    return false;
  }
  if (!Reserve(fd.get(), st.st_size, bytes.size())) {
    const int err = errno;
    [[maybe_unused]] const int trimmed = ::ftruncate(fd.get(), st.st_size);  // a partial reservation
    errno = err;
    return false;
  }
  if (Overwrite(fd.get(), bytes)) return true;
  const int err = errno;
  Overwrite(fd.get(), old);  // the old bytes fit: they were there before
  errno = err;
  return false;
}

}  // namespace qv
