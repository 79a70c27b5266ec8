// Byte-level facts about code-page-932 text, the editor's internal code.
// Every subsystem that walks internal text uses these, so that lead and trail
// bytes are told apart the same way everywhere.
#pragma once

#include <cstddef>
#include <string_view>

namespace qv {

// 0x81-0x9F and 0xE0-0xFC start a double-byte character.
constexpr bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// 0x40-0x7E and 0x80-0xFC may follow a lead byte.
constexpr bool IsTrailByte(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// 0xA1-0xDF are the half-width katakana and punctuation (one byte, one column).
constexpr bool IsHalfWidthKana(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }

// Length in bytes of the character starting at s[i]: 2 for a lead byte that has
// a byte after it, else 1. A lead byte at the very end counts as one byte so
// that no walk ever steps past the end.
constexpr std::size_t CharLengthAt(std::string_view s, std::size_t i) {
  return (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// True when byte index i of s is the second byte of a double-byte character
// (walks from the start of s; callers with long texts pass a row, not a file).
bool IsTrailPosition(std::string_view s, std::size_t i);

}  // namespace qv
