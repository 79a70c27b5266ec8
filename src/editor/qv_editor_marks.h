// Settings objects of the application's editor control: the marks drawn over
// tabs, spaces, full-width spaces and search-string occurrences, and the
// vertical guide lines. Each notifies its owner (OnChange) after a change so
// that the control can repaint.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/fountain.h"

namespace qv {

// Colour constants of these settings (0x00BBGGRR).
inline constexpr TColor kQvGray = 0x808080;
inline constexpr TColor kQvButtonFace = 0xF0F0F0;

// A mark drawn over one kind of blank: its colour and whether it is shown.
struct TQvMark {
  TColor Color = kQvGray;
  bool Visible = false;
  bool operator==(const TQvMark&) const = default;
};

// A plain colour triple (clNone: the editor's own background, text colour).
struct TQvColor {
  TColor BkColor = clNone;
  TColor Color = clNone;
  TFontStyles Style = 0;
  bool operator==(const TQvColor&) const = default;
};

class TQvEditorMarks {
 public:
  std::function<void()> OnChange;

  const TQvMark& TabMark() const { return tab_; }
  const TQvMark& SpaceMark() const { return space_; }
  const TQvMark& DBSpaceMark() const { return dbSpace_; }
  const TQvColor& FindMark() const { return find_; }
  bool FindShow() const { return findShow_; }
  bool FindVisible() const { return findVisible_; }
  void SetTabMark(const TQvMark& value) { Set(tab_, value); }
  void SetSpaceMark(const TQvMark& value) { Set(space_, value); }
  void SetDBSpaceMark(const TQvMark& value) { Set(dbSpace_, value); }
  void SetFindMark(const TQvColor& value) { Set(find_, value); }
  void SetFindShow(bool value) { Set(findShow_, value); }
  void SetFindVisible(bool value) { Set(findVisible_, value); }
  // Copies all six settings (not the owner's OnChange) and notifies once.
  void Assign(const TQvEditorMarks& source);
  // True when any of the three blank marks is shown.
  bool AnyBlankMark() const { return tab_.Visible || space_.Visible || dbSpace_.Visible; }

 private:
  template <class T>
  void Set(T& member, const T& value) {
    if (member == value) return;
    member = value;
    if (OnChange) OnChange();
  }

  TQvMark tab_;
  TQvMark space_;
  TQvMark dbSpace_;
  TQvColor find_;
  bool findShow_ = true;
  bool findVisible_ = false;
};

// Vertical guide lines at display columns. Position is a comma-separated
// list; writing it keeps only whole numbers 1..1000, sorted (duplicates
// stay), and reads back the cleaned list.
class TVerticalLine {
 public:
  static constexpr int kMinColumn = 1;
  static constexpr int kMaxColumn = 1000;

  std::function<void()> OnChange;

  const std::string& Position() const { return position_; }
  void SetPosition(std::string_view value);
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  int Count() const { return static_cast<int>(columns_.size()); }
  // Column of entry i; -1 out of range.
  int Columns(int i) const;
  const std::vector<int>& ColumnList() const { return columns_; }
  void Assign(const TVerticalLine& source);

 private:
  void Changed() {
    if (OnChange) OnChange();
  }

  std::string position_ = "80";
  std::vector<int> columns_{80};
  TColor color_ = kQvButtonFace;
  bool visible_ = true;
};

// x of a guide line at `column`, or -1 when it lies left of the text area.
int GuideLineX(int column, int leftEdge, int colWidth, int scrollOffset);

}  // namespace qv
