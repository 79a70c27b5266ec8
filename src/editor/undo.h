// The undo and redo lists of a row store.
//
// Every change of the text is one ReplaceRows call, and one record describes
// it: the rows it put in (StartRow, NewRowCount) and the text and end
// attribute of the rows it took out, plus the caret from before the change.
// Applying a record (done by the row store) swaps those and yields the record
// of the inverse step.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "editor/row_attributes.h"

namespace qv {

struct TUndoData {
  std::int32_t Row = 0;          // caret row of the focused view at the change
  std::int32_t Col = 0;          // caret column of the focused view
  std::int32_t StartRow = -1;    // first row of the change (-1 while filling)
  std::int32_t NewRowCount = 0;  // rows the change put in at StartRow
  TRowAttribute LastAttribute = raInvalid;  // of the last row taken out
  std::string OldText;           // rows taken out, CR LF after each raCrlf row
  // Marks of the rows taken out, one set per row; empty when none had marks.
  std::vector<TRowMarks> OldMarks;
  // When the change deleted whole rows and merged their marks into the row
  // that took their place: that row (as it is after the change) and the marks
  // the merge added to it. Applying the record takes them back.
  std::int32_t MergeRow = -1;
  TRowMarks MergedMarks = 0;
  // A change inside one logical line keeps only the bytes it changed:
  // StartRow is a row of that line whose start the change left in place
  // (the changed row or the one above it), Offset the byte counted from
  // there where the change began, OldText the bytes taken out there and
  // InsertedBytes the number of bytes that took their place (NewRowCount,
  // LastAttribute and the marks are not used).
  bool InLine = false;
  std::int32_t Offset = 0;
  std::int32_t InsertedBytes = 0;
  // A row replacement whose old and new text share a head and a tail keeps
  // only the old bytes between them: OldText is then the part that followed
  // the first Offset bytes of the rows, and InsertedBytes the length of what
  // the new rows hold in its place (the rest is read back from the rows).
  bool Trimmed = false;
  // A group: the changes made between TEditorUndoObj::BeginGroup and
  // EndGroup, undone and redone together as one step (the other fields but
  // Row and Col are not used). A group of many small changes inside lines
  // (every hit of a replace-all) keeps each of them in a few integers, its
  // old bytes in one shared string: GroupSteps lists the steps in the order
  // they were made, WholeSteps holds the steps of other kinds.
  struct TGroupStep {
    std::int32_t StartRow = 0;       // a change inside a line: as in TUndoData,
    std::int32_t Offset = 0;         // its OldLength old bytes following those
    std::int32_t InsertedBytes = 0;  // of the steps before in GroupBytes;
    std::uint32_t OldLength = 0;     // InsertedBytes -1: WholeSteps[StartRow]
    friend bool operator==(const TGroupStep&, const TGroupStep&) = default;
  };
  std::vector<TGroupStep> GroupSteps;
  std::vector<TUndoData> WholeSteps;
  std::string GroupBytes;
  bool IsGroup() const { return !GroupSteps.empty(); }
  int StepCount() const { return static_cast<int>(GroupSteps.size()); }
  // Appends a step to the group; the last step appended stays whole until
  // the next is appended or PackLastStep is called, so that it can still be
  // filled in through LastStep.
  TUndoData& AppendStep(TUndoData step);
  TUndoData& LastStep() { return WholeSteps.back(); }
  void PackLastStep();
  // The group's step `index` (0-based, in the order made) as a record.
  TUndoData Step(int index) const;
  friend bool operator==(const TUndoData&, const TUndoData&) = default;
};

using TUndoDataList = std::deque<TUndoData>;

class TEditorUndoObj {
 public:
  static constexpr int kMinMax = 64;

  // Max: the most records kept in UndoList; writing stores max(64, value).
  int Max() const { return max_; }
  void SetMax(int value);

  // Appends a fresh record with the given caret; drops the oldest beyond Max;
  // empties RedoList unless Redoing. Returns the record to fill in. Inside a
  // group the record becomes the group's next step instead (the group itself
  // is appended with the first of them, so that a group in which nothing
  // changed leaves the lists as they were); the reference is valid until the
  // next record is made.
  TUndoData& NewRecord(int caretRow, int caretCol);
  // Nestable; the outermost pair makes one group record whose caret is the
  // one given to the outermost BeginGroup.
  void BeginGroup(int caretRow, int caretCol);
  void EndGroup();

  bool CanUndo() const { return !undoList_.empty(); }
  bool CanRedo() const { return !redoList_.empty(); }
  // Empties both lists. A save point among the redo steps can no longer be
  // reached; one at the present place stays.
  void Clear();

  // The save point: the text is as last read or saved exactly while the
  // history stands where it stood then. Steps are counted, not kept: each
  // new step and each redo counts one forward, each undo one back. A save
  // point among redo steps that a new change dropped can never be reached
  // again, nor one among undo steps dropped beyond Max or cleared, since
  // the count never goes back past the oldest step kept.
  void MarkSavePoint() { savePoint_ = depth_; }
  void ForgetSavePoint() { savePoint_ = kNoSavePoint; }
  bool AtSavePoint() const { return depth_ == savePoint_; }
  // The row store took the last record off UndoList and applied it.
  void SteppedBack() { --depth_; }

  TUndoDataList& UndoList() { return undoList_; }
  TUndoDataList& RedoList() { return redoList_; }
  const TUndoDataList& UndoList() const { return undoList_; }
  const TUndoDataList& RedoList() const { return redoList_; }

  bool Redoing = false;

 private:
  TUndoData& AppendRecord(int caretRow, int caretCol);

  static constexpr long long kNoSavePoint = -(1LL << 62);
  long long depth_ = 0;
  long long savePoint_ = 0;
  int max_ = kMinMax;
  int groupDepth_ = 0;
  bool groupOpen_ = false;  // the group record is the last of UndoList
  int groupRow_ = 0;
  int groupCol_ = 0;
  TUndoDataList undoList_;
  TUndoDataList redoList_;
};

}  // namespace qv
