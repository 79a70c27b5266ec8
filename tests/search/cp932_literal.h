// Test texts are written in UTF-8 source and turned into the editor's
// internal code (CP932) with J("...").
#pragma once

#include <string>
#include <string_view>

#include "textio/unicode.h"

namespace qv::test {

inline std::string J(std::string_view utf8) { return Utf8ToCp932(utf8); }

}  // namespace qv::test
