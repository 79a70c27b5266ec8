/*
 * Keeps lists with the most recent entry first. THistoryList holds file paths with a fixed cap of
 * 32 and builds numbered menu captions from them. AddToTextHistory serves dialog texts with a cap
 * the caller gives. Both move a repeated entry to the top instead of adding it twice.
 */
#include "app/history_list.h"

#include <algorithm>

namespace qv {
namespace {

// Every byte at or below a space, control bytes included, counts as blank; bytes above 0x7F are
// kept.
std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

// The width of the largest shown index plus "&" and a space. Ten shown entries have largest index
// 9, giving width 3; eleven have largest index 10, giving width 4; zero shown still gives 3.
int PrefixWidth(int shownCount) {
  return static_cast<int>(std::to_string(std::max(0, shownCount - 1)).size()) + 2;
}

}  // namespace

bool THistoryList::Add(std::string_view path) {
  // The trimmed path is what is stored and compared, so " a " and "a" are one entry.
  const std::string p = Trim(path);
  if (p.empty()) return false;
  auto it = std::find(items_.begin(), items_.end(), p);
  if (it != items_.end()) items_.erase(it);
  items_.insert(items_.begin(), p);
  if (items_.size() > kMaxEntries) items_.resize(kMaxEntries);
  return true;
}

void THistoryList::Load(const std::vector<std::string>& stored) {
  items_.clear();
  // Adds from the last stored entry back to the first, so the first ends on top; blanks and
  // repeats are dropped on the way.
  for (auto it = stored.rbegin(); it != stored.rend(); ++it) Add(*it);
}

std::vector<std::string> THistoryList::MenuCaptions(int historyNum) const {
  const int shown = std::min(std::clamp(historyNum, 0, kMaxEntries), static_cast<int>(items_.size()));
  const int width = PrefixWidth(shown);
  std::vector<std::string> captions;
  for (int i = 0; i < shown; ++i) {
    const std::string digits = std::to_string(i);
    // Leading spaces align the prefixes: with 11 shown, index 3 becomes " &3 " and index 10
    // becomes "&10 ", both 4 bytes.
    std::string caption(static_cast<std::size_t>(width) - digits.size() - 2, ' ');
    caption += '&';
    caption += digits;
    caption += ' ';
    caption += items_[static_cast<std::size_t>(i)];
    captions.push_back(std::move(caption));
  }
  return captions;
}

std::string THistoryList::PathFromCaption(std::string_view caption, int shownCount) {
  const std::size_t width = static_cast<std::size_t>(PrefixWidth(shownCount));
  // shownCount must equal the count used for MenuCaptions, or the cut lands in the wrong place; a
  // caption no longer than the prefix gives an empty path.
  return caption.size() > width ? std::string(caption.substr(width)) : std::string();
}

bool AddToTextHistory(std::vector<std::string>& history, std::string_view text, int max) {
  // Unlike THistoryList::Add, the text is stored untrimmed and compared byte for byte; a negative
  // max leaves the list uncut.
  if (text.find_first_of("\r\n\t") != std::string_view::npos || Trim(text).empty()) return false;
  history.erase(std::remove(history.begin(), history.end(), text), history.end());
  history.insert(history.begin(), std::string(text));
  if (max >= 0 && history.size() > static_cast<std::size_t>(max)) history.resize(static_cast<std::size_t>(max));
  return true;
}

}  // namespace qv
