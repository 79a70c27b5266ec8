// The writer: rows are joined, converted and written in blocks; files are
// replaced through a temporary file so that a failed save loses nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "file_ops.h"
#include "file_io_impl.h"
#include "jis.h"
#include "text_file.h"
#include "unicode.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
constexpr std::size_t kBlock = 1 << 20;

class WriteFailed {};

using Flush = std::function<void(std::string_view)>;

std::string_view MarkFor(int code) {
  switch (code) {
    case ccUtf16Le: return "\xFF\xFE";
    case ccUtf16Be: return "\xFE\xFF";
    case ccUtf8: return "\xEF\xBB\xBF";
    default: return {};
  }
}

// Converts internal text handed over in pieces and passes the result on.
class Encoder {
 public:
  Encoder(int code, Flush flush) : code_(code), flush_(std::move(flush)), jis_(ccSjis, code) {}

  void Put(std::string_view text, bool last) {
    std::string_view piece = text;
    if (!carry_.empty()) {
      carry_.append(text);
      piece = carry_;
    }
    const std::size_t used = Convert(piece, last);
    carry_ = std::string(piece.substr(used));
  }
  std::size_t Replaced() const { return replaced_; }

 private:
  std::size_t Convert(std::string_view piece, bool last) {
    if (!jis_.Converts() && !IsUnicode()) {
      flush_(piece);
      return piece.size();
    }
    out_.clear();
    std::size_t used;
    if (jis_.Converts()) {
      used = jis_.Convert(piece, last, out_);
    } else {
      const PieceResult r = code_ == ccUtf8 || code_ == ccUtf8N
                                ? Cp932ToUtf8(piece, last, out_)
                                : Cp932ToUtf16(piece, code_ == ccUtf16Be, last, out_);
      used = r.consumed;
      replaced_ += r.replaced;
    }
    flush_(out_);
    return used;
  }
  bool IsUnicode() const { return code_ >= ccUtf16Le && code_ <= ccUtf8N; }

  int code_;
  Flush flush_;
  ArithmeticConverter jis_;
  std::string carry_, out_;
  std::size_t replaced_ = 0;
};

// Writes mark and text through `flush`; returns the characters written as "?".
std::size_t Produce(const RowSource& rows, const WriteOptions& o, const Flush& flush) {
  flush(MarkFor(o.code));
  Encoder enc(o.code, flush);
  const std::string_view lineEnd = LineEndBytes(o.lineEnd);
  std::string buf;
  buf.reserve(kBlock + 4096);
  const std::size_t n = rows.RowCount();
  for (std::size_t r = 0; r < n; ++r) {
    buf.append(rows.RowText(r));
    if (rows.RowAttribute(r) == reCrlf) buf.append(lineEnd);
    if (buf.size() >= kBlock) {
      enc.Put(buf, false);
      buf.clear();
    }
  }
  enc.Put(buf, true);
  return enc.Replaced();
}

bool Confirmed(const WriteOptions& o, std::size_t lossy) {
  return lossy == 0 || (o.confirmLossy && o.confirmLossy(lossy));
}

// Follows symlinks (also a dangling one) to the file a save must replace.
fs::path SaveTarget(const std::string& name) {
  fs::path p(name);
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
    const fs::path link = fs::read_symlink(p, ec);
    if (ec) break;
    p = link.is_absolute() ? link : p.parent_path() / link;
  }
  return p;
}

// Creates a new file beside `target`; -1 with errno set when it cannot.
int CreateTemp(const fs::path& target, std::string& tempName) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string base = target.filename().string();
    base.insert(0, 1, '.');
    base.append(".qvsave-").append(std::to_string(rng() % 1000000000));
    tempName = (dir / base).string();
    const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void SyncFolder(const fs::path& target) {
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  detail::Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.ok()) ::fsync(fd.get());
}

std::size_t WriteToFd(const RowSource& rows, int fd, const WriteOptions& o) {
  return Produce(rows, o, [fd](std::string_view bytes) {
    if (!detail::WriteAll(fd, bytes)) throw WriteFailed{};
  });
}

// The usual save: temporary file, flush, rename. Returns false when the user
// refused the loss of characters (the old file then stays).
bool ReplaceThroughTemp(const RowSource& rows, const fs::path& target, int fd,
                        const std::string& tempName, const struct stat* old,
                        const WriteOptions& o, WriteResult& result) {
  detail::Fd file(fd);
  struct TempGuard {
    const std::string& name;
    bool keep = false;
    ~TempGuard() {
      if (!keep) ::unlink(name.c_str());
    }
  } guard{tempName};
  result.replaced = WriteToFd(rows, file.get(), o);
  if (old) {
    if (::fchown(file.get(), old->st_uid, old->st_gid) != 0) { /* keep our own owner */ }
    ::fchmod(file.get(), old->st_mode & 07777);
  }
  if (::fsync(file.get()) != 0) throw WriteFailed{};
  if (::close(file.Release()) != 0) throw WriteFailed{};
  if (!Confirmed(o, o.knownLossy + result.replaced)) return false;
  // The backup comes only now, so that a refused or failed save leaves the
  // file where it was.
  const bool movedAside = old && o.backup && MakeBackup(target.string(), o.backupFolder) &&
                          !std::filesystem::exists(target);
  if (::rename(tempName.c_str(), target.c_str()) != 0) {
    if (movedAside) ::rename(BackupName(target.string()).c_str(), target.c_str());
    throw WriteFailed{};
  }
  guard.keep = true;
  SyncFolder(target);
  return true;
}

// The fallback for a folder that cannot take a new file. The whole output is
// made first, so that the old text is cut only when the new one is ready.
bool WriteInPlace(const RowSource& rows, const fs::path& target, bool exists,
                  const WriteOptions& o, WriteResult& result) {
  const std::string bytes = EncodeText(rows, o, &result.replaced);
  if (!Confirmed(o, o.knownLossy + result.replaced)) return false;
  if (exists && o.backup) MakeBackup(target.string(), o.backupFolder);
  detail::Fd file(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC, 0666));
  if (!file.ok() || !detail::WriteAll(file.get(), bytes)) throw WriteFailed{};
  if (::fsync(file.get()) != 0) throw WriteFailed{};
  if (::close(file.Release()) != 0) throw WriteFailed{};
  return true;
}

bool IsReadOnly(const fs::path& target, const struct stat& st) {
  return (st.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0;
}

void SaveFile(const RowSource& rows, const std::string& name, const WriteOptions& o,
              WriteResult& result) {
  const fs::path target = SaveTarget(name);
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && (!S_ISREG(st.st_mode) || IsReadOnly(target, st))) throw WriteFailed{};
  std::string tempName;
  const int fd = CreateTemp(target, tempName);
  if (fd >= 0) {
    result.written = ReplaceThroughTemp(rows, target, fd, tempName, exists ? &st : nullptr, o, result);
  } else if (errno == EACCES || errno == EPERM) {
    result.written = WriteInPlace(rows, target, exists, o, result);
  } else {
    throw WriteFailed{};
  }
  struct stat now;
  if (result.written && ::stat(target.c_str(), &now) == 0) result.mtimeNs = detail::MtimeNs(now);
}

}  // namespace

std::string EncodeText(const RowSource& rows, const WriteOptions& options, std::size_t* replaced) {
  std::string out;
  const std::size_t r = Produce(rows, options, [&out](std::string_view b) { out.append(b); });
  if (replaced) *replaced = r;
  return out;
}

WriteResult WriteText(const RowSource& rows, int fd, const WriteOptions& options) {
  WriteResult result;
  if (!Confirmed(options, options.knownLossy)) return result;
  try {
    result.replaced = WriteToFd(rows, fd, options);
  } catch (const WriteFailed&) {
    throw TextFileError(std::string("write error: ") + std::strerror(errno));
  }
  result.written = true;
  return result;
}

WriteResult WriteTextFile(const RowSource& rows, const std::string& name,
                          const WriteOptions& options) {
  WriteResult result;
  try {
    SaveFile(rows, name, options, result);
  } catch (const WriteFailed&) {
    throw TextFileError(CannotCreateMessage(name));
  }
  return result;
}

WriteOptions SaveOptions(int textCode, int retCode, std::size_t knownLossy,
                         std::function<bool(std::size_t)> confirmLossy) {
  return {.code = ConverterFromTextCode(textCode),
          .lineEnd = RetCodeFromLineEnd(retCode),
          .knownLossy = knownLossy,
          .confirmLossy = std::move(confirmLossy)};
}

}  // namespace qv
