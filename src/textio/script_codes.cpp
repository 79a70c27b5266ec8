/*
 * Script helpers for Japanese text codes and mail headers. ScriptDetectCode runs the shared
 * detector while watching for JIS escapes, AutoConvert picks an arithmetic conversion from its
 * result, and the MIME-header functions wrap runs of double-byte Shift_JIS characters in Base64
 * ISO-2022-JP encoded words and unwrap them. The detector counts in the converter numbering, which
 * is mapped to the script numbering on return.
 */
#include "script_codes.h"

#include <array>

#include "codes.h"
#include "cp932.h"
#include "detect_impl.h"
#include "jis.h"

namespace qv {
namespace {

constexpr std::string_view kMimePrefix = "=?ISO-2022-JP?B?";
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A text seen up to, not including, its last byte; bytes beyond read as 0
// but the main scan sees the shorter size.
struct AllButLast {
  std::string_view s;
  // With the size one short, the loop below never starts at the last byte, yet b(i + 1) and b(i +
  // 2) can still read it.
  std::size_t size() const { return s.empty() ? 0 : s.size() - 1; }
  unsigned operator()(std::size_t k) const {
    return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u;
  }
};

int FromDetector(int converterCode) {
  switch (converterCode) {
    case ccEuc: return scEuc;
    case ccSjis: return scSjis;
    case ccUndecided: return scUndecided;
    default: return converterCode;  // 0 and 1 are the same in both numberings
  }
}

int ToConverter(int scriptCode) {
  switch (scriptCode) {
    case scJis: case scJisOld: return ccJis;
    case scEuc: return ccEuc;
    default: return ccSjis;
  }
}

int Base64Value(unsigned char c) {
  // Built once on first use; bytes outside the alphabet map to -1.
  static const std::array<signed char, 256> table = [] {
    std::array<signed char, 256> t{};
    t.fill(-1);
    for (int k = 0; k < 64; ++k) t[static_cast<unsigned char>(kAlphabet[k])] = static_cast<signed char>(k);
    return t;
  }();
  return table[c];
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (up(a[k]) != up(b[k])) return false;
  }
  return true;
}

std::size_t FindIgnoreCase(std::string_view text, std::string_view what, std::size_t from) {
  for (std::size_t p = from; p + what.size() <= text.size(); ++p) {
    if (EqualsIgnoreCase(text.substr(p, what.size()), what)) return p;
  }
  return std::string_view::npos;
}

}  // namespace

int ScriptDetectCode(std::string_view text) {
  const AllButLast b{text};
  if (detail::HasBinaryPrefix(detail::ViewBytes{text})) return scBinary;
  int result = 0;  // in the converter numbering until the end
  std::size_t i = 0;
  while ((result == 0 || result == ccUndecided) && i < b.size()) {
    if (b(i) != 0x1B) {
      detail::DetectStep(b, result, i);
      continue;
    }
    // An ESC not followed by '$' is skipped together with the byte after it; ESC $ with any byte
    // but B or @ is skipped as three bytes.
    if (b(i + 1) != '$') {
      i += 2;
      continue;
    }
    if (b(i + 2) == 'B') return scJis;
    if (b(i + 2) == '@') return scJisOld;
    i += 3;
  }
  return FromDetector(result);
}

std::string AutoConvert(std::string_view text, int to) {
  const int from = ScriptDetectCode(text);
  if (from == scAscii || from == scBinary || from == scUndecided || from == to) {
    return std::string(text);
  }
  // Either JIS flavour is kept as it is when JIS is wanted; ToConverter maps any other source
  // code, such as scSjis, to ccSjis.
  if ((from == scJis || from == scJisOld) && to == scJis) return std::string(text);
  if (to != scJis && to != scEuc && to != scSjis) return std::string(text);
  return ConvertCode(text, ToConverter(from), ToConverter(to));
}

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    unsigned v = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      // n input bytes give n + 1 characters and '=' pads to four; for example 'M' (0x4D) gives
      // TQ==.
      out.push_back(k <= n ? kAlphabet[(v >> (18 - 6 * k)) & 63] : '=');
    }
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 3);
  unsigned v = 0;
  int bits = 0;
  for (const char ch : text) {
    if (ch == '=') break;
    const int d = Base64Value(static_cast<unsigned char>(ch));
    if (d < 0) continue;  // CR, LF and stray bytes
    // Wraparound drops high bits that are never needed; for example T (19) then Q (16) give 1232
    // in 12 bits, whose top 8 are 77, 'M'.
    v = v << 6 | static_cast<unsigned>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((v >> bits) & 0xFF));
    }
  }
  return out;
}

std::string EncodeMimeHeader(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i;
    while (j < text.size() && CharLengthAt(text, j) == 2) j += 2;
    if (j == i) {
      out.push_back(text[i++]);
      continue;
    }
    out.append(kMimePrefix);
    out.append(Base64Encode(SjisToJisText(text.substr(i, j - i))));
    out.append("?=");
    i = j;
  }
  return out;
}

std::string DecodeMimeHeader(std::string_view text) {
  std::string out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t start = FindIgnoreCase(text, kMimePrefix, from);
    if (start == std::string_view::npos) break;
    const std::size_t body = start + kMimePrefix.size();
    const std::size_t end = text.find("?=", body);
    if (end == std::string_view::npos) break;
    out.append(text.substr(from, start - from));
    // The decoded bytes are appended as they come, still in ISO-2022-JP; an opening without a
    // closing ?= ends the loop and leaves the rest as plain text.
    out.append(Base64Decode(text.substr(body, end - body)));
    from = end + 2;
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace qv
