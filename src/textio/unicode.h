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
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Code page 932 gives some codes to two Unicode characters (0x8160 is both
// U+FF5E FULLWIDTH TILDE and U+301C WAVE DASH; 0x817C, 0x8161, 0x815C,
// 0x8191, 0x8192, 0x81CA, 0x5C and 0x7E likewise): reading keeps one code,
// writing gives back one character. A document read from a Unicode file
// keeps, per such shared code, the character its file used, so that a save
// writes that one back.
struct UnicodeChoices {
  struct Choice {
    std::uint16_t code;    // the shared code-page-932 code (a byte, or lead << 8 | trail)
    std::uint32_t scalar;  // the character to write for it
  };
  // Only codes whose file used the character a plain conversion does not
  // give back.
  std::vector<Choice> chosen;

  bool empty() const { return chosen.empty(); }
  // The character to write for `code`, or `usual` when none was chosen.
  unsigned long ScalarFor(unsigned code, unsigned long usual) const;
  bool operator==(const UnicodeChoices&) const = default;
};

// True when code page 932 gives `code` to more than one Unicode character.
bool IsSharedCp932Code(unsigned code);

// Counts, while a Unicode text is read, which character each shared code came
// from.
class UnicodeChoiceCounter {
 public:
  void Count(unsigned code, unsigned long scalar, std::size_t times = 1);
  // The character each shared code mostly came from (a tie keeps the usual
  // one); `minority` receives how many characters of the text were another
  // character of their code, which a save cannot give back.
  UnicodeChoices Settle(std::size_t* minority) const;

 private:
  struct Seen {
    std::uint16_t code;
    std::uint32_t scalar;
    std::size_t count;
  };
  std::vector<Seen> seen_;  // a handful of entries at most
};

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

// The same, counting the characters of shared codes in `choices`.
PieceResult Utf16ToCp932(std::string_view units, bool bigEndian, bool last, std::string& out,
                         UnicodeChoiceCounter* choices);
PieceResult Utf8ToCp932(std::string_view utf8, bool last, std::string& out,
                        UnicodeChoiceCounter* choices);

// Code page 932 to UTF-16 (no mark) or UTF-8. A lead byte cut by the end of
// the piece is left unconsumed unless `last`.
PieceResult Cp932ToUtf16(std::string_view text, bool bigEndian, bool last, std::string& out);
PieceResult Cp932ToUtf8(std::string_view text, bool last, std::string& out);
// The same, writing the chosen character for each shared code.
PieceResult Cp932ToUtf16(std::string_view text, bool bigEndian, bool last, std::string& out,
                         const UnicodeChoices& choices);
PieceResult Cp932ToUtf8(std::string_view text, bool last, std::string& out,
                        const UnicodeChoices& choices);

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
