// Character classes of the editor's whole-word rule: a word is a run of
// characters of one class, so "abc" is a whole word in "x abc" but not in
// "xabc", and a kanji run next to hiragana ends a word.
#pragma once

#include <cstddef>
#include <string_view>

namespace qv {

enum TWordClass : int {
  wcDelimiter = 1,   // blanks, ASCII punctuation (with "_"), 。、・, full-width symbols
  wcAscii = 2,       // other ASCII: letters, digits, "-" ...
  wcHalfKana = 3,    // half-width katakana
  wcWideAlnum = 4,   // full-width digits and Latin letters
  wcKatakana = 5,    // full-width katakana
  wcHiragana = 6,    // hiragana
  wcKanji = 7,       // kanji and every double-byte character from 0x889F on
};

// Class of the character at byte `pos` of `line`; the same whichever of its
// two bytes `pos` points at. Positions outside the line are delimiters.
TWordClass WordClassAt(std::string_view line, std::ptrdiff_t pos);

// True when the occurrence [pos, pos + length) starts and ends at a change
// of class.
bool IsWholeWord(std::string_view line, std::size_t pos, std::size_t length);

}  // namespace qv
