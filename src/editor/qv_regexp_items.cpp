/*
 * Keeps at most kMaxItems colouring items and calls OnChange after each change. SetItem, Delete
 * and Clear return without notifying when nothing would change. Add and Assign throw before
 * touching the list when the cap would be passed, and Assign notifies even when the items are
 * equal.
 */
#include "editor/qv_regexp_items.h"

namespace qv {

std::string RegExpCollectionFullMessage() {
  return "TQvRegExpCollection\r\nYou can not add item over " +
         std::to_string(TQvRegExpCollection::kMaxItems);
}

void TQvRegExpCollection::SetItem(int index, const TQvRegExpItem& item) {
  TQvRegExpItem& target = items_.at(static_cast<std::size_t>(index));
  if (target == item) return;
  target = item;
  Changed();
}

void TQvRegExpCollection::Add(const TQvRegExpItem& item) {
  if (Count() >= kMaxItems) throw EQvRegExpCollectionError(RegExpCollectionFullMessage());
  items_.push_back(item);
  Changed();
}

void TQvRegExpCollection::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
  Changed();
}

void TQvRegExpCollection::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

void TQvRegExpCollection::Assign(const std::vector<TQvRegExpItem>& items) {
  if (static_cast<int>(items.size()) > kMaxItems) {
    throw EQvRegExpCollectionError(RegExpCollectionFullMessage());
  }
  // Guards against assigning the collection to itself.
  if (&items != &items_) items_ = items;
  Changed();
}

}  // namespace qv
