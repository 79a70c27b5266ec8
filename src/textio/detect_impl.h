// Detection scans written once over any byte accessor, so that the same rules
// run over a string in memory and over a file read through a window.
// An accessor has size(), operator()(k), which returns 0 for k >= size(), and
// Span(k), the bytes from k that lie in memory together (empty at the end), so
// that runs of plain bytes are passed over a word at a time.
// Internal to textio.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qv::detail {

constexpr bool In(unsigned c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; }

// Bytes of a string view; reads past the end give 0.
struct ViewBytes {
  std::string_view s;
  std::size_t size() const { return s.size(); }
  unsigned operator()(std::size_t k) const {
    return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u;
  }
  std::string_view Span(std::size_t k) const { return k < s.size() ? s.substr(k) : std::string_view(); }
};

// What a run of plain bytes may hold: every kind stops at a byte above 0x7F;
// kScanPlain also stops at the bytes the detection scan acts on (below 0x08,
// and ESC).
enum class Plain { kAscii, kScanPlain };

namespace word {
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;
// True when some byte of w is zero.
constexpr bool HasZero(std::uint64_t w) { return ((w - kOnes) & ~w & kHigh) != 0; }
constexpr bool AllPlain(std::uint64_t w, Plain kind) {
  if (w & kHigh) return false;
  if (kind == Plain::kAscii) return true;
  // With bit 7 clear, a byte plus 0x78 sets bit 7 exactly when it is 0x08 or more.
  const bool noControl = ((w + 0x7878787878787878ull) & kHigh) == kHigh;
  return noControl && !HasZero(w ^ (0x1Bu * kOnes));
}
}  // namespace word

constexpr bool IsPlainByte(unsigned c, Plain kind) {
  return c <= 0x7F && (kind == Plain::kAscii || (c >= 0x08 && c != 0x1B));
}

// First position from i whose byte is not plain (b.size() when none is),
// eight bytes at a time.
template <class Bytes>
std::size_t SkipPlain(const Bytes& b, std::size_t i, Plain kind) {
  for (;;) {
    const std::string_view s = b.Span(i);
    if (s.empty()) return std::min(i, b.size());
    std::size_t k = 0;
    for (std::uint64_t w; k + 8 <= s.size(); k += 8) {
      std::memcpy(&w, s.data() + k, 8);
      if (!word::AllPlain(w, kind)) break;
    }
    while (k < s.size() && IsPlainByte(static_cast<unsigned char>(s[k]), kind)) ++k;
    if (k < s.size()) return i + k;
    i += s.size();
  }
}

template <class Bytes>
bool HasBinaryPrefix(const Bytes& b) {
  const std::size_t n = std::min<std::size_t>(b.size(), 512);
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned c = b(k);
    if (c < 0x08 || c == 0xFF) return true;
  }
  return false;
}

// Half-width-katakana-or-EUC lead (0xA1-0xDF); `result` and `i` are updated.
template <class Bytes>
void DetectKanaLead(const Bytes& b, int& result, std::size_t& i) {
  const unsigned d = b(i + 1);
  if (In(d, 0xF0, 0xFE)) result = 3;
  else if (In(d, 0xA1, 0xDF)) result = 5;
  else if (d <= 0x9F) result = 4;
  if (!In(d, 0xE0, 0xEF)) {
    i += 2;
    return;
  }
  // The pair fits both codes: look further for a byte that only one allows.
  result = 5;
  std::size_t j = i + 2;
  while (b(j) >= 0x40 && j < b.size() && result == 5) {
    const unsigned x = b(j);
    if (In(x, 0x81, 0x8D) || In(x, 0x8F, 0x9C)) result = 4;
    else if (x == 0xFD || x == 0xFE) result = 3;
    ++j;
  }
  i = j + 1;
}

template <class Bytes>
void DetectStep(const Bytes& b, int& result, std::size_t& i) {
  const unsigned c = b(i);
  if (c == 0x1B) {
    if (b(i + 1) == '$') result = 2;
    i += 2;
  } else if (c < 0x08 || c == 0xFF) {
    result = 1;
    i += 1;
  } else if (c <= 0x7F) {
    i += 1;
  } else if (In(c, 0x81, 0x8D) || In(c, 0x8F, 0x9F)) {
    result = 4;
    i += 1;
  } else if (c == 0x8E) {
    const unsigned d = b(i + 1);
    if (In(d, 0x40, 0x7E) || In(d, 0x80, 0xA0) || In(d, 0xE0, 0xFC)) result = 4;
    else if (In(d, 0xA1, 0xDF)) result = 5;
    i += 2;
  } else if (In(c, 0xA1, 0xDF)) {
    DetectKanaLead(b, result, i);
  } else if (c == 0xFD || c == 0xFE) {
    result = 3;
    i += 1;
  } else if (In(c, 0xE0, 0xEF)) {
    const unsigned d = b(i + 1);
    if (In(d, 0x40, 0x7E) || In(d, 0x80, 0xA0)) result = 4;
    else if (d == 0xFD || d == 0xFE) result = 3;
    else if (In(d, 0xA1, 0xFC)) result = 5;
    i += 2;
  } else {
    i += 1;
  }
}

template <class Bytes>
int DetectCodeIn(const Bytes& b) {
  if (HasBinaryPrefix(b)) return 1;
  int result = 0;
  std::size_t i = 0;
  const std::size_t n = b.size();
  while ((result == 0 || result == 5) && i < n) {
    i = SkipPlain(b, i, Plain::kScanPlain);
    if (i < n) DetectStep(b, result, i);
  }
  return result;
}

template <class Bytes>
bool StartsWith(const Bytes& b, std::string_view prefix) {
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    if (b(k) != static_cast<unsigned char>(prefix[k])) return false;
  }
  return true;
}

template <class Bytes>
std::size_t FirstHighByte(const Bytes& b) {
  return SkipPlain(b, 0, Plain::kAscii);
}

// The first-high-byte UTF-8 test; returns 0 (no), 12 (mark) or 13 (no mark).
// `i` is FirstHighByte(b).
template <class Bytes>
int Utf8TestAt(const Bytes& b, std::size_t i) {
  const std::size_t n = b.size();
  if (n > 3 && StartsWith(b, "\xEF\xBB\xBF")) return 12;
  if (i == n) return 0;
  const unsigned c = b(i), d = b(i + 1), e = b(i + 2);
  const bool cont2 = In(e, 0x80, 0xBF) && i + 2 < n;
  if (c == 0xE0 && In(d, 0xA0, 0xBF) && cont2) return 13;
  if (In(c, 0xE1, 0xEF) && In(d, 0x80, 0xBF) && cont2) return 13;
  return 0;
}

// Length of the well-formed UTF-8 sequence at i (1-4), or 0 when it is not
// well-formed (also when it is cut by the end of the data).
template <class Bytes>
std::size_t Utf8SequenceAt(const Bytes& b, std::size_t i) {
  const unsigned c = b(i);
  if (c < 0x80) return 1;
  const std::size_t n = b.size();
  auto cont = [&](std::size_t k) { return i + k < n && In(b(i + k), 0x80, 0xBF); };
  const unsigned d = b(i + 1);
  if (In(c, 0xC2, 0xDF)) return cont(1) ? 2 : 0;
  if (In(c, 0xE0, 0xEF)) {
    const bool ok2 = c == 0xE0 ? In(d, 0xA0, 0xBF) : c == 0xED ? In(d, 0x80, 0x9F) : true;
    return ok2 && cont(1) && cont(2) ? 3 : 0;
  }
  if (In(c, 0xF0, 0xF4)) {
    const bool ok2 = c == 0xF0 ? In(d, 0x90, 0xBF) : c == 0xF4 ? In(d, 0x80, 0x8F) : true;
    return ok2 && cont(1) && cont(2) && cont(3) ? 4 : 0;
  }
  return 0;
}

template <class Bytes>
int Utf8TestIn(const Bytes& b) {
  return Utf8TestAt(b, FirstHighByte(b));
}

// Well-formed UTF-8 with a multi-byte sequence; the bytes before `from` are
// known to be ASCII.
template <class Bytes>
bool WellFormedUtf8In(const Bytes& b, std::size_t from = 0) {
  bool multibyte = false;
  const std::size_t n = b.size();
  for (std::size_t i = from; i < n;) {
    const std::size_t len = Utf8SequenceAt(b, i);
    if (len == 0) return false;
    multibyte = multibyte || len > 1;
    i += len;
  }
  return multibyte;
}

}  // namespace qv::detail
