/*
 * Classifies the character at a byte position for the whole-word rule. A trail-byte position is
 * moved back to its lead byte; single bytes are sorted by the ASCII delimiter set or as half-width
 * kana, and double bytes by code range. IsWholeWord then compares classes across an occurrence's
 * first and last bytes.
 */
#include "search/word_class.h"

#include <string_view>

#include "textio/cp932.h"

namespace qv {
namespace {

bool IsAsciiDelimiter(unsigned char c) {
  static constexpr std::string_view kDelimiters = "\t\n\r !#$%&'()=~^\\|{}[]`@;+:*,<.>/?_\"";
  // NUL is tested on its own because the delimiter view does not hold a zero byte.
  return c == 0 || kDelimiters.find(static_cast<char>(c)) != std::string_view::npos;
}

TWordClass SingleByteClass(unsigned char c) {
  if (c < 0x80) return IsAsciiDelimiter(c) ? wcDelimiter : wcAscii;
  if (c == 0xA1 || c == 0xA4 || c == 0xA5) return wcDelimiter;
  if (IsHalfWidthKana(c)) return wcHalfKana;
  return wcDelimiter;  // 0x80, 0xA0, 0xFD-0xFF and lone lead bytes
}

// Every double-byte character below 0x889F outside the three ranges is a
// symbol (punctuation, the prolonged sound mark, box drawing ...).
TWordClass DoubleByteClass(unsigned code) {
  if (code >= 0x889F) return wcKanji;
  if (code >= 0x824F && code <= 0x829A) return wcWideAlnum;
  if (code >= 0x829F && code <= 0x82F1) return wcHiragana;
  if (code >= 0x8340 && code <= 0x8396) return wcKatakana;
  return wcDelimiter;
}

}  // namespace

TWordClass WordClassAt(std::string_view line, std::ptrdiff_t pos) {
  if (pos < 0 || static_cast<std::size_t>(pos) >= line.size()) return wcDelimiter;
  std::size_t start = static_cast<std::size_t>(pos);
  if (IsTrailPosition(line, start)) --start;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
  if (CharLengthAt(line, start) == 1) return SingleByteClass(byte(start));
  return DoubleByteClass(byte(start) << 8 | byte(start + 1));
}

bool IsWholeWord(std::string_view line, std::size_t pos, std::size_t length) {
  if (length == 0) return false;
  auto p = static_cast<std::ptrdiff_t>(pos);
  // `last` may be a trail byte, which WordClassAt maps to its character; in "x abc", position 2
  // with length 3 compares Ascii against Delimiter on both sides.
  auto last = static_cast<std::ptrdiff_t>(pos + length - 1);
  return WordClassAt(line, p) != WordClassAt(line, p - 1) &&
         WordClassAt(line, last) != WordClassAt(line, last + 1);
}

}  // namespace qv
