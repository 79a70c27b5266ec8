/*
 * Supports opening and saving: a quick text-file test on the first bytes, name normalisation and
 * comparison through std::filesystem, and backups by copy or rename. The plain reader reads the
 * same descriptor twice through RowSplitter: a CountingSink pass sizes the sink, then a second
 * pass fills it. The plain writer only pins the code and line end before handing off to
 * WriteTextFile.
 */
#include "file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "file_io_impl.h"
#include "row_splitter.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
constexpr std::size_t kCheckBytes = 2048;
constexpr std::size_t kPlainBlock = 8192;

// Counts the rows of the first pass.
class CountingSink : public RowSink {
 public:
  void Clear() override {}
  // Only the byte total matters; it becomes the second argument of the sink's Reserve.
  void AppendRow(std::string_view text, RowEnd) override { bytes += text.size(); }
  std::size_t bytes = 0;
};

void MakeWritable(const fs::path& p) {
  std::error_code ec;
  fs::permissions(p, fs::perms::owner_write, fs::perm_options::add, ec);
}

bool IsDirectory(const std::string& folder) {
  std::error_code ec;
  return !folder.empty() && fs::is_directory(folder, ec);
}

bool CopyInto(const fs::path& file, const fs::path& folder) {
  const fs::path copy = folder / file.filename();
  std::error_code ec;
  // An existing read-only copy is made writable first so overwrite_existing can replace it; the
  // fresh copy is made writable again because copy_file carries the source permissions.
  if (fs::exists(copy, ec)) MakeWritable(copy);
  fs::copy_file(file, copy, fs::copy_options::overwrite_existing, ec);
  if (ec) return false;
  MakeWritable(copy);
  return true;
}

bool RenameAside(const fs::path& file) {
  const fs::path backup = BackupName(file.string());
  std::error_code ec;
  // symlink_status makes a dangling symlink at the backup name count as existing, so it is removed
  // rather than followed.
  if (fs::exists(fs::symlink_status(backup, ec))) {
    MakeWritable(backup);
    fs::remove(backup, ec);
  }
  fs::rename(file, backup, ec);
  return !ec;
}

// One pass over the file in 8192-byte blocks. A file that grows beyond the
// bound while it is read is refused like one that was too large from the
// start.
bool PlainPass(int fd, detail::RowSplitter& split, const std::string& name) {
  char buf[kPlainBlock];
  // Positioned reads from offset 0 let both passes share one descriptor without seeking; the
  // splitter's Ended stops the loop early.
  for (long long offset = 0; !split.Ended();) {
    const long long n = detail::ReadAt(fd, buf, sizeof buf, offset);
    if (n < 0) return false;
    if (n == 0) break;
    if (static_cast<std::size_t>(offset + n) > kMaxTextFileBytes) {
      throw TextFileError(TooLargeMessage(name));
    }
    split.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
    offset += n;
  }
  split.Finish();
  return true;
}

}  // namespace

TextFileCheck CheckTextFile(const std::string& name) {
  struct stat st;
  const UniqueFd fd = detail::OpenRegularForReading(name, st);
  std::string head(kCheckBytes, '\0');
  const long long n = fd.ok() ? detail::ReadAt(fd.get(), head.data(), head.size(), 0) : -1;
  if (n < 0) return {false, CannotOpenMessage(name)};
  head.resize(static_cast<std::size_t>(n));
  const std::string_view h = head;
  // The UTF-16 mark needs more than 2 bytes and the UTF-8 mark more than 3; an empty file holds no
  // NUL and so passes as text.
  const bool utf16 = h.size() > 2 && (h.starts_with("\xFF\xFE") || h.starts_with("\xFE\xFF"));
  const bool utf8 = h.size() > 3 && h.starts_with("\xEF\xBB\xBF");
  if (utf16 || utf8 || h.find('\0') == std::string_view::npos) return {true, {}};
  return {false, "\"" + name + "\"はテキストファイルではありません。"};
}

std::string TrueFileName(const std::string& name) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(name), ec).lexically_normal();
  std::string s = p.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool SameFileName(const std::string& a, const std::string& b) {
  std::error_code ea, eb;
  const fs::path pa = fs::weakly_canonical(fs::path(TrueFileName(a)), ea);
  const fs::path pb = fs::weakly_canonical(fs::path(TrueFileName(b)), eb);
  // If either name fails to resolve, the plain absolute forms are compared instead.
  if (ea || eb) return TrueFileName(a) == TrueFileName(b);
  return pa == pb;
}

std::string BackupName(const std::string& name) {
  const fs::path p(name);
  const std::string ext = p.extension().string();  // ".txt", or empty
  // An extension of just "." also falls here: "name." gives "name..bak".
  if (ext.size() <= 1) return name + ".bak";
  fs::path backup = p;
  backup.replace_extension(".~" + ext.substr(1));
  return backup.string();
}

bool MakeBackup(const std::string& name, const std::string& folder) {
  std::error_code ec;
  if (!fs::is_regular_file(name, ec)) return false;
  if (IsDirectory(folder)) return CopyInto(name, folder);
  return RenameAside(name);
}

PlainReadResult ReadPlainFile(RowSink& sink, const std::string& name) {
  struct stat st;
  const UniqueFd fd = detail::OpenRegularForReading(name, st);
  if (!fd.ok()) throw TextFileError(CannotOpenMessage(name));
  detail::CheckFitsEditor(fd.get(), 0, static_cast<std::uint64_t>(st.st_size), name);
  using Split = detail::RowSplitter;
  CountingSink counter;
  Split count(counter, Split::Nul::kDropped, true);
  if (!PlainPass(fd.get(), count, name)) throw TextFileError(CannotOpenMessage(name));
  // The sink is cleared only after the counting pass succeeded, so a throw up to this point leaves
  // its previous rows in place.
  sink.Clear();
  sink.Reserve(count.Rows(), counter.bytes);
  Split fill(sink, Split::Nul::kDropped, true);
  if (!PlainPass(fd.get(), fill, name)) throw TextFileError(CannotOpenMessage(name));
  return {fill.Rows(), fill.NulsDropped(), detail::MtimeNs(st)};
}

WriteResult WritePlainFile(const RowSource& rows, const std::string& name,
                           const WriteOptions& options) {
  // Only the code and line end are overridden; every other option passes through to WriteTextFile.
  WriteOptions plain = options;
  plain.code = ccSjis;
  plain.lineEnd = leCrlf;
  return WriteTextFile(rows, name, plain);
}

}  // namespace qv
