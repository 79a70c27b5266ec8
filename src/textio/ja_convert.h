// Conversions of Japanese text held as code-page-932 bytes: character width
// (full-width and half-width forms), kana (hiragana and katakana) and letter
// case. Used by the script String methods and by the editor's text
// transforms. Each function returns a new text; characters that have no
// counterpart in the target form, and broken double-byte sequences, are kept
// unchanged, so no text is ever lost.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Half-width to full-width: ASCII blank, letters, digits and symbols become
// their full-width forms (U+FF01 to U+FF5E, the blank U+3000), and half-width
// katakana become full-width katakana; a half-width syllable followed by the
// half-width voiced or semi-voiced mark becomes one voiced syllable.
std::string ToZenkaku(std::string_view text);

// Full-width to half-width: the reverse of ToZenkaku; a voiced or
// semi-voiced katakana becomes two half-width characters. Full-width
// characters without a half-width form (hiragana, kanji, small WA, ...) stay.
std::string ToHankaku(std::string_view text);

// Katakana to hiragana and back (full-width forms only; a syllable whose
// counterpart is missing from the code page, such as VU, stays).
std::string ToHiragana(std::string_view text);
std::string ToKatakana(std::string_view text);

// Letter case: ASCII letters and the full-width Latin, Greek and Cyrillic
// letters of the code page.
std::string ToUpperCase(std::string_view text);
std::string ToLowerCase(std::string_view text);

}  // namespace qv
