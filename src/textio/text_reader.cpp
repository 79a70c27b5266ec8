// The reader: detection over the whole input without holding it, then
// conversion in blocks straight into the rows.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sjis_euc_judge.h"
#include "file_io_impl.h"
#include "jis.h"
#include "row_splitter.h"
#include "text_file.h"
#include "unicode.h"

namespace qv {
namespace {

constexpr std::size_t kBlock = 1 << 20;

class ReadFailed {};  // thrown by an input whose file cannot be read

// Input bytes in memory.
class MemoryInput {
 public:
  explicit MemoryInput(std::string_view s) : s_(s) {}
  std::size_t size() const { return s_.size(); }
  unsigned operator()(std::size_t k) const {
    return k < s_.size() ? static_cast<unsigned char>(s_[k]) : 0u;
  }
  std::string_view Block(std::size_t offset, std::size_t len) const {
    return offset < s_.size() ? s_.substr(offset, len) : std::string_view();
  }
  std::string_view Span(std::size_t k) const { return Block(k, s_.size()); }

 private:
  std::string_view s_;
};

// A regular file read at its offsets through a window, so that detection can
// look anywhere while little of the file is held.
class FileInput {
 public:
  FileInput(int fd, long long start, std::size_t size) : fd_(fd), start_(start), size_(size) {}
  std::size_t size() const { return size_; }
  unsigned operator()(std::size_t k) const {
    if (k >= size_) return 0;
    if (k < winAt_ || k >= winAt_ + win_.size()) Load(k);
    return k - winAt_ < win_.size() ? static_cast<unsigned char>(win_[k - winAt_]) : 0u;
  }
  std::string_view Block(std::size_t offset, std::size_t len) const {
    if (offset >= size_) return {};
    Load(offset, len);
    return win_;
  }
  std::string_view Span(std::size_t k) const {
    if (k >= size_) return {};
    if (k < winAt_ || k >= winAt_ + win_.size()) Load(k);
    return k - winAt_ < win_.size() ? std::string_view(win_).substr(k - winAt_) : std::string_view();
  }

 private:
  void Load(std::size_t k, std::size_t len = kBlock) const {
    win_.resize(std::min(len, size_ - k));
    const long long n = detail::ReadAt(fd_, win_.data(), win_.size(), start_ + static_cast<long long>(k));
    if (n < 0) throw ReadFailed{};
    // A file cut short while it is read ends where its data ends.
    if (static_cast<std::size_t>(n) < win_.size()) size_ = k + static_cast<std::size_t>(n);
    win_.resize(static_cast<std::size_t>(n));
    winAt_ = k;
  }

  int fd_;
  long long start_;
  mutable std::size_t size_;
  mutable std::string win_;
  mutable std::size_t winAt_ = 0;
};

int SettleUndecided(const ReadOptions& o) {
  if (o.defaultCode != ccDetect) return o.defaultCode;
  if (o.askSjis && !o.askSjis()) return ccEuc;
  return ccSjis;
}

int NormalisedCode(int code) {
  switch (code) {
    case ccJis: case ccEuc: case ccUtf16Le: case ccUtf16Be: case ccUtf8: case ccUtf8N: return code;
    default: return ccSjis;
  }
}

// Length of the mark the chosen code names, when the input really has it.
template <class Input>
std::size_t MarkLength(const Input& in, int code) {
  if (code == ccUtf16Le && detail::StartsWith(in, "\xFF\xFE") && in.size() >= 2) return 2;
  if (code == ccUtf16Be && detail::StartsWith(in, "\xFE\xFF") && in.size() >= 2) return 2;
  // A UTF-8N text that starts with the mark anyway (the three bytes alone are
  // too short to count as UTF-8 with mark) drops it rather than read it as "?".
  const bool utf8 = code == ccUtf8 || code == ccUtf8N;
  if (utf8 && detail::StartsWith(in, "\xEF\xBB\xBF") && in.size() >= 3) return 3;
  return 0;
}

// Turns pieces of the file into internal text for the splitter.
class Decoder {
 public:
  Decoder(int code, detail::RowSplitter& split) : code_(code), split_(split), jis_(code, ccSjis) {}

  // Returns the bytes consumed; the rest waits for the next piece.
  std::size_t Feed(std::string_view piece, bool last) {
    if (code_ == ccSjis) {
      split_.Feed(piece);
      return piece.size();
    }
    out_.clear();
    std::size_t used;
    if (code_ == ccJis || code_ == ccEuc) {
      used = jis_.Convert(piece, last, out_);
    } else if (code_ == ccUtf8 || code_ == ccUtf8N) {
      // A NUL byte ends the text: what follows it is not decoded, so that
      // its broken characters are not counted as lost ones of the text.
      const std::size_t nul = piece.find('\0');
      const bool cut = nul != std::string_view::npos;
      const PieceResult r = Utf8ToCp932(cut ? piece.substr(0, nul + 1) : piece, last || cut, out_, &choices_);
      used = cut ? piece.size() : r.consumed;
      replaced_ += r.replaced;
    } else {
      const PieceResult r = Utf16ToCp932(piece, code_ == ccUtf16Be, last, out_, &choices_);
      used = r.consumed;
      replaced_ += r.replaced;
      nulUnit_ = nulUnit_ || r.sawNul;
    }
    split_.Feed(out_);
    return used;
  }
  std::size_t Replaced() const { return replaced_; }
  bool NulUnit() const { return nulUnit_; }
  const UnicodeChoiceCounter& Choices() const { return choices_; }

 private:
  int code_;
  detail::RowSplitter& split_;
  ArithmeticConverter jis_;
  std::string out_;
  std::size_t replaced_ = 0;
  bool nulUnit_ = false;
  UnicodeChoiceCounter choices_;
};

// Decodes the bytes a previous piece left over together with the start of
// the next block (only a few bytes of it, so that blocks are never copied).
// Returns how many bytes of `block` were used, or npos when the leftover
// could not be finished from those few bytes.
std::size_t Bridge(std::string& carry, std::string_view block, bool last, Decoder& dec) {
  constexpr std::size_t kBridge = 16;
  const std::size_t old = carry.size();
  const std::size_t take = std::min(block.size(), kBridge);
  carry.append(block.substr(0, take));
  const std::size_t used = dec.Feed(carry, last && take == block.size());
  if (used < old) {
    carry.erase(0, used);
    carry.resize(carry.size() - take);
    return std::string_view::npos;
  }
  carry.clear();
  return used - old;
}

template <class Input>
void Pump(const Input& in, std::size_t offset, Decoder& dec, detail::RowSplitter& split) {
  std::string carry;
  for (;;) {
    const std::string_view block = in.Block(offset, kBlock);
    offset += block.size();
    const bool last = block.empty() || offset >= in.size();
    std::string_view rest = block;
    if (!carry.empty()) {
      const std::size_t used = Bridge(carry, block, last, dec);
      if (used == std::string_view::npos) {  // rare: take the whole block along
        carry.append(block);
        rest = carry;
      } else {
        rest = block.substr(used);
      }
      if (split.Ended() || dec.NulUnit()) return;
    }
    const std::size_t used = dec.Feed(rest, last);
    if (last || split.Ended() || dec.NulUnit()) return;
    carry = std::string(rest.substr(used));
  }
}

template <class Input>
ReadResult ReadFrom(RowSink& sink, const Input& in, const ReadOptions& options) {
  int code = options.code;
  if (code == ccDetect) code = detail::DetectTextCodeIn(in);
  if (code == ccUndecided && options.code == ccDetect) code = SettleUndecided(options);
  code = NormalisedCode(code);
  sink.Clear();
  sink.Reserve(0, in.size());
  detail::RowSplitter split(sink, detail::RowSplitter::Nul::kEndsText, false);
  Decoder dec(code, split);
  Pump(in, MarkLength(in, code), dec, split);
  split.Finish();
  ReadResult r;
  r.code = code;
  r.lineEnd = split.FirstLineEnd();
  r.replaced = dec.Replaced();
  r.cutAtNul = split.SawNul() || dec.NulUnit();
  r.unicodeChoices = dec.Choices().Settle(&r.mixedChoices);
  r.rows = split.Rows();
  return r;
}

ReadResult ReadFd(RowSink& sink, int fd, const ReadOptions& options, std::string_view name) {
  struct stat st;
  const off_t pos = ::lseek(fd, 0, SEEK_CUR);
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && pos >= 0) {
    const std::size_t size = st.st_size > pos ? static_cast<std::size_t>(st.st_size - pos) : 0;
    if (options.keepsRows) detail::CheckFitsEditor(fd, pos, size, name);
    ReadResult r = ReadFrom(sink, FileInput(fd, pos, size), options);
    ::lseek(fd, 0, SEEK_END);
    return r;
  }
  std::string all;  // a pipe or the like: it can only be read once
  if (!detail::ReadRest(fd, all, kMaxTextFileBytes + 1)) throw ReadFailed{};
  if (!FitsEditor(all.size(), detail::LineBreakBytes(all), 0)) throw TextFileError(TooLargeMessage(name));
  return ReadFrom(sink, MemoryInput(all), options);
}

}  // namespace

std::string CannotOpenMessage(std::string_view name) {
  return "ファイル " + std::string(name) + " は開けません";
}

std::string CannotCreateMessage(std::string_view name) {
  return "ファイル " + std::string(name) + " を作成できません";
}

std::string TooLargeMessage(std::string_view name) {
  return "ファイル " + std::string(name) + " は大きすぎて開けません";
}

bool FitsEditor(std::uint64_t bytes, std::uint64_t lineBreakBytes, std::uint64_t memoryAvailable) {
  if (bytes > kMaxTextFileBytes) return false;
  // Each CR or LF byte grows by at most one byte on the way in (a lone CR
  // or LF becomes CR LF); nothing else grows.
  if (bytes + std::min(bytes, lineBreakBytes) > kMaxTextFileBytes) return false;
  // The row store holds about 1.1 times the text; some room for the rest.
  return memoryAvailable == 0 || bytes + bytes / 5 <= memoryAvailable;
}

ReadResult ReadTextBytes(RowSink& sink, std::string_view bytes, const ReadOptions& options) {
  return ReadFrom(sink, MemoryInput(bytes), options);
}

ReadResult ReadText(RowSink& sink, int fd, const ReadOptions& options) {
  try {
    return ReadFd(sink, fd, options, "input");
  } catch (const ReadFailed&) {
    throw TextFileError(std::string("read error: ") + std::strerror(errno));
  }
}

ReadResult ReadTextFile(RowSink& sink, const std::string& name, const ReadOptions& options) {
  struct stat st;
  const UniqueFd fd = detail::OpenRegularForReading(name, st);
  if (!fd.ok()) throw TextFileError(CannotOpenMessage(name));
  try {
    ReadResult r = ReadFd(sink, fd.get(), options, name);
    r.mtimeNs = detail::MtimeNs(st);
    return r;
  } catch (const ReadFailed&) {
    throw TextFileError(CannotOpenMessage(name));
  }
}

ReadOptions DetectOptions(std::function<bool()> askSjis) {
  return {.code = ccDetect, .defaultCode = ccDetect, .askSjis = std::move(askSjis)};
}

ReadOptions OptionsForTextCode(int textCode) {
  const int code = ConverterFromTextCode(textCode);
  return {.code = code, .defaultCode = code};
}

}  // namespace qv
