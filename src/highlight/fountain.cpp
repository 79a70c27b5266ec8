// Colours, bracket collection, word lists and the fountain base.
#include "highlight/fountain.h"
#include "textio/scope_guard.h"

#include <algorithm>
#include <cstdint>

namespace qv {

namespace {

// Only ASCII capitals are folded. This matches the folding in the word-list compare and hash,
// which must agree.
unsigned char AsciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

}  // namespace

// ---- TNotifier -------------------------------------------------------------

void TNotifier::EndUpdate() {
  // The count never drops below zero, so an extra EndUpdate does nothing harmful. Changed is
  // called every time, so closing an update notifies even when nothing was set.
  if (updateCount_ > 0) --updateCount_;
  Changed();
}

void TNotifier::Changed() {
  if (updateCount_ == 0 && OnChange) OnChange();
}

// ---- TFountainColor --------------------------------------------------------

void TFountainColor::SetBkColor(TColor value) {
  // An unchanged value sends no notice. The same applies to the other two setters.
  if (bkColor_ == value) return;
  bkColor_ = value;
  Changed();
}

void TFountainColor::SetColor(TColor value) {
  if (color_ == value) return;
  color_ = value;
  Changed();
}

void TFountainColor::SetStyle(TFontStyles value) {
  if (style_ == value) return;
  style_ = value;
  Changed();
}

void TFountainColor::Assign(const TFountainColor& source) {
  // The update turns three field copies into one notice. That notice fires even if the source had
  // identical values.
  BeginUpdate();
  bkColor_ = source.bkColor_;
  color_ = source.color_;
  style_ = source.style_;
  EndUpdate();
}

// ---- Bracket items and collection -------------------------------------------

TFountainBracketItem::TFountainBracketItem(std::function<void()> changed)
    : changed_(std::move(changed)) {
  // The colour and the bracket text share one callback, so editing an item's colour notifies the
  // collection just as changing its brackets does.
  itemColor_.OnChange = changed_;
}

void TFountainBracketItem::SetLeftBracket(std::string value) {
  if (left_ == value) return;
  left_ = std::move(value);
  if (changed_) changed_();
}

void TFountainBracketItem::SetRightBracket(std::string value) {
  if (right_ == value) return;
  right_ = std::move(value);
  if (changed_) changed_();
}

void TFountainBracketItem::Assign(const TFountainBracketItem& source) {
  left_ = source.left_;
  right_ = source.right_;
  itemColor_.Assign(source.itemColor_);  // notifies once through the colour
}

TFountainBracketItem& TFountainBracketCollection::Items(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("TFountainBracketCollection index");
  return *items_[index];
}

const TFountainBracketItem& TFountainBracketCollection::Items(int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("TFountainBracketCollection index");
  return *items_[index];
}

TFountainBracketItem& TFountainBracketCollection::Add() {
  // The limit is checked before anything is added, so a failed Add leaves the collection
  // unchanged.
  if (Count() >= kMaxBrackets) {
    throw EFountainError("TFountainBracketCollection\r\nYou can not add item over " +
                         std::to_string(kMaxBrackets));
  }
  // Each item's callback targets this collection's Changed. The collection owns the items, so the
  // captured pointer outlives them.
  items_.push_back(std::make_unique<TFountainBracketItem>([this] { Changed(); }));
  Changed();
  return *items_.back();
}

TFountainBracketItem& TFountainBracketCollection::Add(std::string left, std::string right) {
  BeginUpdate();
  // ScopeExit closes the update even when Add throws at the limit, so the count is not left
  // raised. The Add notice and the two setter notices collapse into the one at EndUpdate.
  const ScopeExit endUpdate([this] { EndUpdate(); });
  TFountainBracketItem& item = Add();
  item.SetLeftBracket(std::move(left));
  item.SetRightBracket(std::move(right));
  return item;
}

void TFountainBracketCollection::Delete(int index) {
  // The range check throws before erase can touch an invalid position.
  Items(index);  // range check
  items_.erase(items_.begin() + index);
  Changed();
}

void TFountainBracketCollection::Clear() {
  // Clearing an empty collection sends no notice.
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

void TFountainBracketCollection::Assign(const TFountainBracketCollection& source) {
  if (&source == this) return;
  BeginUpdate();
  items_.clear();
  for (const auto& item : source.items_) {
    // Copied items are bound to this collection, not the source, so their later edits notify here.
    items_.push_back(std::make_unique<TFountainBracketItem>([this] { Changed(); }));
    items_.back()->Assign(*item);
  }
  EndUpdate();
}

// ---- TSortedWordList --------------------------------------------------------

int TSortedWordList::Compare(std::string_view a, std::string_view b) const {
  // Case-sensitive mode compares bytes directly. Otherwise lowered bytes are compared and a
  // shorter prefix sorts first: "Int" against "integer" matches for three bytes, then returns -1
  // as the shorter word.
  if (caseSensitive_) return a.compare(b);
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = AsciiLower(a[i]), y = AsciiLower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::size_t TSortedWordList::LowerBound(std::string_view word) const {
  // The binary search is valid because Add and Assign keep words_ sorted by this same Compare.
  auto it = std::lower_bound(words_.begin(), words_.end(), word,
                             [this](const std::string& w, std::string_view x) {
                               return Compare(w, x) < 0;
                             });
  return static_cast<std::size_t>(it - words_.begin());
}

std::size_t TSortedWordList::Hash(std::string_view word) const {
  // This is the 64-bit FNV-1a hash. Bytes are lowered when case-insensitive, so words that Compare
  // calls equal land on the same probe chain, which Contains relies on.
  std::size_t h = 14695981039346656037ull;
  for (unsigned char c : word) {
    h ^= caseSensitive_ ? c : AsciiLower(c);
    h *= 1099511628211ull;
  }
  return h;
}

void TSortedWordList::Reindex() {
  firstBytes_.reset();
  // Starting at SIZE_MAX lets the first word set the minimum. An empty list leaves both bounds at
  // 0.
  minLength_ = words_.empty() ? 0 : SIZE_MAX;
  maxLength_ = 0;
  // The table size is a power of two, at least 16 and at least twice the word count; 100 words
  // give 256. The mask then replaces a modulo, and at least half the slots stay -1, so every probe
  // chain ends.
  std::size_t size = 16;
  while (size < words_.size() * 2) size *= 2;
  slots_.assign(size, -1);
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const std::string& w = words_[i];
    minLength_ = std::min(minLength_, w.size());
    maxLength_ = std::max(maxLength_, w.size());
    std::size_t slot = Hash(w) & (size - 1);
    while (slots_[slot] >= 0) slot = (slot + 1) & (size - 1);
    slots_[slot] = static_cast<std::int32_t>(i);
    if (w.empty()) continue;
    const unsigned char c = w[0];
    firstBytes_.set(c);
    // Case-insensitive lists mark both cases of a first letter, so "Begin" marks 'B' and 'b'.
    if (!caseSensitive_) {
      firstBytes_.set(AsciiLower(c));
      if (c >= 'a' && c <= 'z') firstBytes_.set(c - 32);
    }
  }
}

bool TSortedWordList::Contains(std::string_view word) const {
  // Cheap rejections by length and first byte happen before any hashing.
  if (words_.empty() || word.size() < minLength_ || word.size() > maxLength_) return false;
  if (!word.empty() && !firstBytes_.test(static_cast<unsigned char>(word[0]))) return false;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = Hash(word) & mask; slots_[slot] >= 0; slot = (slot + 1) & mask) {
    if (Compare(words_[slots_[slot]], word) == 0) return true;
  }
  return false;
}

bool TSortedWordList::Add(std::string_view word) {
  const std::size_t i = LowerBound(word);
  // A word equal under Compare is not added, and the call returns false without a notice.
  if (i < words_.size() && Compare(words_[i], word) == 0) return false;
  words_.insert(words_.begin() + i, std::string(word));
  // Each Add rebuilds the whole index, so Assign is the cheaper way to load many words.
  Reindex();
  Changed();
  return true;
}

bool TSortedWordList::Remove(std::string_view word) {
  const std::size_t i = LowerBound(word);
  if (i >= words_.size() || Compare(words_[i], word) != 0) return false;
  words_.erase(words_.begin() + i);
  Reindex();
  Changed();
  return true;
}

void TSortedWordList::Clear() {
  if (words_.empty()) return;
  words_.clear();
  Reindex();
  Changed();
}

void TSortedWordList::Assign(const std::vector<std::string>& words) {
  std::vector<std::string> sorted(words);
  auto less = [this](const std::string& a, const std::string& b) { return Compare(a, b) < 0; };
  // A stable sort followed by unique keeps the first of any equal words. In a case-insensitive
  // list, "Begin" and "begin" keep whichever came first in the input.
  std::stable_sort(sorted.begin(), sorted.end(), less);
  auto same = [this](const std::string& a, const std::string& b) { return Compare(a, b) == 0; };
  sorted.erase(std::unique(sorted.begin(), sorted.end(), same), sorted.end());
  words_ = std::move(sorted);
  Reindex();
  Changed();
}

void TSortedWordList::Assign(const TSortedWordList& source) {
  if (&source == this) return;
  BeginUpdate();
  // The words are copied without re-sorting, since the case setting copied with them is the rule
  // they are sorted by. The Changed inside the update is deferred, giving one notice at EndUpdate.
  caseSensitive_ = source.caseSensitive_;
  words_ = source.words_;
  Reindex();
  Changed();
  EndUpdate();
}

void TSortedWordList::SetCaseSensitive(bool value) {
  if (caseSensitive_ == value) return;
  caseSensitive_ = value;
  std::vector<std::string> old;
  old.swap(words_);
  // The words are re-sorted and deduplicated under the new rule. Switching to case-insensitive can
  // merge words that differ only in case.
  Assign(old);
}

// ---- TFountain -------------------------------------------------------------

TFountain::TFountain(std::unique_ptr<TFountainBracketCollection> brackets)
    : brackets_(brackets ? std::move(brackets)
                         : std::make_unique<TFountainBracketCollection>()) {
  // The brackets, word list and Reserve colour are wired to NotifyListeners. Wiring replaces any
  // OnChange they had before.
  Wire(*brackets_);
  Wire(reserveWordList_);
  CreateFountainColor(reserve_);
}

TFountain::~TFountain() = default;

void TFountain::Wire(TNotifier& part) {
  part.OnChange = [this] { NotifyListeners(); };
}

void TFountain::CreateFountainColor(TFountainColor& color) { Wire(color); }

void TFountain::SetFileExtList(const std::vector<std::string>& exts) {
  fileExtList_.Assign(exts);
}

void TFountain::LoadDefaults() {
  // The previous flag is saved so a nested call does not end an outer load. Notices from the
  // clear-and-refill are dropped, not deferred, and none is sent afterwards.
  const bool wasLoading = loading_;
  loading_ = true;
  fileExtList_.Clear();
  InitFileExtList();
  brackets_->Clear();
  InitBracketItems();
  reserveWordList_.Clear();
  InitReserveWordList();
  loading_ = wasLoading;
}

void TFountain::ForEachColor(const TColorVisitor& visit) { visit("Reserve", reserve_); }

bool TFountain::HasItalic() {
  bool italic = false;
  ForEachColor([&](std::string_view, TFountainColor& c) {
    // The walk visits every colour, even after finding an italic one.
    if (c.Style() & fsItalic) italic = true;
  });
  return italic;
}

void TFountain::SetColorsFrom(const TFountainColor& source, int mask) {
  BeginUpdate();
  ForEachColor([&](std::string_view, TFountainColor& c) {
    // The mask bits choose which parts to copy. The update merges all resulting notices into one.
    if (mask & kSetBkColor) c.SetBkColor(source.BkColor());
    if (mask & kSetColor) c.SetColor(source.Color());
    if (mask & kSetStyle) c.SetStyle(source.Style());
  });
  EndUpdate();
}

void TFountain::AddListener(IFountainListener* listener) {
  // Null pointers and duplicates are ignored, so each listener is told at most once per notice.
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void TFountain::RemoveListener(IFountainListener* listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it != listeners_.end()) listeners_.erase(it);
}

void TFountain::NotifyListeners() {
  if (loading_) return;
  // While updating, the notice is only marked pending. A notice while loading is dropped entirely.
  if (updateCount_ > 0) {
    pending_ = true;
    return;
  }
  // A listener may remove itself (or another) while being told.
  const std::vector<IFountainListener*> listeners = listeners_;
  // The loop runs over the copy and checks the live list before each call, so a listener removed
  // mid-loop is not called.
  for (IFountainListener* l : listeners) {
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end())
      l->FountainChanged(*this);
  }
}

void TFountain::EndUpdate() {
  if (updateCount_ > 0) --updateCount_;
  // Any number of deferred notices become a single notice here. With none pending, closing the
  // update is silent.
  if (updateCount_ == 0 && pending_) {
    pending_ = false;
    NotifyListeners();
  }
}

}  // namespace qv
