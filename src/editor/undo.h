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
  // empties RedoList unless Redoing. Returns the record to fill in.
  TUndoData& NewRecord(int caretRow, int caretCol);

  bool CanUndo() const { return !undoList_.empty(); }
  bool CanRedo() const { return !redoList_.empty(); }
  void Clear();

  TUndoDataList& UndoList() { return undoList_; }
  TUndoDataList& RedoList() { return redoList_; }
  const TUndoDataList& UndoList() const { return undoList_; }
  const TUndoDataList& RedoList() const { return redoList_; }

  bool Redoing = false;

 private:
  int max_ = kMinMax;
  TUndoDataList undoList_;
  TUndoDataList redoList_;
};

}  // namespace qv
