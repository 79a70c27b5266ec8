// Name -> value tables of script objects and scopes.
#pragma once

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

// A case-sensitive table. Lookups are linear for small tables and go through an
// index for large ones; key lists come out bucket by bucket in ascending
// bucket order, each bucket sorted by byte value (the enumeration order scripts
// see in getKeys() and for ... in).
class TJHash {
 public:
  explicit TJHash(uint32_t bucketCount = 23) : bucketCount_(bucketCount) {}
  TJHash(const TJHash& other);
  TJHash& operator=(const TJHash& other);
  TJHash(TJHash&& other) noexcept;
  TJHash& operator=(TJHash&& other) noexcept;
  ~TJHash();

  TJValue* find(std::string_view key);
  const TJValue* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // Adds or replaces. A new entry is charged to the memory budget first
  // (raising "out of memory" when it would pass it).
  void set(std::string_view key, TJValue value);
  // Removes in constant time: the last entry takes the removed one's place.
  bool remove(std::string_view key);
  void clear();
  int size() const { return static_cast<int>(entries_.size()); }
  // Changes whenever a key is added or removed.
  uint32_t generation() const { return generation_; }
  uint32_t bucketCount() const { return bucketCount_; }
  // Keys in enumeration order.
  std::vector<std::string> keys() const;
  // Entries in storage order (for copying and for dropping references).
  struct Entry {
    std::string key;
    TJValue value;
  };
  const std::vector<Entry>& entries() const { return entries_; }
  std::vector<Entry>& entries() { return entries_; }

 private:
  int indexOf(std::string_view key) const;
  void rebuildIndex();

  static size_t EntryCost(std::string_view key) { return sizeof(Entry) + 32 + key.size(); }
  size_t Cost() const;

  uint32_t bucketCount_;
  uint32_t generation_ = 0;
  std::vector<Entry> entries_;
  std::unique_ptr<std::unordered_map<std::string_view, int>> index_;
};

// Sorts names into the enumeration order of a table of bucketCount buckets.
void TJSortKeys(std::vector<std::string>& keys, uint32_t bucketCount);

}  // namespace qv
