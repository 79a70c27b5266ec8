// Finding text in one row of CP932 text, as the editor's find and replace
// need it: plain comparison (optionally ignoring the case of ASCII letters
// and keeping to whole words) or a regular expression through TBRegExp.
// Positions are 0-based byte offsets in the row.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/bregexp.h"

namespace qv {

// Bits of an editor's FindOptions.
enum TQvFindOption : unsigned {
  qvfoMatchCase = 1,  // letter case matters
  qvfoWholeWord = 2,  // whole words only (plain search)
  qvfoRegexp = 4,     // the search text is a regular expression
};

struct TextHit {
  std::size_t pos = 0;  // 0-based byte offset
  std::size_t len = 0;
  bool operator==(const TextHit&) const = default;
};

// The text with single-byte ASCII letters lower-cased; trail bytes of
// double-byte characters are left alone.
std::string AsciiLower(std::string_view text);

// "m/" + pattern (slashes escaped) + "/k", plus "i" unless case matters.
std::string MatchCommand(std::string_view pattern, bool matchCase);
// "s/" + pattern + "/" + replacement + "/" + options (slashes escaped in
// both), plus "i" unless case matters. `options` is "k", "kgs" or "kgm".
std::string SubstCommand(std::string_view pattern, std::string_view replacement,
                         std::string_view options, bool matchCase);

// Dialog preparation of a regular-expression text: every "\n" becomes
// "\r\n", and then "\r\r\n" becomes "\r\n".
std::string PrepareRegexpText(std::string_view text);
// True for a regular expression that must see line ends: it holds "\r\n"
// and no "$".
bool IsMultiLineRegexp(std::string_view searchText);

// Plain occurrences of `what` in `line` + CR LF, left to right, never
// starting on a trail byte, not overlapping; with qvfoWholeWord only those
// that pass IsWholeWord; without qvfoMatchCase ASCII case is ignored.
std::vector<TextHit> PlainHits(std::string_view line, std::string_view what, unsigned options);

// Regular-expression hits of `searchText` in `line`: CR LF is appended when
// the text holds "\r\n" and no "$" and the line is not the last one; after
// each hit the next search starts right after it; a zero-length hit ends
// the list (it is not listed). Throws EBRegExpError for a bad pattern.
std::vector<TextHit> RegexpHits(TBRegExp& regexp, std::string_view line,
                                std::string_view searchText, unsigned options, bool lastLine);

// The row match list: RegexpHits with qvfoRegexp, else PlainHits.
std::vector<TextHit> RowMatchList(TBRegExp& regexp, std::string_view line,
                                  std::string_view searchText, unsigned options, bool lastLine);

// The first hit starting at or after `from` (a forward search finds a hit
// at the caret), and the last hit starting before `before` (a backward
// search does not).
std::optional<TextHit> FirstHitFrom(const std::vector<TextHit>& hits, std::size_t from);
std::optional<TextHit> LastHitBefore(const std::vector<TextHit>& hits, std::size_t before);

// Replaces the plain occurrences of `what` in `line` (found as PlainHits
// finds them, whole-word test included) by `replacement`. Returns the count.
int ReplacePlainInLine(std::string& line, std::string_view what, std::string_view replacement,
                       unsigned options);

// Replaces every hit in one logical line as replace-all does: a regular
// expression through "s/search/replacement/kgs" (+ "i"), plain text through
// ReplacePlainInLine. Returns the count; throws EBRegExpError.
int ReplaceInLine(TBRegExp& regexp, std::string& line, std::string_view searchText,
                  std::string_view replacement, unsigned options);

// The text that replaces one confirmed hit: the replacement itself for plain
// text; for a regular expression the hit's text run through
// "s/search/replacement/k" (+ "i"), so groups refer to the hit.
std::string ReplacementForHit(TBRegExp& regexp, std::string_view hitText,
                              std::string_view searchText, std::string_view replacement,
                              unsigned options);

}  // namespace qv
