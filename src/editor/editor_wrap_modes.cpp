// The application's wrap modes and undo-all on the control.
#include <algorithm>

#include "editor/editor.h"
#include "editor/editor_strings.h"

namespace qv {

// --- Undo all ----------------------------------------------------------------

void TEditor::UndoAll() {
  if (readOnly_ || !CanUndo()) return;
  window_->SetCursor(TCursorRole::Busy);
  lines_->BeginUpdate();
  while (CanUndo()) Undo();
  lines_->EndUpdate();
  window_->SetCursor(TCursorRole::Default);
}

// --- Keeping the caret across a re-wrap --------------------------------------

TEditor::TKeptPlace TEditor::KeepPlace() const {
  TKeptPlace place;
  place.Caret = OffsetOf(row_, CaretByte());
  if (Selected() && selMode_ == 0) {
    const int start = SelStart(), end = start + SelLength();
    place.Anchor = place.Caret == start ? end : start;
  }
  return place;
}

void TEditor::RestorePlace(const TKeptPlace& place) {
  CleanSelection();
  if (place.Anchor >= 0 && place.Anchor != place.Caret) {
    const TCaretPos anchor = PosOfOffset(place.Anchor);
    SetRowCol(anchor.Row, anchor.Col);
    StartSelection();
    const TCaretPos caret = PosOfOffset(place.Caret);
    SetRowCol(caret.Row, caret.Col);
    ExtendSelection();
    return;
  }
  const TCaretPos caret = PosOfOffset(place.Caret);
  SetRowCol(caret.Row, caret.Col);
}

// Runs a change of the wrap settings with the busy cursor, putting caret and
// selection back on their text afterwards.
void TEditor::Rewrap(const std::function<void()>& change) {
  const TKeptPlace place = KeepPlace();
  window_->SetCursor(TCursorRole::Busy);
  change();
  RestorePlace(place);
  window_->SetCursor(TCursorRole::Default);
}

// --- Wrap modes ----------------------------------------------------------------

int TEditor::WindowWrapWidth() const {
  const int cw = std::max(1, window_->ColWidth());
  const int area = window_->ClientWidth() - window_->TextLeft() - cw / 2 -
                   window_->VerticalScrollBarWidth();
  return area / cw - (window_->WrapMarkVisible() ? 2 : 0);
}

// WrapByte first: while wrapping is still off that only stores it, so the
// text is wrapped once. While the control is loading both are only stored.
void TEditor::FitWrapToWindow() {
  store_->WrapOption().SetWrapByte(WindowWrapWidth());
  store_->SetWordWrap(true);
}

void TEditor::SetWrapOption2(TQvWrapOption2 mode) {
  wrapOption2_ = mode;
  Rewrap([&] {
    switch (mode) {
      case qvwoNoWrap:
        store_->SetWordWrap(false);
        break;
      case qvwoColumnWrap:
        store_->WrapOption().SetWrapByte(wrapByte2_);
        store_->SetWordWrap(true);
        break;
      case qvwoWindowWrap:
        FitWrapToWindow();
        break;
    }
  });
}

void TEditor::SetWrapByte2(int value) {
  wrapByte2_ = value;
  if (wrapOption2_ == qvwoWindowWrap) return;
  if (loading_ || !WordWrap()) {
    store_->WrapOption().SetWrapByte(value);
    return;
  }
  Rewrap([&] { store_->WrapOption().SetWrapByte(value); });
}

void TEditor::ClientResized() {
  if (wrapOption2_ != qvwoWindowWrap) return;
  const int width = std::clamp(WindowWrapWidth(), TEditorWrapOption::kMinWrapByte,
                               TEditorWrapOption::kMaxWrapByte);
  if (WordWrap() && width == store_->WrapOption().WrapByte()) return;
  Rewrap([&] { FitWrapToWindow(); });
}

}  // namespace qv
