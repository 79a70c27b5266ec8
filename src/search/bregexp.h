// TBRegExp: the editor's regular-expression wrapper over Oniguruma.
//
// Callers hand it Perl-style command strings on code-page-932 text:
//   "m/pattern/opts"            match (also used for Split); "/pattern/" alone
//                               is read as a match command
//   "s/pattern/replacement/opts" substitution
//   "tr/from/to/opts"           translation of characters
// Any punctuation byte may stand in for "/" ("m#a/b#"); inside a part the
// delimiter is written "\/" (or "\#" ...). Double-byte characters are always
// kept whole: a trail byte 0x5C is never taken for a backslash, and "." or a
// character class matches one whole character. Positions and lengths count
// bytes.
//
// Options of "m" and "s":
//   k  text is Shift_JIS (accepted; the text is always treated so)
//   i  ignore case (ASCII letters only; full-width letters keep their case)
//   g  all matches (Subst replaces every match; Match counts every match)
//   m  "^" and "$" also match after and before LF
//   s  "." also matches LF
//   x  blanks and "#" comments in the pattern are ignored
// Options of "tr": k, c (complement the from-list), d (delete characters of
// the from-list that have no counterpart), s (squeeze runs of the same
// translated character). Lists take ranges "a-z" (also of double-byte
// characters) and the escapes \\ \- \n \r \t and "\" before the delimiter.
//
// Replacement text of "s":
//   $1 .. $99, \1 .. \9, ${n}   group n (empty when the group took no part)
//   ${name}                     named group
//   $& , $0 , \0                whole match
//   $` and $'                   text before and after the match
//   \n \r \t                    LF, CR, TAB ("\r\n" gives a line break)
//   \\ \$ and "\" + other byte   that byte literally (so "\/" is "/")
// A reference to a group the pattern does not have is an error.
//
// Every search is bounded (backtracking retries and stack size grow with the
// text's length), so a pathological pattern ends with EBRegExpError instead
// of running for ever. A lead byte without a valid trail byte in the text is
// matched as a lone single byte and given back unchanged.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// An invalid command or pattern (the engine's message), a search that hit its
// bound, or a result asked for in the wrong state ("no match pos", "no match
// length", "no count now", "no strings now", "index out of range").
class EBRegExpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TBRegExp {
 public:
  TBRegExp();
  ~TBRegExp();
  TBRegExp(TBRegExp&&) noexcept;
  TBRegExp& operator=(TBRegExp&&) noexcept;

  // Number of matches: 0 or 1, or with "g" every non-overlapping match. A
  // match makes MatchPos, MatchLen, Count and Strings refer to the first one.
  int Match(std::string_view command, std::string_view text);
  // As Match, but the search starts at byte `start` of `text` (anchors and
  // look-behind still see the whole text). Used to list every hit of a row.
  int MatchAt(std::string_view command, std::string_view text, std::size_t start);
  // Number of substitutions; when above 0, `text` is replaced by the result.
  int Subst(std::string_view command, std::string& text);
  // Number of characters translated (or deleted); `text` is replaced when above 0.
  int Trans(std::string_view command, std::string& text);
  // Splits `text` at the matches of an "m" command (groups become fields of
  // their own). limit > 0: at most `limit` fields, the last one holding the
  // rest; limit 0: trailing empty fields are dropped; limit < 0: kept. An
  // empty text gives no fields. Returns the number of fields.
  int Split(std::string_view command, std::string_view text, int limit);

  // The literal text every match of the match command `command` starts
  // with, and whether ASCII letters in it compare without case ("i"); empty
  // when the pattern gives none. A text without it cannot match, so a caller
  // may skip ahead to its next occurrence before asking Match. Throws like
  // Match for a bad command.
  struct RequiredText {
    std::string literal;
    bool ignoreCase = false;
  };
  RequiredText RequiredTextOf(std::string_view command);

  int MatchPos() const;  // 1-based byte position of the whole match
  int MatchLen() const;  // its length in bytes
  int Count() const;     // groups + 1 after a match; fields after a split
  std::string Strings(int index) const;  // group or field `index`

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Puts "\" before every single-byte "/" of user text that is not already
// preceded by "\" (a "/" after a double-byte character whose trail byte is
// 0x5C is escaped too), so that the text can stand between the slashes of a
// command.
std::string EscapeSlashes(std::string_view text);

}  // namespace qv
