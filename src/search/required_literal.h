// A quick pre-test for match commands: the literal text every match must
// start with, taken from the head of the pattern. A row without it cannot
// match, so the engine is not asked. Internal to the regular-expression
// wrapper.
#pragma once

#include <string>
#include <string_view>

namespace qv::regexp_detail {

// The literal run at the start of `pattern` that every match begins with,
// or "" when there is none to rely on (alternation anywhere, an escape or
// group first, extended syntax). A quantifier after the run takes the
// run's last character away.
std::string RequiredLiteral(std::string_view pattern, bool extended);

// True when `literal` occurs in `text` at or after `start`; with
// `ignoreCase` ASCII letters compare without case. May say true where the
// engine finds nothing, never the reverse.
bool MayContain(std::string_view text, std::size_t start, std::string_view literal,
                bool ignoreCase);

}  // namespace qv::regexp_detail
