// The regular-expression colouring items of the application's editor
// control: each item colours every match of its pattern in the text.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/qv_editor_marks.h"

namespace qv {

// Raised when a 65th item is added; the collection keeps its 64 items.
class EQvRegExpCollectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TQvRegExpItem {
  TQvColor ItemColor;
  std::string RegExp;  // the pattern, as the user wrote it (slashes unescaped)
  bool MatchCase = false;
  bool operator==(const TQvRegExpItem&) const = default;
};

class TQvRegExpCollection {
 public:
  static constexpr int kMaxItems = 64;

  std::function<void()> OnChange;

  int Count() const { return static_cast<int>(items_.size()); }
  // Throws std::out_of_range for a bad index.
  const TQvRegExpItem& Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  void SetItem(int index, const TQvRegExpItem& item);
  // Throws EQvRegExpCollectionError when the collection is full.
  void Add(const TQvRegExpItem& item);
  void Delete(int index);
  void Clear();
  // Replaces every item in one update (one notification). Throws, keeping
  // the old items, when the source has more than 64.
  void Assign(const std::vector<TQvRegExpItem>& items);
  void Assign(const TQvRegExpCollection& source) { Assign(source.items_); }
  const std::vector<TQvRegExpItem>& List() const { return items_; }

 private:
  void Changed() {
    if (OnChange) OnChange();
  }

  std::vector<TQvRegExpItem> items_;
};

// The message of a 65th item.
std::string RegExpCollectionFullMessage();

}  // namespace qv
