// The replacement text of an "s" command, parsed once per compiled command
// and expanded for every match. Internal to the regular-expression wrapper.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "onig_engine.h"

namespace qv::regexp_detail {

struct ReplacementPiece {
  enum Kind { kText, kGroup, kBefore, kAfter } kind = kText;
  std::string text;  // kText
  int group = 0;     // kGroup
};

using Replacement = std::vector<ReplacementPiece>;

// Parses the replacement syntax documented in bregexp.h. Group references
// are checked against `reg`; a missing group throws EBRegExpError.
Replacement ParseReplacement(std::string_view text, OnigRegex reg);

// Appends the replacement for the match held in `region` on `subject`.
void AppendReplacement(std::string& out, const Replacement& replacement,
                       std::string_view subject, const Region& region);

}  // namespace qv::regexp_detail
