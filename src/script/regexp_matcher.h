// The matcher behind every script RegExp object: one compiled Oniguruma
// expression (Perl syntax, Shift_JIS bytes) with its flags, and the results
// of the last match. Searches are bounded through the search subsystem's
// engine layer, so a pattern that backtracks without end stops with an
// error instead of freezing the editor. Engine errors never escape: a
// pattern that does not compile, or a search that runs into its bounds,
// reports failure to the caller.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/onig_engine.h"

namespace qv {

// At most this many groups are recorded (the whole match and 14 groups).
constexpr int kMaxRegExpGroups = 15;

struct TJRegExpMatcher {
  // Pattern and flags.
  std::string source;
  bool global = false;
  bool ignoreCase = false;
  bool multiline = false;

  // Results of the last match: byte offsets into `subject`, -1 when there is
  // none. `groups` holds a begin and an end per group (whole match first);
  // -1 for a group that did not take part.
  int index = -1;
  int lastIndex = -1;
  std::string subject;
  std::vector<int> groups;
  // The text last searched (writable by scripts).
  std::string input;

  // Sets the pattern; it is compiled at the next search.
  void SetSource(std::string_view pattern);
  // Marks the compiled form stale after a flag change.
  void Invalidate() { compiled_.reset(); failed_ = false; }
  // Empties the results (the input and the pattern stay).
  void Clear();
  // Everything of another matcher: pattern, flags, compiled form, input and results.
  void CopyFrom(const TJRegExpMatcher& other);

  int GroupCount() const { return static_cast<int>(groups.size() / 2); }
  std::string_view Group(int i) const;
  std::string_view LastMatch() const { return Group(0); }
  std::string_view LastParen() const;
  std::string_view LeftContext() const;
  std::string_view RightContext() const;

  // The compiled expression, compiling it first when needed; none when the
  // pattern does not compile.
  OnigRegex Compiled();

 private:
  friend class TJRegExpScan;
  std::shared_ptr<OnigRegexType> compiled_;  // shared with copies
  bool failed_ = false;
  std::unique_ptr<regexp_detail::Region> region_;
  // Changes whenever `subject` is replaced, so a scan notices that a nested
  // search (from a replacement function) took the matcher over.
  unsigned subjectGeneration_ = 0;
};

// One pass of searches over one text (exec, test, replace, split): the text
// is made safe for the engine once, and every match found is recorded in
// the matcher (the text is copied into the matcher's subject at the first
// recorded match only).
class TJRegExpScan {
 public:
  TJRegExpScan(TJRegExpMatcher& matcher, std::string_view text);
  enum Result { kMatch, kNoMatch, kError };
  // Searches from byte `from`; on a match records it.
  Result Next(std::size_t from);
  // Where the search after the last match starts: its end, or one character
  // further after an empty match. Beyond the text's size when none is left.
  std::size_t After() const;
  std::string_view text() const { return text_; }

 private:
  TJRegExpMatcher& m_;
  std::string_view text_;
  regexp_detail::SearchableText searchable_;
  bool recorded_ = false;
  unsigned generation_ = 0;
};

// A replacement template, read once: "$n" and "${n}" insert group n ($0 the
// whole match; 15 and above insert nothing), "$&" the whole match, a
// backslash takes the next character literally; everything else is copied.
class TJReplacement {
 public:
  explicit TJReplacement(std::string_view text);
  void AppendTo(std::string& out, const TJRegExpMatcher& m) const;

 private:
  struct Piece {
    std::string literal;
    int group = -1;  // -1: a literal piece
  };
  std::vector<Piece> pieces_;
};

// The parts of text between all matches (empty ones included); a limit of 0
// or more keeps that many leading parts. False when the pattern does not
// compile or a search fails.
bool SplitText(TJRegExpMatcher& m, std::string_view text, long long limit, std::vector<std::string_view>& parts);

}  // namespace qv
