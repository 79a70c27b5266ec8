#include "editor/undo.h"

#include <algorithm>

namespace qv {

void TEditorUndoObj::SetMax(int value) {
  max_ = std::max(kMinMax, value);
  while (static_cast<int>(undoList_.size()) > max_) undoList_.pop_front();
}

TUndoData& TEditorUndoObj::NewRecord(int caretRow, int caretCol) {
  TUndoData record;
  record.Row = caretRow;
  record.Col = caretCol;
  undoList_.push_back(std::move(record));
  if (static_cast<int>(undoList_.size()) > max_) undoList_.pop_front();
  if (!Redoing) redoList_.clear();
  return undoList_.back();
}

void TEditorUndoObj::Clear() {
  undoList_.clear();
  redoList_.clear();
}

}  // namespace qv
