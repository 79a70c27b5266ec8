/*
 * Turns replacement text into pieces, then expands them after a match. ParseReplacement merges
 * literal bytes into runs and checks each group reference against the compiled pattern at parse
 * time. It records $` and $' as before-match and after-match pieces. AppendReplacement expands the
 * pieces against the subject and the Region of a search that matched it.
 */
#include "replacement.h"

#include <cctype>
#include <charconv>

#include "search/bregexp.h"
#include "textio/cp932.h"

namespace qv::regexp_detail {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class ReplacementParser {
 public:
  // text_ is only a view, so the text must outlive the parser; ParseReplacement keeps it alive for
  // the call.
  ReplacementParser(std::string_view text, OnigRegex reg) : text_(text), reg_(reg) {}

  Replacement Parse() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      // A backslash or dollar at the very end has nothing after it and goes to the literal branch.
      if (c == '\\' && pos_ + 1 < text_.size()) {
        Backslash();
      } else if (c == '$' && pos_ + 1 < text_.size()) {
        Dollar();
      } else {
        std::size_t n = CharLengthAt(text_, pos_);
        Literal(text_.substr(pos_, n));
        pos_ += n;
      }
    }
    return std::move(pieces_);
  }

 private:
  void Literal(std::string_view bytes) {
    // Adjacent literals merge: "ab\tc" becomes one text piece.
    if (pieces_.empty() || pieces_.back().kind != ReplacementPiece::kText)
      pieces_.push_back({ReplacementPiece::kText, {}, 0});
    pieces_.back().text.append(bytes);
  }

  void Group(int n) {
    // Group 0, the whole match, is always allowed. A number above the pattern's group count throws
    // here, not during expansion.
    if (n > GroupCount(reg_))
      throw EBRegExpError("replacement refers to group " + std::to_string(n) +
                          " that the pattern does not have");
    pieces_.push_back({ReplacementPiece::kGroup, {}, n});
  }

  void Backslash() {
    char c = text_[pos_ + 1];
    pos_ += 2;
    switch (c) {
      case 'n': return Literal("\n");
      case 'r': return Literal("\r");
      case 't': return Literal("\t");
      default: break;
    }
    // Only one digit is read: "\12" is group 1 followed by a literal "2".
    if (IsDigit(c)) return Group(c - '0');
    // Any other escape drops the backslash and keeps the character: "\." gives "." and "\\" gives
    // "\".
    pos_ -= 1;  // the escaped character itself, whole if double-byte
    std::size_t n = CharLengthAt(text_, pos_);
    Literal(text_.substr(pos_, n));
    pos_ += n;
  }

  void Dollar() {
    char c = text_[pos_ + 1];
    // Digits right after "$" are read by Number.
    if (IsDigit(c)) return Number(pos_ + 1);
    if (c == '{') return Braced();
    pos_ += 2;
    if (c == '&') return pieces_.push_back({ReplacementPiece::kGroup, {}, 0});
    if (c == '`') return pieces_.push_back({ReplacementPiece::kBefore, {}, 0});
    if (c == '\'') return pieces_.push_back({ReplacementPiece::kAfter, {}, 0});
    // "$x" becomes a literal "$"; the "x" is parsed next as ordinary text.
    pos_ -= 2;  // a "$" that starts nothing stays literal
    Literal("$");
    ++pos_;
  }

  void Number(std::size_t from) {
    std::size_t end = from;
    while (end < text_.size() && end - from < 2 && IsDigit(text_[end])) ++end;
    int n = 0;
    std::from_chars(text_.data() + from, text_.data() + end, n);
    pos_ = end;
    Group(n);
  }

  void Braced() {
    // Search after the "${".
    std::size_t close = text_.find('}', pos_ + 2);
    if (close == std::string_view::npos) throw EBRegExpError("unterminated ${ in replacement");
    std::string_view name = text_.substr(pos_ + 2, close - pos_ - 2);
    pos_ = close + 1;
    int n = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    // An all-digit name is a group number ("${10}" is group 10); anything else is looked up as a
    // group name.
    if (!name.empty() && ec == std::errc() && end == name.data() + name.size()) return Group(n);
    n = GroupNumberOfName(reg_, name);
    if (n < 0) throw EBRegExpError("replacement refers to an unknown group name");
    Group(n);
  }

  std::string_view text_;
  OnigRegex reg_;
  std::size_t pos_ = 0;
  Replacement pieces_;
};

}  // namespace

Replacement ParseReplacement(std::string_view text, OnigRegex reg) {
  return ReplacementParser(text, reg).Parse();
}

// region must come from a search that matched this subject, since Begin and End index into it.
void AppendReplacement(std::string& out, const Replacement& replacement,
                       std::string_view subject, const Region& region) {
  for (const ReplacementPiece& piece : replacement) {
    switch (piece.kind) {
      case ReplacementPiece::kText: out += piece.text; break;
      case ReplacementPiece::kBefore: out += subject.substr(0, region.Begin(0)); break;
      case ReplacementPiece::kAfter: out += subject.substr(region.End(0)); break;
      case ReplacementPiece::kGroup:
        // A group that took no part in the match adds nothing.
        if (region.Took(piece.group))
          out += subject.substr(region.Begin(piece.group),
                                region.End(piece.group) - region.Begin(piece.group));
        break;
    }
  }
}

}  // namespace qv::regexp_detail
