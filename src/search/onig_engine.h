// Thin, exception-based layer over Oniguruma for code-page-932 text:
// one-time initialisation, compiling, bounded searching and the repair of
// broken double-byte sequences. Internal to the regular-expression wrapper.
//
// The engine's shared library is loaded on the first compile, not at program
// start: a script or tool that never uses a regular expression maps none of
// it. When it cannot be loaded, every compile throws EBRegExpError saying so.
// The header is included for its types and constants only; every call goes
// through the entry points resolved from the loaded library.
#pragma once

#include <oniguruma.h>

#include "search/onig_load.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace qv::regexp_detail {

// Frees a compiled pattern (one exists only once the engine is loaded).
struct RegexFree {
  void operator()(OnigRegex reg) const;
};
using RegexPtr = std::unique_ptr<OnigRegexType, RegexFree>;

// Compiles a Perl-syntax pattern (with named groups) in Shift_JIS. Throws EBRegExpError with the
// engine's message, or "regular expressions are not available: ..." when the
// engine's library cannot be loaded.
RegexPtr CompileRegex(std::string_view pattern, OnigOptionType options);

// Number of capture groups of a compiled pattern.
int GroupCount(OnigRegex reg);
// Group number of a named group, or -1 when there is no such name.
int GroupNumberOfName(OnigRegex reg, std::string_view name);

// A match region, freed with its owner. The engine's region is made by the
// first search (so a wrapper that never compiles never loads the engine);
// the accessors are valid after a search that matched.
class Region {
 public:
  Region() = default;
  ~Region();
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
  int Count() const { return region_->num_regs; }
  bool Took(int i) const { return region_->beg[i] != ONIG_REGION_NOTPOS; }
  std::size_t Begin(int i) const { return static_cast<std::size_t>(region_->beg[i]); }
  std::size_t End(int i) const { return static_cast<std::size_t>(region_->end[i]); }

 private:
  friend long SearchFrom(OnigRegex, std::string_view, std::size_t, Region&);
  // The engine's region, made on first use.
  OnigRegion* Storage();

  OnigRegion* region_ = nullptr;
};

// Text the engine can read safely: the text itself, or a copy of the same
// length in which every lead byte without a valid trail byte is replaced by
// a byte that stands alone. Positions are valid in the original text.
class SearchableText {
 public:
  explicit SearchableText(std::string_view text);
  std::string_view view() const { return view_; }

 private:
  std::string repaired_;
  std::string_view view_;
};

// Searches `text` from byte `start` to the end. Returns the start of the
// match or -1. The search is bounded by limits that grow with the text's
// length; running into them, or any engine error, throws EBRegExpError.
long SearchFrom(OnigRegex reg, std::string_view text, std::size_t start, Region& region);

}  // namespace qv::regexp_detail
