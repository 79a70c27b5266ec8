// Code page 932 <-> UTF-16 and UTF-8. The mapping comes from glibc iconv
// ("CP932": the Windows table with the NEC and IBM rows, and iconv's
// look-alike choices such as U+2014 -> 0x815C); it is read into two tables
// once, on first use, and every conversion after that is a table look-up.
//
// Every function appends to `out`, and returns how many characters became
// "?" because the target cannot hold them (a character code page 932 lacks,
// a broken sequence, a code-page-932 byte pair with no Unicode meaning).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

struct PieceResult {
  std::size_t consumed = 0;  // input bytes taken
  std::size_t replaced = 0;  // characters written as "?"
  bool sawNul = false;       // decoding stopped at a U+0000 unit (UTF-16 only)
};

// UTF-16 (no mark) to code page 932. Stops at the end of the data or at the
// first U+0000 unit (which is not written). Without `last`, a unit or
// surrogate pair cut by the end of the piece is left unconsumed.
PieceResult Utf16ToCp932(std::string_view units, bool bigEndian, bool last, std::string& out);

// UTF-8 (no mark) to code page 932. Four-byte sequences decode to the
// character they encode (always "?" here); each byte of a broken sequence
// becomes one "?"; no other text is lost. Without `last`, a sequence cut by
// the end of the piece is left unconsumed.
PieceResult Utf8ToCp932(std::string_view utf8, bool last, std::string& out);

// Code page 932 to UTF-16 (no mark) or UTF-8. A lead byte cut by the end of
// the piece is left unconsumed unless `last`.
PieceResult Cp932ToUtf16(std::string_view text, bool bigEndian, bool last, std::string& out);
PieceResult Cp932ToUtf8(std::string_view text, bool last, std::string& out);

// Whole-text forms.
std::string Utf8ToCp932(std::string_view utf8, std::size_t* replaced = nullptr);
std::string Cp932ToUtf8(std::string_view text, std::size_t* replaced = nullptr);

// UTF-16 in native units (for toolkits whose strings are UTF-16).
std::u16string Cp932ToU16(std::string_view text, std::size_t* replaced = nullptr);
std::string U16ToCp932(std::u16string_view units, std::size_t* replaced = nullptr);

// One character: the Unicode scalar of a code-page-932 code (a byte, or
// lead << 8 | trail), or -1 when it has none; and the reverse (-1 for none).
long Cp932CodeToUnicode(unsigned code);
long UnicodeToCp932Code(unsigned long scalar);

}  // namespace qv
