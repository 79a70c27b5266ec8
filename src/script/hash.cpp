/*
 * Implements name-to-value tables as a counted key list plus a value array, where name i of the
 * list labels value i. Tables that add the same keys in the same order step through a tree of
 * unchanging shared lists via TJKeys::Child. They take a private list through OwnKeys and Clone
 * when sharing stops or a removal breaks the order. Each added or removed entry is charged to or
 * credited from the memory budget by EntryCost, and keys() sorts names by bucket for enumeration.
 */
#include "hash.h"

#include <algorithm>
#include <new>

#include "limits.h"

namespace qv {

namespace {
// Lists with more than this many names get a hash index; appending the 13th name builds it.
constexpr int kIndexThreshold = 12;
// A list with this many children stops sharing (a table keyed by ever new
// names would otherwise make every lookup of a child walk a long list).
constexpr size_t kMaxChildren = 64;
}  // namespace

uint32_t TJHashBucket(std::string_view key, uint32_t bucketCount) {
  uint32_t h = 0;
  // Example with 23 buckets and key "ab": h becomes 97, then (97 rotated by 2 = 388) xor 98 = 486,
  // and 486 % 23 = 3.
  for (unsigned char c : key) h = ((h << 2) | (h >> 30)) ^ c;
  return h % bucketCount;
}

void TJSortKeys(std::vector<std::string>& keys, uint32_t bucketCount) {
  std::vector<std::pair<uint32_t, std::string>> tagged;
  tagged.reserve(keys.size());
  for (auto& k : keys) tagged.emplace_back(TJHashBucket(k, bucketCount), std::move(k));
  std::sort(tagged.begin(), tagged.end());
  keys.clear();
  for (auto& t : tagged) keys.push_back(std::move(t.second));
}

// ---- key lists ----

TJKeys* TJKeys::NewRoot() {
  auto* root = new TJKeys;
  root->shared_ = true;
  return root;
}

void TJKeys::Release(TJKeys* keys) noexcept {
  // Freeing a list drops its counted reference to its parent, so the loop walks up and also frees
  // each ancestor whose count reaches zero.
  while (keys && --keys->refs_ == 0) {
    TJKeys* parent = keys->parent_;
    if (keys->shared_ && parent) {
      auto& siblings = parent->children_;
      siblings.erase(std::find(siblings.begin(), siblings.end(), keys));
    }
    delete keys;
    keys = parent;
  }
}

int TJKeys::indexOf(std::string_view key) const {
  if (index_) {
    auto it = index_->find(key);
    return it == index_->end() ? -1 : it->second;
  }
  const int n = static_cast<int>(names_.size());
  for (int i = 0; i < n; ++i) {
    const std::string& k = names_[static_cast<size_t>(i)];
    if (k.size() == key.size() && k == key) return i;
  }
  return -1;
}

TJKeys* TJKeys::Root() {
  TJKeys* k = this;
  while (k->parent_) k = k->parent_;
  // A list made by OwnKeys with nothing to copy has no parent and is unshared, so it has no root.
  return k->shared_ ? k : nullptr;
}

TJKeys* TJKeys::Child(std::string_view key) {
  // An unshared list, or a shared one already holding kMaxSharedKeys names, makes the caller fall
  // back to a list of its own.
  if (!shared_ || static_cast<int>(names_.size()) >= kMaxSharedKeys) return nullptr;
  for (TJKeys* c : children_) {
    if (c->names_.back() == key) {
      c->AddRef();
      return c;
    }
  }
  if (children_.size() >= kMaxChildren) return nullptr;
  auto* child = new TJKeys;
  child->shared_ = true;
  child->parent_ = this;
  AddRef();
  child->names_.reserve(names_.size() + 1);
  child->names_ = names_;
  child->names_.emplace_back(key);
  if (child->names_.size() > kIndexThreshold) child->RebuildIndex();
  children_.push_back(child);
  return child;
}

TJKeys* TJKeys::Clone() const {
  auto* copy = new TJKeys;
  copy->names_ = names_;
  // The copy keeps a counted link to the root, so clear() can return the table to the shared tree.
  copy->parent_ = const_cast<TJKeys*>(this)->Root();
  if (copy->parent_) copy->parent_->AddRef();
  if (index_) copy->RebuildIndex();
  return copy;
}

void TJKeys::RebuildIndex() {
  index_ = std::make_unique<std::unordered_map<std::string_view, int>>();
  index_->reserve(names_.size() * 2);
  for (size_t i = 0; i < names_.size(); ++i) (*index_)[names_[i]] = static_cast<int>(i);
}

void TJKeys::Append(std::string_view key) {
  // When the vector is full, emplace_back reallocates and moves the strings; short strings keep
  // their characters inside the string object, so the index views would dangle.
  const bool moves = names_.size() == names_.capacity();
  names_.emplace_back(key);
  if (moves && index_) {
    RebuildIndex();  // string_view keys point into the moved names
  } else if (index_) {
    (*index_)[names_.back()] = static_cast<int>(names_.size() - 1);
  } else if (names_.size() > kIndexThreshold) {
    RebuildIndex();
  }
}

// Moves the last name into slot i, matching how TJHash::remove moves the last value: removing 0
// from [a, b, c] leaves [c, b].
void TJKeys::RemoveAt(int i) {
  const auto at = static_cast<size_t>(i);
  if (index_) index_->erase(names_[at]);
  const size_t last = names_.size() - 1;
  if (at != last) {
    // The last name moves into the gap; its index key pointed into the
    // slot it leaves.
    if (index_) index_->erase(names_[last]);
    names_[at] = std::move(names_[last]);
    if (index_) (*index_)[names_[at]] = i;
  }
  names_.pop_back();
}

// ---- tables ----

TJHash::TJHash(uint32_t bucketCount, TJKeys* root) : bucketCount_(static_cast<uint16_t>(bucketCount)) {
  if (root) {
    root->AddRef();
    keys_ = root;
  }
}

size_t TJHash::Cost() const {
  size_t total = 0;
  // Each entry costs 80 plus its key's length: keys "x" and "yz" cost 81 + 82 = 163.
  for (int i = 0; i < size(); ++i) total += EntryCost(keyAt(i));
  return total;
}

int TJHash::capacity() const {
  if (inline_) return inlineCapacity_;
  // A heap block is sized HeapCapacity of some count at least size(), and HeapCapacity only grows
  // with its argument, so this never exceeds the block.
  return values_ ? HeapCapacity(size()) : 0;
}

void TJHash::Grow(int n) {
  // Up to 4 values are allocated exactly, then powers of two: 5 gives 8.
  const int cap = HeapCapacity(n);
  auto* fresh = static_cast<TJValue*>(::operator new(sizeof(TJValue) * static_cast<size_t>(cap)));
  const int count = size();
  for (int i = 0; i < count; ++i) {
    new (&fresh[i]) TJValue(std::move(values_[i]));
    values_[i].~TJValue();
  }
  if (!inline_ && values_) ::operator delete(values_);
  values_ = fresh;
  inline_ = false;
}

void TJHash::FreeValues() noexcept {
  if (!inline_ && values_) ::operator delete(values_);
  if (!inline_) values_ = nullptr;
}

void TJHash::UseInlineStorage(TJValue* storage, int capacity) {
  if (size() != 0 || capacity <= 0) return;
  FreeValues();
  values_ = storage;
  inline_ = true;
  inlineCapacity_ = static_cast<uint8_t>(std::min(capacity, 255));
}

TJHash::TJHash(const TJHash& other) : bucketCount_(other.bucketCount_) {
  TJChargeMemory(other.Cost());
  const int n = other.size();
  if (n > 0) {
    values_ = static_cast<TJValue*>(::operator new(sizeof(TJValue) * static_cast<size_t>(HeapCapacity(n))));
    for (int i = 0; i < n; ++i) new (&values_[i]) TJValue(other.values_[i]);
  }
  keys_ = other.keys_;
  if (keys_) keys_->AddRef();  // an unshared list is copied before it changes
}

TJHash& TJHash::operator=(const TJHash& other) {
  if (this != &other) {
    TJHash copy(other);
    *this = std::move(copy);
  }
  return *this;
}

TJHash::TJHash(TJHash&& other) noexcept
    : keys_(other.keys_), generation_(other.generation_), bucketCount_(other.bucketCount_) {
  if (other.inline_) {
    // The other's values stay with their owner: move them out.
    const int n = size();
    if (n > 0) {
      values_ = static_cast<TJValue*>(::operator new(sizeof(TJValue) * static_cast<size_t>(HeapCapacity(n))));
      for (int i = 0; i < n; ++i) {
        new (&values_[i]) TJValue(std::move(other.values_[i]));
        other.values_[i].~TJValue();
      }
    }
  } else {
    values_ = other.values_;
    other.values_ = nullptr;
  }
  // Without keys the moved-from table has size 0, so its destructor destroys no values and credits
  // no memory: the charge travels with the entries.
  other.keys_ = nullptr;
}

TJHash& TJHash::operator=(TJHash&& other) noexcept {
  if (this != &other) {
    // clear() first credits and drops this table's own entries, so only the incoming ones occupy
    // storage afterwards.
    clear();
    bucketCount_ = other.bucketCount_;
    TJHash moved(std::move(other));
    TJKeys::Release(keys_);
    keys_ = moved.keys_;
    moved.keys_ = nullptr;
    // Inline storage is kept only while the incoming entries fit in it; otherwise the temporary's
    // heap block is adopted.
    if (!inline_ || capacity() < size()) {
      FreeValues();
      values_ = moved.values_;
      inline_ = false;
      moved.values_ = nullptr;
    } else {
      for (int i = 0; i < size(); ++i) {
        new (&values_[i]) TJValue(std::move(moved.values_[i]));
        moved.values_[i].~TJValue();
      }
    }
    ++generation_;
  }
  return *this;
}

TJHash::~TJHash() {
  const int n = size();
  if (n > 0) TJCreditMemory(Cost());
  for (int i = 0; i < n; ++i) values_[i].~TJValue();
  FreeValues();
  TJKeys::Release(keys_);
}

void TJHash::OwnKeys() {
  if (!keys_) {
    keys_ = new TJKeys;
  } else if (keys_->shared_ || keys_->refs_ > 1) {
    TJKeys* copy = keys_->Clone();
    TJKeys::Release(keys_);
    keys_ = copy;
  }
}

void TJHash::set(std::string_view key, TJValue value) {
  if (TJValue* v = find(key)) {
    *v = std::move(value);
    return;
  }
  TJChargeMemory(EntryCost(key));
  ++generation_;
  const int n = size();
  // Grow runs before keys_ changes, since it moves size() values and size() must still give the
  // old count here.
  if (n + 1 > capacity()) Grow(n + 1);
  TJKeys* child = keys_ ? keys_->Child(key) : nullptr;
  if (child) {
    TJKeys::Release(keys_);
    keys_ = child;
  } else {
    OwnKeys();
    keys_->Append(key);
  }
  new (&values_[n]) TJValue(std::move(value));
}

bool TJHash::remove(std::string_view key) {
  const int i = keys_ ? keys_->indexOf(key) : -1;
  if (i < 0) return false;
  // Take the value out first: releasing it may run destructors that touch us.
  ++generation_;
  TJValue old = std::move(values_[i]);
  TJCreditMemory(EntryCost(keys_->name(i)));
  const int last = size() - 1;
  // A shared list's parent is that list minus its newest name, so the table can step back to it.
  if (i == last && keys_->shared_ && keys_->parent_) {
    // Dropping the newest key: back to the shared list without it.
    TJKeys* parent = keys_->parent_;
    // The parent is counted before keys_ is released, since that release may free the parent.
    parent->AddRef();
    TJKeys::Release(keys_);
    keys_ = parent;
  } else {
    OwnKeys();
    keys_->RemoveAt(i);
  }
  if (i != last) values_[i] = std::move(values_[last]);
  values_[last].~TJValue();
  return true;
}

void TJHash::clear() {
  ++generation_;
  const int n = size();
  if (n == 0) return;
  TJCreditMemory(Cost());
  // Detach first: releasing values may run destructors that touch us.
  TJKeys* root = keys_->Root();
  // The table stays on its root so later keys can share again; an unrooted list leaves keys_ null.
  if (root) root->AddRef();
  TJKeys::Release(keys_);
  keys_ = root;
  if (inline_) {
    // Values move into a local vector that is destroyed on return, after the table is already
    // empty.
    std::vector<TJValue> old;
    old.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      old.push_back(std::move(values_[i]));
      values_[i].~TJValue();
    }
    return;
  }
  TJValue* values = values_;
  values_ = nullptr;
  for (int i = 0; i < n; ++i) values[i].~TJValue();
  ::operator delete(values);
}

std::vector<std::string> TJHash::keys() const {
  std::vector<std::string> out;
  const int n = size();
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(keyAt(i));
  TJSortKeys(out, bucketCount_);
  return out;
}

}  // namespace qv
