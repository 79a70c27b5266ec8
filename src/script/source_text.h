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

// The whole content of a regular file (false: not readable, or a folder).
// Plain C input: a run that reads only its script never sets up the C++
// stream and locale machinery.
bool ReadFileBytes(const std::string& path, std::string& out);

}  // namespace qv
