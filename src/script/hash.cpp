#include "hash.h"

#include <algorithm>

#include "limits.h"

namespace qv {

namespace {
constexpr int kIndexThreshold = 12;
}

uint32_t TJHashBucket(std::string_view key, uint32_t bucketCount) {
  uint32_t h = 0;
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

size_t TJHash::Cost() const {
  size_t total = 0;
  for (const auto& e : entries_) total += EntryCost(e.key);
  return total;
}

TJHash::TJHash(const TJHash& other) : bucketCount_(other.bucketCount_) {
  TJChargeMemory(other.Cost());
  entries_ = other.entries_;
  if (other.index_) rebuildIndex();
}

TJHash& TJHash::operator=(const TJHash& other) {
  if (this != &other) {
    TJHash copy(other);
    *this = std::move(copy);
  }
  return *this;
}

TJHash::TJHash(TJHash&& other) noexcept
    : bucketCount_(other.bucketCount_),
      generation_(other.generation_),
      entries_(std::move(other.entries_)),
      index_(std::move(other.index_)) {
  other.entries_.clear();
}

TJHash& TJHash::operator=(TJHash&& other) noexcept {
  if (this != &other) {
    clear();
    bucketCount_ = other.bucketCount_;
    entries_ = std::move(other.entries_);
    index_ = std::move(other.index_);
    other.entries_.clear();
    ++generation_;
  }
  return *this;
}

TJHash::~TJHash() { TJCreditMemory(Cost()); }

int TJHash::indexOf(std::string_view key) const {
  if (index_) {
    auto it = index_->find(key);
    return it == index_->end() ? -1 : it->second;
  }
  const int n = static_cast<int>(entries_.size());
  for (int i = 0; i < n; ++i) {
    const std::string& k = entries_[static_cast<size_t>(i)].key;
    if (k.size() == key.size() && k == key) return i;
  }
  return -1;
}

TJValue* TJHash::find(std::string_view key) {
  int i = indexOf(key);
  return i < 0 ? nullptr : &entries_[static_cast<size_t>(i)].value;
}

const TJValue* TJHash::find(std::string_view key) const {
  int i = indexOf(key);
  return i < 0 ? nullptr : &entries_[static_cast<size_t>(i)].value;
}

void TJHash::rebuildIndex() {
  index_ = std::make_unique<std::unordered_map<std::string_view, int>>();
  index_->reserve(entries_.size() * 2);
  for (size_t i = 0; i < entries_.size(); ++i) (*index_)[entries_[i].key] = static_cast<int>(i);
}

void TJHash::set(std::string_view key, TJValue value) {
  int i = indexOf(key);
  if (i >= 0) {
    entries_[static_cast<size_t>(i)].value = std::move(value);
    return;
  }
  TJChargeMemory(EntryCost(key));
  ++generation_;
  if (entries_.size() < 8 && entries_.size() == entries_.capacity()) entries_.reserve(entries_.size() + 1);
  const bool moves = entries_.size() == entries_.capacity();
  entries_.push_back(Entry{std::string(key), std::move(value)});
  if (moves && index_) {
    rebuildIndex();  // string_view keys point into the moved entries
  } else if (index_) {
    (*index_)[entries_.back().key] = static_cast<int>(entries_.size() - 1);
  } else if (entries_.size() > kIndexThreshold) {
    rebuildIndex();
  }
}

bool TJHash::remove(std::string_view key) {
  int i = indexOf(key);
  if (i < 0) return false;
  // Take the value out first: releasing it may run destructors that touch us.
  ++generation_;
  const auto at = static_cast<size_t>(i);
  TJValue old = std::move(entries_[at].value);
  TJCreditMemory(EntryCost(entries_[at].key));
  if (index_) index_->erase(entries_[at].key);
  const size_t last = entries_.size() - 1;
  if (at != last) {
    // The last entry moves into the gap; its index key pointed into the
    // slot it leaves.
    if (index_) index_->erase(entries_[last].key);
    entries_[at] = std::move(entries_[last]);
    if (index_) (*index_)[entries_[at].key] = i;
  }
  entries_.pop_back();
  return true;
}

void TJHash::clear() {
  ++generation_;
  TJCreditMemory(Cost());
  std::vector<Entry> old;
  old.swap(entries_);
  index_.reset();
}

std::vector<std::string> TJHash::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.key);
  TJSortKeys(out, bucketCount_);
  return out;
}

}  // namespace qv
