// Conversions between Shift_JIS, EUC-JP and ISO-2022-JP done by arithmetic.
// Bad input gives bad output, never an error; every conversion stops at the
// end of the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace qv {

using BytePair = std::pair<unsigned char, unsigned char>;

// One double-byte character: Shift_JIS lead/trail to the JIS row/cell pair and
// back. No range check is made.
BytePair SjisToJis(unsigned char c1, unsigned char c2);
BytePair JisToSjis(unsigned char j1, unsigned char j2);

struct WideKana {
  BytePair jis;          // JIS X 0208 row and cell of the full-width form
  std::size_t consumed;  // bytes taken from the text, a folded voicing mark included
};
// Full-width form of the half-width katakana at `pos`. In Shift_JIS text `pos`
// is the katakana byte (0xA1-0xDF) and a voicing mark is the next byte; in
// EUC-JP text `pos` is the 0x8E before it and a mark is 0x8E 0xDE or 0x8E 0xDF.
WideKana WidenKatakana(std::string_view text, std::size_t pos, bool euc);

// A conversion between ccJis, ccEuc and ccSjis that can be fed in pieces: it
// keeps the JIS shift state between calls and leaves bytes that might belong
// to a character cut by the end of the piece unconsumed (unless `last`).
class ArithmeticConverter {
 public:
  ArithmeticConverter(int from, int to) : from_(from), to_(to) {}
  // True when from/to select one of the six conversions.
  bool Converts() const;
  // Appends the converted bytes to `out`; returns how many input bytes were
  // consumed. With `last`, everything is consumed.
  std::size_t Convert(std::string_view in, bool last, std::string& out);

 private:
  int from_, to_;
  bool twoByte_ = false;
};

// The whole-text conversion: unchanged when `from` is 0, 1 or 5, when
// from == to, or when `to` is not 2, 3 or 4.
std::string ConvertCode(std::string_view text, int from, int to);

// The six conversions one by one (whole texts).
std::string JisToEuc(std::string_view text);
std::string JisToSjisText(std::string_view text);
std::string EucToSjis(std::string_view text);
std::string SjisToEuc(std::string_view text);
std::string EucToJis(std::string_view text);
std::string SjisToJisText(std::string_view text);

}  // namespace qv
