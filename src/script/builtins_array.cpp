// Array objects.
#include <algorithm>
#include <cmath>

#include "builtins.h"
#include "engine.h"
#include "exceptions.h"
#include "operators.h"
#include "textio/scope_guard.h"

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

// A whole number as an index; the range is checked before the conversion
// (converting a double beyond the integer range is undefined).
bool IndexFromValue(const TJValue& v, long long& out) {
  if (v.kind() == vtInteger) {
    out = v.asInt();
    return true;
  }
  if (v.kind() == vtDouble) {
    const double d = v.asDouble();
    if (!(d <= 1e12 && d >= -1e12) || d != std::trunc(d)) return false;
    out = static_cast<long long>(d);
    return true;
  }
  return false;
}

constexpr long long kMaxElements = 1LL << 24;  // keeps a runaway index from eating all memory

TJArrayObject& Self(TJObject& o) { return static_cast<TJArrayObject&>(o); }

void MPush(TJObject& self, const TJValueList& args, TJValue& result) {
  TJArrayObject& a = Self(self);
  a.Splice(a.Size(), 0, args.items().data(), args.items().size());
  result = TJValue::Integer(a.GetLength());
}

void MAdd(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) return;
  MPush(self, args, result);
  result = TJValue::Integer(result.asInt() - 1);
}

void MPop(TJObject& self, const TJValueList&, TJValue& result) {
  TJArrayObject& a = Self(self);
  if (a.Size() == 0) return;
  std::vector<TJValue> removed = a.Splice(a.Size() - 1, 1, nullptr, 0);
  result = std::move(removed[0]);
}

void MShift(TJObject& self, const TJValueList&, TJValue& result) {
  TJArrayObject& a = Self(self);
  if (a.Size() == 0) return;
  result = a.Shift();
}

void MUnshift(TJObject& self, const TJValueList& args, TJValue& result) {
  Self(self).Splice(0, 0, args.items().data(), args.items().size());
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
  TJArrayObject& a = Self(self);
  const int i = ToInteger(args.at(0));
  if (i < 0 || i >= a.GetLength()) throw EJThrow("EIndexError", std::string());
  a.Splice(static_cast<size_t>(i), 1, nullptr, 0);
  result = TJValue::Object(&self);
}

// splice(start, count, items...): removes count elements at start (a
// negative start counts from the end) and inserts the items there. Every
// bound is checked before the array changes.
void MSplice(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.count() < 2) return;
  TJArrayObject& a = Self(self);
  const long long n = static_cast<long long>(a.Size());
  long long start = ToInteger(args[0]);
  if (start < 0) start += n;
  const long long count = std::max(0, ToInteger(args[1]));
  if (start < 0 || start > n || start + count > n) throw EJThrow("EIndexError", std::string());
  std::vector<TJValue> removed = a.Splice(static_cast<size_t>(start), static_cast<size_t>(count),
                                          args.items().data() + 2, args.items().size() - 2);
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

// A length is a whole number from 0 up to the element limit; anything else
// is refused rather than cut to 32 bits or clamped.
void SetLengthProp(TJObject& self, const TJValue& v) {
  long long n = -1;
  if (!IndexFromValue(v, n)) {
    const double d = ToDouble(v);
    if (d >= 0 && d <= static_cast<double>(kMaxElements) && d == std::trunc(d)) n = static_cast<long long>(d);
  }
  if (n < 0 || n > kMaxElements) throw EJThrow("ERangeError", "invalid array length");
  Self(self).Reserve(static_cast<size_t>(n));
  Self(self).Resize(static_cast<size_t>(n));
}

// Top-down merge sort of a list of values: a range lo … hi is split at
// (hi div 2) + (lo div 2), both halves are sorted, and they are merged
// taking from the right half only when greater(left, right) holds, so the
// sort is stable. Each merge parks the left half in a work array (half the
// list at most) and fills the range from its start. When greater throws,
// the parked rest fills the gap before the right half's rest, so the list
// stays a permutation of its elements, partly sorted.
template <class Greater>
class MergeSorter {
 public:
  MergeSorter(std::vector<TJValue>& list, Greater& greater)
      : data_(list.data()), size_(list.size()), greater_(greater), work_((list.size() + 1) / 2) {}
  void Sort() {
    if (size_ > 1) SortRange(0, size_ - 1);
  }

 private:
  void SortRange(size_t lo, size_t hi) {
    if (hi <= lo) return;
    const size_t mid = hi / 2 + lo / 2;
    SortRange(lo, mid);
    SortRange(mid + 1, hi);
    Merge(lo, mid, hi);
  }
  void Merge(size_t lo, size_t mid, size_t hi) {
    const size_t len = mid - lo + 1;
    std::move(data_ + lo, data_ + mid + 1, work_.begin());
    size_t i = 0, j = mid + 1, k = lo;
    // The gap data_[k, j) is exactly as long as the parked rest work_[i, len).
    ScopeExit refill([&] { std::move(work_.data() + i, work_.data() + len, data_ + k); });
    while (i < len && j <= hi)
      data_[k++] = greater_(work_[i], data_[j]) ? std::move(data_[j++]) : std::move(work_[i++]);
  }

  TJValue* data_;
  size_t size_;
  Greater& greater_;
  std::vector<TJValue> work_;
};

// Charges the memory budget for a sort's own storage of a number of values
// for as long as the sort runs.
class SortCharge {
 public:
  explicit SortCharge(size_t values) : bytes_(values * sizeof(TJValue)) { TJChargeMemory(bytes_); }
  ~SortCharge() { TJCreditMemory(bytes_); }
  SortCharge(const SortCharge&) = delete;
  SortCharge& operator=(const SortCharge&) = delete;

 private:
  size_t bytes_;
};

// Without a comparator elements are ordered by their integer values. No
// script runs meanwhile, so the list is sorted where it is.
void SortByIntegers(std::vector<TJValue>& items) {
  SortCharge charge((items.size() + 1) / 2);
  auto greater = [](const TJValue& a, const TJValue& b) {
    return static_cast<long long>(ToInteger(a)) - ToInteger(b) > 0;
  };
  MergeSorter(items, greater).Sort();
}

// Ends a sort whose comparator changed the array's length.
struct SortAbandoned {};

// A comparator is script code that may read, write, resize or sort the
// array while the sort runs. So the sort orders a private copy of the
// elements and the comparator sees the array as it stood (or as it made
// it). When the sort ends, normally or by a throw, the array takes the
// sorted (or partly sorted) copy, a permutation of its elements as they
// stood at the start. A comparator that changes the array's length ends
// the sort at once and the array stays as the comparator left it; the sort
// itself never writes into it then.
void SortWithComparator(TJArrayObject& array, const TJValue& comparator) {
  const size_t n = array.Size();
  SortCharge charge(n + (n + 1) / 2);
  std::vector<TJValue> list;
  list.reserve(n);
  for (size_t i = 0; i < n; ++i) list.push_back(array.At(i));
  TJEngine* engine = array.engine();
  TJValueList pair;
  pair.items().resize(2);
  auto greater = [&](const TJValue& a, const TJValue& b) {
    pair[0] = a;
    pair[1] = b;
    TJValue r;
    engine->CallFunction(comparator, pair, r, &array);
    if (array.Size() != n) throw SortAbandoned{};
    return ToInteger(r) > 0;
  };
  ScopeExit writeBack([&] {
    if (array.Size() != n) return;
    for (size_t i = 0; i < n; ++i) array.At(i) = std::move(list[i]);
  });
  try {
    MergeSorter(list, greater).Sort();
  } catch (const SortAbandoned&) {
  }
}

}  // namespace

TJArrayObject::TJArrayObject(TJObjectFactory* factory) : TJObject(factory) { setClassName("Array"); }

TJArrayObject::~TJArrayObject() { TJCreditMemory(charged_); }

void TJArrayObject::Reserve(size_t n) {
  auto& items = items_.items();
  if (head_ + n <= items.capacity()) return;
  Compact();  // growing moves every element anyway
  if (n <= items.capacity()) return;
  // Grow geometrically, as push_back would, so appends stay amortised O(1).
  const size_t capacity = std::max(n, items.size() * 2);
  const size_t bytes = capacity * sizeof(TJValue);
  if (bytes > charged_) {
    TJChargeMemory(bytes - charged_);
    charged_ = bytes;
  }
  items.reserve(capacity);
}

void TJArrayObject::Compact() {
  if (head_ == 0) return;
  auto& items = items_.items();
  items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(head_));
  head_ = 0;
}

void TJArrayObject::Resize(size_t n) { items_.items().resize(head_ + n); }

TJValue TJArrayObject::Shift() {
  auto& items = items_.items();
  TJValue first = std::move(items[head_]);
  ++head_;
  // Dropping the dead slots once they are half the storage keeps every
  // shift amortised constant.
  if (head_ == items.size()) {
    items.clear();
    head_ = 0;
  } else if (head_ >= 16 && head_ >= items.size() / 2) {
    Compact();
  }
  return first;
}

std::vector<TJValue> TJArrayObject::Splice(size_t start, size_t count, const TJValue* inserted,
                                           size_t insertedCount) {
  auto& items = items_.items();
  const size_t after = Size() - start - count;
  const bool front = start < after && (insertedCount <= count || insertedCount - count <= head_);
  // Room first: running out of memory leaves the array as it was.
  if (!front && insertedCount > count) Reserve(Size() + insertedCount - count);
  const auto first = items.begin() + static_cast<std::ptrdiff_t>(head_ + start);
  std::vector<TJValue> removed(std::make_move_iterator(first),
                               std::make_move_iterator(first + static_cast<std::ptrdiff_t>(count)));
  if (!front) {
    items.erase(first, first + static_cast<std::ptrdiff_t>(count));
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(head_ + start), inserted, inserted + insertedCount);
    return removed;
  }
  // The elements before start move by the difference; the slots they leave
  // (moved from, so undefined) join the dead front.
  const size_t newHead = head_ + count - insertedCount;
  const auto begin = items.begin() + static_cast<std::ptrdiff_t>(head_);
  const auto end = begin + static_cast<std::ptrdiff_t>(start);
  const auto to = items.begin() + static_cast<std::ptrdiff_t>(newHead);
  if (newHead > head_) std::move_backward(begin, end, to + static_cast<std::ptrdiff_t>(start));
  else if (newHead < head_) std::move(begin, end, to);
  head_ = newHead;
  std::copy(inserted, inserted + insertedCount, items.begin() + static_cast<std::ptrdiff_t>(head_ + start));
  if (head_ == items.size()) {
    items.clear();
    head_ = 0;
  } else if (head_ >= 16 && head_ >= items.size() / 2) {
    Compact();
  }
  return removed;
}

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
    const auto n = static_cast<size_t>(std::clamp<long long>(args[0].asInt(), 0, kMaxElements));
    Reserve(n);
    Resize(n);
    return;
  }
  items_ = args;
  head_ = 0;
}

void TJArrayObject::DropReferences() {
  TJObject::DropReferences();
  std::vector<TJValue> old;
  old.swap(items_.items());
  head_ = 0;
}

// An array that contains itself (directly or deeper) gives the empty text
// where it repeats.
std::string TJArrayObject::Join(std::string_view separator) const {
  TJTextGuard guard(this);
  if (guard.repeated()) return std::string();
  std::string out;
  const std::vector<TJValue>& items = items_.items();
  // Room for the separators and the string elements up front: a long list
  // of texts joins without the doubling (and the two buffers at once) of a
  // growing string.
  if (items.size() > head_) {
    size_t known = separator.size() * (items.size() - head_ - 1);
    for (size_t i = head_; i < items.size(); ++i)
      if (items[i].isString()) known += items[i].str().size();
    out.reserve(known);
  }
  for (size_t i = head_; i < items.size(); ++i) {
    if (i > head_) out.append(separator);
    const TJValue& v = items[i];
    if (!v.isNull() && !v.isUndefined()) AppendString(out, v);
  }
  return out;
}

bool TJArrayObject::GetItemFast(const TJValue& index, TJValue& out) {
  long long i;
  if (!IndexFromValue(index, i)) return false;
  if (i < 0) throw EJThrow("EIndexError", qv::ToString(index));
  if (i >= kMaxElements) throw EJThrow("EIndexError", qv::ToString(index));
  const auto at = static_cast<size_t>(i);
  if (at >= Size()) {
    Reserve(at + 1);
    Resize(at + 1);
  }
  out = At(at);
  return true;
}

bool TJArrayObject::PutItemFast(const TJValue& index, const TJValue& value) {
  long long i;
  if (!IndexFromValue(index, i)) return false;
  if (i < 0 || i >= kMaxElements) throw EJThrow("EIndexError", qv::ToString(index));
  const auto at = static_cast<size_t>(i);
  if (at >= Size()) {
    Reserve(at + 1);
    Resize(at + 1);
  }
  At(at) = value;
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
  // A script comparator needs an engine to run in.
  if (!comparator.isUndefined() && (!f || f->kind() != fkScript || !engine()))
    throw EJThrow("ETypeError", "sort compare function error");
  if (Size() < 2) return;
  if (f) SortWithComparator(*this, comparator);
  else SortByIntegers(Items()->items());
}

}  // namespace qv
