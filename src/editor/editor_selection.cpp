// TEditor: stream and box selections, their byte-offset interface and search
// hits.
#include <algorithm>
#include <climits>

#include "editor/editor.h"

namespace qv {

namespace {

// How a selection is painted: whether at all, as a box or a stream, in the
// hit colours or the selection colours, and over which rows and columns.
struct TSelShape {
  // Hit shapes are painted only under hsDraw; Hit chooses the hit colours over the selection
  // colours.
  bool Painted = false;
  bool Box = false;
  bool Hit = false;
  TSelRect Rect;
};

// The columns [From, To) painted as selected on a row (To INT_MAX: to the
// right edge); From == To == 0 when nothing on the row is.
struct TRowSpan {
  int From = 0;
  int To = 0;
  friend bool operator==(const TRowSpan&, const TRowSpan&) = default;
};

// Stream rows between the first and last run from column 0 to the edge. Example: rect rows 2..4,
// columns 5..3 gives row 2 [5, INT_MAX), row 3 [0, INT_MAX) and row 4 [0, 3). A span with From >=
// To counts as nothing selected.
TRowSpan SpanOf(const TSelShape& s, int row) {
  if (!s.Painted || row < s.Rect.StartRow || row > s.Rect.EndRow) return {};
  TRowSpan span{s.Rect.StartCol, s.Rect.EndCol};
  if (!s.Box) {
    if (row != s.Rect.StartRow) span.From = 0;
    if (row != s.Rect.EndRow) span.To = INT_MAX;
  }
  return span.From < span.To ? span : TRowSpan{};
}

bool SamePaint(const TSelShape& a, const TSelShape& b, int row) {
  // Two painted shapes with different colours differ on every row, even where their spans are
  // equal.
  if (a.Painted && b.Painted && a.Hit != b.Hit) return false;
  return SpanOf(a, row) == SpanOf(b, row);
}

}  // namespace

void TEditor::StartSelection() {
  CleanSelection();
  selState_ = sstAnchored;
  anchorRow_ = row_;
  anchorByte_ = CaretByte();
  // A box keeps the caret's virtual column; a stream anchor past the row's end is pulled back to
  // the end.
  anchorCol_ = selMode_ == 1 ? col_ : std::min(col_, RowWidth(row_));
  selSr_ = selEr_ = row_;
  selSc_ = anchorByte_;
  // The end byte is inclusive, so an end one below the start means an empty selection.
  selEc_ = anchorByte_ - 1;
  selRect_ = {row_, row_, anchorCol_, anchorCol_};
}

void TEditor::ExtendSelection() {
  if (selState_ == sstNone) return;
  const auto shape = [this] {
    const bool hit = selState_ == sstHit;
    return TSelShape{selState_ == sstSelected || (hit && hitStyle_ == hsDraw), selMode_ == 1, hit,
                     selRect_};
  };
  const TSelShape before = shape();
  // The first extension turns the anchor into a selection, or into a search hit while searching_
  // is set.
  if (selState_ == sstAnchored) selState_ = searching_ ? sstHit : sstSelected;
  ComputeSelection();
  const TSelShape after = shape();
  // Only the rows whose painted selection changed are drawn again, limited
  // to the rows on screen.
  const int first = std::max(topRow_, std::min(before.Rect.StartRow, after.Rect.StartRow));
  const int last = std::min(topRow_ + RowCount(), std::max(before.Rect.EndRow, after.Rect.EndRow));
  int runStart = -1;
  // The loop runs one row past last so that a run of changed rows reaching last is still
  // invalidated.
  for (int r = first; r <= last + 1; ++r) {
    const bool changed = r <= last && !SamePaint(before, after, r);
    if (changed && runStart < 0) runStart = r;
    if (!changed && runStart >= 0) {
      window_->InvalidateRows(runStart, r - 1);
      runStart = -1;
    }
  }
  // The caret row's underline shows only while nothing is selected.
  if (before.Painted != after.Painted) window_->InvalidateRows(row_, row_);
  if (OnSelectionChange) OnSelectionChange(*this, true);
}

// selSc_/selEc_ are byte positions ordered by document position, with selEc_ inclusive. Example:
// anchor (2, byte 4) and caret (2, byte 1) give selSc_ = 1 and selEc_ = 3. Box columns are raw;
// stream columns are clamped to each row's width.
void TEditor::ComputeSelection() {
  const int b = CaretByte();
  const bool anchorFirst = anchorRow_ < row_ || (anchorRow_ == row_ && anchorByte_ <= b);
  selSr_ = std::min(anchorRow_, row_);
  selEr_ = std::max(anchorRow_, row_);
  selSc_ = anchorFirst ? anchorByte_ : b;
  selEc_ = (anchorFirst ? b : anchorByte_) - 1;
  selRect_.StartRow = selSr_;
  selRect_.EndRow = selEr_;
  if (selMode_ == 1) {
    selRect_.StartCol = std::min(anchorCol_, col_);
    selRect_.EndCol = std::max(anchorCol_, col_);
    return;
  }
  const int anchorCol = std::min(anchorCol_, RowWidth(anchorRow_));
  const int caretCol = std::min(col_, RowWidth(row_));
  if (selSr_ == selEr_) {
    selRect_.StartCol = std::min(anchorCol, caretCol);
    selRect_.EndCol = std::max(anchorCol, caretCol);
  } else {
    selRect_.StartCol = anchorFirst ? anchorCol : caretCol;
    selRect_.EndCol = anchorFirst ? caretCol : anchorCol;
  }
}

void TEditor::RepaintSelection() {
  if (selState_ == sstNone) return;
  window_->InvalidateRows(selRect_.StartRow, selRect_.EndRow);
}

void TEditor::CleanSelection() {
  const bool had = selState_ != sstNone;
  const bool hitCaret = selState_ == sstHit && hitStyle_ == hsCaret;
  // The repaint comes before the state is reset, since RepaintSelection does nothing once the
  // state is sstNone.
  RepaintSelection();
  // The caret row's underline comes back.
  if (selState_ == sstSelected || selState_ == sstHit) window_->InvalidateRows(row_, row_);
  selState_ = sstNone;
  hitSelLength_ = 0;
  ForgetColumn();
  if (hitCaret) UpdateCaret();
  if (had && OnSelectionChange) OnSelectionChange(*this, false);
}

void TEditor::SetSelMode(int mode) {
  // Any value other than 1 means stream mode; the change is ignored while a selection is being
  // dragged.
  mode = mode == 1 ? 1 : 0;
  if (mode == selMode_ || dragState_ == dsDragging) return;
  selMode_ = mode;
  if (selState_ == sstSelected || selState_ == sstHit) {
    if (mode == 1) window_->SetCursor(TCursorRole::Default);
    RepaintSelection();
    ComputeSelection();
    RepaintSelection();
  }
  if (OnSelectionModeChange) OnSelectionModeChange(*this);
}

bool TEditor::IsInSelection(int row, int col) const {
  if (selState_ != sstSelected && selState_ != sstHit) return false;
  if (row < selRect_.StartRow || row > selRect_.EndRow) return false;
  if (selMode_ == 1) {
    const std::string_view text = RowText(row);
    const TColumnMap map = ColumnMap(row);
    // Box edges inside the text snap to character starts by the box cut rule, so a wide character
    // cut by the left edge is outside; columns at or past the row's width stay as given.
    auto edge = [&](int c) {
      return c >= map.Width() ? c : map.ColOfByte(BoxStartByte(text, c));
    };
    return col >= edge(selRect_.StartCol) && col < edge(selRect_.EndCol);
  }
  if (row == selRect_.StartRow && col < selRect_.StartCol) return false;
  if (row == selRect_.EndRow && col >= selRect_.EndCol) return false;
  return true;
}

bool TEditor::SelectedColumns(int row, int& first, int& last) const {
  if (selState_ != sstSelected && selState_ != sstHit) return false;
  if (row < selRect_.StartRow || row > selRect_.EndRow) return false;
  const TColumnMap map = ColumnMap(row);
  if (selMode_ == 1) {
    auto edge = [&](int c) {
      return c >= map.Width() ? c : map.ColOfByte(BoxStartByte(RowText(row), c));
    };
    first = edge(selRect_.StartCol);
    last = edge(selRect_.EndCol);
  } else {
    first = row == selRect_.StartRow ? selRect_.StartCol : 0;
    // Rows before the last one count as selected to one column past the row's width.
    last = row == selRect_.EndRow ? selRect_.EndCol : map.Width() + 1;
  }
  return first < last;
}

// --- Box geometry ----------------------------------------------------------

// Byte index of the first character whose first column is at or after col:
// a character that begins before col stays outside (the box cut rule).
int TEditor::BoxStartByte(std::string_view row, int col) const {
  // Example: a character covering columns 4 and 5 with col 5 gives CharStart 4, not 5, so the cut
  // moves to CharEnd(5) and that character stays outside the box.
  const TColumnMap map(row, Rules());
  if (col <= 0) return 0;
  if (col >= map.Width()) return map.CoveredBytes();
  const int start = map.CharStart(col);
  return map.ByteOfCol(start == col ? col : map.CharEnd(col));
}

std::string TEditor::BoxPart(int row) const {
  const std::string_view text = RowText(row);
  const int b0 = BoxStartByte(text, selRect_.StartCol);
  // The end is never before the start, so the part is at worst empty.
  const int b1 = std::max(b0, BoxStartByte(text, selRect_.EndCol));
  return std::string(text.substr(b0, b1 - b0));
}

// --- Byte-offset interface ---------------------------------------------------

int TEditor::SelStart() const {
  // A box starts at its top row's cut byte, a stream at selSr_/selSc_, and with no selection the
  // caret's offset is returned.
  if ((selState_ == sstSelected || selState_ == sstHit) && selMode_ == 1) {
    return OffsetOf(selRect_.StartRow, BoxStartByte(RowText(selRect_.StartRow), selRect_.StartCol));
  }
  if (selState_ == sstSelected || selState_ == sstHit) return OffsetOf(selSr_, selSc_);
  return OffsetOf(row_, CaretByte());
}

void TEditor::SetSelStart(int offset) {
  CleanSelection();
  if (offset <= 0) {
    SetRowCol(0, 0);
    return;
  }
  const TCaretPos pos = PosOfOffset(offset);
  SetRowCol(pos.Row, pos.Col);
}

int TEditor::SelLength() const {
  if (selState_ != sstSelected && selState_ != sstHit) return 0;
  if (selMode_ == 1) {
    int length = 0;
    for (int r = selRect_.StartRow; r <= std::min(selRect_.EndRow, Count() - 1); ++r) {
      // Each row adds 2 for the "\r\n" that SelText appends, so the length matches SelText.
      length += static_cast<int>(BoxPart(r).size()) + 2;
    }
    return length;
  }
  return OffsetOf(selEr_, selEc_ + 1, selSr_) - selSc_;
}

std::string TEditor::SelText() const {
  if (selState_ != sstSelected && selState_ != sstHit) return {};
  std::string text;
  if (selMode_ == 1) {
    for (int r = selRect_.StartRow; r <= std::min(selRect_.EndRow, Count() - 1); ++r) {
      text += BoxPart(r);
      text += "\r\n";
    }
    return text;
  }
  for (int r = selSr_; r <= selEr_ && r < Count(); ++r) {
    const std::string_view row = RowText(r);
    // Byte bounds are clamped to the row's text; only raCrlf rows add a break between rows.
    const int from = r == selSr_ ? std::min<int>(selSc_, row.size()) : 0;
    if (r == selEr_) {
      const int to = std::clamp<int>(selEc_ + 1, from, row.size());
      text.append(row.substr(from, to - from));
    } else {
      text.append(row.substr(from));
      if (RowAttr(r) == raCrlf) text += "\r\n";
    }
  }
  return text;
}

void TEditor::SetSelLength(int length) {
  // A length of zero or less drops any selection and leaves the caret at its start.
  if (length <= 0) {
    if (selState_ == sstSelected || selState_ == sstHit) {
      const int sr = selSr_, sc = selSc_;
      CleanSelection();
      SetRowCol(sr, ColumnMap(sr).ColOfByte(sc));
    }
    return;
  }
  // A set length always yields a stream selection, starting at the old selection's start if there
  // was one, otherwise at the caret.
  if (selMode_ == 1) SetSelMode(0);
  if (selState_ == sstSelected || selState_ == sstHit) {
    const int sr = selSr_, sc = selSc_;
    SetRowCol(sr, ColumnMap(sr).ColOfByte(sc));
  }
  const bool search = searching_;
  StartSelection();
  searching_ = search;
  const TCaretPos pos = PosOfOffset(OffsetOf(row_, CaretByte(), row_) + length, row_);
  SetRowCol(pos.Row, pos.Col);
  ExtendSelection();
}

void TEditor::SelectAll() {
  SetSelStart(0);
  // The offset of (Count(), 0) is the length of the whole document.
  SetSelLength(OffsetOf(Count(), 0));
}

// --- Search hits -------------------------------------------------------------

void TEditor::SetHitStyle(THitStyle style) {
  // The selection is cleared under the old style before the new style applies.
  CleanSelection();
  hitStyle_ = style;
}

void TEditor::SetHitSelLength(int length) {
  if (hitStyle_ == hsSelect) {
    SetSelLength(length);
  } else {
    // With searching_ set, ExtendSelection makes the selection a hit rather than a selection.
    searching_ = true;
    SetSelLength(length);
    searching_ = false;
    if (hitStyle_ == hsCaret) {
      // For hsCaret the caret moves to the hit's start, with row_/col_ set directly between
      // SuspendCaret and ResumeCaret.
      const int sr = selSr_, sc = selSc_;
      SuspendCaret();
      row_ = sr;
      col_ = ColumnMap(sr).ColOfByte(sc);
      ResumeCaret();
    }
  }
  hitSelLength_ = std::max(0, length);
}

void TEditor::HitToSelected() {
  if (selState_ != sstHit) return;
  if (hitStyle_ == hsCaret) {
    // For hsCaret the caret goes to the end of the hit once it becomes a selection.
    const TCaretPos end = PosOfOffset(OffsetOf(selEr_, selEc_ + 1, selSr_), selSr_);
    row_ = end.Row;
    col_ = end.Col;
  }
  selState_ = sstSelected;
  RepaintSelection();
  UpdateCaret();
}

// --- Geometry -------------------------------------------------------------------

void TEditor::PosToRowCol(int x, int y, bool nearest, int& col, int& row) const {
  const int cw = std::max(1, window_->ColWidth());
  const int left = window_->TextLeft();
  row = (y - window_->TextTop()) / std::max(1, window_->RowHeight()) + topRow_;
  // Left of the text the shift makes the division round down instead of toward zero.
  if (x < left) x -= cw - 1;
  // nearest adds half a column, so the right half of a character maps to the next column. Example:
  // ColWidth 8 and TextLeft 40 give column 1 for x 45 and column 0 for x 44 (plus topCol_). Rows
  // are not clamped.
  const int dx = nearest ? x + cw / 2 - 1 - left : x - left;
  col = std::max(0, dx / cw + topCol_);
}

}  // namespace qv
