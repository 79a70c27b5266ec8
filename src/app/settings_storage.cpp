/*
 * Does the low-level file work behind the settings. It reads a file's bytes, turns them into
 * UTF-8, replaces a file atomically with owner-only permissions and creates folders together with
 * their parents. Failures other than a missing file are raised as TSettingsError with a message
 * naming the path.
 */
#include "app/settings_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "textio/atomic_file.h"
#include "textio/codes.h"
#include "textio/unicode.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool IsUtf8(std::string_view bytes) {
  // Well-formed multibyte UTF-8 is accepted before the general detector runs; pure ASCII also
  // counts as UTF-8 since it needs no conversion.
  if (IsWellFormedUtf8WithMultibyte(bytes)) return true;
  const int code = DetectTextCode(bytes);
  return code == ccUtf8 || code == ccUtf8N || code == ccAscii;
}

bool ReadAll(int fd, std::string& out) {
  char buf[8192];
  while (true) {
    // Reads until read returns 0; EINTR retries, and any other error fails the whole read.
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string DecodeSettingsBytes(std::string_view bytes) {
  // A leading byte-order mark is dropped before detection; anything not judged UTF-8 is converted
  // from code page 932.
  if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) bytes.remove_prefix(kUtf8Mark.size());
  if (IsUtf8(bytes)) return std::string(bytes);
  return Cp932ToUtf8(bytes);
}

std::optional<std::string> ReadSettingsBytes(const std::string& path) {
  // O_NONBLOCK keeps open from waiting when the path is a FIFO; the fstat check below then rejects
  // anything that is not a regular file.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.ok()) {
    // Only a missing file counts as absent; every other open error throws.
    if (errno == ENOENT) return std::nullopt;
    throw TSettingsError(CannotOpenMessage(path));
  }
  struct stat st;
  if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    throw TSettingsError(CannotOpenMessage(path));
  }
  std::string bytes;
  if (!ReadAll(file.get(), bytes)) throw TSettingsError(CannotOpenMessage(path));
  return bytes;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  // Mode 0600 leaves the replaced file readable and writable by its owner only.
  if (!ReplaceFileAtomically(path, bytes, 0600)) throw TSettingsError(CannotCreateMessage(path));
}

void EnsureFolder(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return;
  const fs::path p(path);
  // Parents are created first; the parent_path() != p test stops the recursion at the root.
  if (p.has_parent_path() && p.parent_path() != p) EnsureFolder(p.parent_path().string());
  // EEXIST covers a folder created in the meantime, and the final check still catches a non-folder
  // already at the path.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    throw TSettingsError(CannotCreateMessage(path));
  }
  if (!fs::is_directory(path, ec)) throw TSettingsError(CannotCreateMessage(path));
}

}  // namespace qv
