// TEditor: the mouse (caret placement, selection by dragging, row selection),
// dragging the selection to move or copy it, and dropping text and files.
#include <algorithm>
#include <cstdlib>

#include "editor/editor.h"

namespace qv {

// Dragging the selection is offered only for a stream selection (selMode_ 0) in an editable
// document, and only when the caret_.SelMove option allows it; MouseDown, MouseCursor and so the
// cursor shape all go by this one test.
bool TEditor::CanDragSelection() const {
  return !readOnly_ && Selected() && selMode_ == 0 && caret_.SelMove;
}

// Only the left button acts. The cases are tried in order: Shift extends, a press inside a
// draggable selection starts a drag, a press in the left margin with RowSelect selects rows, and
// anything else starts a fresh anchored selection at the pressed place.
void TEditor::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button != mbLeft) return;
  int col, row;
  PosToRowCol(x, y, true, col, row);
  // The press point is kept so that MouseMove can require a move of half a column before it
  // selects or drags.
  pressX_ = x;
  pressY_ = y;
  mouseDown_ = true;
  if (shift & ssShift) {
    // With no selection yet, StartSelection runs before SetRowCol, so the anchor is the caret as
    // it was before the click.
    if (selState_ == sstNone) StartSelection();
    SetRowCol(row, col);
    ExtendSelection();
    return;
  }
  const bool inText = x >= window_->TextLeft() && y >= window_->TextTop();
  if (CanDragSelection() && inText && IsInSelection(row, col)) {
    StartSelectionDrag(row, col);
    return;
  }
  if (x < window_->TextLeft() && caret_.RowSelect) {
    RowSelectTo(row, true);
    return;
  }
  CleanSelection();
  SetRowCol(row, col);
  StartSelection();
}

void TEditor::DblClick(TShiftState) { SelectWordFromCaret(); }

void TEditor::StartSelectionDrag(int row, int col) {
  // The caret before the press, restored when a platform drag ends with nothing dropped.
  const TCaretPos before{row_, col_};
  SetRowCol(row, col);
  // In automatic mode nothing starts yet: MouseMove turns dsPending into dsDragging once the
  // pointer has moved, and MouseUp does the move or treats the press as a click.
  if (caret_.SelDragMode == dmAutomatic) {
    dragState_ = dsPending;
    return;
  }
  // The platform runs its own modal drag; a drop onto this control arrives
  // through DropText(own = true) while it runs.
  mouseDown_ = false;
  // DropText sets ownDrop_ when the text lands on this control during StartTextDrag;
  // MoveSelectionTo has then already moved or copied it, so nothing is left to do here.
  ownDrop_ = false;
  const TDragResult result = window_->StartTextDrag(SelText());
  if (ownDrop_) return;
  if (result == TDragResult::Moved) {
    DeleteSelection();
  } else if (result == TDragResult::None) {
    SetRowCol(before.Row, before.Col);
  }
}

void TEditor::MouseMove(TShiftState shift, int x, int y) {
  if (!mouseDown_) {
    MouseCursor(x, y);
    return;
  }
  int col, row;
  PosToRowCol(x, y, true, col, row);
  // Above the text area the target is the row just above the first visible one.
  if (y < window_->TextTop()) row = topRow_ - 1;
  // The move threshold is half a column in x or y, at least one pixel: with ColWidth 8 it is 4,
  // with ColWidth 1 it is 1.
  const int half = std::max(1, window_->ColWidth() / 2);
  const bool moved = std::abs(x - pressX_) >= half || std::abs(y - pressY_) >= half;
  if (dragState_ == dsPending) {
    if (!moved) return;
    dragState_ = dsDragging;
    // Whether Ctrl is held when the drag begins decides copy against move, and the cursor shows
    // which; MouseUp also accepts Ctrl at release.
    dragCopy_ = (shift & ssCtrl) != 0;
    window_->SetCursor(dragCopy_ ? TCursorRole::DragSelCopy : TCursorRole::DragSel);
  }
  if (dragState_ == dsDragging) {
    SetRowCol(row, col);
    return;
  }
  if (rowSelecting_) {
    RowSelectTo(row, false);
    return;
  }
  // A press that has not yet moved past the threshold does not turn the anchor into a visible
  // selection.
  if (selState_ == sstAnchored && !moved) return;
  SetRowCol(row, col);
  if (selState_ != sstNone) ExtendSelection();
  // Auto-scroll goes up above the text area, down at or below the client height, and stops in
  // between.
  SetAutoScroll(y < window_->TextTop() ? -1 : y >= window_->ClientHeight() ? +1 : 0);
}

void TEditor::SetAutoScroll(int direction) {
  // The timer is touched only when the direction changes, so repeated moves do not restart the 50
  // ms interval.
  if (direction == autoScroll_) return;
  autoScroll_ = direction;
  if (direction == 0) {
    window_->StopTimer(kAutoScrollTimer);
  } else {
    window_->StartTimer(kAutoScrollTimer, 50);
  }
}

void TEditor::TimerFired(int id) {
  // A tick that arrives after auto-scroll was switched off or the button was released stops the
  // timer; otherwise each tick moves the caret one row and extends the selection.
  if (id != kAutoScrollTimer || autoScroll_ == 0 || !mouseDown_) {
    if (id == kAutoScrollTimer) SetAutoScroll(0);
    return;
  }
  SetRow(row_ + autoScroll_);
  if (selState_ != sstNone) ExtendSelection();
}

void TEditor::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button != mbLeft) return;
  // The drag state is read before it is reset, since the rest of the method depends on it.
  const TDragState drag = dragState_;
  SetAutoScroll(0);
  mouseDown_ = false;
  rowSelecting_ = false;
  dragState_ = dsNone;
  if (drag == dsNone) return;
  window_->SetCursor(TCursorRole::Default);
  int col, row;
  PosToRowCol(x, y, true, col, row);
  if (drag == dsPending) {  // a click inside the selection without a drag
    CleanSelection();
    SetRowCol(row, col);
    return;
  }
  const bool outside = x < 0 || y < 0 || x >= window_->ClientWidth() || y >= window_->ClientHeight();
  // A release outside the client area or inside the selection itself cancels the move and drops
  // the selection.
  if (outside || IsInSelection(row, col)) {
    CleanSelection();
    return;
  }
  MoveSelectionTo(row, col, (shift & ssCtrl) != 0 || dragCopy_);
}

// Selects whole rows from the pressed row to `row`.
void TEditor::RowSelectTo(int row, bool press) {
  // endOf ends a row at the start of the next one, so a selected row includes its break; the eof
  // row and rows past Count end at their own width (0 past the end). Example: pressing on row 3
  // and dragging to row 5 gives anchor {3,0} and caret {6,0}; dragging to row 1 gives anchor
  // endOf(3) = {4,0} and caret {1,0}.
  row = std::clamp(row, 0, MaxCaretRow());
  auto endOf = [this](int r) {
    if (r >= Count() || RowAttr(r) == raEof) return TCaretPos{r, r < Count() ? RowWidth(r) : 0};
    return TCaretPos{r + 1, 0};
  };
  if (press) {
    rowSelecting_ = true;
    rowSelAnchor_ = row;
    CleanSelection();
    SetRowCol(row, 0);
    StartSelection();
  }
  const bool down = row >= rowSelAnchor_;
  const TCaretPos anchor = down ? TCaretPos{rowSelAnchor_, 0} : endOf(rowSelAnchor_);
  const TCaretPos caret = down ? endOf(row) : TCaretPos{row, 0};
  // The anchor is set directly rather than by StartSelection, clamped to the last caret row, with
  // its byte clamped to the length of that row's text.
  anchorRow_ = std::min(anchor.Row, MaxCaretRow());
  anchorCol_ = anchor.Col;
  anchorByte_ = std::min(ColumnMap(anchorRow_).ByteOfCol(anchor.Col),
                         static_cast<int>(RowText(anchorRow_).size()));
  SetRowCol(caret.Row, caret.Col);
  ExtendSelection();
}

void TEditor::MouseCursor(int x, int y) {
  if (!caret_.AutoCursor) return;
  TCursorRole role = TCursorRole::Default;
  int col, row;
  PosToRowCol(x, y, true, col, row);
  // The left margin wins over the top margin where they meet.
  if (x < window_->TextLeft()) {
    role = TCursorRole::LeftMargin;
  } else if (y < window_->TextTop()) {
    role = TCursorRole::TopMargin;
  } else if (CanDragSelection() && IsInSelection(row, col)) {
    role = TCursorRole::InSel;
  }
  window_->SetCursor(role);
}

// Moves (or copies) the stream selection to (row, col): the rows from the
// upper of the two places to the lower are rebuilt and replaced in one step.
void TEditor::MoveSelectionTo(int row, int col, bool copy) {
  if (readOnly_) return;
  const std::string selected = SelText();
  if (copy) {
    CleanSelection();
    SetRowCol(row, col);
    InsertText(selected);
    return;
  }
  // Move: the rows from the upper of the selection and the target down to the lower (cut at the
  // last row) are joined with their breaks into text, and s0, s1 and d are byte offsets into that
  // text.
  row = std::clamp(row, 0, MaxCaretRow());
  const int r0 = std::min(selSr_, row);
  const int r1 = std::min(std::max(selEr_, row), Count() - 1);
  std::string text;
  for (int r = r0; r <= r1; ++r) text += RowWithBreak(r);
  const int s0 = OffsetOf(selSr_, selSc_, r0);
  const int s1 = s0 + static_cast<int>(selected.size());
  const TColumnMap map = ColumnMap(row);
  const int dropByte = std::min(map.ByteOfCol(map.StepOff(col, -1, caret_.InTab)),
                                map.CoveredBytes());
  // Spaces fill the gap when the target column lies beyond the row's end, or the whole column on a
  // row past the end of the document.
  const int pad = row < Count() ? std::max(0, col - map.Width()) : col;
  const int d = OffsetOf(row, dropByte, r0);
  const std::string padded = std::string(pad, ' ') + selected;
  std::string result;
  int caret;
  // Target before the selection: insert, then drop the old text. Target after it: drop first,
  // which shifts the target left by the selected length. Example: text "abcdef", s0=1, s1=3
  // ("bc"), d=5 gives "adebcf" and caret 5-2+2 = 5, just after "bc".
  if (d <= s0) {
    result = text.substr(0, d) + padded + text.substr(d, s0 - d) + text.substr(s1);
    caret = d + static_cast<int>(padded.size());
  } else {
    result = text.substr(0, s0) + text.substr(s1, d - s1) + padded + text.substr(d);
    caret = d - static_cast<int>(selected.size()) + static_cast<int>(padded.size());
  }
  CleanSelection();
  Replace(r0, r1 - r0 + 1, result, caret);
}

TDragResult TEditor::DragOver(int x, int y, bool own, bool ctrl) {
  if (readOnly_) return TDragResult::None;
  // The caret from before the drag entered is saved once, so DragLeave can put it back.
  if (!dragOver_) dragOverCaret_ = {row_, col_};
  dragOver_ = true;
  int col, row;
  PosToRowCol(x, y, true, col, row);
  SetRowCol(row, col);
  // Text from elsewhere, or with Ctrl held, is copied; the control's own text is moved.
  return !own || ctrl ? TDragResult::Copied : TDragResult::Moved;
}

void TEditor::DragLeave() {
  if (!dragOver_) return;
  dragOver_ = false;
  SetRowCol(dragOverCaret_.Row, dragOverCaret_.Col);
  ++caretHide_;
  UpdateCaret();
  --caretHide_;
}

void TEditor::DropText(std::string_view text, int x, int y, bool own, bool copy) {
  dragOver_ = false;
  if (readOnly_) return;
  // Tells StartSelectionDrag, which is still inside the platform drag, that this drop has already
  // been handled.
  if (own) ownDrop_ = true;
  int col, row;
  PosToRowCol(x, y, true, col, row);
  // A drop onto the selection only removes the selection; foreign text is then inserted at the
  // caret, which does not move to the drop point.
  if (IsInSelection(row, col)) {
    CleanSelection();
    if (!own) InsertText(text);
    return;
  }
  if (own && Selected()) {
    MoveSelectionTo(row, col, copy);
    return;
  }
  CleanSelection();
  SetRowCol(row, col);
  InsertText(text);
}

void TEditor::DropFiles(const std::vector<std::string>& files, TShiftState keys, int x, int y) {
  if (OnDropFiles) OnDropFiles(*this, files, keys, x, y);
}

}  // namespace qv
