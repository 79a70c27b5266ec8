// Strings and the wrapper of a borrowed line list.
#include "script_ext/strings_object.h"

#include <algorithm>

#include "app/comma_text.h"
#include "app/settings_storage.h"
#include "script/factory.h"
#include "script/operators.h"
#include "script_ext/ext_util.h"

namespace qv {

using ext::Fail;
using ext::Has;
using ext::Self;

// CR LF counts as one line end, so "a\r\n\nb" gives "a", "", "b"; an empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Skips the LF of a CR LF pair so that it does not end a second, empty line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

namespace {

TJBaseStringsObject& S(TJObject& o) { return static_cast<TJBaseStringsObject&>(o); }

// Empty items are quoted so they still count as items; a space, tab, comma or quote also needs
// quotes.
bool NeedsQuotes(const std::string& item) {
  if (item.empty()) return true;
  return item.find_first_of(" \t,\"") != std::string::npos;
}

std::string CommaText(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += ',';
    out += NeedsQuotes(lines[i]) ? QuoteCommaItem(lines[i]) : lines[i];
  }
  return out;
}

// The lines addStrings appends for a value (Algorithms of addStrings).
std::vector<std::string> LinesOf(const TJValue& v) {
  TJObject* o = v.object();
  // A value that is not an object gives one line, its text; a line list gives a copy of its lines;
  // any other array-like object gives one line per item; any other object fails.
  if (!o) return {ToString(v)};
  if (auto* s = dynamic_cast<TJBaseStringsObject*>(o)) return s->List();
  if (!o->IsArrayLike()) Fail("EStringsError", "addStrings error");
  std::vector<std::string> lines;
  const int n = o->GetLength();
  for (int i = 0; i < n; ++i) {
    TJValue item;
    o->GetItem(i, item);
    lines.push_back(ToString(item));
  }
  return lines;
}

void MAdd(TJObject& self, const TJValueList& a, TJValue& r) {
  // With no argument, one empty line is added. The result is the index of the last line added,
  // which in a sorted Strings is its sorted position, not the end.
  int index = S(self).AddLine(a.empty() ? std::string() : ToString(a[0]));
  for (int i = 1; i < a.count(); ++i) index = S(self).AddLine(ToString(a[i]));
  r = TJValue::Integer(index);
}

void MInsert(TJObject& self, const TJValueList& a, TJValue& r) {
  auto& list = S(self).List();
  // Fewer than two arguments make i -1, so they fail. i equal to the size appends. A sorted
  // Strings refuses insert because the chosen position could break the order.
  const long long i = a.count() < 2 ? -1 : ToInteger(a[0]);
  auto* strings = dynamic_cast<TJStringsObject*>(&self);
  if (i < 0 || i > static_cast<long long>(list.size()) || (strings && strings->sorted()))
    Fail("EStringsError", "insert error");
  list.insert(list.begin() + i, ToString(a[1]));
  r = Self(self);
}

void MDelete(TJObject& self, const TJValueList& a, TJValue& r) {
  auto& list = S(self).List();
  if (a.empty()) Fail("EStringsError", "delete error");
  const long long i = ToInteger(a[0]);
  if (i < 0 || i >= static_cast<long long>(list.size())) Fail("EIndexError", std::to_string(i));
  list.erase(list.begin() + i);
  r = Self(self);
}

void MClear(TJObject& self, const TJValueList&, TJValue& r) {
  S(self).List().clear();
  r = Self(self);
}

void MIndexOf(TJObject& self, const TJValueList& a, TJValue& r) {
  const auto& list = S(self).List();
  r = TJValue::Integer(-1);
  if (a.empty()) return;
  const std::string wanted = ToString(a[0]);
  for (size_t i = 0; i < list.size(); ++i) {
    // Lines are compared without regard to case; the first match wins, and -1 means none.
    if (ext::CompareNoCase(list[i], wanted) == 0) {
      r = TJValue::Integer(static_cast<int>(i));
      return;
    }
  }
}

void AddAll(TJObject& self, std::vector<std::string> lines) {
  for (auto& line : lines) S(self).AddLine(std::move(line));
}

void MAddStrings(TJObject& self, const TJValueList& a, TJValue& r) {
  // Calling List first makes a null list raise "strings is null" before the argument check.
  S(self).List();
  if (a.empty()) Fail("EStringsError", "addStrings error");
  AddAll(self, LinesOf(a[0]));
  r = Self(self);
}

void MAssign(TJObject& self, const TJValueList& a, TJValue& r) {
  S(self).List();
  if (a.empty()) Fail("EStringsError", "addStrings error");
  std::vector<std::string> lines = LinesOf(a[0]);  // before clearing: the value may be this list
  S(self).List().clear();
  AddAll(self, std::move(lines));
  r = Self(self);
}

void MLoadFromFile(TJObject& self, const TJValueList& a, TJValue& r) {
  S(self).List();
  std::optional<std::string> bytes;
  // A missing argument, an unreadable file and an exception all end in the same loadFromFile
  // error. The list is cleared only after a successful read, so a failed load keeps the old lines.
  try {
    if (!a.empty()) bytes = ReadSettingsBytes(ToString(a[0]));
  } catch (const std::exception&) {
    bytes.reset();
  }
  if (!bytes) Fail("EStringsError", "loadFromFile error");
  S(self).List().clear();
  AddAll(self, SplitLines(*bytes));
  r = Self(self);
}

void MSaveToFile(TJObject& self, const TJValueList& a, TJValue& r) {
  // JoinedText runs before the argument check, so a null list raises "strings is null" first.
  const std::string text = S(self).JoinedText();
  if (a.empty() || ToString(a[0]).empty()) Fail("EStringsError", "saveToFile error");
  try {
    WriteFileAtomically(ToString(a[0]), text);
  } catch (const std::exception&) {
    Fail("EStringsError", "saveToFile error");
  }
  r = Self(self);
}

void MToString(TJObject& self, const TJValueList& a, TJValue& r) {
  // With a separator argument, each line is followed by it; without one, each line is followed by
  // CR LF.
  r = TJValue::String(self.ToString(a.empty() ? nullptr : &a[0]));
}

void MSort(TJObject& self, const TJValueList&, TJValue& r) {
  static_cast<TJStringsObject&>(self).Sort();
  r = Self(self);
}

TJValue PText(TJObject& s) { return TJValue::String(S(s).JoinedText()); }
void WText(TJObject& s, const TJValue& v) { S(s).SetText(ToString(v)); }
TJValue PCommaText(TJObject& s) { return TJValue::String(CommaText(S(s).List())); }
void WCommaText(TJObject& s, const TJValue& v) {
  S(s).List().clear();
  AddAll(s, SplitCommaText(ToString(v)));
}
TJValue PCount(TJObject& s) { return TJValue::Integer(S(s).GetLength()); }
TJValue PSorted(TJObject& s) { return TJValue::Bool(static_cast<TJStringsObject&>(s).sorted()); }
void WSorted(TJObject& s, const TJValue& v) { static_cast<TJStringsObject&>(s).SetSorted(ToBoolean(v)); }

// The base methods are shared by both classes; sort is added by Strings alone.
const TJMethodTable& BaseMethods() {
  static const TJMethodTable methods{
      {"add", MAdd},         {"insert", MInsert},         {"delete", MDelete},
      {"clear", MClear},     {"indexOf", MIndexOf},       {"addStrings", MAddStrings},
      {"assign", MAssign},   {"loadFromFile", MLoadFromFile}, {"saveToFile", MSaveToFile},
      {"toString", MToString},
  };
  return methods;
}

}  // namespace

TJBaseStringsObject::TJBaseStringsObject(TJObjectFactory* factory) : TJObject(factory) {
  setClassName("BaseStrings");
}

void TJBaseStringsObject::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJPropertyTable props{
      {"text", PText, WText}, {"commaText", PCommaText, WCommaText},
      {"length", PCount, nullptr}, {"count", PCount, nullptr}};
  AddMethods(BaseMethods());
  SetProperties(props);
}

std::vector<std::string>& TJBaseStringsObject::List() {
  if (!list_) Fail("EStringsError", "strings is null");
  return *list_;
}

int TJBaseStringsObject::AddLine(std::string line) {
  auto& list = List();
  list.push_back(std::move(line));
  // The index is the last position, which is right only for a plain append; Strings overrides this
  // to report the sorted position.
  return static_cast<int>(list.size()) - 1;
}

std::string TJBaseStringsObject::JoinedText() {
  std::string out;
  for (const auto& line : List()) {
    out += line;
    out += "\r\n";
  }
  return out;
}

void TJBaseStringsObject::SetText(std::string_view text) {
  List().clear();
  AddAll(*this, SplitLines(text));
}

std::string TJBaseStringsObject::ToString(const TJValue* arg) {
  if (!arg) return JoinedText();
  const std::string separator = qv::ToString(*arg);
  std::string out;
  // The separator follows every line, the last one included: "a", "b" with "," gives "a,b,".
  for (const auto& line : List()) out += line + separator;
  return out;
}

int TJBaseStringsObject::GetLength() { return static_cast<int>(List().size()); }

void TJBaseStringsObject::GetItem(int index, TJValue& out) {
  // Out of range clears out instead of raising.
  const auto& list = List();
  if (index >= 0 && static_cast<size_t>(index) < list.size())
    out = TJValue::String(list[static_cast<size_t>(index)]);
  else
    out.clear();
}

std::string& TJBaseStringsObject::Line(long long index) {
  auto& list = List();
  // Unlike StringBuffer, negative indexes are not counted from the end; they raise EIndexError.
  if (index < 0 || index >= static_cast<long long>(list.size())) Fail("EIndexError", std::to_string(index));
  return list[static_cast<size_t>(index)];
}

bool TJBaseStringsObject::GetItemFast(const TJValue& index, TJValue& out) {
  long long i;
  if (!ext::IndexOf(index, i)) return false;
  out = TJValue::String(Line(i));
  return true;
}

bool TJBaseStringsObject::PutItemFast(const TJValue& index, const TJValue& value) {
  long long i;
  if (!ext::IndexOf(index, i)) return false;
  Line(i) = qv::ToString(value);
  // Lets a sorted Strings sort again after a line changes, so the written line may move.
  AfterLineWrite();
  return true;
}

void TJBaseStringsObject::GetMember(std::string_view name, bool asKey, TJValue& out, const TJValueList* args) {
  long long i;
  // Only key access is read as an index; on writes, PutMember reads any name that parses as an
  // index.
  if (asKey && ext::ParseIndex(name, i)) {
    out = TJValue::String(Line(i));
    return;
  }
  TJObject::GetMember(name, asKey, out, args);
}

void TJBaseStringsObject::PutMember(std::string_view name, const TJValue& value, const TJValueList* args) {
  long long i;
  if (ext::ParseIndex(name, i)) {
    Line(i) = qv::ToString(value);
    AfterLineWrite();
    return;
  }
  TJObject::PutMember(name, value, args);
}

TJStringsObject::TJStringsObject(TJObjectFactory* factory) : TJBaseStringsObject(factory) {
  setClassName("Strings");
  // Strings shows its own lines_, so its list is never null.
  SetList(&lines_);
}

void TJStringsObject::RegisterMembers() {
  TJBaseStringsObject::RegisterMembers();
  static const TJMethodTable methods{{"sort", MSort}};
  static const TJPropertyTable props{
      {"text", PText, WText},    {"commaText", PCommaText, WCommaText}, {"length", PCount, nullptr},
      {"count", PCount, nullptr}, {"sorted", PSorted, WSorted}};
  AddMethods(methods);
  SetProperties(props);
}

void TJStringsObject::Construct(const TJValueList& args) {
  if (!args.empty()) SetText(qv::ToString(args[0]));
}

void TJStringsObject::Sort() {
  // A stable sort keeps lines that differ only in case in their current order.
  std::stable_sort(lines_.begin(), lines_.end(),
                   [](const std::string& a, const std::string& b) { return ext::CompareNoCase(a, b) < 0; });
}

void TJStringsObject::SetSorted(bool sorted) {
  // Turning sorting on sorts once; turning it off keeps the current order.
  if (sorted && !sorted_) Sort();
  sorted_ = sorted;
}

int TJStringsObject::AddLine(std::string line) {
  if (!sorted_) return TJBaseStringsObject::AddLine(std::move(line));
  // upper_bound places the new line after lines equal to it without regard to case: adding "b" to
  // "a", "B", "c" puts it at index 2.
  auto at = std::upper_bound(lines_.begin(), lines_.end(), line,
                             [](const std::string& a, const std::string& b) { return ext::CompareNoCase(a, b) < 0; });
  at = lines_.insert(at, std::move(line));
  return static_cast<int>(at - lines_.begin());
}

void TJStringsObject::AfterLineWrite() {
  if (sorted_) Sort();
}

}  // namespace qv
