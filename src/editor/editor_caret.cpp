// TEditor: caret positions and keyboard movement.
//
// The caret is a (row, display column) pair. After every change of either the
// column is adjusted: it never stands on the trail half of a double-byte
// character, on a tab's fill columns (unless InTab), past the end of a row
// (unless FreeCaret) or after the last character of a wrapped row.
#include <algorithm>

#include "editor/editor.h"

namespace qv {

// Records the column only on a vertical move and only while none is kept. A run of Up/Down keeps
// the column where the first adjustment happened until ForgetColumn clears it.
void TEditor::Remember(bool vertical, int col) {
  if (!vertical || keptColValid_) return;
  keptCol_ = col;
  keptColValid_ = true;
}

// Corrects col_ in a fixed order: row end, trail half, tab fill, wrap edge, column limit. The
// parameter d is the direction used to push the caret off a trail half or a tab fill. A vertical
// move first restores the kept column, so a caret pulled in on a short row returns to its column
// on a longer row.
void TEditor::AdjustCol(bool vertical, int d) {
  const TColumnMap map = ColumnMap(row_);
  const int w = map.Width();
  if (!vertical) {
    ForgetColumn();
  } else if (keptColValid_) {
    col_ = keptCol_;
  }
  // Without FreeCaret the column is pulled back to the row width. With KeepCaret the wanted
  // column, or the width while the mouse is down, is remembered for the next vertical move.
  // FreeRow lets a keyboard vertical move stay past the end.
  if (!caret_.FreeCaret && col_ > w) {
    if (caret_.KeepCaret) Remember(vertical, mouseDown_ ? w : col_);
    if (!(vertical && caret_.FreeRow && !mouseDown_)) col_ = w;
  }
  // Example: with a trail half at column 5, d = -1 gives 4, the lead half, and d = +1 gives 6.
  if (map.Code(col_) == ccTrail) {
    Remember(vertical, col_);
    col_ += d;
  }
  // Walks over every fill column in direction d. Moving left lands on the tab itself; moving right
  // lands past the whole tab.
  if (!caret_.InTab && map.Code(col_) == ccTabFill) {
    Remember(vertical, col_);
    while (map.Code(col_) == ccTabFill) col_ += d;
  }
  // A wrapped row ends where the next row begins, so the caret stops on its last column. Example:
  // width 10 and column 12 give 9. Other rows are held below the wrap width. StepOff then moves
  // back off a trail or fill column.
  if (WordWrap() && col_ >= w) {
    Remember(vertical, col_);
    const int wrap = store_->WrapSettings().Width;
    if (row_ < Count() && RowAttr(row_) == raWrapped) {
      col_ = std::max(0, w - 1);
    } else if (col_ >= wrap) {
      col_ = std::max(w, wrap - 1);
    }
    col_ = map.StepOff(col_, -1, caret_.InTab);
  }
  // The column stays beyond kMaxCol only when a double-byte character starts at kMaxCol - 1, so
  // its trail half takes column kMaxCol.
  if (col_ > kMaxCol && map.Code(kMaxCol - 1) != ccLead) col_ = kMaxCol;
  col_ = std::max(0, col_);
  // Callers inside a SuspendCaret/ResumeCaret pair get a single caret update when they resume.
  if (caretSuspend_ == 0) UpdateCaret();
}

void TEditor::SetRow(int row) {
  // The row past the last row (Count()) is adjusted even when unchanged.
  if (row == row_ && row != Count()) return;
  row_ = std::clamp(row, 0, MaxCaretRow());
  AdjustCol(true, -1);
}

void TEditor::SetCol(int col) {
  const int old = col_;
  // kMaxCol + 1 is let through so that the limit check in AdjustCol can see a column one past the
  // limit.
  col_ = std::clamp(col, 0, kMaxCol + 1);
  AdjustCol(false, col > old ? +1 : -1);
}

// Suspends the caret so that it is drawn once. The column is stepped back on the new row's map,
// because SetCol takes its direction from the old row's column.
void TEditor::SetRowCol(int row, int col) {
  if (row == row_ && col == col_) return;
  SuspendCaret();
  SetRow(row);
  col = ColumnMap(row_).StepOff(col, -1, caret_.InTab);
  SetCol(col);
  ResumeCaret();
}

// --- Byte offsets ---------------------------------------------------------------

int TEditor::RowShare(int row) const {
  // Bytes the row takes in the text: CR LF adds 2, a wrapped row adds none, any other attribute
  // adds 1.
  const int len = static_cast<int>(RowText(row).size());
  switch (RowAttr(row)) {
    case raCrlf: return len + 2;
    case raWrapped: return len;
    default: return len + 1;
  }
}

// Both count through the row store's offset sums: a few rows are walked,
// then a block at a time, so that the offset of a row near the end of a
// file of millions of rows, or of a line of thousands of wrapped rows,
// costs no walk over the rows before it.
int TEditor::OffsetOf(int row, int byte, int fromRow) const {
  // Gives the offset relative to the start of fromRow. A row past Count() counts as Count(). When
  // row is at or before fromRow, byte comes back unchanged. Up to 64 rows are summed here, with CR
  // LF adding 2 and other breaks adding none.
  const int end = std::min(row, Count());
  const int from = std::max(0, fromRow);
  if (end <= from) return byte;
  int offset = 0;
  if (end - from <= 64) {
    for (int r = from; r < end; ++r) offset += static_cast<int>(RowText(r).size()) + (RowAttr(r) == raCrlf ? 2 : 0);
  } else {
    offset = static_cast<int>(store_->OffsetOfRow(end) - store_->OffsetOfRow(from));
  }
  return offset + byte;
}

// Subtracts each row's share until the offset falls inside a row. An offset past every row gives
// {Count(), 0}.
TCaretPos TEditor::PosOfOffset(int offset, int fromRow) const {
  int r = std::max(0, fromRow);
  offset = std::max(0, offset);
  const int count = Count();
  for (int steps = 0; r < count; ++r, ++steps) {
    if (RowAttr(r) == raEof) break;
    const int share = RowShare(r);
    if (offset < share) break;
    offset -= share;
    if (steps == 64 && r + 1 < count) {
      // Far away: the row is found through the offset sums.
      const long long target = store_->OffsetOfRow(r + 1) + offset;
      r = std::min(store_->RowEndingAfter(target), count);
      if (r == count && RowAttr(count - 1) == raEof) r = count - 1;
      if (r < count) offset = static_cast<int>(target - store_->OffsetOfRow(r));
      break;
    }
  }
  if (r >= count) return {count, 0};
  const TColumnMap map = ColumnMap(r);
  const int len = static_cast<int>(RowText(r).size());
  // An offset pointing into the line break is cut to the text length, so it lands at the row end.
  return {r, std::min(map.ColOfByte(std::min(offset, len)), map.Width())};
}

// --- Keyboard movement ----------------------------------------------------------

bool TEditor::KeyDown(int key, TShiftState shift, bool autoRepeat) {
  // While a drag is running, every key is swallowed. Escape cancels the drag and the selection,
  // and Control switches to copying.
  if (dragState_ == dsDragging) {
    if (key == vkEscape) {
      dragState_ = dsNone;
      mouseDown_ = false;
      CleanSelection();
      window_->SetCursor(TCursorRole::Default);
    } else if (key == vkControl) {
      dragCopy_ = true;
      window_->SetCursor(TCursorRole::DragSelCopy);
    }
    return true;
  }
  switch (key) {
    case vkPrior: case vkNext: case vkHome: case vkEnd:
    case vkLeft: case vkRight: case vkUp: case vkDown:
      return MoveKey(key, shift, autoRepeat);
    case vkDelete:
      DeleteKey();
      return true;
    default:
      return false;
  }
}

void TEditor::KeyUp(int key, TShiftState) {
  if (dragState_ == dsDragging && key == vkControl) {
    dragCopy_ = false;
    window_->SetCursor(TCursorRole::DragSel);
  }
}

bool TEditor::MoveKey(int key, TShiftState shift, bool autoRepeat) {
  const bool extend = (shift & ssShift) != 0;
  const bool ctrl = (shift & ssCtrl) != 0;
  // A shifted move starts the selection at the caret before it moves and extends it afterwards. An
  // unshifted move clears any selection.
  if (selState_ == sstHit) CleanSelection();
  if (extend && selState_ == sstNone) StartSelection();
  if (!extend && selState_ != sstNone) CleanSelection();
  switch (key) {
    case vkPrior: PageMove(-1, autoRepeat); break;
    case vkNext: PageMove(+1, autoRepeat); break;
    case vkHome:
      if (ctrl) SetRowCol(0, 0); else SetCol(0);
      break;
    case vkEnd:
      // Ctrl+End goes to the row past the last row. There the column is 0; on a real row it is the
      // row's width.
      if (ctrl) SetRow(Count());
      SetCol(row_ < Count() ? RowWidth(row_) : 0);
      break;
    case vkLeft: LeftKey(shift); break;
    case vkRight: RightKey(shift); break;
    case vkUp: VerticalMove(-1, shift, autoRepeat); break;
    case vkDown: VerticalMove(+1, shift, autoRepeat); break;
  }
  if (extend) ExtendSelection();
  return true;
}

void TEditor::PageMove(int direction, bool autoRepeat) {
  // Example: 21 visible rows and a range of 2 give (20 / 2) * 2 = 20 rows.
  const int n = std::clamp(autoRepeat ? speed_.PageVerticalRangeAc : speed_.PageVerticalRange, 1, 4);
  const int delta = (RowCount() - 1) / 2 * n;
  if (direction < 0 && topRow_ == 0) {
    SetRow(0);
    return;
  }
  if (direction > 0 && (topRow_ >= Count() || (topRow_ == Count() - 1 && RowAttr(topRow_) == raEof))) {
    return;
  }
  const int oldTop = topRow_;
  SuspendCaret();
  // The caret moves by as many rows as the top actually moved. This keeps its place in the view
  // even when the clamp shortens the jump.
  SetTopRow(std::clamp(topRow_ + direction * delta, 0, Count()));
  SetRow(row_ + (topRow_ - oldTop));
  ResumeCaret();
}

void TEditor::LeftKey(TShiftState shift) {
  if (shift & ssCtrl) {
    PrevTokenPos();
  } else if (col_ > 0) {
    SetCol(col_ - 1);
  } else if (row_ > 0 && (RowAttr(row_ - 1) == raWrapped || caret_.NextLine)) {
    SetRowCol(row_ - 1, RowWidth(row_ - 1));
  }
}

void TEditor::RightKey(TShiftState shift) {
  if (shift & ssCtrl) {
    NextTokenPos();
    return;
  }
  const int old = col_;
  SetCol(col_ + 1);
  // An unchanged column means AdjustCol held the caret at the row end. Only then does it go on to
  // the next row's start.
  if (col_ != old || row_ >= Count()) return;
  const bool lastEof = row_ == Count() - 1 && RowAttr(row_) == raEof;
  if (!lastEof && (RowAttr(row_) == raWrapped || caret_.NextLine)) SetRowCol(row_ + 1, 0);
}

void TEditor::VerticalMove(int direction, TShiftState shift, bool autoRepeat) {
  const bool atEdge = direction < 0 ? row_ == topRow_ : row_ == topRow_ + RowCount() - 1;
  // The faster step applies only to auto-repeat on the view's edge row.
  const int s = autoRepeat && atEdge ? std::clamp(speed_.CaretVerticalAc, 1, 4) : 1;
  if (shift & ssCtrl) {
    SuspendCaret();
    SetTopRow(topRow_ + direction * s);
    // Ctrl scrolls the view; the caret moves only when it would leave the view.
    if (row_ < topRow_ || row_ > topRow_ + RowCount() - 1) SetRow(row_ + direction * s);
    ResumeCaret();
    return;
  }
  if (direction < 0) {
    if (row_ > 0) SetRow(row_ - s);
  } else if (!(row_ < Count() && RowAttr(row_) == raEof)) {
    SetRow(row_ + s);
  }
}

}  // namespace qv
