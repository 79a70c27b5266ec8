// The writer: rows are joined, converted and written in blocks; files are
// replaced through AtomicFile so that a failed save loses nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "atomic_file.h"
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
  Encoder(int code, const UnicodeChoices& choices, Flush flush)
      : code_(code), choices_(choices), flush_(std::move(flush)), jis_(ccSjis, code) {}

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
                                ? Cp932ToUtf8(piece, last, out_, choices_)
                                : Cp932ToUtf16(piece, code_ == ccUtf16Be, last, out_, choices_);
      used = r.consumed;
      replaced_ += r.replaced;
    }
    flush_(out_);
    return used;
  }
  bool IsUnicode() const { return code_ >= ccUtf16Le && code_ <= ccUtf8N; }

  int code_;
  const UnicodeChoices& choices_;
  Flush flush_;
  ArithmeticConverter jis_;
  std::string carry_, out_;
  std::size_t replaced_ = 0;
};

// Writes mark and text through `flush`; returns the characters written as "?".
std::size_t Produce(const RowSource& rows, const WriteOptions& o, const Flush& flush) {
  flush(MarkFor(o.code));
  Encoder enc(o.code, o.unicodeChoices, flush);
  const std::string_view lineEnd = LineEndBytes(o.lineEnd);
  // Grows to a block once and is reused; not reserved up front, so that
  // saving a small text does not map a whole block.
  std::string buf;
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

std::size_t WriteToFd(const RowSource& rows, int fd, const WriteOptions& o) {
  return Produce(rows, o, [fd](std::string_view bytes) {
    if (!detail::WriteAll(fd, bytes)) throw WriteFailed{};
  });
}

// The usual save: temporary file, flush, rename. Returns false when the user
// refused the loss of characters (the old file then stays).
bool ReplaceThroughTemp(const RowSource& rows, AtomicFile& file, const WriteOptions& o,
                        WriteResult& result) {
  result.replaced = WriteToFd(rows, file.fd(), o);
  if (!file.Finish()) throw WriteFailed{};
  if (!Confirmed(o, o.knownLossy + result.replaced)) return false;
  // The backup comes only now, so that a refused or failed save leaves the
  // file where it was.
  const std::string target = file.Target().string();
  const bool movedAside = file.Old() && o.backup && MakeBackup(target, o.backupFolder) &&
                          !fs::exists(file.Target());
  if (!file.Commit()) {
    if (movedAside) ::rename(BackupName(target).c_str(), target.c_str());
    throw WriteFailed{};
  }
  return true;
}

// The fallback for a folder that cannot take a new file. The whole output is
// made first; the file keeps its old bytes unless the new ones are written
// completely.
bool WriteInPlace(const RowSource& rows, const fs::path& target, bool exists,
                  const WriteOptions& o, WriteResult& result) {
  const std::string bytes = EncodeText(rows, o, &result.replaced);
  if (!Confirmed(o, o.knownLossy + result.replaced)) return false;
  if (exists && o.backup) MakeBackup(target.string(), o.backupFolder);
  if (!OverwriteInPlace(target.string(), bytes)) throw WriteFailed{};
  return true;
}

bool IsReadOnly(const fs::path& target, const struct stat& st) {
  return (st.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0;
}

void SaveFile(const RowSource& rows, const std::string& name, const WriteOptions& o,
              WriteResult& result) {
  AtomicFile file(name);
  const struct stat* old = file.Old();
  if (old && (!S_ISREG(old->st_mode) || IsReadOnly(file.Target(), *old))) throw WriteFailed{};
  if (file.Open()) {
    result.written = ReplaceThroughTemp(rows, file, o, result);
  } else if (errno == EACCES || errno == EPERM) {
    result.written = WriteInPlace(rows, file.Target(), old != nullptr, o, result);
  } else {
    throw WriteFailed{};
  }
  struct stat now;
  if (result.written && ::stat(file.Target().c_str(), &now) == 0) {
    result.mtimeNs = detail::MtimeNs(now);
  }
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
                         std::function<bool(std::size_t)> confirmLossy,
                         UnicodeChoices unicodeChoices) {
  return {.code = ConverterFromTextCode(textCode),
          .lineEnd = RetCodeFromLineEnd(retCode),
          .knownLossy = knownLossy,
          .unicodeChoices = std::move(unicodeChoices),
          .confirmLossy = std::move(confirmLossy)};
}

}  // namespace qv
