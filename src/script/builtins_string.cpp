// String objects: code-page-932 text whose positions count a double-byte
// character as one.
#include <algorithm>
#include <cctype>

#include "builtins.h"
#include "engine.h"
#include "exceptions.h"
#include "operators.h"
#include "textio/cp932.h"

namespace qv {

namespace {

// Byte offsets of every character start, plus the end.
std::vector<size_t> CharStarts(std::string_view s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); i += CharLengthAt(s, i)) starts.push_back(i);
  starts.push_back(s.size());
  return starts;
}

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

// Characters [a, b) of s; ends are clamped to the text.
std::string CharRange(std::string_view s, long long a, long long b) {
  a = std::max(a, 0LL);
  b = std::max(b, 0LL);
  if (b <= a) return std::string();
  const size_t start = CharOffset(s, a);
  const size_t end = CharOffset(s, b - a, start);
  return std::string(s.substr(start, end - start));
}

const std::string& Text(TJObject& o) { return static_cast<TJStringObject&>(o).text(); }

TJValue RegExpFor(TJObject& self, const TJValueList& args, int flagsIndex) {
  if (args[0].isObject() && args[0].object()->className() == "RegExp") return args[0];
  TJValueList ctorArgs;
  ctorArgs.add(args[0]);
  if (flagsIndex >= 0 && args.count() > flagsIndex && args[flagsIndex].isString()) ctorArgs.add(args[flagsIndex]);
  return self.factory()->Create<TJRegExpObject>(ctorArgs);
}

void MCharAt(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) return;
  const long long i = ToInteger(args[0]);
  result = TJValue::String(CharRange(Text(self), i, i + 1));
}

void MCharCodeAt(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) return;
  const std::string c = CharRange(Text(self), ToInteger(args[0]), ToInteger(args[0]) + 1);
  const std::string& t = Text(self);
  if (t.empty()) {
    result = TJValue::NaN();
    return;
  }
  result = TJValue::Integer(static_cast<unsigned char>(c.empty() ? t[0] : c[0]));
}

void MFromCharCode(TJObject&, const TJValueList& args, TJValue& result) {
  std::string out;
  for (const TJValue& v : args.items()) out.push_back(static_cast<char>(ToInteger(v) & 0xFF));
  result = TJValue::String(std::move(out));
}

void MConcat(TJObject& self, const TJValueList& args, TJValue& result) {
  std::string out = Text(self);
  for (const TJValue& v : args.items()) AppendString(out, v);
  result = TJValue::String(std::move(out));
}

int IndexOfBytes(std::string_view text, std::string_view search, size_t fromByte) {
  if (search.empty()) return -1;
  for (size_t i = 0; i < text.size(); i += CharLengthAt(text, i)) {
    if (i >= fromByte && text.compare(i, search.size(), search) == 0) return static_cast<int>(i);
  }
  return -1;
}

void MIndexOf(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) return;
  const std::string& t = Text(self);
  const auto starts = CharStarts(t);
  long long from = args.count() >= 2 ? ToInteger(args[1]) : 0;
  from = std::clamp(from, 0LL, static_cast<long long>(starts.size()) - 1);
  const int byte = IndexOfBytes(t, ToString(args[0]), starts[static_cast<size_t>(from)]);
  if (byte < 0) {
    result = TJValue::Integer(-1);
    return;
  }
  result = TJValue::Integer(static_cast<int>(std::lower_bound(starts.begin(), starts.end(), byte) - starts.begin()));
}

void MLastIndexOf(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) return;
  const std::string& t = Text(self);
  const std::string search = ToString(args[0]);
  const auto starts = CharStarts(t);
  const long long limit = args.count() >= 2 ? ToInteger(args[1]) : static_cast<long long>(starts.size());
  int found = -1;
  for (size_t c = 0; c + 1 < starts.size() && static_cast<long long>(c) <= limit; ++c)
    if (!search.empty() && t.compare(starts[c], search.size(), search) == 0) found = static_cast<int>(c);
  result = TJValue::Integer(found);
}

void MSlice(TJObject& self, const TJValueList& args, TJValue& result) {
  const std::string& t = Text(self);
  const long long n = CharCount(t);
  long long a = args.empty() ? 0 : ToInteger(args[0]);
  long long b = args.count() >= 2 ? ToInteger(args[1]) : n;
  if (a < 0) a += n;
  if (b < 0) b += n;
  result = TJValue::String(args.empty() ? std::string() : CharRange(t, a, b));
}

void MSubstr(TJObject& self, const TJValueList& args, TJValue& result) {
  const std::string& t = Text(self);
  if (args.empty()) {
    result = TJValue::String(std::string());
    return;
  }
  const long long a = ToInteger(args[0]);
  const long long count = args.count() >= 2 ? ToInteger(args[1]) : CharCount(t);
  result = TJValue::String(CharRange(t, a, a + count));
}

void MSubstring(TJObject& self, const TJValueList& args, TJValue& result) {
  const std::string& t = Text(self);
  if (args.empty()) {
    result = TJValue::String(std::string());
    return;
  }
  long long a = std::max(0, ToInteger(args[0]));
  long long b = args.count() >= 2 ? std::max(0, ToInteger(args[1])) : CharCount(t);
  if (a > b) std::swap(a, b);
  result = TJValue::String(CharRange(t, a, b));
}

void MCase(TJObject& self, TJValue& result, bool upper) {
  std::string t = Text(self);
  for (size_t i = 0; i < t.size(); i += CharLengthAt(t, i)) {
    if (CharLengthAt(t, i) == 1)
      t[i] = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(t[i])) : std::tolower(static_cast<unsigned char>(t[i])));
  }
  result = TJValue::String(std::move(t));
}

void MToUpper(TJObject& self, const TJValueList&, TJValue& result) { MCase(self, result, true); }
void MToLower(TJObject& self, const TJValueList&, TJValue& result) { MCase(self, result, false); }

// Splits t at every occurrence of sep that starts at a character start; a
// non-negative limit keeps at most that many parts. The parts are built as
// values directly (short ones need no allocation of their own).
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

// The pieces as values (a non-negative limit keeps at most that many).
std::vector<TJValue> SplitPlain(std::string_view t, std::string_view sep, int limit) {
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

void MSplit(TJObject& self, const TJValueList& args, TJValue& result) {
  std::vector<std::string> parts;
  if (args.empty()) {
    result = TJMakeStringArray(*self.factory(), parts);
    return;
  }
  const bool isRegExp = args[0].isObject() && args[0].object()->className() == "RegExp";
  int limitIndex = isRegExp ? 1 : (args.count() >= 2 && IsNumberLike(args[1]) ? 1 : 2);
  const std::string& t = Text(self);
  if (args[0].isString() && (limitIndex == 1 || args.count() < 2) &&
      args[0].str().find_first_of("\\^$.|?*+()[]{}") == std::string_view::npos && !args[0].str().empty()) {
    // A pattern without special characters matches itself: split directly.
    const int limit = args.count() > limitIndex ? ToInteger(args[limitIndex]) : -1;
    result = TJMakeArray(*self.factory(), SplitPlain(t, args[0].str(), limit));
    return;
  }
  TJValue re;
  try {
    re = RegExpFor(self, args, isRegExp || limitIndex == 1 ? -1 : 1);
  } catch (const EJThrow&) {
    result = TJMakeStringArray(*self.factory(), parts);
    return;
  }
  auto* r = static_cast<TJRegExpObject*>(re.object());
  size_t pos = 0, partStart = 0;
  while (pos <= t.size() && r->Exec(t, static_cast<int>(pos))) {
    const size_t mStart = static_cast<size_t>(r->index());
    const size_t mEnd = static_cast<size_t>(r->lastIndex());
    parts.push_back(t.substr(partStart, mStart - partStart));
    partStart = mEnd;
    pos = mEnd > mStart ? mEnd : mEnd + CharLengthAt(t, std::min(mEnd, t.size() - (t.empty() ? 0 : 1)));
    if (t.empty()) break;
  }
  parts.push_back(t.substr(std::min(partStart, t.size())));
  if (args.count() > limitIndex) {
    const int limit = ToInteger(args[limitIndex]);
    if (limit >= 0 && static_cast<size_t>(limit) < parts.size()) parts.resize(static_cast<size_t>(limit));
  }
  result = TJMakeStringArray(*self.factory(), parts);
}

TJValue PLength(TJObject& self) { return TJValue::Integer(CharCount(Text(self))); }
TJValue PText(TJObject& self) { return TJValue::String(Text(self)); }
void PSetText(TJObject& self, const TJValue& v) { static_cast<TJStringObject&>(self).setText(ToString(v)); }

}  // namespace

TJStringObject::TJStringObject(TJObjectFactory* factory) : TJObject(factory) { setClassName("String"); }

void TJStringObject::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{
      {"charAt", MCharAt},           {"charCodeAt", MCharCodeAt}, {"fromCharCode", MFromCharCode},
      {"concat", MConcat},           {"indexOf", MIndexOf},       {"lastIndexOf", MLastIndexOf},
      {"slice", MSlice},             {"substr", MSubstr},         {"substring", MSubstring},
      {"toUpperCase", MToUpper},     {"toLowerCase", MToLower},   {"split", MSplit},
  };
  static const TJPropertyTable props{{"length", PLength, nullptr}, {"text", PText, PSetText}, {"str", PText, PSetText}};
  AddMethods(methods);
  SetProperties(props);
}

void TJStringObject::Construct(const TJValueList& args) {
  if (!args.empty()) text_ = qv::ToString(args[0]);
}

int TJStringObject::GetLength() { return CharCount(text_); }

void TJStringObject::GetItem(int index, TJValue& out) { out = TJValue::String(CharRange(text_, index, index + 1)); }

double TJStringObject::ToNumber() { return ToDouble(TJValue::String(text_)); }

void TJStringObject::GetMember(std::string_view name, bool asKey, TJValue& out, const TJValueList* args) {
  int32_t i;
  if (asKey && !name.empty() && (std::isdigit(static_cast<unsigned char>(name[0])) || name[0] == '-') &&
      ParseIntegerText(name, i) && name.find_first_of("xX$ ") == std::string_view::npos) {
    const int n = CharCount(text_);
    long long k = i < 0 ? static_cast<long long>(i) + n : i;
    if (k < 0 || k >= n) throw EJThrow("EIndexError", std::string(name));
    out = TJValue::String(CharRange(text_, k, k + 1));
    return;
  }
  TJObject::GetMember(name, asKey, out, args);
}

}  // namespace qv
