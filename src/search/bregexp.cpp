/*
 * Implements TBRegExp on the regexp_detail helpers. Each operation gets its command's compiled
 * form from Impl, which caches the last one, checks the command's kind, runs the work, and leaves
 * its result in Impl. Impl's state decides which accessors answer: every operation first sets
 * kNone, Match sets kMatch only when it finds something, Split sets kSplit, and Subst and Trans
 * leave kNone.
 */
#include "search/bregexp.h"

#include "compiled_command.h"
#include "required_literal.h"
#include "textio/cp932.h"

namespace qv {

using regexp_detail::CommandKind;
using regexp_detail::CompiledCommand;
using regexp_detail::Region;
using regexp_detail::SearchableText;

struct TBRegExp::Impl {
  // In kMatch the position, length and groups of a match are kept. In kSplit only strings holds
  // data, namely the fields, so MatchPos and MatchLen throw.
  enum class State { kNone, kMatch, kSplit };

  std::string commandText;
  std::optional<CompiledCommand> compiled;
  State state = State::kNone;
  std::size_t matchPos = 0;
  std::size_t matchLen = 0;
  std::vector<std::string> strings;  // groups of the match, or fields
  Region region;                     // scratch space for every search

  // The compiled form of `command`, compiled only when it differs from the
  // cached one. A failed compile leaves nothing cached.
  const CompiledCommand& Compiled(std::string_view command) {
    if (compiled && command == commandText) return *compiled;
    // Both are cleared before compiling, so a throw from CompileCommand leaves no cache.
    // commandText is set only after emplace has succeeded.
    compiled.reset();
    commandText.clear();
    compiled.emplace(regexp_detail::CompileCommand(command));
    commandText = command;
    return *compiled;
  }

  const CompiledCommand& CompiledOfKind(std::string_view command, CommandKind kind,
                                        const char* what) {
    const CompiledCommand& c = Compiled(command);
    // The compiled form stays cached even when the kind is wrong. For example, "s/a/b/" passed to
    // Match throws here, and a later Subst with the same command compiles nothing new.
    if (c.kind != kind) throw EBRegExpError(std::string(what));
    return c;
  }

  void KeepMatch(std::string_view text, const Region& region) {
    // matchPos is a 0-based byte offset into text; MatchPos adds 1.
    matchPos = region.Begin(0);
    matchLen = region.End(0) - region.Begin(0);
    strings.clear();
    // A group that took no part is kept as an empty string, so it reads like an empty capture.
    for (int i = 0; i < region.Count(); ++i)
      strings.emplace_back(region.Took(i) ? text.substr(region.Begin(i), region.End(i) - region.Begin(i))
                                          : std::string_view());
    state = State::kMatch;
  }
};

TBRegExp::TBRegExp() : impl_(std::make_unique<Impl>()) {}
TBRegExp::~TBRegExp() = default;
TBRegExp::TBRegExp(TBRegExp&&) noexcept = default;
TBRegExp& TBRegExp::operator=(TBRegExp&&) noexcept = default;

int TBRegExp::Match(std::string_view command, std::string_view text) {
  return MatchAt(command, text, 0);
}

int TBRegExp::MatchAt(std::string_view command, std::string_view text, std::size_t start) {
  const CompiledCommand& c =
      impl_->CompiledOfKind(command, CommandKind::kMatch, "not a match command (m/.../)");
  // Reset first, so a miss or a throw leaves no earlier result readable.
  impl_->state = Impl::State::kNone;
  // Rejects the text through the required literal and returns 0 before any regex search runs.
  if (!regexp_detail::MayContain(text, start, c.requiredLiteral, c.ignoreCase)) return 0;
  SearchableText searchable(text);
  bool first = true;
  return regexp_detail::ForEachMatch(c.regex.get(), searchable.view(), start, c.global,
                                     impl_->region, [&](const Region& region) {
                                       // Only the first match is kept; with "g" the later matches
                                       // are counted but not stored.
                                       if (first) impl_->KeepMatch(text, region);
                                       first = false;
                                     });
}

TBRegExp::RequiredText TBRegExp::RequiredTextOf(std::string_view command) {
  const CompiledCommand& c =
      impl_->CompiledOfKind(command, CommandKind::kMatch, "not a match command (m/.../)");
  return {c.requiredLiteral, c.ignoreCase};
}

int TBRegExp::Subst(std::string_view command, std::string& text) {
  const CompiledCommand& c =
      impl_->CompiledOfKind(command, CommandKind::kSubst, "not a substitution command (s/.../.../)");
  impl_->state = Impl::State::kNone;
  SearchableText searchable(text);
  std::string result;
  std::size_t copied = 0;
  int count = regexp_detail::ForEachMatch(
      c.regex.get(), searchable.view(), 0, c.global, impl_->region, [&](const Region& region) {
        // Copies the untouched text since the last match. Example: s/X/-/g on "aXbX" appends "a",
        // "-", "b" and "-"; the tail after copied = 4 is empty, giving "a-b-".
        result.append(text, copied, region.Begin(0) - copied);
        regexp_detail::AppendReplacement(result, c.replacement, text, region);
        copied = region.End(0);
      });
  if (count == 0) return 0;
  result.append(text, copied);
  // text is replaced only after the search is over, because region offsets refer to the original
  // text.
  text = std::move(result);
  return count;
}

int TBRegExp::Trans(std::string_view command, std::string& text) {
  const CompiledCommand& c =
      impl_->CompiledOfKind(command, CommandKind::kTrans, "not a translation command (tr/.../.../)");
  impl_->state = Impl::State::kNone;
  std::string result;
  int count = c.translation->Apply(text, result);
  if (count > 0) text = std::move(result);
  return count;
}

int TBRegExp::MatchPos() const {
  if (impl_->state != Impl::State::kMatch) throw EBRegExpError("no match pos");
  // A match at byte 0 reports 1.
  return static_cast<int>(impl_->matchPos + 1);
}

int TBRegExp::MatchLen() const {
  if (impl_->state != Impl::State::kMatch) throw EBRegExpError("no match length");
  return static_cast<int>(impl_->matchLen);
}

int TBRegExp::Count() const {
  if (impl_->state == Impl::State::kNone) throw EBRegExpError("no count now");
  // After a split this is the field count, which is 0 for an empty text.
  return static_cast<int>(impl_->strings.size());
}

std::string TBRegExp::Strings(int index) const {
  if (impl_->state == Impl::State::kNone) throw EBRegExpError("no strings now");
  if (index < 0 || static_cast<std::size_t>(index) >= impl_->strings.size())
    throw EBRegExpError("index out of range");
  return impl_->strings[static_cast<std::size_t>(index)];
}

namespace {

// Perl's split: fields between matches, groups as fields of their own, no
// empty leading field from a zero-length match at the start.
class Splitter {
 public:
  Splitter(OnigRegex reg, std::string_view text, int limit)
      : reg_(reg), text_(text), searchable_(text), limit_(limit) {}

  std::vector<std::string> Run() {
    if (text_.empty()) return {};
    Region region;
    std::size_t from = 0;
    while (!Full() && from <= text_.size() &&
           regexp_detail::SearchFrom(reg_, searchable_.view(), from, region) >= 0) {
      if (region.End(0) == region.Begin(0) && region.Begin(0) == fieldStart_) {
        // At the end of the text there is no character to step over.
        if (region.Begin(0) >= text_.size()) break;
        from = region.Begin(0) + CharLengthAt(text_, region.Begin(0));
        continue;
      }
      AddFields(region);
      from = fieldStart_ = region.End(0);
    }
    fields_.emplace_back(text_.substr(fieldStart_));
    if (limit_ == 0)
      while (!fields_.empty() && fields_.back().empty()) fields_.pop_back();
    return std::move(fields_);
  }

 private:
  // Stopping at limit - 1 fields leaves room for the last field, which takes the rest. Example:
  // limit 2 on "a,b,c" with /,/ stops after "a" and ends with "b,c".
  bool Full() const { return limit_ > 0 && fields_.size() + 1 >= static_cast<std::size_t>(limit_); }

  void AddFields(const Region& region) {
    fields_.emplace_back(text_.substr(fieldStart_, region.Begin(0) - fieldStart_));
    for (int i = 1; i < region.Count(); ++i)
      fields_.emplace_back(region.Took(i) ? text_.substr(region.Begin(i), region.End(i) - region.Begin(i))
                                          : std::string_view());
  }

  OnigRegex reg_;
  std::string_view text_;
  SearchableText searchable_;
  int limit_;
  std::size_t fieldStart_ = 0;
  std::vector<std::string> fields_;
};

}  // namespace

int TBRegExp::Split(std::string_view command, std::string_view text, int limit) {
  const CompiledCommand& c =
      impl_->CompiledOfKind(command, CommandKind::kMatch, "not a match command (m/.../)");
  impl_->state = Impl::State::kNone;
  impl_->strings = Splitter(c.regex.get(), text, limit).Run();
  // Set only after Run has returned, so a throw leaves kNone.
  impl_->state = Impl::State::kSplit;
  return static_cast<int>(impl_->strings.size());
}

std::string EscapeSlashes(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t backslashes = 0;  // single-byte backslashes right before
  for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
    n = CharLengthAt(text, i);
    // An even count of preceding backslashes means none of them escapes the "/". For example, a\/b
    // is left alone, while a\\/b becomes a\\\/b.
    if (n == 1 && text[i] == '/' && backslashes % 2 == 0) out += '\\';
    // Any other character, double-byte or not, resets the count.
    backslashes = (n == 1 && text[i] == '\\') ? backslashes + 1 : 0;
    out.append(text.substr(i, n));
  }
  return out;
}

}  // namespace qv
