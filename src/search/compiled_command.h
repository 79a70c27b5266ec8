// A command string compiled once: the regular expression with its options,
// the parsed replacement, or the translation table. Internal to the
// regular-expression wrapper.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "onig_engine.h"
#include "regexp_command.h"
#include "replacement.h"
#include "translate.h"

namespace qv::regexp_detail {

struct CompiledCommand {
  CommandKind kind = CommandKind::kMatch;
  bool global = false;
  RegexPtr regex;                          // m and s
  std::string requiredLiteral;             // m: every match starts with it
  bool ignoreCase = false;                 // m and s: option "i"
  Replacement replacement;                 // s
  std::optional<Translation> translation;  // tr
};

// Throws EBRegExpError for a bad command or pattern.
CompiledCommand CompileCommand(std::string_view command);

// Calls `onMatch(region)` for each non-overlapping match from `start` on
// (all of them when `global`, else the first); a zero-length match makes
// the next search start one character later. `region` is scratch space
// reused between calls. Returns the number of matches.
template <typename OnMatch>
int ForEachMatch(OnigRegex reg, std::string_view text, std::size_t start, bool global,
                 Region& region, OnMatch onMatch);

}  // namespace qv::regexp_detail

#include "compiled_command_inl.h"
