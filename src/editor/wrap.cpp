#include "editor/wrap.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textio/cp932.h"

namespace qv {

const char* const TEditorWrapOption::kDefaultPunctuationStr =
    "\x81\x41\x81\x42\x81\x43\x81\x44,.\xa1\xa4";
const char* const TEditorWrapOption::kDefaultLeadStr =
    "\x81\x69\x81\x6d\x81\x6f\x81\x75\x81\x77([{\xa2";
const char* const TEditorWrapOption::kDefaultFollowStr =
    "\x81\x41\x81\x42\x81\x43\x81\x44\x81\x45\x81\x48\x81\x49\x81\x4a\x81\x4b\x81\x52\x81\x53"
    "\x81\x54\x81\x55\x81\x58\x81\x5b\x81\x6a\x81\x6e\x81\x70\x81\x76\x81\x78"
    "!),.:;?]}\xa1\xa3\xa4\xa5\xb0\xde\xdf";

TEditorWrapOption::TEditorWrapOption()
    : punctuationStr_(kDefaultPunctuationStr),
      leadStr_(kDefaultLeadStr),
      followStr_(kDefaultFollowStr) {}

template <typename T>
void TEditorWrapOption::Set(T& field, T value) {
  if (field == value) return;
  field = std::move(value);
  if (OnChange) OnChange();
}

void TEditorWrapOption::SetWrapByte(int value) {
  Set(wrapByte_, std::clamp(value, kMinWrapByte, kMaxWrapByte));
}
void TEditorWrapOption::SetWordBreak(bool value) { Set(wordBreak_, value); }
void TEditorWrapOption::SetFollowPunctuation(bool value) { Set(followPunctuation_, value); }
void TEditorWrapOption::SetPunctuationStr(std::string_view value) {
  Set(punctuationStr_, std::string(value));
}
void TEditorWrapOption::SetLeading(bool value) { Set(leading_, value); }
void TEditorWrapOption::SetLeadStr(std::string_view value) { Set(leadStr_, std::string(value)); }
void TEditorWrapOption::SetFollowStr(std::string_view value) { Set(followStr_, std::string(value)); }
void TEditorWrapOption::SetFollowRetMark(bool value) { Set(followRetMark_, value); }

void TEditorWrapOption::Assign(const TEditorWrapOption& other) {
  auto handler = std::move(OnChange);
  OnChange = nullptr;
  const bool same = wrapByte_ == other.wrapByte_ && wordBreak_ == other.wordBreak_ &&
                    followPunctuation_ == other.followPunctuation_ && leading_ == other.leading_ &&
                    followRetMark_ == other.followRetMark_ &&
                    punctuationStr_ == other.punctuationStr_ && leadStr_ == other.leadStr_ &&
                    followStr_ == other.followStr_;
  wrapByte_ = other.wrapByte_;
  wordBreak_ = other.wordBreak_;
  followPunctuation_ = other.followPunctuation_;
  leading_ = other.leading_;
  followRetMark_ = other.followRetMark_;
  punctuationStr_ = other.punctuationStr_;
  leadStr_ = other.leadStr_;
  followStr_ = other.followStr_;
  OnChange = std::move(handler);
  if (!same && OnChange) OnChange();
}

namespace {

enum : std::uint8_t { kSingle = 1, kDelim = 2, kFill = 3, kLead = 4, kTrail = 5, kEnd = 0 };

// The fixed delimiter set of the wrap column map.
bool IsWrapDelimiter(unsigned char c) {
  return c <= 0x2F || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x5E) || c == 0x60 ||
         (c >= 0x7B && c <= 0x80) || (c >= 0xA0 && c <= 0xA5) || c >= 0xFD;
}

int TabFill(int c, const TWrapSettings& s) {
  const int tab = std::max(1, s.TabSize);
  return std::min(tab - c % tab, s.Width - c % s.Width) - 1;
}

// Column map of a text, 1-based: code(k) and the byte range of the character
// covering column k. Stops once it is Width + 3 columns long.
class WrapMap {
 public:
  // Rebuilds the map for a text, keeping the storage of the previous one.
  void Build(std::string_view text, const TWrapSettings& s, std::size_t limit) {
    codes_.clear();
    starts_.clear();
    ends_.clear();
    codes_.push_back(kEnd);
    starts_.push_back(0);
    ends_.push_back(0);
    std::size_t i = 0;
    while (i < text.size() && codes_.size() - 1 < limit) {
      const std::size_t len = CharLengthAt(text, i);
      const auto c = static_cast<unsigned char>(text[i]);
      if (c == '\t') {
        Push(kDelim, i, i + 1);
        for (int f = TabFill(Width() - 1, s); f > 0; --f) Push(kFill, i, i + 1);
      } else if (len == 2) {
        Push(kLead, i, i + 2);
        Push(kTrail, i, i + 2);
      } else {
        Push(IsWrapDelimiter(c) ? kDelim : kSingle, i, i + 1);
      }
      i += len;
    }
    complete_ = i >= text.size();
  }
  int Width() const { return static_cast<int>(codes_.size()) - 1; }
  bool Complete() const { return complete_; }
  std::uint8_t Code(int k) const {
    return k >= 1 && k <= Width() ? codes_[k] : static_cast<std::uint8_t>(kEnd);
  }
  // Bytes of the characters whose first column is at or before k.
  std::size_t BytesUpTo(int k) const { return k <= 0 ? 0 : ends_[std::min(k, Width())]; }
  std::size_t CharStart(int k) const { return starts_[k]; }
  std::size_t CharEnd(int k) const { return ends_[k]; }
  // Column before the character covering column k.
  int CharBegin(int k) const {
    int b = k;
    while (b > 1 && starts_[b - 1] == starts_[k]) --b;
    return b - 1;
  }

 private:
  void Push(std::uint8_t code, std::size_t start, std::size_t end) {
    codes_.push_back(code);
    starts_.push_back(start);
    ends_.push_back(end);
  }
  std::vector<std::uint8_t> codes_;
  std::vector<std::size_t> starts_, ends_;
  bool complete_ = true;
};

// Membership of one character (one or two bytes) at character boundaries.
bool InCharSet(std::string_view set, std::string_view ch) {
  if (ch.empty()) return false;
  for (std::size_t i = 0; i < set.size(); i += CharLengthAt(set, i))
    if (set.compare(i, ch.size(), ch) == 0 && CharLengthAt(set, i) == ch.size()) return true;
  return false;
}

class LineCutter {
 public:
  LineCutter(std::string_view line, const TWrapSettings& s) : line_(line), s_(s) {
    static const TEditorWrapOption kDefaults;
    opt_ = s.Option ? s.Option : &kDefaults;
    plain_ = s.Option == nullptr;
  }

  // Calls emit(offset, length, attribute) for each row.
  template <typename Emit>
  void Run(Emit&& emit) {
    const int w = s_.Width;
    // Fewer bytes than columns and no tab: narrower than the width.
    if (line_.size() < static_cast<std::size_t>(w) && line_.find('\t') == std::string_view::npos) {
      emit(0, line_.size(), raCrlf);
      return;
    }
    WrapMap& map = Map();
    map.Build(line_, s_, static_cast<std::size_t>(w) + 3);
    if (map.Width() < w) {
      emit(0, line_.size(), raCrlf);
      return;
    }
    RunFrom(emit);
  }

  // The cutting loop.
  template <typename Emit>
  void RunFrom(Emit&& emit) {
    const int w = s_.Width;
    WrapMap& map = Map();
    std::size_t pos = 0;
    bool emitted = false;
    std::size_t lastOff = 0, lastLen = 0;
    for (;;) {
      std::string_view rest = line_.substr(pos);
      map.Build(rest, s_, static_cast<std::size_t>(w) + 3);
      if (rest.empty() || (map.Complete() && w > map.Width())) break;
      std::size_t bytes = map.BytesUpTo(Cut(map, rest));
      if (bytes == 0) bytes = CharLengthAt(rest, 0);
      if (emitted) emit(lastOff, lastLen, raWrapped);
      lastOff = pos;
      lastLen = bytes;
      emitted = true;
      pos += bytes;
    }
    if (pos < line_.size() || !emitted) {
      if (emitted) emit(lastOff, lastLen, raWrapped);
      emit(pos, line_.size() - pos, raCrlf);
    } else if (opt_->FollowRetMark() && !plain_) {
      emit(lastOff, lastLen, raCrlf);
    } else {
      emit(lastOff, lastLen, raWrapped);
      emit(line_.size(), 0, raCrlf);
    }
  }

  // The row at the front of the text (one of the line's row starts on):
  // one turn of RunFrom's loop. With lineEnds false the text is a prefix of
  // the line longer than the columns the map looks at.
  TRowCutter::TRow FirstRow(bool lineEnds) {
    const int w = s_.Width;
    if (line_.empty()) return {0, true};
    WrapMap& map = Map();
    map.Build(line_, s_, static_cast<std::size_t>(w) + 3);
    if (lineEnds && map.Complete() && w > map.Width()) return {line_.size(), true};
    std::size_t bytes = map.BytesUpTo(Cut(map, line_));
    if (bytes == 0) bytes = CharLengthAt(line_, 0);
    return {bytes, lineEnds && bytes == line_.size() && opt_->FollowRetMark() && !plain_};
  }

 private:
  std::string_view CharAt(const WrapMap& m, std::string_view rest, int k) const {
    if (m.Code(k) == kEnd) return {};
    return rest.substr(m.CharStart(k), m.CharEnd(k) - m.CharStart(k));
  }
  bool IsLast(const WrapMap& m, int k) const { return m.Complete() && k >= m.Width(); }

  int Cut(const WrapMap& m, std::string_view rest) const {
    const int w = s_.Width;
    int k = w;
    if (m.Code(k) == kLead) {
      --k;
    } else if (!plain_ && opt_->WordBreak() && !(m.Complete() && m.Width() <= w)) {
      k = WordBreakCut(m, k);
    }
    if (!plain_ && opt_->FollowPunctuation()) {
      while (k < w + 2 && InCharSet(opt_->PunctuationStr(), CharAt(m, rest, k + 1)))
        k += m.Code(k + 1) == kLead ? 2 : 1;
    }
    if (!plain_ && opt_->Leading() && !IsLast(m, k)) k = LeadingCut(m, rest, k);
    return k;
  }

  int WordBreakCut(const WrapMap& m, int k0) const {
    const int limit = s_.Width / 3;
    int k = k0;
    auto breaks = [&](int c) { return c == kDelim || c == kFill || c == kTrail; };
    while (!breaks(m.Code(k)) && k > limit) k = m.CharBegin(k);
    return k <= limit ? k0 : k;
  }

  int LeadingCut(const WrapMap& m, std::string_view rest, int k) const {
    const int limit = (s_.Width / 5) * 4;
    const std::string& lead = opt_->LeadStr();
    const std::string& follow = opt_->FollowStr();
    while (k > limit && InCharSet(lead, CharAt(m, rest, k))) k = m.CharBegin(k);
    const bool twoMore = !m.Complete() || m.Width() - k >= 2;
    if (twoMore && InCharSet(follow, CharAt(m, rest, k + 1))) {
      while (k > limit &&
             (InCharSet(lead, CharAt(m, rest, k)) || InCharSet(follow, CharAt(m, rest, k + 1))))
        k = m.CharBegin(k);
    }
    return k;
  }

  // One map per thread, reused for every cut so that cutting allocates
  // nothing once it has warmed up.
  static WrapMap& Map() {
    thread_local WrapMap map;
    return map;
  }

  std::string_view line_;
  const TWrapSettings& s_;
  const TEditorWrapOption* opt_;
  bool plain_;
};

}  // namespace

namespace {

// Single-byte characters of a set of characters (one or two bytes each).
template <typename F>
void ForSingleBytes(std::string_view set, F&& f) {
  for (std::size_t i = 0; i < set.size(); i += CharLengthAt(set, i))
    if (CharLengthAt(set, i) == 1) f(static_cast<unsigned char>(set[i]));
}

// True when every one of the n bytes lies in 0x20..0x7E.
bool AllPrintableAscii(const char* p, std::size_t n) {
#if defined(__SSE2__)
  if (n >= 16) {
    // Adding 0x60 takes 0x20..0x7E to -128..-34 as signed bytes and every
    // other byte above that.
    const __m128i add = _mm_set1_epi8(0x60);
    const __m128i limit = _mm_set1_epi8(-33);
    std::size_t i = 0;
    for (;; i += 16) {
      if (i + 16 > n) i = n - 16;  // the last block overlaps the one before
      const __m128i v = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), add);
      if (_mm_movemask_epi8(_mm_cmplt_epi8(v, limit)) != 0xFFFF) return false;
      if (i + 16 >= n) return true;
    }
  }
#endif
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// With no rule on, a row of w columns whose first w bytes hold no tab is w
// bytes long, or w - 1 when a double-byte character starts at byte w - 1 and
// would straddle the edge. Character starts are found by stepping over the
// bytes from 0x80 on only (every byte below is a character of its own).
// Returns 0 when a tab is among the w bytes.
std::size_t RulelessCut(const char* p, std::size_t w) {
  bool straddles = false;
  std::size_t i = 0;  // the next character start
#if defined(__SSE2__)
  const __m128i tab = _mm_set1_epi8('\t');
  for (std::size_t base = 0; base < w; base += 16) {
    const std::size_t chunk = std::min<std::size_t>(16, w - base);
    alignas(16) char tail[16] = {};
    const char* at = p + base;
    if (chunk < 16) at = static_cast<const char*>(std::memcpy(tail, at, chunk));
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const unsigned keep = chunk == 16 ? 0xFFFFu : (1u << chunk) - 1u;
    if (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, tab))) & keep) return 0;
    unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v)) & keep;
    if (i > base) high &= ~0u << (i - base);
    while (high != 0) {
      const std::size_t k = base + static_cast<std::size_t>(__builtin_ctz(high));
      const bool lead = IsLeadByte(static_cast<unsigned char>(p[k]));
      if (lead && k == w - 1) straddles = true;
      i = k + (lead ? 2 : 1);
      high = i - base >= 16 ? 0u : high & (~0u << (i - base));
    }
  }
#else
  for (std::size_t k = 0; k < w; ++k)
    if (p[k] == '\t') return 0;
  while (i < w) {
    const bool lead = IsLeadByte(static_cast<unsigned char>(p[i]));
    if (lead && i == w - 1) straddles = true;
    i += lead ? 2 : 1;
  }
#endif
  return straddles ? w - 1 : w;
}

}  // namespace

TRowCutter::TRowCutter(const TWrapSettings& settings) : settings_(settings) {
  for (int c = 0x20; c <= 0x7E; ++c) plain_[c] = true;
  const TEditorWrapOption* opt = settings.Option;
  noRules_ = !opt || (!opt->WordBreak() && !opt->FollowPunctuation() && !opt->Leading());
  if (opt) {
    auto exclude = [this](unsigned char c) {
      if (plain_[c]) onlyRange_ = false;
      plain_[c] = false;
    };
    if (opt->WordBreak())
      for (int c = 0x20; c <= 0x7E; ++c)
        if (IsWrapDelimiter(static_cast<unsigned char>(c))) exclude(static_cast<unsigned char>(c));
    if (opt->FollowPunctuation()) ForSingleBytes(opt->PunctuationStr(), exclude);
    if (opt->Leading()) {
      ForSingleBytes(opt->LeadStr(), exclude);
      ForSingleBytes(opt->FollowStr(), exclude);
    }
  }
}

TRowCutter::TRow TRowCutter::Cut(std::string_view rest, bool lineEnds) const {
  const auto w = static_cast<std::size_t>(settings_.Width);
  // Plain bytes through the columns the map would look at, and more after
  // them: one column each, no rule stops at them, the row is Width bytes.
  if (rest.size() > w + 3) {
    bool plain;
    if (onlyRange_) {
      plain = AllPrintableAscii(rest.data(), w + 3);
    } else {
      plain = true;
      for (std::size_t i = 0; i < w + 3 && plain; ++i) plain = plain_[static_cast<unsigned char>(rest[i])];
    }
    if (plain) return {w, false};
    if (noRules_) {
      if (const std::size_t cut = RulelessCut(rest.data(), w)) return {cut, false};
    }
  }
  return LineCutter(rest, settings_).FirstRow(lineEnds);
}

void CutLine(std::string_view line, const TWrapSettings& settings, std::vector<TSplitRow>& out) {
  if (!settings.WordWrap) {
    out.push_back({std::string(line), raCrlf});
    return;
  }
  LineCutter(line, settings).Run([&](std::size_t off, std::size_t len, TRowAttribute ra) {
    out.push_back({std::string(line.substr(off, len)), ra});
  });
}

int CountWrappedRows(std::string_view line, const TWrapSettings& settings) {
  if (!settings.WordWrap) return 1;
  int n = 0;
  LineCutter(line, settings).Run([&](std::size_t, std::size_t, TRowAttribute) { ++n; });
  return n;
}

int WrapDisplayWidth(std::string_view line, const TWrapSettings& settings) {
  int c = 0;
  for (std::size_t i = 0; i < line.size(); i += CharLengthAt(line, i)) {
    if (line[i] == '\t')
      c += 1 + TabFill(c, settings);
    else
      c += static_cast<int>(CharLengthAt(line, i));
  }
  return c;
}

std::vector<TSplitRow> SplitIntoRows(std::string_view text, const TWrapSettings& settings) {
  std::vector<TSplitRow> rows;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(start, end - start);
    if (piece.find('\0') != std::string_view::npos) {
      line.assign(piece);
      std::replace(line.begin(), line.end(), '\0', kNulStandIn);
      piece = line;
    }
    CutLine(piece, settings, rows);
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return rows;
}

}  // namespace qv
