// TEditor: construction, row-store access, the view interface, scrolling and
// the caret's placement on the window.
#include "editor/editor.h"

#include <algorithm>

#include "editor/editor_strings.h"

namespace qv {

TEditor::TEditor(TEditorWindow* window)
    : store_(std::make_shared<TEditorScreenStrings>()),
      lines_(std::make_unique<TEditorStrings>(*this)) {
  // window_ starts at nullWindow_, so a null argument keeps the window-less default.
  if (window) window_ = window;
  store_->AttachView(this);
}

TEditor::~TEditor() {
  // Set before detaching, so that the store sees IsDestroying during any call it makes back.
  destroying_ = true;
  store_->DetachView(this);
}

void TEditor::SetWindow(TEditorWindow* window) {
  window_ = window ? window : &nullWindow_;
  RefreshAll();
}

// --- Row store access --------------------------------------------------------

int TEditor::ListCount() const { return Count(); }

std::string TEditor::ListString(int row) const { return std::string(RowText(row)); }

TRowAttribute TEditor::ListRowAttribute(int row) const {
  return row >= 0 && row < Count() ? RowAttr(row) : raEof;
}

void TEditor::GetRowAttributeData(int row, TRowAttributeData& data) const {
  data = store_->GetRowAttributeData(row);
}

TRowMarks TEditor::RowMarks(int row) const { return store_->RowMarks(row); }

void TEditor::SetRowMarks(int row, TRowMarks marks) { store_->SetRowMarks(row, marks); }

void TEditor::PutRowMark(int row, int mark) { store_->PutRowMark(row, mark); }

void TEditor::DeleteRowMark(int row, int mark) { store_->DeleteRowMark(row, mark); }

void TEditor::GotoRowMark(int mark) {
  const int row = store_->FindRowMark(mark);
  if (row < 0) return;
  // A mark outside the view scrolls it so the row lands mid-view: with 30 visible rows, mark row
  // 100 gives top row 85.
  if (row < topRow_ || row >= topRow_ + RowCount()) SetTopRow(row - RowCount() / 2);
  SetRow(row);
}

int TEditor::RowToLines(int row) const {
  if (!WordWrap()) return row;
  return store_->CrlfRowsBefore(row);
}

int TEditor::LinesToRow(int line) const {
  if (!WordWrap()) return line;
  return store_->FirstRowOfLine(line);
}

int TEditor::ColToChar(int row, int col) const {
  if (row < 0 || row >= Count() || col < 0) return -1;
  const TColumnMap map = ColumnMap(row);
  // The result is a byte offset within the logical line. The column moves to its character's
  // start, the byte is clamped to the row length, and the lengths of the line's earlier wrapped
  // rows are added. Two earlier rows of 10 bytes and byte 3 here give 23.
  if (map.Code(col) == ccTrail) --col;
  col = map.CharStart(col);
  int byte = std::min(map.ByteOfCol(col), static_cast<int>(RowText(row).size()));
  for (int r = store_->LineFirstRow(row); r < row; ++r) {
    byte += static_cast<int>(RowText(r).size());
  }
  return byte;
}

// --- Settings ----------------------------------------------------------------

bool TEditor::WordWrap() const { return store_->WordWrap(); }

void TEditor::SetWordWrap(bool on) { store_->SetWordWrap(on); }

void TEditor::SetReadOnly(bool value) {
  // The flag cannot change in the middle of a selection drag.
  if (dragState_ == dsDragging) return;
  readOnly_ = value;
  if (Selected()) window_->SetCursor(TCursorRole::Default);
}

void TEditor::SetModified(bool value) {
  if (value) {
    store_->UndoObj().ForgetSavePoint();
  } else {
    store_->UndoObj().MarkSavePoint();
  }
}

void TEditor::SetOverWrite(bool value) {
  overWrite_ = value;
  UpdateCaret();
}

void TEditor::SetFountain(TFountain* fountain) {
  fountain_ = fountain;
  store_->InitBrackets();
  window_->InvalidateAll();
}

// Tabs take other widths: wrapped rows are cut again (as a wrap width change
// cuts them), keeping the caret and a stream selection on their text.
void TEditor::SetTabSpaceCount(int value) {
  const int was = caret_.TabSpaceCount();
  caret_.SetTabSpaceCount(value);
  // Only a real change re-wraps, and only while wrapping; during loading, EndLoading wraps
  // everything once instead.
  if (caret_.TabSpaceCount() != was && WordWrap() && !loading_) Rewrap([this] { store_->WrapWidthChanged(); });
  RefreshAll();
}

void TEditor::EndLoading() {
  loading_ = false;
  // Wrapping and bracket scanning skipped while loading are done here in one pass.
  if (WordWrap()) store_->WrapAll();
  store_->InitBrackets();
  RefreshAll();
}

TColumnRules TEditor::Rules() const {
  TColumnRules rules{caret_.TabSpaceCount(), 0};
  // Without wrapping, a tab is never cut short at a wrap multiple.
  if (WordWrap()) rules.WrapWidth = store_->WrapSettings().Width;
  return rules;
}

TColumnMap TEditor::ColumnMap(int row) const { return TColumnMap(RowText(row), Rules()); }

int TEditor::MaxCaretRow() const {
  const int n = Count();
  // When the last row is the raEof row, the caret can stand on it but not beyond; otherwise the
  // caret may go one row past the last.
  return n > 0 && RowAttr(n - 1) == raEof ? n - 1 : n;
}

std::string TEditor::RowWithBreak(int row) const {
  std::string s(RowText(row));
  // Only raCrlf rows get a CR LF; other rows get none.
  if (row < Count() && RowAttr(row) == raCrlf) s += "\r\n";
  return s;
}

int TEditor::CaretByte() const {
  const int len = static_cast<int>(RowText(row_).size());
  // Columns past the end map to bytes beyond the row, hence the limit.
  return std::min(ColumnMap(row_).ByteOfCol(col_), len);
}

// --- View interface -----------------------------------------------------------

void TEditor::RefreshAll() {
  SetScrollBars();
  UpdateCaret();
  window_->InvalidateAll();
}

void TEditor::StoreChanged() {
  // Nothing is reported unless the store holds a pending change.
  if (store_->LastChange().Pending) {
    window_->RowsChanged(store_->LastChange());
    SetScrollBars();
    if (OnChange) OnChange(*this);
  }
}

void TEditor::CaretToOrigin() {
  row_ = col_ = 0;
  ForgetColumn();
}

void TEditor::LimitCaretRow(int maxRow) {
  // max(0, ...) makes a negative maxRow clamp both values to row 0.
  row_ = std::min(row_, std::max(0, maxRow));
  topRow_ = std::min(topRow_, std::max(0, maxRow));
}

void TEditor::CaretToColumnZero() {
  col_ = 0;
  ForgetColumn();
}

// --- Scrolling and the caret on the window ------------------------------------

int TEditor::RowCount() const {
  const int h = window_->ClientHeight() - window_->TextTop();
  // Gives at least one row even in a window shorter than a row; a zero row height counts as 1.
  return std::max(1, h / std::max(1, window_->RowHeight()));
}

int TEditor::ColCount() const {
  const int w = window_->ClientWidth() - window_->TextLeft();
  return std::max(1, w / std::max(1, window_->ColWidth()));
}

void TEditor::SetTopRow(int row) {
  // The top row may be Count(), one past the last row.
  row = std::clamp(row, 0, Count());
  if (row == topRow_) return;
  const int delta = row - topRow_;
  topRow_ = row;
  window_->Scrolled(delta, 0);
  SetScrollBars();
  if (OnTopRowChange) OnTopRowChange(*this);
}

void TEditor::SetTopCol(int col) {
  // With 80 visible columns the left edge stops at 960, so column kMaxCol can still be in view.
  col = std::clamp(col, 0, std::max(0, kMaxCol - ColCount() / 2));
  if (col == topCol_) return;
  const int delta = col - topCol_;
  topCol_ = col;
  window_->Scrolled(0, delta);
  SetScrollBars();
  if (OnTopColChange) OnTopColChange(*this);
}

void TEditor::ScrollBarMoved(bool vertical, int pos) {
  if (!vertical) {
    SetTopCol(pos);
    window_->PlaceCaret(CaretShape());
    return;
  }
  const int oldTop = topRow_;
  SetTopRow(pos);
  // With LockScroll the caret row moves by the rows scrolled. SuspendCaret holds back caret
  // updates until ResumeCaret places the caret once.
  if (caret_.LockScroll && topRow_ != oldTop) {
    SuspendCaret();
    SetRow(row_ + (topRow_ - oldTop));
    ResumeCaret();
    return;
  }
  window_->PlaceCaret(CaretShape());
}

void TEditor::SetScrollBars() {
  const int rows = RowCount();
  // 100 rows with 30 visible give a vertical range of 129 and page 30; horizontally the range runs
  // half a page past kMaxCol.
  window_->SetScrollBar(true, std::max(rows, Count() + rows - 1), rows, topRow_);
  window_->SetScrollBar(false, kMaxCol + ColCount() / 2, ColCount(), topCol_);
}

void TEditor::ResumeCaret() {
  // A resume at count 0 does nothing; only the resume that brings the count to 0 updates the
  // caret.
  if (caretSuspend_ > 0 && --caretSuspend_ == 0) UpdateCaret();
}

void TEditor::ScrollIntoView() {
  const int rows = RowCount(), cols = ColCount();
  if (row_ < topRow_) SetTopRow(row_);
  if (row_ > topRow_ + rows - 1) SetTopRow(row_ - rows + 1);
  // Scrolling left jumps at least a quarter page: caret column 30, top column 40 and 80 columns
  // give top column 20. Scrolling right works likewise, capped at kMaxCol - cols / 2.
  if (col_ < topCol_) SetTopCol(std::max(0, std::min(col_, topCol_ - cols / 4)));
  if (col_ > topCol_ + cols - 1) {
    SetTopCol(std::min(std::max(col_ - cols + 1, topCol_ + cols / 4), kMaxCol - cols / 2));
  }
}

TCaretShape TEditor::CaretShape() const {
  TCaretShape shape;
  const int cw = window_->ColWidth(), rh = window_->RowHeight();
  shape.X = window_->TextLeft() + (col_ - topCol_) * cw;
  shape.Y = window_->TextTop() + (row_ - topRow_) * rh;
  shape.Height = rh;
  if (overWrite_ || caret_.Style == csBrief) {
    // The block covers both halves of a double-byte character at the caret.
    shape.Width = ColumnMap(row_).Code(col_) == ccLead ? 2 * cw : cw;
  }
  if (hitStyle_ == hsCaret && selState_ == sstHit) {
    // In hsCaret style a hit shows as a caret as wide as the hit, at least 2 pixels.
    shape.Width = std::max(2, cw * (selRect_.EndCol - selRect_.StartCol));
  }
  if (!overWrite_ && caret_.Style == csBrief) {
    // Brief style in insert mode draws a 2-pixel bar at the row's bottom.
    shape.Y += rh - 2;
    shape.Height = 2;
  }
  // col_ may equal the column just past the last visible one and still count as in view.
  const bool inView = row_ >= topRow_ && row_ < topRow_ + RowCount() && col_ >= topCol_ &&
                      col_ <= topCol_ + ColCount();
  shape.Visible = window_->HasFocus() && inView && caretHide_ == 0;
  return shape;
}

void TEditor::UpdateCaret() {
  if (caretSuspend_ > 0) return;
  ScrollIntoView();
  window_->PlaceCaret(CaretShape());
  if (OnCaretMoved) OnCaretMoved(*this);
}

// --- Undo ---------------------------------------------------------------------

// The caret is placed once, after the step has been applied.
// Undo and redo change the text like any edit: a read-only control refuses
// them.
void TEditor::Undo() {
  if (readOnly_) return;
  // The selection is cleared first; an empty result, with nothing to undo, leaves the caret where
  // it was.
  CleanSelection();
  SuspendCaret();
  if (auto pos = store_->Undo()) {
    SetRow(pos->Row);
    SetCol(pos->Col);
  }
  ResumeCaret();
}

void TEditor::Redo() {
  if (readOnly_) return;
  CleanSelection();
  SuspendCaret();
  if (auto pos = store_->Redo()) {
    SetRow(pos->Row);
    SetCol(pos->Col);
  }
  ResumeCaret();
}

}  // namespace qv
