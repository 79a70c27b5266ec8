// RegExp objects: a matcher over Oniguruma (Perl syntax, Shift_JIS bytes)
// whose last match is mirrored into the engine's shared RegExp object.
#include "builtins.h"
#include "engine.h"
#include "exceptions.h"
#include "operators.h"
#include "regexp_matcher.h"

namespace qv {

namespace {

// Indexed by group number, so kDollarNames[i] names group i.
constexpr std::string_view kDollarNames[10] = {"$0", "$1", "$2", "$3", "$4", "$5", "$6", "$7", "$8", "$9"};

// $0 ... $9 from the matcher's groups (empty beyond them, or all empty).
void SetDollars(TJObject& o, const TJRegExpMatcher* m) {
  // All ten members are written on every call, so groups left over from an earlier match are
  // cleared.
  for (int i = 0; i < 10; ++i) {
    const std::string_view g = m && i < m->GroupCount() ? m->Group(i) : std::string_view();
    o.members().set(kDollarNames[i], TJValue::String(g));
  }
}

}  // namespace

// The matcher is created here and is never swapped out; Reset overwrites its contents in place.
TJRegExpObject::TJRegExpObject(TJObjectFactory* factory)
    : TJObject(factory), matcher_(std::make_unique<TJRegExpMatcher>()) {
  setClassName("RegExp");
}

TJRegExpObject::~TJRegExpObject() = default;

// Each flag is true if its letter appears anywhere, so order and repeats do not matter and unknown
// letters are ignored. The ignoreCase and multiline setters also call Invalidate; the global
// setter does not.
void TJRegExpObject::SetFlags(std::string_view flags) {
  TJRegExpMatcher& m = *matcher_;
  m.global = flags.find('g') != std::string_view::npos;
  m.ignoreCase = flags.find('i') != std::string_view::npos;
  m.multiline = flags.find('m') != std::string_view::npos;
  m.Invalidate();
}

void TJRegExpObject::Compile(std::string_view pattern, std::string_view flags) {
  matcher_->SetSource(pattern);
  SetFlags(flags);
}

// Returns the engine's shared RegExp object only when this object is hooked, has an engine, and is
// not that shared object itself; otherwise null. Objects made by ForPattern are unhooked.
TJRegExpObject* TJRegExpObject::HookTarget() {
  TJEngine* e = hooked_ ? engine() : nullptr;
  if (!e) return nullptr;
  auto* shared = dynamic_cast<TJRegExpObject*>(e->regexpObject());
  return shared == this ? nullptr : shared;
}

// Scans from offset 0, and each next scan starts at scan.After(). A non-global matcher stops after
// the first match. The loop ends on any result other than kMatch. Every whole match is appended to
// wholes when given, and the return value says whether anything matched.
bool TJRegExpObject::MatchAll(std::string_view text, std::vector<TJValue>* wholes) {
  TJRegExpMatcher& m = *matcher_;
  TJRegExpScan scan(m, text);
  bool found = false;
  for (std::size_t from = 0; scan.Next(from) == TJRegExpScan::kMatch; from = scan.After()) {
    found = true;
    if (wholes) wholes->push_back(TJValue::String(m.LastMatch()));
    if (!m.global) break;
  }
  return found;
}

// This object's $0..$9 come from its own matcher; the shared object receives a copy of the matcher
// state and the same $0..$9.
void TJRegExpObject::AfterMatch(TJRegExpObject* shared) {
  SetDollars(*this, matcher_.get());
  if (!shared) return;
  shared->matcher_->CopyFrom(*matcher_);
  SetDollars(*shared, matcher_.get());
}

// Clears $0..$9 and the match state of this object and of the shared object, then takes the input
// from text or, when it is null, from the shared object's input. Returns an array of whole
// matches, with one entry unless global, or Null when nothing matched.
TJValue TJRegExpObject::Exec(const std::string* text) {
  TJRegExpObject* shared = HookTarget();
  SetDollars(*this, nullptr);
  matcher_->Clear();
  if (shared) {
    SetDollars(*shared, nullptr);
    shared->matcher_->Clear();
  }
  TJRegExpMatcher& m = *matcher_;
  if (text) {
    m.input = *text;
  } else if (shared) {
    m.input = shared->matcher_->input;
  }
  const std::string subject = m.input;  // stable while the matcher records
  std::vector<TJValue> wholes;
  const bool found = MatchAll(subject, &wholes);
  AfterMatch(shared);
  return found ? TJMakeArray(*factory(), std::move(wholes)) : TJValue::Null();
}

// Works like Exec but always uses the given text and collects no match texts.
bool TJRegExpObject::Test(const std::string& text) {
  TJRegExpObject* shared = HookTarget();
  SetDollars(*this, nullptr);
  matcher_->Clear();
  if (shared) {
    SetDollars(*shared, nullptr);
    shared->matcher_->Clear();
  }
  matcher_->input = text;
  const bool found = MatchAll(text, nullptr);
  AfterMatch(shared);
  return found;
}

// A function replacement is used only when an engine exists; otherwise the replacement's text is a
// template. Text between matches is copied through, with copied marking the end of the last match.
// For "a1b2" with /\d/g and "#": "a", "#", "b", "#", then the empty tail, giving "a#b#". A scan
// error returns only what has been built so far.
std::string TJRegExpObject::Replace(std::string_view text, const TJValue& replacement) {
  TJRegExpMatcher& m = *matcher_;
  TJEngine* engine = this->engine();
  const bool call = engine && replacement.isFunction();
  const TJReplacement tmpl(call ? std::string() : qv::ToString(replacement));
  // Read once before the loop, so a callback that changes this object's global property does not
  // change the current replace.
  const bool global = m.global;
  const TJValue inputValue = call ? TJValue::String(text) : TJValue();
  TJValueList callArgs;
  std::string out;
  TJRegExpScan scan(m, text);
  std::size_t copied = 0;
  for (std::size_t from = 0;;) {
    const TJRegExpScan::Result r = scan.Next(from);
    if (r == TJRegExpScan::kError) return out;
    if (r == TJRegExpScan::kNoMatch) break;
    const auto begin = static_cast<std::size_t>(m.index);
    const auto end = static_cast<std::size_t>(m.lastIndex);
    from = scan.After();
    out.append(text.substr(copied, begin - copied));
    copied = end;
    if (call) {
      callArgs.clear();
      // The callback receives every group, with group 0 the whole match, then the match's byte
      // offset, then the whole input.
      for (int g = 0; g < m.GroupCount(); ++g) callArgs.add(TJValue::String(m.Group(g)));
      callArgs.add(TJValue::Integer(static_cast<int32_t>(begin)));
      callArgs.add(inputValue);
      TJValue result;
      engine->CallFunction(replacement, callArgs, result, this);
      AppendString(out, result);
    } else {
      tmpl.AppendTo(out, m);
    }
    if (!global) break;
  }
  out.append(text.substr(copied));
  return out;
}

// Splitting is done by SplitText on this matcher, and each piece becomes a string value in the
// returned array.
TJValue TJRegExpObject::Split(std::string_view text, long long limit) {
  std::vector<std::string_view> parts;
  SplitText(*matcher_, text, limit, parts);
  std::vector<TJValue> values;
  values.reserve(parts.size());
  for (std::string_view p : parts) values.push_back(TJValue::String(p));
  return TJMakeArray(*factory(), std::move(values));
}

// An existing RegExp object is used as it is. Any other pattern builds a new object from the
// pattern and flags, and that new object is unhooked so it leaves the shared state alone. holder
// keeps the object alive, so the returned pointer is valid only while holder is.
TJRegExpObject* TJRegExpObject::ForPattern(TJObjectFactory& factory, const TJValue& pattern, const TJValue* flags,
                                           TJValue& holder) {
  if (auto* given = dynamic_cast<TJRegExpObject*>(pattern.object())) {
    holder = pattern;
    return given;
  }
  TJValueList args;
  args.add(pattern);
  if (flags) args.add(*flags);
  holder = factory.Create<TJRegExpObject>(args, false);
  auto* re = static_cast<TJRegExpObject*>(holder.object());
  re->hooked_ = false;
  return re;
}

// The flags are always written in g, i, m order, so a global case-insensitive /ab/ prints as
// "/ab/gi".
std::string TJRegExpObject::ToString(const TJValue*) {
  const TJRegExpMatcher& m = *matcher_;
  std::string flags;
  if (m.global) flags += 'g';
  if (m.ignoreCase) flags += 'i';
  if (m.multiline) flags += 'm';
  return "/" + m.source + "/" + flags;
}

namespace {

TJRegExpObject& Self(TJObject& o) { return static_cast<TJRegExpObject&>(o); }
TJRegExpMatcher& M(TJObject& o) { return Self(o).matcher(); }

// With no argument, Exec receives null and matches the shared object's input.
void MExec(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) {
    result = Self(self).Exec(nullptr);
    return;
  }
  const std::string text = ToString(args[0]);
  result = Self(self).Exec(&text);
}

// With no argument the result is false and no match state is touched.
void MTest(TJObject& self, const TJValueList& args, TJValue& result) {
  result = TJValue::Bool(!args.empty() && Self(self).Test(ToString(args[0])));
}

// With no argument the result is an empty string; a missing replacement is the empty string, so
// matches are deleted.
void MReplace(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) {
    result = TJValue::String(std::string());
    return;
  }
  const std::string text = ToString(args[0]);
  result = TJValue::String(Self(self).Replace(text, args.count() >= 2 ? args[1] : TJValue::String("")));
}

// With no argument the result is an empty array; without a limit, -1 is passed.
void MSplit(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) {
    result = TJMakeArray(*self.factory(), {});
    return;
  }
  const std::string text = ToString(args[0]);
  result = Self(self).Split(text, args.count() >= 2 ? ToInteger(args[1]) : -1);
}

TJValue PSource(TJObject& self) { return TJValue::String(M(self).source); }
// Setting source goes through SetSource; the match-position properties registered below have null
// setters and are read-only.
void PSetSource(TJObject& self, const TJValue& v) { M(self).SetSource(ToString(v)); }
TJValue PGlobal(TJObject& self) { return TJValue::Bool(M(self).global); }
void PSetGlobal(TJObject& self, const TJValue& v) { M(self).global = ToBoolean(v); }
TJValue PIgnoreCase(TJObject& self) { return TJValue::Bool(M(self).ignoreCase); }
void PSetIgnoreCase(TJObject& self, const TJValue& v) {
  M(self).ignoreCase = ToBoolean(v);
  M(self).Invalidate();
}
TJValue PMultiline(TJObject& self) { return TJValue::Bool(M(self).multiline); }
void PSetMultiline(TJObject& self, const TJValue& v) {
  M(self).multiline = ToBoolean(v);
  M(self).Invalidate();
}
TJValue PInput(TJObject& self) { return TJValue::String(M(self).input); }
void PSetInput(TJObject& self, const TJValue& v) { M(self).input = ToString(v); }
TJValue PIndex(TJObject& self) { return TJValue::Integer(M(self).index); }
TJValue PLastIndex(TJObject& self) { return TJValue::Integer(M(self).lastIndex); }
TJValue PLastMatch(TJObject& self) { return TJValue::String(M(self).LastMatch()); }
TJValue PLastParen(TJObject& self) { return TJValue::String(M(self).LastParen()); }
TJValue PLeftContext(TJObject& self) { return TJValue::String(M(self).LeftContext()); }
TJValue PRightContext(TJObject& self) { return TJValue::String(M(self).RightContext()); }

}  // namespace

// Ends with SetDollars(nullptr), so $0..$9 exist as empty strings before any match.
void TJRegExpObject::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{{"exec", MExec}, {"test", MTest}, {"replace", MReplace}, {"split", MSplit}};
  static const TJPropertyTable props{
      {"source", PSource, PSetSource},
      {"global", PGlobal, PSetGlobal},
      {"ignoreCase", PIgnoreCase, PSetIgnoreCase},
      {"multiline", PMultiline, PSetMultiline},
      {"input", PInput, PSetInput},
      {"index", PIndex, nullptr},
      {"lastIndex", PLastIndex, nullptr},
      {"lastMatch", PLastMatch, nullptr},
      {"lastParen", PLastParen, nullptr},
      {"leftContext", PLeftContext, nullptr},
      {"rightContext", PRightContext, nullptr},
  };
  AddMethods(methods);
  SetProperties(props);
  SetDollars(*this, nullptr);
}

// A RegExp literal is compiled with its own flags. Another RegExp object gives its source and
// flags but not its match state. Anything else becomes pattern text, and a second argument sets
// flags only if it has at most three characters, so "gim" is used and "gimx" is ignored.
void TJRegExpObject::Construct(const TJValueList& args) {
  if (args.empty()) return;
  const TJValue& pattern = args[0];
  if (pattern.kind() == vtRegExp) {
    Compile(pattern.str(), pattern.regexpFlags());
    return;
  }
  if (auto* other = dynamic_cast<TJRegExpObject*>(pattern.object())) {
    const TJRegExpMatcher& o = *other->matcher_;
    matcher_->SetSource(o.source);
    matcher_->global = o.global;
    matcher_->ignoreCase = o.ignoreCase;
    matcher_->multiline = o.multiline;
    return;
  }
  matcher_->SetSource(qv::ToString(pattern));
  if (args.count() < 2) return;
  const std::string flags = qv::ToString(args[1]);
  if (flags.size() <= 3) SetFlags(flags);  // a longer flag text is ignored
}

// The base reset runs first; then the matcher is overwritten with a default one, dropping source,
// flags and match state while keeping the same pointer.
void TJRegExpObject::Reset() {
  TJObject::Reset();
  *matcher_ = TJRegExpMatcher();
}

}  // namespace qv
