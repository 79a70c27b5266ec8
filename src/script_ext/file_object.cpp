// File objects: open, read, write and seek through a descriptor; remove,
// rename and copy by name.
#include "script_ext/file_object.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

#include "script/factory.h"
#include "script/operators.h"
#include "script_ext/ext_util.h"
#include "script_ext/file_names.h"
#include "textio/atomic_file.h"

namespace qv {

using ext::Fail;
using ext::Has;
using ext::Self;

// Counts in the 32-bit range become script integers; larger ones, e.g. 5000000000, become doubles
// so they are not cut short.
TJValue ByteCountValue(long long n) {
  if (n >= INT32_MIN && n <= INT32_MAX) return TJValue::Integer(static_cast<int32_t>(n));
  return TJValue::Double(static_cast<double>(n));
}

namespace {

TJFileObject& F(TJObject& o) { return static_cast<TJFileObject&>(o); }

[[noreturn]] void FileFail(TJObject& self, const char* what) {
  Fail("EFileError", std::string(what) + " error: " + F(self).name());
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

long long FileSize(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

// Reads up to `limit` bytes from the current position, in blocks.
bool ReadUpTo(int fd, size_t limit, std::string& out) {
  // Each pass asks for at most the bytes still allowed, so out never grows beyond limit; end of
  // file (0) stops without error.
  char block[65535];
  while (out.size() < limit) {
    const size_t want = std::min(sizeof block, limit - out.size());
    const ssize_t n = ::read(fd, block, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    out.append(block, static_cast<size_t>(n));
  }
  return true;
}

// Open closes any earlier descriptor first; with no argument the mode text is empty, which opens
// read-only. Failure raises rather than returning false.
void MOpen(TJObject& self, const TJValueList& a, TJValue& r) {
  F(self).Open(Has(a, 0) ? ToString(a[0]) : std::string());
  r = TJValue::Bool(true);
}

void MClose(TJObject& self, const TJValueList&, TJValue& r) { r = TJValue::Bool(F(self).Close()); }
void MIsOpened(TJObject& self, const TJValueList&, TJValue& r) { r = TJValue::Bool(F(self).fd() >= 0); }

void MRead(TJObject& self, const TJValueList& a, TJValue& r) {
  F(self).RequireOpen("read");
  size_t limit = kMaxStringLength;
  if (Has(a, 0)) {
    const double count = ToDouble(a[0]);
    // Zero, negative and NaN counts read nothing (the !(count > 0) form also catches NaN);
    // fractions are cut and large counts clamped to the string limit, e.g. 2.9 reads 2 bytes.
    limit = !(count > 0) ? 0 : count < static_cast<double>(limit) ? static_cast<size_t>(count) : limit;
  }
  std::string out;
  if (!ReadUpTo(F(self).fd(), limit, out)) FileFail(self, "read");
  // Reading to the end must not stop short silently at the size limit.
  char probe;
  // Only for a read to the end: when exactly the limit was read and one more byte remains, the
  // content cannot fit a string, so it raises rather than return part of it.
  if (!Has(a, 0) && out.size() == limit && ::read(F(self).fd(), &probe, 1) > 0) FileFail(self, "read");
  r = TJValue::String(std::move(out));
}

void TrimRight(std::string& s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20) s.pop_back();
}

// Reads blocks until a line feed, then seeks back over the bytes read past it so the next read
// starts at the following line; a line that ends in a line feed loses its trailing control and
// space bytes, CR LF included, while a last line without one is returned untrimmed.
void MReadln(TJObject& self, const TJValueList&, TJValue& r) {
  F(self).RequireOpen("read");
  const int fd = F(self).fd();
  std::string line;
  char block[4096];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    // The size check runs before each append, so a line growing past the string limit raises
    // instead of growing further.
    if (n < 0 || line.size() > kMaxStringLength) FileFail(self, "read");
    if (n == 0) break;
    const char* lf = static_cast<const char*>(std::memchr(block, '\n', static_cast<size_t>(n)));
    if (!lf) {
      line.append(block, static_cast<size_t>(n));
      continue;
    }
    const ssize_t used = lf - block + 1;
    line.append(block, static_cast<size_t>(used));
    // used - n is zero or negative: a 4096-byte block with its line feed at offset 99 gives used
    // 100 and seeks back 3996 bytes.
    if (::lseek(fd, used - n, SEEK_CUR) < 0) FileFail(self, "read");
    TrimRight(line);
    break;
  }
  r = TJValue::String(std::move(line));
}

// Retries interrupted writes until every byte is taken; the count is short only if write returned
// 0.
long long WriteAll(TJObject& self, std::string_view bytes) {
  F(self).RequireOpen("write");
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(F(self).fd(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FileFail(self, "write");
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<long long>(done);
}

void MWrite(TJObject& self, const TJValueList& a, TJValue& r) { r = ByteCountValue(WriteAll(self, ext::Text(a, 0))); }
void MWriteln(TJObject& self, const TJValueList& a, TJValue& r) {
  // Lines end with CR LF, and the returned count includes those two bytes.
  r = ByteCountValue(WriteAll(self, ext::Text(a, 0) + "\r\n"));
}

void MFlush(TJObject& self, const TJValueList&, TJValue& r) {
  const bool open = F(self).fd() >= 0;
  // The sync's own result is not reported; the answer is only whether a file was open.
  if (open) ::fdatasync(F(self).fd());
  r = TJValue::Bool(open);
}

void MEof(TJObject& self, const TJValueList&, TJValue& r) {
  F(self).RequireOpen("eof");
  const off_t pos = ::lseek(F(self).fd(), 0, SEEK_CUR);
  if (pos < 0) FileFail(self, "eof");
  // End means the position is at or past the size; a failed fstat makes the size 0, so it answers
  // true.
  r = TJValue::Bool(pos >= FileSize(F(self).fd()));
}

void MSeek(TJObject& self, const TJValueList& a, TJValue& r) {
  F(self).RequireOpen("seek");
  if (!Has(a, 0)) FileFail(self, "seek");
  // The argument is truncated toward zero; a negative offset counts from the end, e.g. -10 on a
  // 100-byte file seeks to 90, and one still negative after that raises.
  long long offset = static_cast<long long>(ToDouble(a[0]));
  if (offset < 0) offset += FileSize(F(self).fd());
  const off_t pos = offset < 0 ? -1 : ::lseek(F(self).fd(), static_cast<off_t>(offset), SEEK_SET);
  if (pos < 0) FileFail(self, "seek");
  r = ByteCountValue(pos);
}

void MExists(TJObject& self, const TJValueList&, TJValue& r) {
  struct stat st {};
  // True only for an existing path that is not a folder; stat follows symbolic links.
  r = TJValue::Bool(::stat(F(self).name().c_str(), &st) == 0 && !S_ISDIR(st.st_mode));
}

void MRemove(TJObject& self, const TJValueList&, TJValue& r) {
  // Closes first, so the object holds no descriptor of the removed file.
  F(self).Close();
  if (::unlink(F(self).name().c_str()) != 0) FileFail(self, "remove");
  r = TJValue::Bool(true);
}

// Renames without replacing an existing file (a rename that silently
// destroyed another file would lose data).
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only when the kernel or file system does not support the flag does it fall back to checking
  // for the target and then renaming.
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

void MRenameTo(TJObject& self, const TJValueList& a, TJValue& r) {
  F(self).Close();
  const std::string to = ext::Text(a, 0);
  if (to.empty() || !RenameNoReplace(F(self).name(), to)) FileFail(self, "rename");
  F(self).setName(to);
  r = TJValue::Bool(true);
}

// Copies every byte from one descriptor to the other.
bool CopyBytes(int in, int out) {
  char block[65536];
  for (;;) {
    const ssize_t n = ::read(in, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 is the end and counts as success; any error fails the copy.
    if (n <= 0) return n == 0;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, block + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
  }
}

// Copies through AtomicFile, so a failed copy leaves the target as it was;
// the copy gets the source's permissions. Copying a file onto itself
// succeeds without touching it.
bool CopyFile(const std::string& from, const std::string& to) {
  // O_NONBLOCK keeps a pipe or device name from hanging the open; the file type is checked after
  // fstat.
  const UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat src {}, dst {};
  if (!in.ok() || ::fstat(in.get(), &src) != 0) return false;
  // Same device and inode means the target is the source itself, perhaps reached by another name
  // or link.
  const bool same = ::stat(to.c_str(), &dst) == 0 && src.st_dev == dst.st_dev && src.st_ino == dst.st_ino;
  // A source that is not a regular file fails, unless it is the target itself.
  if (same || !S_ISREG(src.st_mode)) return same;
  AtomicFile out(to, 0600);
  out.SetMode(src.st_mode & 07777);
  // Each step must succeed in turn; a false from any of them stops the chain before Commit.
  return out.Open() && CopyBytes(in.get(), out.fd()) && out.Finish() && out.Commit();
}

void MCopyTo(TJObject& self, const TJValueList& a, TJValue& r) {
  // The file is closed before copying, so later reads or writes need a new open.
  F(self).Close();
  const std::string to = ext::Text(a, 0);
  if (to.empty() || !CopyFile(F(self).name(), to)) FileFail(self, "copy");
  r = TJValue::Bool(true);
}

void MCanRead(TJObject& self, const TJValueList&, TJValue& r) { r = TJValue::Bool(F(self).readable()); }
void MCanWrite(TJObject& self, const TJValueList&, TJValue& r) { r = TJValue::Bool(F(self).writable()); }
void MToString(TJObject& self, const TJValueList&, TJValue& r) { r = TJValue::String(F(self).name()); }

template <std::string (*Fn)(std::string_view)>
void NamePart(TJObject& self, const TJValueList&, TJValue& r) {
  r = TJValue::String(Fn(F(self).name()));
}

std::string NoDrive(std::string_view) { return std::string(); }

void MChangeExt(TJObject& self, const TJValueList& a, TJValue& r) {
  // With no argument at all the result is null; an undefined or null argument removes the
  // extension, e.g. "a/b.txt" gives "a/b".
  if (!Has(a, 0)) {
    r = TJValue::Null();
    return;
  }
  const bool none = a[0].isUndefined() || a[0].isNull();
  r = TJValue::String(ext::ChangeExt(F(self).name(), none ? std::string() : ToString(a[0])));
}

TJValue PName(TJObject& s) { return TJValue::String(F(s).name()); }
void WName(TJObject& s, const TJValue& v) { F(s).setName(ToString(v)); }

TJValue PLength(TJObject& s) {
  // An open file is measured through its descriptor, otherwise by name; a missing file has length
  // 0.
  if (F(s).fd() >= 0) return ByteCountValue(FileSize(F(s).fd()));
  struct stat st {};
  return ByteCountValue(::stat(F(s).name().c_str(), &st) == 0 ? st.st_size : 0);
}

TJValue PLastModified(TJObject& s) {
  struct stat st {};
  TJValueList args;
  const bool known = F(s).fd() >= 0 ? ::fstat(F(s).fd(), &st) == 0 : ::stat(F(s).name().c_str(), &st) == 0;
  // Milliseconds since the epoch, with nanoseconds cut to whole milliseconds; when the time is
  // unknown the Date is built with no arguments.
  if (known)
    args.add(TJValue::Double(static_cast<double>(st.st_mtim.tv_sec) * 1000.0 +
                             static_cast<double>(st.st_mtim.tv_nsec / 1000000)));
  return s.factory()->CreateObject("Date", args);
}

}  // namespace

TJFileObject::TJFileObject(TJObjectFactory* factory) : TJObject(factory) { setClassName("File"); }

// Destroying the object closes its descriptor.
TJFileObject::~TJFileObject() { Close(); }

void TJFileObject::RegisterMembers() {
  TJObject::RegisterMembers();
  // The tables are static, built once and shared by every File object; expandUNCFilename and
  // extractShortPathName both give the expanded absolute name.
  static const TJMethodTable methods{
      {"open", MOpen},
      {"close", MClose},
      {"isOpened", MIsOpened},
      {"read", MRead},
      {"readln", MReadln},
      {"write", MWrite},
      {"writeln", MWriteln},
      {"flush", MFlush},
      {"eof", MEof},
      {"seek", MSeek},
      {"exists", MExists},
      {"remove", MRemove},
      {"renameTo", MRenameTo},
      {"copyTo", MCopyTo},
      {"canRead", MCanRead},
      {"canWrite", MCanWrite},
      {"toString", MToString},
      {"extractName", NamePart<ext::ExtractName>},
      {"extractPath", NamePart<ext::ExtractPath>},
      {"extractDir", NamePart<ext::ExtractDir>},
      {"extractDrive", NamePart<NoDrive>},
      {"extractExt", NamePart<ext::ExtractExt>},
      {"changeExt", MChangeExt},
      {"expandUNCFilename", NamePart<ext::ExpandName>},
      {"extractShortPathName", NamePart<ext::ExpandName>},
  };
  // filename and path read and set the same stored name; setting either renames nothing on disk.
  static const TJPropertyTable props{{"filename", PName, WName},
                                     {"path", PName, WName},
                                     {"length", PLength, nullptr},
                                     {"lastModified", PLastModified, nullptr}};
  AddMethods(methods);
  SetProperties(props);
}

// Only stores the name; nothing is opened until open, and an empty name makes every open raise.
void TJFileObject::Construct(const TJValueList& args) { name_ = ext::Text(args, 0); }

void TJFileObject::Open(const std::string& modeText) {
  Close();
  const std::string mode = Lower(modeText);
  // Mode letters are case-insensitive; a mode without w opens read-only.
  const bool write = mode.find('w') != std::string::npos;
  // Opened without blocking so that a pipe or device name cannot hang the
  // script; only regular files are accepted.
  constexpr int kFlags = O_CLOEXEC | O_NONBLOCK;
  UniqueFd fd;
  bool readable = true;
  // Write access tries read-write first and, when permission is refused, write-only, marking the
  // file unreadable; both create a missing file.
  if (!name_.empty() && write) {
    fd.Reset(::open(name_.c_str(), O_RDWR | O_CREAT | kFlags, 0666));
    if (!fd.ok() && errno == EACCES) {
      fd.Reset(::open(name_.c_str(), O_WRONLY | O_CREAT | kFlags, 0666));
      readable = false;
    }
  } else if (!name_.empty()) {
    fd.Reset(::open(name_.c_str(), O_RDONLY | kFlags));
  }
  struct stat st {};
  // Anything but a regular file is rejected after opening, so folders and devices raise as open
  // failures.
  if (fd.ok() && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))) fd.Reset();
  if (!fd.ok()) Fail("EFileError", "can not open: " + name_);
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  fd_ = std::move(fd);
  read_ = readable;
  write_ = write;
  // An empty mode text also records deny-write.
  denyWrite_ = modeText.empty() || mode.find('d') != std::string::npos;
}

bool TJFileObject::Close() {
  if (!fd_.ok()) return false;
  fd_.Reset();
  // The flags are reset so canRead and canWrite answer false after closing.
  read_ = write_ = denyWrite_ = false;
  return true;
}

void TJFileObject::RequireOpen(const char* what) const {
  if (!fd_.ok()) Fail("EFileError", std::string(what) + " error: " + name_);
}

}  // namespace qv
