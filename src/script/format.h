// Text formatting of the Global object: format/sprintf directives and number
// patterns. Errors raise "EConvertError".
#pragma once

#include <string>
#include <string_view>

#include "value.h"

namespace qv {

// "%" [index ":"] ["-"] [width] ["." precision] type, with "*" taking width,
// precision or index from the next argument; "%%" gives "%".
std::string FormatDirectives(std::string_view format, const TJValueList& args, int firstArg);
// Number pattern: 0 # . , E+ E- e+ e- 'text' "text" and ; sections.
std::string FormatFloatPattern(std::string_view pattern, double value);

}  // namespace qv
