/*
 * Walks a folder tree breadth first. Execute takes folders from a queue, ListFolder reads and
 * sorts each one's entries, ReportEntries hands the entries that pass FileMask and the attribute
 * filter to OnFind, and then sub-folders that pass DirMask are queued. A set of device and inode
 * pairs keeps a folder reached twice through links from being listed again. The folder stays open
 * while its entries are reported, so FolderFd can be used inside OnFind.
 */
#include "search/find_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace qv {

// Device and inode are set only when the entry was examined with fstatat. Otherwise they stay 0,
// which does no harm because such entries are never folders.
struct TQvFindFile::Entry {
  TFindData data;
  dev_t device = 0;
  ino_t inode = 0;
};

namespace {

using Entry = TQvFindFile::Entry;

struct DirClose {
  void operator()(DIR* d) const { closedir(d); }
};

// The entry's status is read relative to its open folder, which spares the
// system a walk along the whole path for every entry.
unsigned AttributesOf(int dirFd, const std::string& name, Entry& entry) {
  struct stat st {};
  unsigned attributes = name[0] == '.' ? unsigned{fcHidden} : 0u;
  // Flag 0 follows symbolic links, so a link to a folder counts as fcDirectory. A failed lookup
  // leaves the identity at zero.
  if (fstatat(dirFd, name.c_str(), &st, 0) != 0) return attributes | fcSystem;  // broken link
  entry.device = st.st_dev;
  entry.inode = st.st_ino;
  if (S_ISDIR(st.st_mode)) attributes |= fcDirectory;
  else if (S_ISREG(st.st_mode)) attributes |= fcArchive;
  else attributes |= fcSystem;
  if (!(st.st_mode & S_IWUSR)) attributes |= fcReadOnly;
  return attributes;
}

struct Listing {
  int openError = 0;  // the folder could not be opened
  int readError = 0;  // reading it failed part-way
  std::unique_ptr<DIR, DirClose> folder;  // kept open while its entries are reported
};

// The entries of `dir` sorted by name, without "." and "..". A regular file
// that the listing names as such is not looked at further unless its
// read-only bit is asked for.
Listing ListFolder(const std::string& dir, unsigned conditions, std::vector<Entry>& entries) {
  Listing listing;
  listing.folder.reset(opendir(dir.c_str()));
  DIR* d = listing.folder.get();
  if (!d) {
    listing.openError = errno;
    return listing;
  }
  for (;;) {
    // Cleared so that a null from readdir can be told apart: at the end of the listing errno stays
    // 0, and after a failure it is set.
    errno = 0;
    dirent* e = readdir(d);
    if (!e) break;
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    Entry entry;
    entry.data.name = name;
    // A type of DT_UNKNOWN or a link falls through to fstatat.
    if (e->d_type == DT_REG && !(conditions & fcReadOnly))
      entry.data.attributes = (name[0] == '.' ? unsigned{fcHidden} : 0u) | fcArchive;
    else
      entry.data.attributes = AttributesOf(dirfd(d), name, entry);
    entries.push_back(std::move(entry));
  }
  if (errno != 0) listing.readError = errno;
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.data.name < b.data.name; });
  return listing;
}

void MarkVisited(const std::string& dir, std::set<std::pair<dev_t, ino_t>>& visited) {
  struct stat st {};
  // The base folder is marked so that a link back to it is never queued.
  if (stat(dir.c_str(), &st) == 0) visited.insert({st.st_dev, st.st_ino});
}

std::string DefaultBaseDir() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : "/";
}

}  // namespace

bool MatchesMask(const std::string& mask, const std::string& name) {
  if (mask == "*.*" || mask == "*") return true;
  return fnmatch(mask.c_str(), name.c_str(), 0) == 0;
}

TQvFindFile::TQvFindFile() { SetBaseDir(DefaultBaseDir()); }

void TQvFindFile::SetBaseDir(std::string dir) {
  // "/" stays as it is, and "/home/" becomes "/home".
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  baseDir_ = std::move(dir);
}

std::string TQvFindFile::JoinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool TQvFindFile::Accepts(const TFindData& entry) const {
  // Each bit in Conditions must match its Attr flag. For example, Conditions =
  // fcDirectory|fcHidden with AttrDirectory true and AttrHidden false accepts only folders whose
  // names don't start with ".".
  const std::pair<TFindCondition, bool> rules[] = {
      {fcReadOnly, AttrReadOnly}, {fcHidden, AttrHidden},   {fcSystem, AttrSystem},
      {fcDirectory, AttrDirectory}, {fcArchive, AttrArchive}};
  for (auto [bit, mustBeSet] : rules)
    if ((Conditions & bit) && ((entry.attributes & bit) != 0) != mustBeSet) return false;
  return true;
}

bool TQvFindFile::ReportEntries(const std::string& dir, const std::vector<Entry>& entries,
                                int folderFd) {
  // The guard puts -1 back on every return, including cancellation.
  struct Reset {
    int& fd;
    ~Reset() { fd = -1; }
  } reset{folderFd_};
  folderFd_ = folderFd;
  for (const Entry& entry : entries) {
    // This runs before every entry, including those that the masks reject.
    if (OnIdle) OnIdle();
    if (stop_) return true;
    if (!MatchesMask(FileMask, entry.data.name) || !Accepts(entry.data)) continue;
    bool cancel = false;
    if (OnFind) OnFind(*this, entry.data, dir, cancel);
    if (cancel || stop_) return true;
  }
  return false;
}

int TQvFindFile::Execute() {
  stop_ = false;
  std::deque<std::string> queue{baseDir_};
  std::set<std::pair<dev_t, ino_t>> visited;
  MarkVisited(baseDir_, visited);
  bool base = true;
  while (!queue.empty()) {
    std::string dir = std::move(queue.front());
    queue.pop_front();
    std::vector<Entry> entries;
    Listing listing = ListFolder(dir, Conditions, entries);
    // A read failure in any folder ends the walk, but an open failure does so only for the base
    // folder. A sub-folder that cannot be opened lists as empty and is skipped.
    if (listing.readError != 0) return listing.readError;
    if (listing.openError != 0 && base) return listing.openError;
    base = false;
    if (ReportEntries(dir, entries, listing.folder ? dirfd(listing.folder.get()) : -1))
      return kFindCancelled;
    if (!SearchSubDir) continue;
    for (const Entry& entry : entries) {
      if (!(entry.data.attributes & fcDirectory) || !MatchesMask(DirMask, entry.data.name)) continue;
      // The insert succeeds only the first time an identity is seen. Sub-folders are queued after
      // their parent's entries are reported, which keeps each folder's files ahead of any
      // sub-folder's.
      if (visited.insert({entry.device, entry.inode}).second)
        queue.push_back(JoinPath(dir, entry.data.name));
    }
  }
  return 0;
}

}  // namespace qv
