// The conversion set used by the script engine's string, Base64 and mail
// objects. It has its own code numbering and never asks the user anything.
#pragma once

#include <string>
#include <string_view>

namespace qv {

enum ScriptCode : int {
  scAscii = 0,
  scBinary = 1,
  scJis = 2,     // announced by ESC "$" "B"
  scJisOld = 3,  // announced by ESC "$" "@"
  scEuc = 4,
  scSjis = 5,
  scUndecided = 6,
};

// Detection in the script numbering. Unlike DetectCode, it tells the two JIS
// announcements apart and never looks at the last byte of the text.
int ScriptDetectCode(std::string_view text);

// Converts to `to` (scJis, scEuc or scSjis) from the detected code. Text
// whose code is plain ASCII, binary, undecided or already `to` (any JIS for
// a JIS target) comes back unchanged.
std::string AutoConvert(std::string_view text, int to);

// Base64 with the standard alphabet and "=" fill, no line breaks.
std::string Base64Encode(std::string_view bytes);
// Skips CR and LF, stops at "=", ignores any other byte outside the alphabet.
std::string Base64Decode(std::string_view text);

// Each run of double-byte characters becomes "=?ISO-2022-JP?B?" + Base64 of
// its JIS form + "?="; single-byte characters stay as they are.
std::string EncodeMimeHeader(std::string_view text);
// Replaces each "=?ISO-2022-JP?B?" ... "?=" (prefix matched in any case) by
// its decoded bytes, which stay in JIS.
std::string DecodeMimeHeader(std::string_view text);

}  // namespace qv
