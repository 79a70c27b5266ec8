// Template part of compiled_command.h.
#pragma once

#include "textio/cp932.h"

namespace qv::regexp_detail {

template <typename OnMatch>
int ForEachMatch(OnigRegex reg, std::string_view text, std::size_t start, bool global,
                 Region& region, OnMatch onMatch) {
  int count = 0;
  while (start <= text.size() && SearchFrom(reg, text, start, region) >= 0) {
    ++count;
    onMatch(region);
    if (!global) break;
    start = region.End(0);
    if (region.End(0) == region.Begin(0)) {
      if (start >= text.size()) break;
      start += CharLengthAt(text, start);
    }
  }
  return count;
}

}  // namespace qv::regexp_detail
