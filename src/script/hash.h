// Name -> value tables of script objects and scopes.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "value.h"

namespace qv {

// Bucket of a key in a table of bucketCount buckets: h starts at 0 and for each
// byte c becomes (h rotated left by 2) xor c, in 32 unsigned bits.
uint32_t TJHashBucket(std::string_view key, uint32_t bucketCount);

// The key list of a table, kept apart from its values so that tables with
// the same keys added in the same order share one list. Shared lists form
// a tree: a root (the empty list, one per object factory) and, below each
// list, the lists one key longer (remembered weakly, so a list lives only
// while tables use it). A shared list never changes; a table that adds a
// key moves to the child list, and a table past kMaxSharedKeys keys or
// after a removal gets a list of its own, which it changes in place.
class TJKeys {
 public:
  static constexpr int kMaxSharedKeys = 16;
  // A new root (one reference, held by the caller).
  static TJKeys* NewRoot();
  void AddRef() { ++refs_; }
  // Frees the list when the last reference goes (and unlinks it from its
  // parent's children).
  static void Release(TJKeys* keys) noexcept;

  int size() const { return static_cast<int>(names_.size()); }
  const std::string& name(int i) const { return names_[static_cast<size_t>(i)]; }
  int indexOf(std::string_view key) const;

 private:
  friend class TJHash;
  TJKeys() = default;
  // The shared list of this one's keys plus key (a new reference), or none
  // when this list cannot be shared further.
  TJKeys* Child(std::string_view key);
  // An unshared copy (a new reference), keeping the root.
  TJKeys* Clone() const;
  void Append(std::string_view key);
  void RemoveAt(int i);
  void RebuildIndex();
  TJKeys* Root();

  int refs_ = 1;
  bool shared_ = false;
  // Shared lists: the list one key shorter; unshared lists: the root of the
  // tree they came from. A counted reference either way.
  TJKeys* parent_ = nullptr;
  std::vector<std::string> names_;
  std::unique_ptr<std::unordered_map<std::string_view, int>> index_;
  std::vector<TJKeys*> children_;  // shared lists one key longer (not counted)
};

// A case-sensitive table. Lookups are linear for small tables and go through an
// index for large ones; key lists come out bucket by bucket in ascending
// bucket order, each bucket sorted by byte value (the enumeration order scripts
// see in getKeys() and for ... in).
class TJHash {
 public:
  // A table of its own (keys not shared with other tables).
  explicit TJHash(uint32_t bucketCount = 23) : bucketCount_(static_cast<uint16_t>(bucketCount)) {}
  // A table whose key lists are shared through root's tree (no root: none).
  TJHash(uint32_t bucketCount, TJKeys* root);
  TJHash(const TJHash& other);
  TJHash& operator=(const TJHash& other);
  TJHash(TJHash&& other) noexcept;
  TJHash& operator=(TJHash&& other) noexcept;
  ~TJHash();

  // Values live in storage of the owner's (capacity values), until the
  // table outgrows it. Only on an empty table.
  void UseInlineStorage(TJValue* storage, int capacity);

  TJValue* find(std::string_view key) {
    const int i = keys_ && keys_->size() > 0 ? keys_->indexOf(key) : -1;
    return i < 0 ? nullptr : &values_[i];
  }
  const TJValue* find(std::string_view key) const {
    const int i = keys_ && keys_->size() > 0 ? keys_->indexOf(key) : -1;
    return i < 0 ? nullptr : &values_[i];
  }
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // Adds or replaces. A new entry is charged to the memory budget first
  // (raising "out of memory" when it would pass it).
  void set(std::string_view key, TJValue value);
  // Removes in constant time: the last entry takes the removed one's place.
  bool remove(std::string_view key);
  void clear();
  int size() const { return keys_ ? keys_->size() : 0; }
  // Changes whenever a key is added or removed.
  uint32_t generation() const { return generation_; }
  uint32_t bucketCount() const { return bucketCount_; }
  // Keys in enumeration order.
  std::vector<std::string> keys() const;
  // Entries in storage order (for copying and for dropping references).
  const std::string& keyAt(int i) const { return keys_->name(i); }
  TJValue& valueAt(int i) { return values_[i]; }

 private:
  static size_t EntryCost(std::string_view key) { return 80 + key.size(); }
  size_t Cost() const;
  static int HeapCapacity(int n) { return n <= 4 ? n : static_cast<int>(std::bit_ceil(static_cast<unsigned>(n))); }
  int capacity() const;
  void Grow(int n);
  void FreeValues() noexcept;
  // Makes keys_ a list of this table's own (copying a shared one).
  void OwnKeys();

  TJKeys* keys_ = nullptr;
  TJValue* values_ = nullptr;
  uint32_t generation_ = 0;
  uint16_t bucketCount_;
  uint8_t inlineCapacity_ = 0;  // values_ is the owner's storage of this many values
  bool inline_ = false;
};

// Sorts names into the enumeration order of a table of bucketCount buckets.
void TJSortKeys(std::vector<std::string>& keys, uint32_t bucketCount);

}  // namespace qv
