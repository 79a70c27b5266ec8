// Recently used lists: the file history of the File menu and the text
// histories of the find, replace, command and mail dialogs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// File paths, most recent first, at most 32. Paths compare exactly (file
// names on this system are case-sensitive).
class THistoryList {
 public:
  static constexpr int kMaxEntries = 32;

  const std::vector<std::string>& Items() const { return items_; }
  // Adds a path at the top (moving an equal entry there); blank paths are
  // ignored. Returns whether the list changed.
  bool Add(std::string_view path);
  void Clear() { items_.clear(); }
  // Entries as the settings section stores them (H0 first), read back by Load.
  void Load(const std::vector<std::string>& stored);

  // Menu captions of the first min(historyNum, size) entries: "&" + index +
  // " " right-aligned to the width of the last index plus two, then the path.
  std::vector<std::string> MenuCaptions(int historyNum) const;
  // The path of a menu caption (the prefix of the caption's width removed).
  static std::string PathFromCaption(std::string_view caption, int shownCount);

 private:
  std::vector<std::string> items_;
};

// Text history rule of the dialogs: a text holding a line break or a tab, or
// blank after trimming, is not added; otherwise it goes to the top, later
// equal entries (same bytes) are removed, and the list is cut to `max`.
// Returns whether the text was added.
bool AddToTextHistory(std::vector<std::string>& history, std::string_view text, int max);

}  // namespace qv
