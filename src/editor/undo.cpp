/*
 * Keeps the undo and redo lists and the records in them. Each change asks NewRecord for a record
 * to fill. Between the outermost BeginGroup and EndGroup, each change becomes the next step of a
 * single group record instead. Inside a group, a step that changes bytes within a line is packed
 * into a few integers plus a shared byte string once the next step arrives or the group ends. A
 * depth counter moves one per step and is compared with the save point.
 */
#include "editor/undo.h"

#include <algorithm>

namespace qv {

TUndoData& TUndoData::AppendStep(TUndoData step) {
  // The previous step is packed only now, so that it could still be filled in through LastStep
  // until this point.
  PackLastStep();
  GroupSteps.push_back({static_cast<std::int32_t>(WholeSteps.size()), 0, -1, 0});
  WholeSteps.push_back(std::move(step));
  return WholeSteps.back();
}

void TUndoData::PackLastStep() {
  // InsertedBytes -1 marks an entry that still points into WholeSteps; packed entries are left
  // alone.
  if (GroupSteps.empty() || GroupSteps.back().InsertedBytes != -1) return;
  TUndoData& last = WholeSteps.back();
  if (!last.InLine || last.IsGroup()) return;
  GroupBytes += last.OldText;
  GroupSteps.back() = {last.StartRow, last.Offset, last.InsertedBytes,
                       static_cast<std::uint32_t>(last.OldText.size())};
  // The last group entry always names the last whole step, so popping the back removes exactly the
  // one just packed.
  WholeSteps.pop_back();
}

TUndoData TUndoData::Step(int index) const {
  const TGroupStep& g = GroupSteps[static_cast<std::size_t>(index)];
  if (g.InsertedBytes < 0) return WholeSteps[static_cast<std::size_t>(g.StartRow)];
  std::size_t begin = 0;
  // Old bytes are laid end to end in step order. With packed OldLengths 3 and 2 before it (and any
  // whole steps skipped), this step's bytes begin at 5.
  for (int k = 0; k < index; ++k) {
    const TGroupStep& before = GroupSteps[static_cast<std::size_t>(k)];
    if (before.InsertedBytes >= 0) begin += before.OldLength;
  }
  TUndoData step;
  step.StartRow = g.StartRow;
  step.InLine = true;
  step.Offset = g.Offset;
  step.InsertedBytes = g.InsertedBytes;
  step.OldText = GroupBytes.substr(begin, g.OldLength);
  return step;
}

void TEditorUndoObj::SetMax(int value) {
  max_ = std::max(kMinMax, value);
  while (static_cast<int>(undoList_.size()) > max_) undoList_.pop_front();
}

TUndoData& TEditorUndoObj::AppendRecord(int caretRow, int caretCol) {
  TUndoData record;
  record.Row = caretRow;
  record.Col = caretCol;
  undoList_.push_back(std::move(record));
  if (static_cast<int>(undoList_.size()) > max_) undoList_.pop_front();
  if (!Redoing) {
    // A save point deeper than the present one lies among the redo steps being dropped.
    if (savePoint_ > depth_) savePoint_ = kNoSavePoint;
    redoList_.clear();
  }
  ++depth_;
  return undoList_.back();
}

TUndoData& TEditorUndoObj::NewRecord(int caretRow, int caretCol) {
  if (groupDepth_ == 0) return AppendRecord(caretRow, caretCol);
  if (!groupOpen_ || undoList_.empty()) {
    AppendRecord(groupRow_, groupCol_);
    groupOpen_ = true;
  }
  TUndoData step;
  step.Row = caretRow;
  step.Col = caretCol;
  return undoList_.back().AppendStep(std::move(step));
}

void TEditorUndoObj::BeginGroup(int caretRow, int caretCol) {
  if (groupDepth_++ > 0) return;
  groupOpen_ = false;
  groupRow_ = caretRow;
  groupCol_ = caretCol;
}

void TEditorUndoObj::EndGroup() {
  // An EndGroup with no matching BeginGroup does nothing.
  if (groupDepth_ == 0 || --groupDepth_ > 0) return;
  if (groupOpen_ && !undoList_.empty()) undoList_.back().PackLastStep();
  groupOpen_ = false;
}

void TEditorUndoObj::Clear() {
  if (savePoint_ > depth_) savePoint_ = kNoSavePoint;
  undoList_.clear();
  redoList_.clear();
  groupOpen_ = false;
}

}  // namespace qv
