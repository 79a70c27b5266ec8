#include "search/grep.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "search/find_bytes.h"
#include "textio/codes.h"
#include "textio/jis.h"
#include "textio/cp932.h"
#include "textio/rows.h"
#include "textio/text_file.h"
#include "textio/unicode.h"

namespace qv {
namespace {

constexpr std::size_t kTextTestBytes = 2048;
constexpr std::size_t kBlockBytes = 64 * 1024;
// The literal is looked for this much text at a time, so that a stop and
// the idle hook are seen while a large file without hits is passed over.
constexpr std::size_t kSearchWindow = 1 << 20;
// Buffers larger than this are given back after the file.
constexpr std::size_t kKeptBufferBytes = 8 << 20;

// Opened without blocking (a FIFO is not waited for); only regular files
// are read.
class FileHandle {
 public:
  FileHandle(int folderFd, const std::string& name)
      : fd_(::openat(folderFd, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int fd() const { return fd_; }
  // The size of a regular file, or -1 for anything else.
  long long RegularSize() const {
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long long>(st.st_size);
  }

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


// True when some byte is above 0x7F; 64 bytes are tested at a time.
bool HasHighByte(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    unsigned char any = 0;
    for (std::size_t k = 0; k < 64; ++k) any |= p[i + k];
    if (any & 0x80) return true;
  }
  for (; i < n; ++i)
    if (p[i] & 0x80) return true;
  return false;
}

// The code the text reader takes for these bytes when it detects with
// Shift_JIS as the default. A text of plain bytes without an escape is
// Shift_JIS however its control bytes fall, so the full scan is skipped.
int ReadingCode(std::string_view bytes) {
  if (!HasHighByte(bytes) && std::memchr(bytes.data(), 0x1B, bytes.size()) == nullptr) return ccSjis;
  const int code = DetectTextCode(bytes);
  switch (code) {
    case ccJis: case ccEuc: case ccUtf16Le: case ccUtf16Be: case ccUtf8: case ccUtf8N: return code;
    default: return ccSjis;  // plain, binary and undecided texts are read as Shift_JIS
  }
}

// Line numbers are reported as int; a file of more lines than that (only a
// streamed one can have them) reports its later lines as the largest.
int ReportedLine(std::uint64_t lineNum) {
  return static_cast<int>(std::min<std::uint64_t>(lineNum, INT_MAX));
}

std::string_view UpTo(std::string_view s, char c) {
  const void* p = std::memchr(s.data(), c, s.size());
  return p ? s.substr(0, static_cast<std::size_t>(static_cast<const char*>(p) - s.data())) : s;
}

// Rows of a converted text joined again with LF, for the whole-text search.
class JoinedRows : public RowSink {
 public:
  explicit JoinedRows(std::string& out) : out_(out) {}
  void Clear() override { out_.clear(); }
  void Reserve(std::size_t, std::size_t bytes) override { out_.reserve(bytes); }
  void AppendRow(std::string_view text, RowEnd) override {
    out_.append(text);
    out_.push_back('\n');
  }

 private:
  std::string& out_;
};

// Line ends of a whole text: CR LF, a lone CR and LF each end a line. The
// next CR and LF are remembered, so walking forward costs one pass however
// rare either is.
class LineEnds {
 public:
  explicit LineEnds(std::string_view text)
      : s_(text), hasCr_(std::memchr(text.data(), '\r', text.size()) != nullptr) {
    nextLf_ = Find('\n', 0);
    nextCr_ = hasCr_ ? Find('\r', 0) : s_.size();
  }

  // End of the line that holds `at` (the position of its CR or LF, or the
  // text's end). `at` must not go backwards between calls.
  std::size_t EndFrom(std::size_t at) {
    if (nextLf_ < at) nextLf_ = Find('\n', at);
    if (!hasCr_) return nextLf_;
    if (nextCr_ < at) nextCr_ = Find('\r', at);
    return std::min(nextLf_, nextCr_);
  }

  // Start of the line after the line end at `end`.
  std::size_t NextStart(std::size_t end) const {
    if (end >= s_.size()) return s_.size();
    return s_[end] == '\r' && end + 1 < s_.size() && s_[end + 1] == '\n' ? end + 2 : end + 1;
  }

  // Start of the line that holds `at`, where `floor` is a line start at or
  // before it.
  std::size_t StartOf(std::size_t floor, std::size_t at) const {
    std::size_t start = After(memrchr(s_.data() + floor, '\n', at - floor), floor);
    if (hasCr_) start = After(memrchr(s_.data() + start, '\r', at - start), start);
    return start;
  }

  // Line ends in [from, to), both line starts (a CR LF counts once).
  std::size_t CountBetween(std::size_t from, std::size_t to) const {
    const auto* p = reinterpret_cast<const unsigned char*>(s_.data());
    std::size_t lf = 0;
    for (std::size_t i = from; i < to; ++i) lf += p[i] == '\n';
    if (!hasCr_ || to == from) return lf;
    std::size_t cr = 0, pairs = 0;
    for (std::size_t i = from; i < to; ++i) cr += p[i] == '\r';
    for (std::size_t i = from; i + 1 < to; ++i) pairs += (p[i] == '\r') & (p[i + 1] == '\n');
    return lf + cr - pairs;
  }

 private:
  std::size_t Find(char c, std::size_t from) const {
    const void* p = std::memchr(s_.data() + from, c, s_.size() - from);
    return p ? static_cast<std::size_t>(static_cast<const char*>(p) - s_.data()) : s_.size();
  }
  std::size_t After(const void* found, std::size_t otherwise) const {
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - s_.data()) + 1 : otherwise;
  }

  std::string_view s_;
  bool hasCr_;
  std::size_t nextLf_ = 0;
  std::size_t nextCr_ = 0;
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool HasLetter(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return Lower(c) != c || (c >= 'a' && c <= 'z'); });
}

// The longest run of the literal's characters that `accept` (byte
// position, length) takes, as the literal's own bytes.
template <class Accept>
std::string_view LongestRun(std::string_view literal, Accept accept) {
  std::size_t bestAt = 0, bestLength = 0, runAt = 0;
  for (std::size_t i = 0, len = 0; i < literal.size(); i += len) {
    len = CharLengthAt(literal, i);
    if (!accept(i, len)) {
      runAt = i + len;
    } else if (i + len - runAt > bestLength) {
      bestAt = runAt;
      bestLength = i + len - runAt;
    }
  }
  return literal.substr(bestAt, bestLength);
}

// A character whose code-page-932 code only one Unicode character reads as
// (so a Unicode file can only hold it one way): not "?" (what unreadable
// characters become), not a code shared by several characters, not an ASCII
// letter when case is ignored.
bool HasOneScalar(std::string_view literal, std::size_t i, std::size_t len, bool ignoreCase) {
  const auto b0 = static_cast<unsigned char>(literal[i]);
  const unsigned code = len == 2 ? b0 << 8 | static_cast<unsigned char>(literal[i + 1]) : b0;
  if (code == '?' || code == 0 || IsSharedCp932Code(code)) return false;
  if (ignoreCase && Lower(static_cast<char>(code)) != static_cast<char>(code)) return false;
  if (ignoreCase && code >= 'a' && code <= 'z') return false;
  const long u = Cp932CodeToUnicode(code);
  return u > 0 && UnicodeToCp932Code(static_cast<unsigned long>(u)) == static_cast<long>(code);
}

constexpr bool InRange(unsigned c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; }

// The JIS X 0208 row and cell of a double-byte character, when both lie in
// 0x21-0x7E and lead back to the same character.
bool JisPairOf(std::string_view literal, std::size_t i, BytePair& pair) {
  const auto c1 = static_cast<unsigned char>(literal[i]);
  const auto c2 = static_cast<unsigned char>(literal[i + 1]);
  pair = SjisToJis(c1, c2);
  return InRange(pair.first, 0x21, 0x7E) && InRange(pair.second, 0x21, 0x7E) &&
         JisToSjis(pair.first, pair.second) == BytePair{c1, c2};
}

// ASCII that the arithmetic readers copy as it is (NUL ends the text, ESC
// switches JIS modes; letters are left out when case is ignored).
bool IsKeyAscii(unsigned c, bool ignoreCase) {
  if (c == 0 || c == 0x1B || c >= 0x80) return false;
  return !(ignoreCase && Lower(static_cast<char>(c)) != static_cast<char>(c)) &&
         !(ignoreCase && c >= 'a' && c <= 'z');
}

// The longest run of the literal's characters as a plainly written EUC-JP
// file holds them (ASCII as it is, half-width katakana after 0x8E, the rest
// as their JIS pair with bit 7 set).
std::string EucKey(std::string_view literal, bool ignoreCase) {
  BytePair pair;
  return SjisToEuc(LongestRun(literal, [&](std::size_t i, std::size_t len) {
    const auto c = static_cast<unsigned char>(literal[i]);
    return len == 1 ? IsKeyAscii(c, ignoreCase) || IsHalfWidthKana(c) : JisPairOf(literal, i, pair);
  }));
}

// The longest run of the literal's double-byte characters as JIS pairs (as
// they stand between the escapes of an ISO-2022-JP file), or when it has
// none, its longest run of ASCII.
std::string JisKey(std::string_view literal, bool ignoreCase) {
  BytePair pair;
  const std::string_view wide = LongestRun(
      literal, [&](std::size_t i, std::size_t len) { return len == 2 && JisPairOf(literal, i, pair); });
  if (wide.empty()) {
    return std::string(LongestRun(literal, [&](std::size_t i, std::size_t len) {
      return len == 1 && IsKeyAscii(static_cast<unsigned char>(literal[i]), ignoreCase);
    }));
  }
  std::string key;
  for (std::size_t i = 0; i < wide.size(); i += 2) {
    JisPairOf(wide, i, pair);
    key += static_cast<char>(pair.first);
    key += static_cast<char>(pair.second);
  }
  return key;
}

// True when an EUC-JP file reads character by character in the one usual
// way: every byte from 0x81 up is 0x8E before a half-width katakana, 0xFF, or
// a pair of bytes in 0xA1-0xFE. Its characters then each come from exactly
// the bytes EucKey gives them.
bool EucWrittenPlainly(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {  // i is always where a character starts
    if (i + 8 <= n) {  // eight bytes of ASCII, or four pairs, at a time
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      constexpr std::uint64_t kHigh = 0x8080808080808080ull, kLow = 0x7F7F7F7F7F7F7F7Full;
      constexpr std::uint64_t kOnes = 0x0101010101010101ull;
      const std::uint64_t low = w & kLow;  // bit 7 of low + k is set when the byte is >= 0x80 - k
      const bool pairs = (w & kHigh) == kHigh && ((low + 0x5F * kOnes) & kHigh) == kHigh &&
                         ((low + kOnes) & kHigh) == 0;  // every byte in 0xA1-0xFE
      if ((w & kHigh) == 0 || pairs) {
        i += 8;
        continue;
      }
    }
    const unsigned c = p[i];
    if (c <= 0x80 || c == 0xFF) {
      ++i;
      continue;
    }
    if (i + 1 >= n) return false;
    const unsigned d = p[i + 1];
    if (c == 0x8E ? !IsHalfWidthKana(static_cast<unsigned char>(d))
                  : !InRange(c, 0xA1, 0xFE) || !InRange(d, 0xA1, 0xFE))
      return false;
    i += 2;
  }
  return true;
}

// True when an ISO-2022-JP file holds only 7-bit bytes, every escape is
// ESC "$" or ESC "(" plus one printable byte and changes the mode, no escape
// follows another, and two-byte mode holds only pairs of 0x21-0x7E. A run of
// its double-byte (or single-byte) characters then stands in the file as one
// unbroken run of JisKey's bytes.
bool JisWrittenPlainly(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  bool twoByte = false;
  for (std::size_t pos = 0;;) {
    const void* esc = std::memchr(p + pos, 0x1B, n - pos);
    const std::size_t end = esc ? static_cast<std::size_t>(static_cast<const unsigned char*>(esc) - p) : n;
    unsigned char bad = 0;
    if (twoByte) {
      if ((end - pos) % 2 != 0) return false;
      for (std::size_t k = pos; k < end; ++k) bad |= static_cast<unsigned char>(p[k] - 0x21) > 0x5D;
    } else {
      for (std::size_t k = pos; k < end; ++k) bad |= p[k] >> 7;
    }
    if (bad) return false;
    if (end == n) return true;
    if (end == pos && pos > 0) return false;  // an escape right after another
    if (end + 3 > n) return false;
    const unsigned sel = p[end + 1];
    if ((sel != '$' && sel != '(') || (sel == '$') == twoByte || !InRange(p[end + 2], 0x21, 0x7E))
      return false;
    twoByte = sel == '$';
    pos = end + 3;
  }
}

}  // namespace

std::string_view TQvGrep::RawKey(int code) {
  const TBRegExp::RequiredText required = regexp_.RequiredTextOf(RegExp);
  if (required.literal.find_first_of("\r\n") != std::string::npos) return {};
  if (!rawKeys_ || rawKeys_->literal != required.literal ||
      rawKeys_->ignoreCase != required.ignoreCase) {
    rawKeys_ = std::make_unique<RawKeys>();
    rawKeys_->literal = required.literal;
    rawKeys_->ignoreCase = required.ignoreCase;
    const std::string_view unicode = LongestRun(required.literal, [&](std::size_t i, std::size_t len) {
      return HasOneScalar(required.literal, i, len, required.ignoreCase);
    });
    rawKeys_->utf8 = Cp932ToUtf8(unicode);
    Cp932ToUtf16(unicode, false, true, rawKeys_->utf16le);
    Cp932ToUtf16(unicode, true, true, rawKeys_->utf16be);
    rawKeys_->euc = EucKey(required.literal, required.ignoreCase);
    rawKeys_->jis = JisKey(required.literal, required.ignoreCase);
  }
  switch (code) {
    case ccUtf8: case ccUtf8N: return rawKeys_->utf8;
    case ccUtf16Le: return rawKeys_->utf16le;
    case ccUtf16Be: return rawKeys_->utf16be;
    case ccEuc: return rawKeys_->euc;
    case ccJis: return rawKeys_->jis;
    default: return {};
  }
}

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
  std::uint64_t lineNum_ = 0;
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
  std::uint64_t lineNum_ = 0;
  bool afterCr_ = false;
};

int TQvGrep::Execute(const std::string& fileName) { return ExecuteAt(AT_FDCWD, fileName, fileName); }

int TQvGrep::ExecuteAt(int folderFd, const std::string& name, const std::string& fileName) {
  stop_ = false;
  hits_ = 0;
  if (!OnMatch) return 0;
  if (folderFd < 0) folderFd = AT_FDCWD;
  const int hits =
      AutoCode ? ExecuteDetected(folderFd, name, fileName) : ExecutePlain(folderFd, name);
  for (std::string* s : {&converted_, &folded_})
    if (s->capacity() > kKeptBufferBytes) std::string().swap(*s);
  if (bufferSize_ > kKeptBufferBytes) buffer_.reset(), bufferSize_ = 0;
  return hits;
}

bool TQvGrep::MatchLine(std::string_view line, std::uint64_t lineNum) {
  if (OnIdle && IdleRows > 0 && lineNum % IdleRows == 0) OnIdle();
  if (regexp_.Match(RegExp, line) <= 0) return false;
  ++hits_;
  OnMatch(*this, line, ReportedLine(lineNum), regexp_.MatchPos(), regexp_.MatchLen());
  if (OnIdle) OnIdle();
  return true;
}

bool TQvGrep::ReadWhole(int fd, std::size_t size, std::string_view& bytes) {
  if (bufferSize_ < size) {  // grown in steps, never cleared: every byte used is read
    bufferSize_ = std::max(size, std::min(2 * bufferSize_, kWholeFileBytes));
    buffer_ = std::make_unique_for_overwrite<char[]>(bufferSize_);
  }
  std::size_t got = 0;
  while (got < size) {  // a file cut short while it is read ends where its data ends
    const ssize_t n = ::read(fd, buffer_.get() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes = std::string_view(buffer_.get(), got);
  return true;
}

int TQvGrep::ExecuteDetected(int folderFd, const std::string& name, const std::string& fileName) {
  std::string_view bytes;
  {
    FileHandle file(folderFd, name);
    const long long size = file.RegularSize();
    if (size < 0) throw TextFileError(CannotOpenMessage(fileName));
    if (static_cast<unsigned long long>(size) > kWholeFileBytes) return StreamDetected(fileName);
    if (!ReadWhole(file.fd(), static_cast<std::size_t>(size), bytes))
      throw TextFileError(CannotOpenMessage(fileName));
  }
  const int code = ReadingCode(bytes);
  if (code == ccSjis) {
    MatchText(UpTo(bytes, '\0'));  // the first NUL ends the text
    return hits_;
  }
  // Lines without the literal's characters in the file's own bytes have no
  // hit, so only the lines with them are converted (a UTF-16 file: only a
  // file with them). In a Unicode file each of those characters can be
  // written only one way; an EUC-JP or ISO-2022-JP file is first checked to
  // be written the usual way, so nothing is missed.
  const std::string_view key = RawKey(code);
  if (!key.empty() &&
      (code == ccEuc ? EucWrittenPlainly(bytes) : code == ccJis ? JisWrittenPlainly(bytes) : true)) {
    if (code != ccUtf16Le && code != ccUtf16Be) {
      MatchRawLines(code, bytes, key);
      return hits_;
    }
    if (FindBytes(bytes, key) == std::string_view::npos) return hits_;
  }
  JoinedRows rows(converted_);
  ReadOptions options;
  options.code = code;
  ReadTextBytes(rows, bytes, options);
  MatchText(converted_);
  return hits_;
}

// Each row is matched as it is read and none is kept, so the editor's size
// and memory bounds do not apply: a file of any size is searched.
int TQvGrep::StreamDetected(const std::string& fileName) {
  DetectedLines lines(*this);
  ReadOptions options;
  options.code = ccDetect;
  options.defaultCode = ccSjis;
  options.keepsRows = false;
  ReadTextFile(lines, fileName, options);
  return hits_;
}

int TQvGrep::ExecutePlain(int folderFd, const std::string& name) {
  FileHandle file(folderFd, name);
  const long long size = file.RegularSize();
  if (size < 0) return 0;
  if (static_cast<unsigned long long>(size) > kWholeFileBytes) return StreamPlain(file.fd());
  std::string_view bytes;
  if (!ReadWhole(file.fd(), static_cast<std::size_t>(size), bytes)) return 0;
  if (std::memchr(bytes.data(), '\0', std::min(bytes.size(), kTextTestBytes)) != nullptr) return 0;
  MatchText(UpTo(UpTo(bytes, '\0'), '\x1A'));  // NUL and 0x1A end the text
  return hits_;
}

int TQvGrep::StreamPlain(int fd) {
  std::string block(kBlockBytes, '\0');
  std::size_t n = ReadSome(fd, block.data(), kTextTestBytes);
  if (std::memchr(block.data(), '\0', n) != nullptr) return 0;
  PlainLines lines(*this);
  bool more = lines.Feed(std::string_view(block.data(), n));
  while (more && n > 0) {
    n = ReadSome(fd, block.data(), block.size());
    more = lines.Feed(std::string_view(block.data(), n));
  }
  if (more) lines.Finish();
  return hits_;
}

void TQvGrep::MatchText(std::string_view text) {
  if (text.empty()) return;
  const TBRegExp::RequiredText required = regexp_.RequiredTextOf(RegExp);
  const std::string_view literal = required.literal;
  if (literal.empty() || literal.find_first_of("\r\n") != std::string_view::npos)
    MatchEveryLine(text);
  else
    MatchLinesWith(text, literal, required.ignoreCase);
}

void TQvGrep::MatchEveryLine(std::string_view text) {
  LineEnds ends(text);
  int lineNum = 0;
  for (std::size_t start = 0; start < text.size() && !stop_;) {
    const std::size_t end = ends.EndFrom(start);
    MatchLine(text.substr(start, end - start), ++lineNum);
    start = ends.NextStart(end);
  }
}

// Looks for the literal in the whole text and matches only the lines it
// occurs in; the lines between are counted, not visited. Every line that
// can match holds the literal, so the same lines are reported as by
// matching each line. A hit of the literal at a trail byte of a double-byte
// character only costs one needless look at that line.
void TQvGrep::MatchLinesWith(std::string_view text, std::string_view literal, bool ignoreCase) {
  std::string_view hay = text;
  std::string foldedLiteral;
  if (ignoreCase && HasLetter(literal)) {
    folded_.resize(text.size());
    std::transform(text.begin(), text.end(), folded_.begin(), Lower);
    hay = std::string_view(folded_.data(), text.size());
    foldedLiteral.resize(literal.size());
    std::transform(literal.begin(), literal.end(), foldedLiteral.begin(), Lower);
    literal = foldedLiteral;
  }
  ForLinesHolding(text, hay, literal, [this](std::string_view line, int lineNum) {
    MatchLine(line, lineNum);
  });
}

// `hay` is `text` or a copy of the same length; each line of `text` in
// which `needle` occurs in `hay` goes to onLine with its number.
template <class OnLine>
void TQvGrep::ForLinesHolding(std::string_view text, std::string_view hay, std::string_view needle,
                              OnLine onLine) {
  LineEnds ends(text);
  const std::size_t n = text.size();
  std::size_t from = 0;     // where the needle is looked for next
  std::size_t floor = 0;    // a line start at or before `from`
  std::size_t counted = 0;  // the line start whose number is lineNum
  int lineNum = 1;
  while (from < n && !stop_) {
    const std::size_t windowEnd = std::min(n, from + kSearchWindow);
    const std::size_t searchEnd = std::min(n, windowEnd + needle.size() - 1);
    const std::size_t found = FindBytes(hay.substr(from, searchEnd - from), needle);
    if (found == std::string_view::npos) {
      from = windowEnd;
      if (OnIdle && from < n) OnIdle();
      continue;
    }
    const std::size_t at = from + found;
    const std::size_t start = ends.StartOf(floor, at);
    const std::size_t end = ends.EndFrom(at);
    lineNum += static_cast<int>(ends.CountBetween(counted, start));
    counted = start;
    onLine(text.substr(start, end - start), lineNum);
    floor = from = ends.NextStart(end);
  }
}

// A UTF-8 file, or an EUC-JP or ISO-2022-JP file written plainly, has its
// line ends as the same bytes as its internal text: no character's bytes
// hold a CR or LF. So the lines holding the key are found and counted in
// the file's own bytes, and only they are converted and matched.
void TQvGrep::MatchRawLines(int code, std::string_view bytes, std::string_view key) {
  const bool utf8 = code == ccUtf8 || code == ccUtf8N;
  if (utf8 && bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);  // the mark
  const std::string_view raw = UpTo(bytes, '\0');  // the first NUL ends the text
  ForLinesHolding(raw, raw, key, [&](std::string_view line, int lineNum) {
    converted_.clear();
    if (utf8) {
      Utf8ToCp932(line, true, converted_);
    } else {
      // Plainly written ISO-2022-JP has no line break in two-byte mode: each
      // line starts in one-byte mode, as a text of its own.
      ArithmeticConverter(code, ccSjis).Convert(line, true, converted_);
    }
    MatchLine(converted_, lineNum);
  });
}

}  // namespace qv
