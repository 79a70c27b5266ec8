/*
 * StringBuffer's script methods and properties all work on one std::string, text_, reached through
 * B's cast. The range methods delete, insert, replace and substring clamp their positions into 0
 * ... size with Clamp, so out-of-range positions shrink the range and never raise. Item access
 * (obj[i] or a key such as obj["2"]) goes through At, which accepts negative indexes counted from
 * the end and raises EIndexError otherwise. Length changes go through Resize, which enforces
 * kMaxStringLength; append checks the same limit itself.
 */
#include "script_ext/string_buffer.h"

#include <algorithm>
#include <cmath>

#include "script/operators.h"
#include "script_ext/ext_util.h"

namespace qv {

using ext::Fail;
using ext::Self;

namespace {

TJStringBufferObject& B(TJObject& o) { return static_cast<TJStringBufferObject&>(o); }

// A script position clamped into 0 ... size.
size_t Clamp(const TJValue& v, size_t size) {
  // NaN and negatives fail the test d > 0 and give 0; fractions truncate; with size 5, the value
  // 2.7 gives 2 and 9 gives 5.
  const double d = ToDouble(v);
  if (!(d > 0)) return 0;
  return d >= static_cast<double>(size) ? size : static_cast<size_t>(d);
}

void MAppend(TJObject& self, const TJValueList& a, TJValue& r) {
  for (const auto& v : a.items()) {
    AppendString(B(self).text(), v);
    // The check runs after each value has already been appended, so values before the one that
    // passes the limit stay in the text.
    if (B(self).text().size() > kMaxStringLength) Fail("EStringError", "length error " + std::to_string(B(self).text().size()));
  }
  r = Self(self);
}

// A missing end means the end of the text; an end at or before start erases nothing, so delete(4,
// 2) leaves the text as it was.
void Erase(std::string& t, const TJValue& start, const TJValue* end) {
  const size_t s = Clamp(start, t.size());
  const size_t e = end ? Clamp(*end, t.size()) : t.size();
  if (e > s) t.erase(s, e - s);
}

void MDelete(TJObject& self, const TJValueList& a, TJValue& r) {
  if (a.empty()) Fail("EStringError", "delete error");
  Erase(B(self).text(), a[0], a.count() > 1 ? &a[1] : nullptr);
  r = Self(self);
}

void MInsert(TJObject& self, const TJValueList& a, TJValue& r) {
  if (a.count() < 2) Fail("EStringError", "insert error");
  std::string& t = B(self).text();
  t.insert(Clamp(a[0], t.size()), ToString(a[1]));
  r = Self(self);
}

void MReplace(TJObject& self, const TJValueList& a, TJValue& r) {
  if (a.count() < 3) Fail("EStringError", "replace error");
  std::string& t = B(self).text();
  const size_t s = Clamp(a[0], t.size());
  // The insertion point is start clamped to the size before erasing; it still lies inside the
  // shorter text because the erase only removes bytes from s onward. For example, "abcdef" with
  // replace(2, 4, "XY") erases "cd" and gives "abXYef".
  Erase(t, a[0], &a[1]);
  t.insert(s, ToString(a[2]));
  r = Self(self);
}

void MSubstring(TJObject& self, const TJValueList& a, TJValue& r) {
  const std::string& t = B(self).text();
  if (a.empty()) {
    r = TJValue::String(std::string());
    return;
  }
  const size_t s = Clamp(a[0], t.size());
  const size_t e = a.count() > 1 ? Clamp(a[1], t.size()) : t.size();
  r = TJValue::String(e > s ? std::string_view(t).substr(s, e - s) : std::string_view());
}

void MCharCodeAt(TJObject& self, const TJValueList& a, TJValue& r) {
  // With no argument, r is left untouched.
  if (a.empty()) return;
  const std::string& t = B(self).text();
  // The index is truncated first; NaN and negatives fail !(d >= 0). The error text is d + 1, so
  // charCodeAt(5) on a 5-byte text reports "6". The byte is read as unsigned, giving 0 ... 255.
  const double d = std::trunc(ToDouble(a[0]));
  if (!(d >= 0) || d >= static_cast<double>(t.size()))
    Fail("EIndexError", FormatDouble(d + 1));
  r = TJValue::Integer(static_cast<unsigned char>(t[static_cast<size_t>(d)]));
}

void MToString(TJObject& self, const TJValueList&, TJValue& r) { r = TJValue::String(B(self).text()); }

TJValue PText(TJObject& s) { return TJValue::String(B(s).text()); }
void WText(TJObject& s, const TJValue& v) { B(s).text() = ToString(v); }
TJValue PLength(TJObject& s) { return TJValue::Integer(s.GetLength()); }
// Shrinking cuts bytes off the end; growing pads with zero bytes.
void WLength(TJObject& s, const TJValue& v) { B(s).Resize(ToDouble(v)); }

}  // namespace

TJStringBufferObject::TJStringBufferObject(TJObjectFactory* factory) : TJObject(factory) {
  setClassName("StringBuffer");
}

void TJStringBufferObject::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{
      {"append", MAppend},     {"delete", MDelete},     {"insert", MInsert},     {"replace", MReplace},
      {"substring", MSubstring}, {"charCodeAt", MCharCodeAt}, {"toString", MToString}};
  static const TJPropertyTable props{{"text", PText, WText}, {"length", PLength, WLength}};
  AddMethods(methods);
  SetProperties(props);
}

void TJStringBufferObject::Construct(const TJValueList& args) {
  if (args.empty()) return;
  // A non-number first argument becomes the text itself; a number is a length, and the second
  // argument is a fill byte, so StringBuffer(3, 65) gives three bytes of value 65.
  if (!qv::IsNumberLike(args[0])) {
    text_ = qv::ToString(args[0]);
    return;
  }
  Resize(ToDouble(args[0]));
  if (args.count() > 1) std::fill(text_.begin(), text_.end(), static_cast<char>(ToInteger(args[1])));
}

void TJStringBufferObject::Resize(double length) {
  // The NaN test is needed because every comparison with NaN is false, so NaN would pass the range
  // checks alone.
  if (std::isnan(length) || length < 0 || length > static_cast<double>(kMaxStringLength))
    Fail("EStringError", "length error " + FormatDouble(length));
  text_.resize(static_cast<size_t>(length), '\0');
}

size_t TJStringBufferObject::At(long long index, std::string_view name) const {
  const long long size = static_cast<long long>(text_.size());
  // With size 5, index -1 becomes 4 and -6 becomes -1, which raises.
  if (index < 0) index += size;
  if (index < 0 || index >= size) Fail("EIndexError", std::string(name));
  return static_cast<size_t>(index);
}

void TJStringBufferObject::GetItem(int index, TJValue& out) {
  // Unlike At, an out-of-range index clears out instead of raising, and negatives are not counted
  // from the end.
  if (index >= 0 && static_cast<size_t>(index) < text_.size())
    out = TJValue::String(std::string_view(text_).substr(static_cast<size_t>(index), 1));
  else
    out.clear();
}

bool TJStringBufferObject::GetItemFast(const TJValue& index, TJValue& out) {
  long long i;
  // Returns false without touching out when ext::IndexOf does not accept the value as an index.
  if (!ext::IndexOf(index, i)) return false;
  out = TJValue::String(std::string_view(text_).substr(At(i, qv::ToString(index)), 1));
  return true;
}

bool TJStringBufferObject::PutItemFast(const TJValue& index, const TJValue& value) {
  long long i;
  if (!ext::IndexOf(index, i)) return false;
  const size_t at = At(i, qv::ToString(index));
  const std::string v = qv::ToString(value);
  // Only the first byte of the value's text is stored; an empty string leaves the byte unchanged.
  if (!v.empty()) text_[at] = v[0];
  return true;
}

void TJStringBufferObject::GetMember(std::string_view name, bool asKey, TJValue& out, const TJValueList* args) {
  // Only key access (asKey) is read as a byte index; a key that does not parse raises EIndexError
  // instead of reaching the base class.
  if (!asKey) return TJObject::GetMember(name, asKey, out, args);
  long long i;
  if (!ext::ParseIndex(name, i)) Fail("EIndexError", std::string(name));
  out = TJValue::String(std::string_view(text_).substr(At(i, name), 1));
}

void TJStringBufferObject::PutMember(std::string_view name, const TJValue& value, const TJValueList* args) {
  long long i;
  // Names that parse as an index write one byte; every other name is handled by the base class.
  if (!ext::ParseIndex(name, i)) return TJObject::PutMember(name, value, args);
  const size_t at = At(i, name);
  const std::string v = qv::ToString(value);
  if (!v.empty()) text_[at] = v[0];
}

}  // namespace qv
