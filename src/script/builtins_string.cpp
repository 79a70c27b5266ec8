// String objects: code-page-932 text whose positions count a double-byte
// character as one. Searching, slicing and index access live here; the
// conversions and the HTML wrappers in builtins_string_convert.cpp.
#include <algorithm>
#include <cctype>

#include "builtins.h"
#include "engine.h"
#include "exceptions.h"
#include "operators.h"
#include "regexp_matcher.h"
#include "textio/cp932.h"
#include "textio/unicode.h"

namespace qv {

namespace {

// Counts characters by walking the text (no table of positions: a length
// read of a long text must not cost memory in proportion to it).
int CharCount(std::string_view s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); i += CharLengthAt(s, i)) ++n;
  return n;
}

// Byte offset of character index (clamped to the end of the text).
size_t CharOffset(std::string_view s, long long index, size_t from = 0) {
  size_t i = from;
  for (; index > 0 && i < s.size(); --index) i += CharLengthAt(s, i);
  return std::min(i, s.size());
}

// Character count of a string value (cached in its shared buffer).
int CharCountOf(const TJValue& text) { return text.charCount(&CharCount); }

// Characters [a, b) of a string value, ends clamped to the text. A text
// whose characters are all single bytes (known from the cached count) is cut
// by byte position without a walk. Other texts walk from the buffer's remembered position when it lies at or
// before character a, so reading a text character by character stays linear.
std::string_view CharRangeOf(const TJValue& text, long long a, long long b) {
  const std::string_view s = text.str();
  a = std::max(a, 0LL);
  b = std::max(b, 0LL);
  if (static_cast<size_t>(CharCountOf(text)) == s.size()) {
    const auto n = static_cast<long long>(s.size());
    a = std::min(a, n);
    b = std::clamp(b, a, n);
    return s.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
  }
  if (b <= a) return {};
  uint32_t index = 0, offset = 0;
  text.charCursor(index, offset);
  if (a < index) index = offset = 0;
  const size_t start = CharOffset(s, a - index, offset);
  text.setCharCursor(static_cast<uint32_t>(std::min<long long>(a, CharCountOf(text))), static_cast<uint32_t>(start));
  const size_t end = CharOffset(s, b - a, start);
  return s.substr(start, end - start);
}

// A negative position has the length added once.
long long FromEnd(long long i, long long n) { return i < 0 ? i + n : i; }

std::string_view Text(TJObject& o) { return static_cast<TJStringObject&>(o).text(); }
const TJValue& TextValue(TJObject& o) { return static_cast<TJStringObject&>(o).textValue(); }

void MCharAt(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) return;
  const long long i = ToInteger(args[0]);
  result = TJValue::String(i < 0 ? std::string_view() : CharRangeOf(TextValue(self), i, i + 1));
}

void MCharCodeAt(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) return;
  const long long i = ToInteger(args[0]);
  const std::string_view c = i < 0 ? std::string_view() : CharRangeOf(TextValue(self), i, i + 1);
  result = c.empty() ? TJValue::NaN() : TJValue::Integer(static_cast<unsigned char>(c[0]));
}

void MFromCharCode(TJObject&, const TJValueList& args, TJValue& result) {
  std::string out;
  for (const TJValue& v : args.items()) out.push_back(static_cast<char>(ToInteger(v) & 0xFF));
  result = TJValue::String(std::move(out));
}

void MConcat(TJObject& self, const TJValueList& args, TJValue& result) {
  std::string out(Text(self));
  for (const TJValue& v : args.items()) AppendString(out, v);
  result = TJValue::String(std::move(out));
}

// Character position of the first occurrence of `search` that starts at a
// character start at or after character `from`; -1 when absent.
int IndexOfChars(std::string_view t, std::string_view search, long long from) {
  if (search.empty()) return -1;
  int c = 0;
  for (size_t i = 0; i < t.size(); i += CharLengthAt(t, i), ++c) {
    if (c >= from && t.compare(i, search.size(), search) == 0) return c;
  }
  return -1;
}

void MIndexOf(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) return;
  const long long from = args.count() >= 2 ? ToInteger(args[1]) : 0;
  result = TJValue::Integer(IndexOfChars(Text(self), ToString(args[0]), from));
}

void MLastIndexOf(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) return;
  const std::string_view t = Text(self);
  const std::string search = ToString(args[0]);
  const bool limited = args.count() >= 2;
  const long long limit = limited ? ToInteger(args[1]) : 0;
  int found = -1, c = 0;
  for (size_t i = 0; i < t.size() && (!limited || c <= limit); i += CharLengthAt(t, i), ++c)
    if (!search.empty() && t.compare(i, search.size(), search) == 0) found = c;
  result = TJValue::Integer(found);
}

// Collation of two texts: letters compare without regard to case first, a
// lower-case letter before its capital on a tie; other characters by their
// Unicode value. Deterministic, and kana and kanji sort in their Unicode order.
int CompareTexts(std::string_view a, std::string_view b) {
  const std::u16string ua = Cp932ToU16(a), ub = Cp932ToU16(b);
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  int tie = 0;
  const size_t n = std::min(ua.size(), ub.size());
  for (size_t i = 0; i < n; ++i) {
    if (fold(ua[i]) != fold(ub[i])) return fold(ua[i]) < fold(ub[i]) ? -1 : 1;
    if (!tie && ua[i] != ub[i]) tie = ua[i] > ub[i] ? -1 : 1;  // lower case (larger code) first
  }
  if (ua.size() != ub.size()) return ua.size() < ub.size() ? -1 : 1;
  return tie;
}

void MLocaleCompare(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) return;
  result = TJValue::Integer(CompareTexts(Text(self), ToString(args[0])));
}

// The RegExp of match and search: the first argument, flags in the second.
TJRegExpObject* PatternOf(TJObject& self, const TJValueList& args, int flagsIndex, TJValue& holder) {
  const TJValue* flags = flagsIndex >= 0 && args.count() > flagsIndex ? &args[flagsIndex] : nullptr;
  return TJRegExpObject::ForPattern(*self.factory(), args[0], flags, holder);
}

bool IsRegExpObject(const TJValue& v) { return dynamic_cast<TJRegExpObject*>(v.object()) != nullptr; }

void MMatch(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) {
    result = TJValue::Null();
    return;
  }
  TJValue holder;
  const std::string text(Text(self));  // the text stays put while a script hook runs
  result = PatternOf(self, args, 1, holder)->Exec(&text);
}

void MSearch(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) {
    result = TJValue::Integer(-1);
    return;
  }
  TJValue holder;
  TJRegExpObject* re = PatternOf(self, args, 1, holder);
  const std::string text(Text(self));
  // The first match counts: a global flag would move the state to the last.
  TJRegExpMatcher& m = re->matcher();
  const bool global = m.global;
  m.global = false;
  re->Exec(&text);
  m.global = global;
  result = TJValue::Integer(m.index);
}

// replace(RegExp, replacement), replace(pattern, flags, replacement) or
// replace(pattern, replacement). The two-argument form takes no flags: its
// second argument is the replacement text only.
void MReplace(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) return;
  const bool given = IsRegExpObject(args[0]);
  const int replacementIndex = given || args.count() < 3 ? 1 : 2;
  TJValue holder;
  TJRegExpObject* re = PatternOf(self, args, given || args.count() < 3 ? -1 : 1, holder);
  const TJValue replacement = args.count() > replacementIndex ? args[replacementIndex] : TJValue::String("");
  const std::string text(Text(self));
  result = TJValue::String(re->Replace(text, replacement));
}

// Calls part for every piece of t between occurrences of sep that start at
// a character start.
template <class F>
void ForEachPlainPart(std::string_view t, std::string_view sep, F&& part) {
  size_t start = 0;
  for (size_t i = 0; i < t.size();) {
    if (t.compare(i, sep.size(), sep) == 0) {
      part(t.substr(start, i - start));
      i += sep.size();
      start = i;
    } else {
      i += CharLengthAt(t, i);
    }
  }
  part(t.substr(start));
}

// The pieces as values (a non-negative limit keeps at most that many). The
// parts are built as values directly (short ones need no allocation of their own).
std::vector<TJValue> SplitPlain(std::string_view t, std::string_view sep, long long limit) {
  size_t count = 0;
  ForEachPlainPart(t, sep, [&count](std::string_view) { ++count; });
  if (limit >= 0) count = std::min(count, static_cast<size_t>(limit));
  std::vector<TJValue> parts;
  parts.reserve(count);  // exact: a long split must not pay for growth slack
  ForEachPlainPart(t, sep, [&](std::string_view piece) {
    if (parts.size() < count) parts.push_back(TJValue::String(piece));
  });
  return parts;
}

// A pattern text without special characters matches itself.
bool IsPlainPattern(const TJValue& v) {
  return v.isString() && !v.str().empty() && v.str().find_first_of("\\^$.|?*+()[]{}") == std::string_view::npos;
}

// split(RegExp [, limit]), split(pattern [, limit]) or split(pattern, flags [, limit]).
void MSplit(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) return;
  const bool given = IsRegExpObject(args[0]);
  const bool flagged = !given && args.count() >= 2 && !IsNumberLike(args[1]);
  const int limitIndex = flagged ? 2 : 1;
  const long long limit = args.count() > limitIndex ? ToInteger(args[limitIndex]) : -1;
  if (!flagged && IsPlainPattern(args[0])) {
    result = TJMakeArray(*self.factory(), SplitPlain(Text(self), args[0].str(), limit));
    return;
  }
  TJValue holder;
  const std::string text(Text(self));
  result = PatternOf(self, args, flagged ? 1 : -1, holder)->Split(text, limit);
}

void MSlice(TJObject& self, const TJValueList& args, TJValue& result) {
  const TJValue& t = TextValue(self);
  if (args.empty()) {
    result = TJValue::String(std::string());
    return;
  }
  const long long n = CharCountOf(t);
  const long long a = FromEnd(ToInteger(args[0]), n);
  const long long b = args.count() >= 2 ? FromEnd(ToInteger(args[1]), n) : n;
  result = TJValue::String(CharRangeOf(t, a, b));
}

void MSubstr(TJObject& self, const TJValueList& args, TJValue& result) {
  const TJValue& t = TextValue(self);
  if (args.empty()) {
    result = TJValue::String(std::string());
    return;
  }
  const long long a = ToInteger(args[0]);
  const long long count = args.count() >= 2 ? ToInteger(args[1]) : CharCountOf(t);
  result = TJValue::String(a < 0 ? std::string_view() : CharRangeOf(t, a, a + count));
}

void MSubstring(TJObject& self, const TJValueList& args, TJValue& result) {
  const TJValue& t = TextValue(self);
  if (args.empty()) {
    result = TJValue::String(std::string());
    return;
  }
  long long a = std::max(0, ToInteger(args[0]));
  long long b = args.count() >= 2 ? std::max(0, ToInteger(args[1])) : CharCountOf(t);
  if (a > b) std::swap(a, b);
  result = TJValue::String(CharRangeOf(t, a, b));
}

void MReverse(TJObject& self, const TJValueList&, TJValue& result) {
  const std::string_view t = Text(self);
  std::string out(t.size(), '\0');
  size_t w = t.size();
  for (size_t i = 0; i < t.size();) {
    const size_t len = CharLengthAt(t, i);
    w -= len;
    t.copy(out.data() + w, len, i);
    i += len;
  }
  result = TJValue::String(std::move(out));
}

void MSizeOf(TJObject& self, const TJValueList&, TJValue& result) {
  result = TJValue::Integer(static_cast<int32_t>(Text(self).size()));
}

void MToString(TJObject& self, const TJValueList&, TJValue& result) { result = TextValue(self); }

TJValue PLength(TJObject& self) { return TJValue::Integer(CharCountOf(TextValue(self))); }
TJValue PText(TJObject& self) { return TextValue(self); }
void PSetText(TJObject& self, const TJValue& v) { static_cast<TJStringObject&>(self).setText(ToString(v)); }

// The integer an index text stands for; false for other texts.
bool IndexText(std::string_view name, int32_t& i) {
  return !name.empty() && (std::isdigit(static_cast<unsigned char>(name[0])) || name[0] == '-') &&
         name.find_first_of("xX$ .eE") == std::string_view::npos && ParseIntegerText(name, i);
}

}  // namespace

TJStringObject::TJStringObject(TJObjectFactory* factory) : TJObject(factory) { setClassName("String"); }

void TJStringObject::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{
      {"charAt", MCharAt},       {"charCodeAt", MCharCodeAt},       {"fromCharCode", MFromCharCode},
      {"concat", MConcat},       {"indexOf", MIndexOf},             {"lastIndexOf", MLastIndexOf},
      {"localeCompare", MLocaleCompare}, {"match", MMatch},         {"search", MSearch},
      {"replace", MReplace},     {"split", MSplit},                 {"slice", MSlice},
      {"substr", MSubstr},       {"substring", MSubstring},         {"reverse", MReverse},
      {"sizeOf", MSizeOf},       {"toString", MToString},
  };
  static const TJPropertyTable props{{"length", PLength, nullptr}, {"text", PText, PSetText}, {"str", PText, PSetText}};
  AddMethods(methods);
  AddMethods(TJStringConvertMethods());
  SetProperties(props);
}

void TJStringObject::Construct(const TJValueList& args) {
  if (!args.empty()) text_ = args[0].isString() ? args[0] : TJValue::String(qv::ToString(args[0]));
}

int TJCharCount(std::string_view text) { return CharCount(text); }

int TJStringObject::GetLength() { return CharCountOf(text_); }

void TJStringObject::GetItem(int index, TJValue& out) { out = TJValue::String(CharRangeOf(text_, index, index + 1)); }

double TJStringObject::ToNumber() { return ToDouble(text_); }

int TJStringObject::ToChar() { return text().empty() ? 0 : static_cast<unsigned char>(text()[0]); }

bool TJStringObject::CharAt(long long i, std::string_view& out) const {
  const long long n = CharCountOf(text_);
  const long long k = FromEnd(i, n);
  if (k < 0 || k >= n) return false;
  out = CharRangeOf(text_, k, k + 1);
  return true;
}

void TJStringObject::ReplaceChars(long long a, long long b, const TJValue& value) {
  const std::string_view t = text();
  const size_t start = CharOffset(t, std::max(a, 0LL));
  const size_t end = std::max(start, CharOffset(t, std::max(b, 0LL)));
  std::string out(t.substr(0, start));
  out += qv::ToString(value);
  out.append(t.substr(end));
  setText(std::move(out));
}

bool TJStringObject::GetItemFast(const TJValue& index, TJValue& out) {
  if (index.kind() != vtInteger) return false;
  std::string_view c;
  if (!CharAt(index.asInt(), c)) throw EJThrow("EIndexError", qv::ToString(index));
  out = TJValue::String(c);
  return true;
}

bool TJStringObject::PutItemFast(const TJValue& index, const TJValue& value) {
  if (index.kind() != vtInteger) return false;
  WriteChar(index.asInt(), qv::ToString(index), value);
  return true;
}

void TJStringObject::WriteChar(long long i, std::string_view indexText, const TJValue& value) {
  std::string_view c;
  if (!CharAt(i, c)) throw EJThrow("EIndexError", std::string(indexText));
  const std::string_view t = text();
  const auto start = static_cast<size_t>(c.data() - t.data());
  std::string out(t.substr(0, start));
  out += qv::ToString(value);
  out.append(t.substr(start + c.size()));
  setText(std::move(out));
}

void TJStringObject::GetMember(std::string_view name, bool asKey, TJValue& out, const TJValueList* args) {
  if (args && args->count() >= 2) {
    MSlice(*this, *args, out);
    return;
  }
  int32_t i;
  if (asKey && IndexText(name, i)) {
    std::string_view c;
    if (!CharAt(i, c)) throw EJThrow("EIndexError", std::string(name));
    out = TJValue::String(c);
    return;
  }
  TJObject::GetMember(name, asKey, out, args);
}

void TJStringObject::PutMember(std::string_view name, const TJValue& value, const TJValueList* args) {
  if (args && args->count() >= 2) {
    const long long n = CharCountOf(text_);
    ReplaceChars(FromEnd(ToInteger((*args)[0]), n), FromEnd(ToInteger((*args)[1]), n), value);
    return;
  }
  int32_t i;
  if (IndexText(name, i)) {
    WriteChar(i, name, value);
    return;
  }
  TJObject::PutMember(name, value, args);
}

}  // namespace qv
