// Re-wrapping the whole row store, and applying undo records.
#include <algorithm>

#include "editor/row_blocks.h"
#include "editor/screen_strings.h"
#include "textio/scope_guard.h"

namespace qv {

// --- Wrapping ----------------------------------------------------------------

bool TEditorScreenStrings::OwnerLoading() const {
  const TEditorView* owner = Owner();
  return owner && owner->IsLoading();
}

TWrapSettings TEditorScreenStrings::WrapSettings() const {
  TWrapSettings s;
  s.WordWrap = wordWrap_;
  s.Width = wrapOption_.WrapByte();
  s.Option = &wrapOption_;
  if (const TEditorView* owner = Owner()) {
    s.TabSize = std::max(owner->TabSpaceCount(), 1);
    if (owner->WindowWrapColumns() > 0) s.Width = owner->WindowWrapColumns();
  }
  return s;
}

std::vector<TSplitRow> TEditorScreenStrings::SplitIntoRows(std::string_view text) const {
  return qv::SplitIntoRows(text, WrapSettings());
}

int TEditorScreenStrings::CountWrappedRows(std::string_view line) const {
  return qv::CountWrappedRows(line, WrapSettings());
}

namespace {

// Builds a new row storage line by line from the old one.
class Rebuilder {
 public:
  explicit Rebuilder(TRowBlocks& old) : old_(old) {}

  // Calls f(first, last) for every logical line of the old rows.
  template <typename F>
  void ForEachLine(F&& f) {
    const int n = old_.Count();
    int nextRelease = 4096;
    for (int r = 0; r < n;) {
      int last = r;
      while (last < n - 1 && row_attr::RowAttribute(old_.Attr(last)) == raWrapped) ++last;
      f(r, last);
      r = last + 1;
      if (r >= nextRelease) {
        old_.ReleaseBefore(r);
        nextRelease = r + 4096;
      }
    }
  }
  std::string Join(int first, int last) const {
    std::string s;
    for (int r = first; r <= last; ++r) s += old_.Text(r);
    return s;
  }
  TRowMarks Marks(int row) const { return row_attr::Marks(old_.Attr2(row)); }

 private:
  TRowBlocks& old_;
};

void Emit(TRowBlocks& out, std::string_view text, TRowAttribute ra, TRowMarks marks) {
  out.Append(text, ra, row_attr::WithMarks(0, marks));
}

// The last row keeps the attribute the last row had before (raEof when it
// was raWrapped, which only a broken store can hold).
void FixLastRow(TRowBlocks& rows, TRowAttribute before) {
  if (rows.Count() == 0) return;
  const int last = rows.Count() - 1;
  rows.SetAttr(last, before == raEof || before == raWrapped ? raEof : raCrlf);
}

}  // namespace

void TEditorScreenStrings::WrapAll() {
  if (Count() == 0 || OwnerLoading()) return;
  for (TEditorView* v : views_) v->CancelSelection();
  changeDisconnected_ = true;
  BeginUpdate();
  const TWrapSettings settings = WrapSettings();
  const TRowAttribute lastBefore = RowAttribute(Count() - 1);
  std::unique_ptr<TRowBlocks> old = ExchangeRows(std::make_unique<TRowBlocks>());
  TRowBlocks& out = Rows();
  Rebuilder source(*old);
  std::vector<TSplitRow> cut;
  source.ForEachLine([&](int first, int last) {
    const std::string line = source.Join(first, last);
    cut.clear();
    CutLine(line, settings, cut);
    const int oldRows = last - first + 1;
    const int newRows = static_cast<int>(cut.size());
    TRowMarks all = 0, surplus = 0;
    for (int k = 0; k < oldRows; ++k) all |= source.Marks(first + k);
    for (int k = newRows; k < oldRows; ++k) surplus |= source.Marks(first + k);
    for (int k = 0; k < newRows; ++k) {
      TRowMarks m = newRows == 1 ? all : (k < oldRows ? source.Marks(first + k) : 0);
      if (newRows > 1 && k == newRows - 1) m |= surplus;
      Emit(out, cut[k].Text, cut[k].Attribute, m);
    }
  });
  old.reset();
  FixLastRow(out, lastBefore);
  out.ShrinkToFit();
  EndUpdate();
  changeDisconnected_ = false;
}

void TEditorScreenStrings::UnwrapAll() {
  if (Count() == 0) return;
  for (TEditorView* v : views_) v->CancelSelection();
  changeDisconnected_ = true;
  BeginUpdate();
  const TRowAttribute lastBefore = RowAttribute(Count() - 1);
  std::unique_ptr<TRowBlocks> old = ExchangeRows(std::make_unique<TRowBlocks>());
  TRowBlocks& out = Rows();
  Rebuilder source(*old);
  source.ForEachLine([&](int first, int last) {
    TRowMarks marks = 0;
    for (int r = first; r <= last; ++r) marks |= source.Marks(r);
    Emit(out, source.Join(first, last), raCrlf, marks);
  });
  old.reset();
  FixLastRow(out, lastBefore);
  out.ShrinkToFit();
  EndUpdate();
  changeDisconnected_ = false;
}

void TEditorScreenStrings::AfterRewrap() {
  InitBrackets();
  const std::vector<TEditorView*> views = views_;
  const int maxRow = MaxCaretRow();
  for (TEditorView* v : views) {
    v->RefreshAll();
    v->LimitCaretRow(maxRow);
    v->CaretToColumnZero();
  }
}

void TEditorScreenStrings::SetWordWrap(bool value) {
  if (value == wordWrap_) return;
  wordWrap_ = value;
  if (OwnerLoading()) return;
  undo_.Clear();
  if (value)
    WrapAll();
  else
    UnwrapAll();
  AfterRewrap();
}

void TEditorScreenStrings::RewrapReaction() {
  if (!wordWrap_ || OwnerLoading()) return;
  undo_.Clear();
  WrapAll();
  AfterRewrap();
}

void TEditorScreenStrings::WrapWidthChanged() { RewrapReaction(); }

// --- Undo --------------------------------------------------------------------

// Removes from the merge row of a record the marks its deletion added there
// (as far as they are still there) and returns them.
TRowMarks TEditorScreenStrings::TakeBackMergedMarks(const TUndoData& record) {
  if (record.MergeRow < 0 || record.MergeRow >= Count()) return 0;
  const TRowMarks now = RowMarksAt(record.MergeRow);
  const TRowMarks back = static_cast<TRowMarks>(now & record.MergedMarks);
  SetRowMarks(record.MergeRow, static_cast<TRowMarks>(now & ~back));
  return back;
}

// Gives the count rows at row the marks they had before the change being
// undone. `present` are the marks the replaced rows (and the merge row)
// carried: a unique mark (0-9) that is neither there nor free any more was
// set elsewhere since and stays there; marks set since on the replaced rows
// go to the first restored row, so that none is lost.
void TEditorScreenStrings::RestoreMarks(int row, const std::vector<TRowMarks>& old, int count,
                                        TRowMarks present) {
  if (count <= 0) return;
  const bool fits = static_cast<int>(old.size()) == count;
  TRowMarks restored = 0;
  for (TRowMarks m : old) restored |= m;
  TRowMarks refused = 0;
  for (int mark = 0; mark < kUniqueRowMarks; ++mark) {
    const TRowMarks bit = RowMarkBit(mark);
    if ((restored & bit) && !(present & bit) && FindRowMark(mark) >= 0) refused |= bit;
  }
  for (int k = 0; k < count; ++k) {
    TRowMarks m = fits ? old[static_cast<std::size_t>(k)] : (k == 0 ? restored : 0);
    if (k == 0) m |= static_cast<TRowMarks>(present & ~restored);
    SetRowMarks(row + k, static_cast<TRowMarks>(m & ~refused));
  }
}

// A group's steps are applied last first; their inverses, in the order they
// are made, form the inverse group (which, applied the same way, redoes the
// steps first to last).
void TEditorScreenStrings::ApplyGroup(const TUndoData& record, TUndoData& inverse) {
  BeginBatch();
  const ScopeExit endBatch([this] { EndBatch(); });
  inverse.GroupSteps.reserve(record.GroupSteps.size());
  inverse.GroupBytes.reserve(record.GroupBytes.size());
  // Walking back, each packed step's old bytes end where those of the step
  // after it began.
  std::size_t end = record.GroupBytes.size();
  TUndoData packed;
  packed.InLine = true;
  for (int k = record.StepCount() - 1; k >= 0; --k) {
    const TUndoData::TGroupStep& g = record.GroupSteps[static_cast<std::size_t>(k)];
    TUndoData back;
    if (g.InsertedBytes < 0) {
      ApplyUndo(record.WholeSteps[static_cast<std::size_t>(g.StartRow)], back);
    } else {
      end -= g.OldLength;
      packed.StartRow = g.StartRow;
      packed.Offset = g.Offset;
      packed.InsertedBytes = g.InsertedBytes;
      packed.OldText.assign(record.GroupBytes, end, g.OldLength);
      ApplyInLine(packed, back);
    }
    inverse.AppendStep(std::move(back));
  }
  inverse.PackLastStep();
}

void TEditorScreenStrings::ApplyUndo(const TUndoData& record, TUndoData& inverse) {
  if (record.IsGroup()) {
    ApplyGroup(record, inverse);
    return;
  }
  if (record.InLine) {
    ApplyInLine(record, inverse);
    return;
  }
  const int lead = RowsBeforeInLine(record.StartRow);
  if (textObserver_)
    textObserver_->LinesReplacing(record.StartRow - lead,
                                  std::min(record.NewRowCount, Count() - record.StartRow) + lead);
  TExtractedRows taken;
  if (record.NewRowCount > 0) taken = ExtractRows(record.StartRow, record.NewRowCount);
  const int n = taken.RowCount;
  inverse.StartRow = record.StartRow;
  inverse.OldMarks = MarksOf(record.StartRow, n);
  inverse.MergeRow = -1;
  inverse.MergedMarks = 0;
  TRowMarks present = TakeBackMergedMarks(record);
  for (TRowMarks m : inverse.OldMarks) present |= m;
  int m = 0;
  if (record.LastAttribute == raInvalid) {
    DeleteMergingMarks(record.StartRow, n, inverse);
  } else {
    std::vector<TheStringItem> rows = ToItems(SplitIntoRows(UntrimmedText(record, taken.Text)));
    if (rows.empty()) rows.emplace_back();  // one empty row was taken out
    rows.back().Attr = row_attr::WithRowAttribute(rows.back().Attr, record.LastAttribute);
    m = static_cast<int>(rows.size());
    const int at = std::min(record.StartRow, Count());
    PutRows(at, n, std::move(rows));
    RestoreMarks(at, record.OldMarks, m, present);
  }
  inverse.NewRowCount = m;
  if (textObserver_) textObserver_->LinesReplaced(std::min(record.StartRow, Count()) - lead, m + lead);
  inverse.LastAttribute = n > 0 ? taken.LastAttribute : raInvalid;
  inverse.OldText = std::move(taken.Text);
  if (m > 0 && inverse.OldText.size() >= kTrimRecordsFrom)
    TrimRecord(inverse, ExtractRows(std::min(record.StartRow, Count()), m).Text);
  const int repaint = UpdateBrackets(record.StartRow, true);
  NoteChange({record.StartRow, n, m, repaint, true});
}

std::optional<TCaretPos> TEditorScreenStrings::Undo() {
  if (!undo_.CanUndo()) return std::nullopt;
  BeginUpdate();
  const ScopeExit endUpdate([this] { EndUpdate(); });
  // Taken off the list while it is applied (a group may be large); put back
  // when applying fails.
  TUndoData record = std::move(undo_.UndoList().back());
  undo_.UndoList().pop_back();
  TUndoData inverse;
  try {
    ApplyUndo(record, inverse);
  } catch (...) {
    undo_.UndoList().push_back(std::move(record));
    throw;
  }
  undo_.SteppedBack();
  const TCaretPos now = FocusedCaret();
  inverse.Row = now.Row;
  inverse.Col = now.Col;
  undo_.RedoList().push_back(std::move(inverse));
  return TCaretPos{record.Row, record.Col};
}

std::optional<TCaretPos> TEditorScreenStrings::Redo() {
  if (!undo_.CanRedo()) return std::nullopt;
  BeginUpdate();
  const ScopeExit endUpdate([this] { EndUpdate(); });
  TUndoData record = std::move(undo_.RedoList().back());
  undo_.RedoList().pop_back();
  TUndoData inverse;
  try {
    ApplyUndo(record, inverse);
  } catch (...) {
    undo_.RedoList().push_back(std::move(record));
    throw;
  }
  undo_.Redoing = true;
  TUndoData& fresh = NewUndoRecord();
  undo_.Redoing = false;
  inverse.Row = fresh.Row;
  inverse.Col = fresh.Col;
  fresh = std::move(inverse);
  return TCaretPos{record.Row, record.Col};
}

}  // namespace qv
