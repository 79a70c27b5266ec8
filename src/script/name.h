// Interned names: one shared string per distinct identifier, so scopes can
// compare names by address.
#pragma once

#include <string>
#include <string_view>

namespace qv {

using TJName = const std::string*;

// The interned copy of text (stable for the life of the process).
TJName TJIntern(std::string_view text);

}  // namespace qv
