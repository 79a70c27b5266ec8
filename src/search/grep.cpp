#include "search/grep.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "textio/codes.h"
#include "textio/rows.h"
#include "textio/text_file.h"

namespace qv {
namespace {

constexpr std::size_t kTextTestBytes = 2048;
constexpr std::size_t kBlockBytes = 64 * 1024;

class FileHandle {
 public:
  explicit FileHandle(const std::string& name) : fd_(::open(name.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Reads up to `size` bytes, retrying short reads; returns what was read.
std::size_t ReadSome(int fd, char* buffer, std::size_t size) {
  std::size_t total = 0;
  while (total < size) {
    ssize_t n = ::read(fd, buffer + total, size - total);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += static_cast<std::size_t>(n);
  }
  return total;
}

}  // namespace

// Rows from the text reader go straight to the matcher; nothing is kept.
class TQvGrep::DetectedLines : public RowSink {
 public:
  explicit DetectedLines(TQvGrep& grep) : grep_(grep) {}
  void Clear() override { lineNum_ = 0; }
  void AppendRow(std::string_view text, RowEnd) override {
    ++lineNum_;
    if (!grep_.stop_) grep_.MatchLine(text, lineNum_);
  }

 private:
  TQvGrep& grep_;
  int lineNum_ = 0;
};

// Cuts unconverted bytes into lines block by block. A CR LF split between
// two blocks ends one line only.
class TQvGrep::PlainLines {
 public:
  explicit PlainLines(TQvGrep& grep) : grep_(grep) {}

  // Returns false once the text has ended (0x1A, NUL) or a stop was asked.
  bool Feed(std::string_view block) {
    std::size_t i = 0;
    if (afterCr_ && !block.empty() && block[0] == '\n') i = 1;  // rest of a split CR LF
    afterCr_ = false;
    while (i < block.size()) {
      std::size_t end = NextSpecial(block, i);
      line_.append(block.substr(i, end - i));
      if (end == block.size()) break;
      char c = block[end];
      if (c == '\x1A' || c == '\0') return Finish(), false;
      if (!EndLine()) return false;
      i = end + 1;
      if (c == '\r' && i < block.size() && block[i] == '\n') ++i;
      else if (c == '\r' && i == block.size()) afterCr_ = true;
    }
    return true;
  }

  void Finish() {
    if (!line_.empty()) EndLine();
  }

 private:
  static std::size_t NextSpecial(std::string_view block, std::size_t from) {
    for (std::size_t i = from; i < block.size(); ++i) {
      char c = block[i];
      if (c == '\r' || c == '\n' || c == '\x1A' || c == '\0') return i;
    }
    return block.size();
  }

  bool EndLine() {
    if (grep_.stop_) return false;
    grep_.MatchLine(line_, ++lineNum_);
    line_.clear();
    return true;
  }

  TQvGrep& grep_;
  std::string line_;
  int lineNum_ = 0;
  bool afterCr_ = false;
};

int TQvGrep::Execute(const std::string& fileName) {
  stop_ = false;
  hits_ = 0;
  if (!OnMatch) return 0;
  return AutoCode ? ExecuteDetected(fileName) : ExecutePlain(fileName);
}

bool TQvGrep::MatchLine(std::string_view line, int lineNum) {
  if (OnIdle && IdleRows > 0 && static_cast<std::size_t>(lineNum) % IdleRows == 0) OnIdle();
  if (regexp_.Match(RegExp, line) <= 0) return false;
  ++hits_;
  OnMatch(*this, line, lineNum, regexp_.MatchPos(), regexp_.MatchLen());
  if (OnIdle) OnIdle();
  return true;
}

int TQvGrep::ExecuteDetected(const std::string& fileName) {
  DetectedLines lines(*this);
  ReadOptions options;
  options.code = ccDetect;
  options.defaultCode = ccSjis;
  ReadTextFile(lines, fileName, options);
  return hits_;
}

int TQvGrep::ExecutePlain(const std::string& fileName) {
  FileHandle file(fileName);
  if (file.fd() < 0) return 0;
  std::string block(kBlockBytes, '\0');
  std::size_t n = ReadSome(file.fd(), block.data(), kTextTestBytes);
  if (std::memchr(block.data(), '\0', n) != nullptr) return 0;
  PlainLines lines(*this);
  bool more = lines.Feed(std::string_view(block.data(), n));
  while (more && n > 0) {
    n = ReadSome(file.fd(), block.data(), block.size());
    more = lines.Feed(std::string_view(block.data(), n));
  }
  if (more) lines.Finish();
  return hits_;
}

}  // namespace qv
