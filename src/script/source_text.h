// Conversions between the script's UTF-16 source and the code-page-932 bytes
// that names and string values are kept in.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Code-page-932 bytes to UTF-16. A byte sequence with no mapping becomes
// "?", so a broken file still lexes (the damage shows in strings only).
std::u16string WidenScriptText(std::string_view bytes);

// UTF-16 to code-page-932 bytes; a character with no mapping becomes "?".
std::string NarrowScriptText(std::u16string_view text);

}  // namespace qv
