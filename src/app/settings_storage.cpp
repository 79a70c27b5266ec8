#include "app/settings_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

#include "textio/codes.h"
#include "textio/unicode.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Closes a descriptor when it goes out of scope.
struct FdGuard {
  int fd = -1;
  ~FdGuard() {
    if (fd >= 0) ::close(fd);
  }
};

// Removes the temporary file unless the rename took it.
struct TempGuard {
  std::string name;
  bool keep = false;
  ~TempGuard() {
    if (!keep && !name.empty()) ::unlink(name.c_str());
  }
};

bool IsUtf8(std::string_view bytes) {
  if (IsWellFormedUtf8WithMultibyte(bytes)) return true;
  const int code = DetectTextCode(bytes);
  return code == ccUtf8 || code == ccUtf8N || code == ccAscii;
}

bool ReadAll(int fd, std::string& out) {
  char buf[8192];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
}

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

// Follows symlinks (a dangling one too) to the file that must be replaced.
fs::path ReplaceTarget(const std::string& path) {
  fs::path p(path);
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
    const fs::path link = fs::read_symlink(p, ec);
    if (ec) break;
    p = link.is_absolute() ? link : p.parent_path() / link;
  }
  return p;
}

fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// A new, empty file beside the target; -1 with errno set when none can be made.
int CreateTemp(const fs::path& target, mode_t mode, std::string& name) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string base(1, '.');
    base += target.filename().string();
    base += ".qvtmp-";
    base += std::to_string(rng() % 1000000000);
    name = (FolderOf(target) / base).string();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void SyncFolder(const fs::path& target) {
  FdGuard dir{::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd >= 0) ::fsync(dir.fd);
}

}  // namespace

std::string DecodeSettingsBytes(std::string_view bytes) {
  if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) bytes.remove_prefix(kUtf8Mark.size());
  if (IsUtf8(bytes)) return std::string(bytes);
  return Cp932ToUtf8(bytes);
}

std::optional<std::string> ReadSettingsBytes(const std::string& path) {
  FdGuard file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw TSettingsError(CannotOpenMessage(path));
  }
  struct stat st;
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    throw TSettingsError(CannotOpenMessage(path));
  }
  std::string bytes;
  if (!ReadAll(file.fd, bytes)) throw TSettingsError(CannotOpenMessage(path));
  return bytes;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  const fs::path target = ReplaceTarget(path);
  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) throw TSettingsError(CannotCreateMessage(path));
  TempGuard temp;
  FdGuard file{CreateTemp(target, 0600, temp.name)};
  if (file.fd < 0) {
    temp.name.clear();
    throw TSettingsError(CannotCreateMessage(path));
  }
  if (exists) ::fchmod(file.fd, old.st_mode & 07777);
  if (!WriteAll(file.fd, bytes) || ::fsync(file.fd) != 0) {
    throw TSettingsError(CannotCreateMessage(path));
  }
  const int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0) throw TSettingsError(CannotCreateMessage(path));
  if (::rename(temp.name.c_str(), target.c_str()) != 0) {
    throw TSettingsError(CannotCreateMessage(path));
  }
  temp.keep = true;
  SyncFolder(target);
}

void EnsureFolder(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return;
  const fs::path p(path);
  if (p.has_parent_path() && p.parent_path() != p) EnsureFolder(p.parent_path().string());
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    throw TSettingsError(CannotCreateMessage(path));
  }
  if (!fs::is_directory(path, ec)) throw TSettingsError(CannotCreateMessage(path));
}

}  // namespace qv
