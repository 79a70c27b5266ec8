/*
 * Turns the guide-line position text into a sorted list of columns, stored next to its cleaned
 * text, and keeps the mark settings, calling the owner's OnChange after a change. The setters
 * compare before storing and notify only on a difference. Both Assign methods copy their fields
 * and always notify once.
 */
#include "editor/qv_editor_marks.h"

#include <algorithm>
#include <charconv>

namespace qv {
namespace {

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// The whole entry as a decimal integer (an optional sign), or nothing.
bool ParseInt(std::string_view s, int& value) {
  // Trimming first lets " +5 " parse. The plus is dropped here because from_chars accepts only a
  // minus. "++5", "5x", an empty entry or a value that overflows int all give false.
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

std::vector<int> ParseColumns(std::string_view list) {
  std::vector<int> columns;
  while (true) {
    const auto comma = list.find(',');
    int value = 0;
    if (ParseInt(list.substr(0, comma), value) && value >= TVerticalLine::kMinColumn &&
        value <= TVerticalLine::kMaxColumn) {
      columns.push_back(value);
    }
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  std::stable_sort(columns.begin(), columns.end());
  return columns;
}

}  // namespace

void TQvEditorMarks::Assign(const TQvEditorMarks& source) {
  tab_ = source.tab_;
  space_ = source.space_;
  dbSpace_ = source.dbSpace_;
  find_ = source.find_;
  findShow_ = source.findShow_;
  findVisible_ = source.findVisible_;
  if (OnChange) OnChange();
}

void TVerticalLine::SetPosition(std::string_view value) {
  // The raw text is compared with the stored cleaned text, so writing " 80" over "80" still
  // reparses and notifies.
  if (value == position_) return;
  columns_ = ParseColumns(value);
  position_.clear();
  for (int c : columns_) {
    if (!position_.empty()) position_ += ',';
    position_ += std::to_string(c);
  }
  Changed();
}

void TVerticalLine::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  Changed();
}

void TVerticalLine::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  Changed();
}

int TVerticalLine::Columns(int i) const {
  return i >= 0 && i < Count() ? columns_[static_cast<std::size_t>(i)] : -1;
}

void TVerticalLine::Assign(const TVerticalLine& source) {
  position_ = source.position_;
  columns_ = source.columns_;
  color_ = source.color_;
  visible_ = source.visible_;
  Changed();
}

int GuideLineX(int column, int leftEdge, int colWidth, int scrollOffset) {
  const int x = leftEdge + column * colWidth - scrollOffset;
  return x >= leftEdge ? x : -1;
}

}  // namespace qv
