/*
 * Lists, removes and trashes files and folders for scripts. ListFolder reads a directory once,
 * filtering by shell pattern and sorting by name; RemoveTree hands removal to std::filesystem.
 * MoveToTrash expands the path, writes a restore record into the trash's info folder first and
 * then renames the item into its files folder. It tries the home trash and, when the item is on
 * another file system, a private per-user trash at that file system's top.
 */
#include "script_ext/folder_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "script_ext/ext_util.h"
#include "script_ext/file_names.h"

namespace qv::ext {

std::vector<TFolderEntry> ListFolder(const std::string& folder, const std::string& mask) {
  std::vector<TFolderEntry> out;
  // "*.*" becomes "*" so names without a dot match too.
  const std::string pattern = mask == "*.*" ? "*" : mask;
  // An empty folder name lists the current directory.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return out;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || ::fnmatch(pattern.c_str(), name.c_str(), 0) != 0) continue;
    struct stat st {};
    // stat follows links, so a link to a folder counts as a folder; a failed stat counts as not a
    // folder.
    const bool isDir = ::stat((IncludeDelimiter(folder) + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    out.push_back({name, isDir});
  }
  ::closedir(dir);
  // Sorted bytewise, so upper-case names come before lower-case ones.
  std::sort(out.begin(), out.end(), [](const TFolderEntry& a, const TFolderEntry& b) { return a.name < b.name; });
  return out;
}

bool RemoveTree(const std::string& path, std::string& error) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  if (ec) error = ec.message();
  return !ec;
}

namespace {

std::string TrashFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored.
  if (data && data[0] == '/') return std::string(data) + "/Trash";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/share/Trash";
}

bool MakeFolders(const std::string& path) {
  std::error_code ec;
  ::mkdir(ExtractDir(path).c_str(), 0700);  // a new trash folder is private
  std::filesystem::create_directories(path, ec);
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string EncodePath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    // Letters, digits and a few marks pass; every other byte, including each byte of a multibyte
    // name, becomes %XX in upper-case hex.
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string Now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

// Claims a name in the trash by creating its record exclusively.
int ClaimInfo(const std::string& trash, const std::string& base, std::string& name) {
  // Tries base, base.2, base.3 and so on until O_EXCL creates a record; any error other than
  // EEXIST returns -1 at once.
  for (int n = 1; n < 10000; ++n) {
    name = n == 1 ? base : base + "." + std::to_string(n);
    const std::string info = trash + "/info/" + name + ".trashinfo";
    const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

namespace {

// Moves `full` into the trash folder `trash`; false with errno set (EXDEV
// when the trash is on another file system).
bool MoveInto(const std::string& trash, const std::string& full, std::string& error) {
  if (!MakeFolders(trash + "/files") || !MakeFolders(trash + "/info")) {
    error = "no trash folder";
    errno = EACCES;
    return false;
  }
  std::string name;
  const int fd = ClaimInfo(trash, ExtractName(full), name);
  if (fd < 0) {
    error = ErrnoText(errno);
    return false;
  }
  // The record is written before the move; when the write or the move fails, the record is removed
  // again.
  const std::string record = "[Trash Info]\nPath=" + EncodePath(full) + "\nDeletionDate=" + Now() + "\n";
  const bool written = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
  ::close(fd);
  if (written && ::rename(full.c_str(), (trash + "/files/" + name).c_str()) == 0) return true;
  // A short write is reported as EIO.
  const int saved = written ? errno : EIO;
  error = ErrnoText(saved);
  ::unlink((trash + "/info/" + name + ".trashinfo").c_str());
  errno = saved;
  return false;
}

// The top folder of the file system holding `path`.
std::string MountTop(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "/";
  std::string top = path;
  // Climbs parents while they stay on the same device; the last one on it is the top of that file
  // system.
  while (top != "/") {
    const std::string parent = ExtractDir(top);
    struct stat up {};
    if (::stat(parent.c_str(), &up) != 0 || up.st_dev != st.st_dev) break;
    top = parent;
  }
  return top;
}

}  // namespace

bool MoveToTrash(const std::string& path, std::string& error) {
  const std::string full = ExcludeDelimiter(ExpandName(path));
  if (MoveInto(TrashFolder(), full, error)) return true;
  // Only a move across file systems tries the other trash.
  if (errno != EXDEV) return false;
  // On another file system the trash is that file system's own folder.
  const std::string top = MountTop(ExtractDir(full));
  // Named ".Trash-" plus the user id; at the root the path is "/.Trash-" and the id.
  const std::string trash = (top == "/" ? std::string() : top) + "/.Trash-" + std::to_string(::getuid());
  ::mkdir(trash.c_str(), 0700);
  // Another user may have made that name first (it sits in a shared top
  // folder such as /tmp): only a real folder of our own is used.
  struct stat st {};
  if (::lstat(trash.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077)) {
    error = "no private trash folder on that file system";
    return false;
  }
  return MoveInto(trash, full, error);
}

}  // namespace qv::ext
