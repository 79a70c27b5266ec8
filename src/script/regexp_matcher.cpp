/*
 * Compiles script regular expressions with the Oniguruma engine layer and records match results in
 * TJRegExpMatcher. Before compiling, PatternAdapter rewrites ".", "$" and multi-line "^" outside
 * character classes so CR LF line ends are honoured. Compiled forms are kept in the matcher and in
 * a small per-thread cache keyed by pattern text and options. TJRegExpScan runs successive
 * searches over one text, copying the text into the matcher's subject and writing group offsets,
 * index and lastIndex at each match, while After gives the next start. TJReplacement turns a
 * template into literal and group pieces once, and SplitText drives a scan to cut text at matches.
 */
#include "regexp_matcher.h"

#include <algorithm>
#include <array>

#include "search/bregexp.h"
#include "textio/cp932.h"

namespace qv {

namespace {

std::size_t CharEnd(std::string_view text, std::size_t i) {
  // At the text's end this returns i + 1, past the size, so a following Next reports no match.
  return i < text.size() ? i + CharLengthAt(text, i) : i + 1;
}

// Script texts end their lines with CR LF (as the editor hands text out),
// which the engine alone does not take for a line end. Outside character
// classes the pattern is adapted so that "." matches neither CR nor LF, "$"
// matches before CR LF, CR or LF (multi-line) or before a final line break
// (otherwise), and a multi-line "^" matches after LF or a lone CR.
class PatternAdapter {
 public:
  PatternAdapter(std::string_view p, bool multiline) : p_(p), multiline_(multiline) {}

  std::string Run() {
    for (i_ = 0; i_ < p_.size();) {
      const char c = p_[i_];
      // Two-byte characters are copied first, so a second byte that equals a syntax character such
      // as a backslash or "[" is never read as syntax.
      if (CharLengthAt(p_, i_) == 2) {
        Copy(2);
      } else if (c == '\\') {
        Escape();
      } else if (depth_ > 0) {
        InClass(c);
      } else if (c == '[') {
        OpenClass();
      } else if (c == '(' && p_.compare(i_, 3, "(?#") == 0) {
        // A comment group is copied through its ")"; when there is none, find gives npos, the min
        // turns it into the last index, and the rest of the pattern is copied.
        Copy(std::min(p_.find(')', i_), p_.size() - 1) - i_ + 1);
      } else if (c == '.') {
        Put("[^\\r\\n]");
      } else if (c == '$') {
        // Outside multi-line mode "$" matches only before an optional final line break. For
        // example, "a$" matches "a\r\n" at its end but not the "a" in "a\r\nb".
        Put(multiline_ ? "(?=[\\r\\n]|\\z)" : "(?=(?:\\r\\n|[\\r\\n])?\\z)");
      } else if (c == '^' && multiline_) {
        // A multi-line "^" matches at the start, after LF, or after a CR not followed by LF. The
        // spot between CR and LF is therefore never a line start.
        Put("(?:\\A|(?<=\\n)|(?<=\\r)(?!\\n))");
      } else {
        Copy(1);
      }
    }
    return std::move(out_);
  }

 private:
  void Copy(std::size_t n) {
    // Clamps to what is left, so lengths reported at the pattern's end cannot run past it.
    n = std::min(n, p_.size() - i_);
    out_.append(p_.substr(i_, n));
    i_ += n;
  }
  void Put(const char* text) {
    out_.append(text);
    ++i_;
  }
  // A backslash and the character it escapes; \Q ... \E is copied whole.
  void Escape() {
    // \Q ... \E is copied whole only outside classes; an unterminated \Q copies the rest of the
    // pattern.
    if (p_.compare(i_, 2, "\\Q") == 0 && depth_ == 0) {
      const std::size_t end = p_.find("\\E", i_ + 2);
      Copy(end == std::string_view::npos ? p_.size() - i_ : end + 2 - i_);
      return;
    }
    Copy(1);
    // The escaped character is copied at its full length, so an escaped two-byte character stays
    // intact.
    if (i_ < p_.size()) Copy(CharLengthAt(p_, i_));
  }
  // "[" starts a class; a "]" right after "[" or "[^" belongs to it.
  void OpenClass() {
    // depth_ counts open "[", so nested classes like "[a[b]]" close only at depth zero. In "[]a]"
    // the first "]" is literal.
    ++depth_;
    Copy(1);
    if (i_ < p_.size() && p_[i_] == '^') Copy(1);
    if (i_ < p_.size() && p_[i_] == ']') Copy(1);
  }
  void InClass(char c) {
    if (c == '[') {
      OpenClass();
      return;
    }
    if (c == ']') --depth_;
    Copy(1);
  }

  std::string_view p_;
  bool multiline_;
  std::size_t i_ = 0;
  int depth_ = 0;
  std::string out_;
};

// The last few compiled expressions, so a script that calls a String method
// with the same pattern text in a loop compiles it once.
class CompiledCache {
 public:
  std::shared_ptr<OnigRegexType> Find(const std::string& source, OnigOptionType options) const {
    for (const Entry& e : entries_)
      if (e.reg && e.options == options && e.source == source) return e.reg;
    return nullptr;
  }
  void Add(const std::string& source, OnigOptionType options, std::shared_ptr<OnigRegexType> reg) {
    // Slots are overwritten in ring order, so the 17th addition replaces the first. Matchers still
    // holding an evicted expression keep it alive through their shared_ptr.
    entries_[next_] = Entry{source, options, std::move(reg)};
    next_ = (next_ + 1) % entries_.size();
  }

 private:
  struct Entry {
    std::string source;
    OnigOptionType options = ONIG_OPTION_NONE;
    std::shared_ptr<OnigRegexType> reg;
  };
  std::array<Entry, 16> entries_;
  std::size_t next_ = 0;
};

CompiledCache& Cache() {
  // thread_local gives each thread its own cache, so nothing is shared between threads.
  thread_local CompiledCache cache;
  return cache;
}

}  // namespace

void TJRegExpMatcher::SetSource(std::string_view pattern) {
  source.assign(pattern);
  Invalidate();
}

void TJRegExpMatcher::Clear() {
  // The generation bump makes a scan in progress copy the text into subject again at its next
  // match.
  index = lastIndex = -1;
  subject.clear();
  ++subjectGeneration_;
  groups.clear();
}

// region_ is not copied; each matcher creates its own at its first search. The generation is
// bumped rather than copied.
void TJRegExpMatcher::CopyFrom(const TJRegExpMatcher& other) {
  if (&other == this) return;
  source = other.source;
  global = other.global;
  ignoreCase = other.ignoreCase;
  multiline = other.multiline;
  index = other.index;
  lastIndex = other.lastIndex;
  subject = other.subject;
  ++subjectGeneration_;
  groups = other.groups;
  input = other.input;
  compiled_ = other.compiled_;
  failed_ = other.failed_;
}

std::string_view TJRegExpMatcher::Group(int i) const {
  // Returns empty for an index outside the recorded groups, a group that did not take part, or
  // offsets outside subject. For example, groups {0,5,2,4} give GroupCount 2, and Group(1) is
  // subject bytes 2 to 4.
  if (i < 0 || i >= GroupCount() || groups[2 * i] < 0) return {};
  const auto b = static_cast<std::size_t>(groups[2 * i]);
  const auto e = static_cast<std::size_t>(groups[2 * i + 1]);
  if (b > e || e > subject.size()) return {};
  return std::string_view(subject).substr(b, e - b);
}

// The highest recorded group; empty when only the whole match was recorded.
std::string_view TJRegExpMatcher::LastParen() const { return GroupCount() > 1 ? Group(GroupCount() - 1) : std::string_view(); }

std::string_view TJRegExpMatcher::LeftContext() const {
  if (index < 0 || static_cast<std::size_t>(index) > subject.size()) return {};
  return std::string_view(subject).substr(0, static_cast<std::size_t>(index));
}

std::string_view TJRegExpMatcher::RightContext() const {
  if (lastIndex < 0 || static_cast<std::size_t>(lastIndex) > subject.size()) return {};
  return std::string_view(subject).substr(static_cast<std::size_t>(lastIndex));
}

OnigRegex TJRegExpMatcher::Compiled() {
  // After a failure this keeps returning null without recompiling, until SetSource or Invalidate
  // resets failed_.
  if (compiled_ || failed_) return compiled_.get();
  OnigOptionType options = ONIG_OPTION_NONE;
  if (ignoreCase) options |= ONIG_OPTION_IGNORECASE;
  if (multiline) options |= ONIG_OPTION_NEGATE_SINGLELINE;  // "^" and "$" at line breaks too
  // The cache is keyed on the unadapted source. The adapted text depends only on the source and
  // multiline, and multiline is part of the options.
  compiled_ = Cache().Find(source, options);
  if (compiled_) return compiled_.get();
  try {
    const std::string adapted = PatternAdapter(source, multiline).Run();
    compiled_ = regexp_detail::CompileRegex(adapted, options);  // keeps the engine's deleter
    Cache().Add(source, options, compiled_);
  } catch (const EBRegExpError&) {
    failed_ = true;
  }
  return compiled_.get();
}

TJRegExpScan::TJRegExpScan(TJRegExpMatcher& matcher, std::string_view text)
    : m_(matcher), text_(text), searchable_(text) {}

TJRegExpScan::Result TJRegExpScan::Next(std::size_t from) {
  OnigRegex reg = m_.Compiled();
  if (!reg) return kError;
  // from equal to the size is still searched, so an empty match at the very end can be found.
  if (from > text_.size()) return kNoMatch;
  if (!m_.region_) m_.region_ = std::make_unique<regexp_detail::Region>();
  regexp_detail::Region& region = *m_.region_;
  try {
    if (regexp_detail::SearchFrom(reg, searchable_.view(), from, region) < 0) return kNoMatch;
  } catch (const EBRegExpError&) {
    return kError;
  }
  // The text is copied only at the first recorded match, or again when the generation moved
  // because a nested search or Clear replaced subject. This keeps recorded offsets consistent with
  // subject.
  if (!recorded_ || generation_ != m_.subjectGeneration_) {
    m_.subject.assign(text_);
    generation_ = ++m_.subjectGeneration_;
    recorded_ = true;
  }
  // At most kMaxRegExpGroups groups are kept, so groups holds up to 30 ints.
  const int count = std::min(region.Count(), kMaxRegExpGroups);
  m_.groups.resize(static_cast<std::size_t>(2 * count));
  for (int i = 0; i < count; ++i) {
    const bool took = region.Took(i);
    m_.groups[2 * i] = took ? static_cast<int>(region.Begin(i)) : -1;
    m_.groups[2 * i + 1] = took ? static_cast<int>(region.End(i)) : -1;
  }
  m_.index = m_.groups[0];
  m_.lastIndex = m_.groups[1];
  return kMatch;
}

std::size_t TJRegExpScan::After() const {
  const auto end = static_cast<std::size_t>(m_.lastIndex);
  // A non-empty match continues at its end. An empty one steps one character on; for example, an
  // empty match at 3 in "abc" gives 4, past the size.
  return m_.lastIndex > m_.index ? end : CharEnd(text_, end);
}

TJReplacement::TJReplacement(std::string_view t) {
  std::string literal;
  auto flush = [&](int group) {
    // A literal is pushed when it is non-empty or carries a group; the final flush(-1) pushes only
    // leftover literal text.
    if (!literal.empty() || group >= 0) pieces_.push_back(Piece{std::move(literal), group});
    literal.clear();
  };
  for (std::size_t i = 0; i < t.size();) {
    const std::size_t len = CharLengthAt(t, i);
    if (len == 2 || (t[i] != '$' && t[i] != '\\')) {
      literal.append(t.substr(i, len));
      i += len;
    } else if (t[i] == '\\') {
      // The escaped character is copied at its full length; a trailing lone backslash is dropped.
      if (i + 1 < t.size()) literal.append(t.substr(i + 1, CharLengthAt(t, i + 1)));
      i = i + 1 < t.size() ? i + 1 + CharLengthAt(t, i + 1) : t.size();
    } else {
      const bool braced = i + 1 < t.size() && t[i + 1] == '{';
      std::size_t j = i + (braced ? 2 : 1);
      const std::size_t digits = j;
      long group = 0;
      while (j < t.size() && t[j] >= '0' && t[j] <= '9') group = std::min(group * 10 + (t[j++] - '0'), 1000L);
      // "$1x" gives group 1 followed by "x". "${1" without "}" fails here, so "$" becomes literal
      // and "{1" is copied next.
      const bool ok = j > digits && (!braced || (j < t.size() && t[j] == '}'));
      if (ok) {
        flush(static_cast<int>(group));
        i = braced ? j + 1 : j;
      } else if (i + 1 < t.size() && t[i + 1] == '&') {
        flush(0);
        i += 2;
      } else {
        literal.push_back('$');
        ++i;
      }
    }
  }
  flush(-1);
}

void TJReplacement::AppendTo(std::string& out, const TJRegExpMatcher& m) const {
  for (const Piece& p : pieces_) {
    out.append(p.literal);
    // A group the match did not record yields empty through Group.
    if (p.group >= 0 && p.group < kMaxRegExpGroups) out.append(m.Group(p.group));
  }
}

bool SplitText(TJRegExpMatcher& m, std::string_view text, long long limit, std::vector<std::string_view>& parts) {
  parts.clear();
  // A negative limit never fills. A limit of 0 is full at once, so no parts are produced, not even
  // the final one.
  const auto full = [&] { return limit >= 0 && parts.size() >= static_cast<std::size_t>(limit); };
  TJRegExpScan scan(m, text);
  std::size_t partStart = 0;
  std::size_t from = 0;
  while (!full()) {
    const TJRegExpScan::Result r = scan.Next(from);
    if (r == TJRegExpScan::kError) {
      parts.clear();
      return false;
    }
    if (r == TJRegExpScan::kNoMatch) break;
    const auto b = static_cast<std::size_t>(m.index);
    const auto e = static_cast<std::size_t>(m.lastIndex);
    // An empty match at either end of the text, or right where the previous
    // match ended, splits nothing.
    if (!(b == e && (b == 0 || b == text.size() || b == partStart))) {
      parts.push_back(text.substr(partStart, b - partStart));
      partStart = e;
    }
    from = scan.After();
  }
  // The min keeps substr's start within the text.
  if (!full()) parts.push_back(text.substr(std::min(partStart, text.size())));
  return true;
}

}  // namespace qv
