// Array objects.
#include <algorithm>

#include "builtins.h"
#include "engine.h"
#include "exceptions.h"
#include "operators.h"

namespace qv {

namespace {

// The integer an index text stands for ("12", "-3"); false for other texts.
bool IndexFromText(std::string_view t, long long& out) {
  if (t.empty() || t.size() > 12) return false;
  size_t i = t[0] == '-' ? 1 : 0;
  if (i == t.size()) return false;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
  }
  out = t[0] == '-' ? -v : v;
  return true;
}

bool IndexFromValue(const TJValue& v, long long& out) {
  if (v.kind() == vtInteger) {
    out = v.asInt();
    return true;
  }
  if (v.kind() == vtDouble) {
    const double d = v.asDouble();
    if (d != static_cast<double>(static_cast<long long>(d)) || d > 1e12 || d < -1e12) return false;
    out = static_cast<long long>(d);
    return true;
  }
  return false;
}

constexpr long long kMaxElements = 1LL << 24;  // keeps a runaway index from eating all memory

TJArrayObject& Self(TJObject& o) { return static_cast<TJArrayObject&>(o); }

void MPush(TJObject& self, const TJValueList& args, TJValue& result) {
  TJValueList& items = *Self(self).Items();
  for (const TJValue& v : args.items()) items.add(v);
  result = TJValue::Integer(items.count());
}

void MAdd(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) return;
  MPush(self, args, result);
  result = TJValue::Integer(result.asInt() - 1);
}

void MPop(TJObject& self, const TJValueList&, TJValue& result) {
  TJValueList& items = *Self(self).Items();
  if (items.empty()) return;
  result = items[items.count() - 1];
  items.remove(items.count() - 1);
}

void MShift(TJObject& self, const TJValueList&, TJValue& result) {
  TJValueList& items = *Self(self).Items();
  if (items.empty()) return;
  result = items[0];
  items.remove(0);
}

void MUnshift(TJObject& self, const TJValueList& args, TJValue& result) {
  auto& items = Self(self).Items()->items();
  items.insert(items.begin(), args.items().begin(), args.items().end());
  result = TJValue::Object(&self);
}

void MJoin(TJObject& self, const TJValueList& args, TJValue& result) {
  const std::string sep = args.empty() ? std::string(",") : ToString(args[0]);
  result = TJValue::String(Self(self).Join(sep));
}

void MReverse(TJObject& self, const TJValueList&, TJValue& result) {
  auto& items = Self(self).Items()->items();
  std::reverse(items.begin(), items.end());
  result = TJValue::Object(&self);
}

void MSort(TJObject& self, const TJValueList& args, TJValue& result) {
  Self(self).Sort(args.at(0));
  result = TJValue::Object(&self);
}

void MSlice(TJObject& self, const TJValueList& args, TJValue& result) {
  const auto& items = Self(self).Items()->items();
  const long long n = static_cast<long long>(items.size());
  long long start = ToInteger(args.at(0));
  long long end = args.count() >= 2 ? ToInteger(args[1]) : n;
  if (start < 0) start += n;
  if (end < 0) end += n;
  std::vector<TJValue> out;
  for (long long i = std::max(0LL, start); i < end && i < n; ++i) out.push_back(items[static_cast<size_t>(i)]);
  result = TJMakeArray(*self.factory(), std::move(out));
}

void MConcat(TJObject& self, const TJValueList& args, TJValue& result) {
  std::vector<TJValue> out = Self(self).Items()->items();
  for (const TJValue& a : args.items()) {
    TJObject* o = a.object();
    if (o && o->IsArrayLike()) {
      const int n = o->GetLength();
      for (int i = 0; i < n; ++i) {
        TJValue item;
        o->GetItem(i, item);
        out.push_back(item);
      }
    } else {
      out.push_back(a);
    }
  }
  result = TJMakeArray(*self.factory(), std::move(out));
}

void MClear(TJObject& self, const TJValueList&, TJValue& result) {
  Self(self).Items()->clear();
  self.Reset();
  result = TJValue::Object(&self);
}

void MDelete(TJObject& self, const TJValueList& args, TJValue& result) {
  TJValueList& items = *Self(self).Items();
  const int i = ToInteger(args.at(0));
  if (i < 0 || i >= items.count()) throw EJThrow("EIndexError", std::string());
  items.remove(i);
  result = TJValue::Object(&self);
}

// splice(start, count, items...): removes count elements at start (a
// negative start counts from the end) and inserts the items there. Every
// bound is checked before the array changes.
void MSplice(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.count() < 2) return;
  auto& items = Self(self).Items()->items();
  const long long n = static_cast<long long>(items.size());
  long long start = ToInteger(args[0]);
  if (start < 0) start += n;
  const long long count = std::max(0, ToInteger(args[1]));
  if (start < 0 || start > n || start + count > n) throw EJThrow("EIndexError", std::string());
  const auto first = items.begin() + start;
  std::vector<TJValue> removed(std::make_move_iterator(first), std::make_move_iterator(first + count));
  items.erase(first, first + count);
  items.insert(items.begin() + start, args.items().begin() + 2, args.items().end());
  result = TJMakeArray(*self.factory(), std::move(removed));
}

// assign(arrayLike): the object is reset as clear does and takes the items.
void MAssign(TJObject& self, const TJValueList& args, TJValue& result) {
  TJObject* source = args.empty() ? nullptr : args[0].object();
  if (!source || !source->IsArrayLike()) throw EJThrow("ETypeError", "array assign error");
  std::vector<TJValue> copy(static_cast<size_t>(std::max(0, source->GetLength())));
  for (size_t i = 0; i < copy.size(); ++i) source->GetItem(static_cast<int>(i), copy[i]);
  const TJValue keep = args[0];  // the source may be held only by this array
  self.Reset();
  Self(self).Items()->items() = std::move(copy);
  result = TJValue::Object(&self);
}

void MToString(TJObject& self, const TJValueList&, TJValue& result) { result = TJValue::String(Self(self).Join(",")); }

TJValue GetLengthProp(TJObject& self) { return TJValue::Integer(Self(self).GetLength()); }

void SetLengthProp(TJObject& self, const TJValue& v) {
  const long long n = std::clamp<long long>(ToInteger(v), 0, kMaxElements);
  Self(self).Items()->items().resize(static_cast<size_t>(n));
}

}  // namespace

TJArrayObject::TJArrayObject(TJObjectFactory* factory) : TJObject(factory) { setClassName("Array"); }

void TJArrayObject::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{
      {"add", MAdd},         {"push", MPush},     {"pop", MPop},         {"shift", MShift},
      {"unshift", MUnshift}, {"join", MJoin},     {"reverse", MReverse}, {"sort", MSort},
      {"slice", MSlice},     {"concat", MConcat}, {"clear", MClear},     {"delete", MDelete},
      {"splice", MSplice},   {"assign", MAssign}, {"toString", MToString},
  };
  static const TJPropertyTable props{{"length", GetLengthProp, SetLengthProp}};
  AddMethods(methods);
  SetProperties(props);
}

void TJArrayObject::Construct(const TJValueList& args) {
  if (args.count() == 1 && args[0].kind() == vtInteger) {
    items_.items().resize(static_cast<size_t>(std::clamp<long long>(args[0].asInt(), 0, kMaxElements)));
    return;
  }
  items_ = args;
}

void TJArrayObject::DropReferences() {
  TJObject::DropReferences();
  std::vector<TJValue> old;
  old.swap(items_.items());
}

std::string TJArrayObject::Join(std::string_view separator) const {
  std::string out;
  for (int i = 0; i < items_.count(); ++i) {
    if (i > 0) out.append(separator);
    const TJValue& v = items_[i];
    if (!v.isNull() && !v.isUndefined()) AppendString(out, v);
  }
  return out;
}

bool TJArrayObject::GetItemFast(const TJValue& index, TJValue& out) {
  long long i;
  if (!IndexFromValue(index, i)) return false;
  if (i < 0) throw EJThrow("EIndexError", qv::ToString(index));
  if (i >= kMaxElements) throw EJThrow("EIndexError", qv::ToString(index));
  if (i >= items_.count()) items_.items().resize(static_cast<size_t>(i) + 1);
  out = items_[static_cast<int>(i)];
  return true;
}

bool TJArrayObject::PutItemFast(const TJValue& index, const TJValue& value) {
  long long i;
  if (!IndexFromValue(index, i)) return false;
  if (i < 0 || i >= kMaxElements) throw EJThrow("EIndexError", qv::ToString(index));
  if (i >= items_.count()) items_.items().resize(static_cast<size_t>(i) + 1);
  items_[static_cast<int>(i)] = value;
  return true;
}

void TJArrayObject::GetMember(std::string_view name, bool asKey, TJValue& out, const TJValueList* args) {
  long long i;
  if (IndexFromText(name, i)) {
    GetItemFast(TJValue::Double(static_cast<double>(i)), out);
    return;
  }
  TJObject::GetMember(name, asKey, out, args);
}

void TJArrayObject::PutMember(std::string_view name, const TJValue& value, const TJValueList* args) {
  long long i;
  if (IndexFromText(name, i)) {
    PutItemFast(TJValue::Double(static_cast<double>(i)), value);
    return;
  }
  TJObject::PutMember(name, value, args);
}

void TJArrayObject::Sort(const TJValue& comparator) {
  IJFunction* f = comparator.function();
  if (!comparator.isUndefined() && (!f || f->kind() != fkScript))
    throw EJThrow("ETypeError", "sort compare function error");
  TJEngine* engine = this->engine();
  TJValueList pair;
  pair.items().resize(2);
  auto greater = [&](const TJValue& a, const TJValue& b) {
    if (!f) return static_cast<long long>(ToInteger(a)) - ToInteger(b) > 0;
    pair[0] = a;
    pair[1] = b;
    TJValue r;
    engine->CallFunction(comparator, pair, r, this);
    return ToInteger(r) > 0;
  };
  // Top-down merge sort: stable; takes from the right half only when the
  // comparison says greater.
  // Sorted in a copy: a comparator may change the array while it runs.
  std::vector<TJValue> v = items_.items();
  std::vector<TJValue> work(v.size());
  auto sortRange = [&](auto&& self, size_t lo, size_t hi) -> void {
    if (hi <= lo) return;
    const size_t mid = hi / 2 + lo / 2;
    self(self, lo, mid);
    self(self, mid + 1, hi);
    size_t i = lo, j = mid + 1, k = lo;
    while (i <= mid && j <= hi) work[k++] = greater(v[i], v[j]) ? v[j++] : v[i++];
    while (i <= mid) work[k++] = v[i++];
    while (j <= hi) work[k++] = v[j++];
    for (k = lo; k <= hi; ++k) v[k] = std::move(work[k]);
  };
  try {
    if (v.size() > 1) sortRange(sortRange, 0, v.size() - 1);
  } catch (...) {
    items_.items() = std::move(v);
    throw;
  }
  items_.items() = std::move(v);
}

}  // namespace qv
