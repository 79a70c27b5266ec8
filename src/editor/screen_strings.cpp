#include "editor/screen_strings.h"

#include <algorithm>

#include "editor/long_row_lex.h"
#include "editor/row_blocks.h"
#include "textio/scope_guard.h"

namespace qv {

TEditorScreenStrings::TEditorScreenStrings() {
  wrapOption_.OnChange = [this] { RewrapReaction(); };
}

TEditorScreenStrings::~TEditorScreenStrings() { wrapOption_.OnChange = nullptr; }

// --- Views -------------------------------------------------------------------

void TEditorScreenStrings::AttachView(TEditorView* view) {
  if (view && std::find(views_.begin(), views_.end(), view) == views_.end())
    views_.push_back(view);
}

void TEditorScreenStrings::DetachView(TEditorView* view) {
  views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

TEditorView* TEditorScreenStrings::FocusedView() const {
  for (TEditorView* v : views_)
    if (v->HasInputFocus()) return v;
  return Owner();
}

TCaretPos TEditorScreenStrings::FocusedCaret() const {
  const TEditorView* v = FocusedView();
  return v ? TCaretPos{v->CaretRow(), v->CaretCol()} : TCaretPos{};
}

int TEditorScreenStrings::ScreenRows() const {
  const TEditorView* v = Owner();
  if (!v) return 0;
  return std::max(v->ScreenHeightPixels(), 0) / std::max(v->RowHeight(), 1);
}

void TEditorScreenStrings::Changed() {
  if (changeDisconnected_) return;
  TEditorStringList::Changed();
  NotifyViews();
}

void TEditorScreenStrings::NotifyViews() {
  const std::vector<TEditorView*> views = views_;  // a handler may detach
  for (TEditorView* v : views) v->StoreChanged();
  lastChange_ = {};
  const int maxRow = MaxCaretRow();
  for (TEditorView* v : views) v->LimitCaretRow(maxRow);
}

int TEditorScreenStrings::MaxCaretRow() const {
  const int n = Count();
  return n > 0 && RowAttributeAt(n - 1) == raEof ? n - 1 : n;
}

// --- Safe row access ---------------------------------------------------------

std::string_view TEditorScreenStrings::RowText(int row) const {
  return row >= 0 && row < Count() ? View(row) : std::string_view();
}

TRowAttribute TEditorScreenStrings::RowAttributeAt(int row) const {
  return row >= 0 && row < Count() ? RowAttribute(row) : raEof;
}

TRowAttributeData TEditorScreenStrings::GetRowAttributeData(int row) const {
  if (row < 0 || row >= Count()) return InitialRowAttributeData();
  return RowData(row);
}

// --- Marks -------------------------------------------------------------------

TRowMarks TEditorScreenStrings::RowMarks(int row) const {
  return row >= 0 && row < Count() ? RowMarksAt(row) : 0;
}

void TEditorScreenStrings::SetRowMarks(int row, TRowMarks marks) {
  if (row < 0 || row >= Count() || RowMarksAt(row) == marks) return;
  SetRowMarksAt(row, marks);
  for (TEditorView* v : views_)
    if (v->ImageBarVisible()) v->RepaintRowMark(row);
}

void TEditorScreenStrings::PutRowMark(int row, int mark) {
  if (mark < 0 || mark >= kRowMarkCount) return;
  const TRowMarks bit = RowMarkBit(mark);
  if (mark < kUniqueRowMarks) {
    const int old = FindRowMark(mark);
    if (old >= 0) SetRowMarks(old, RowMarksAt(old) & ~bit);
  }
  if (row >= 0 && row < Count()) SetRowMarks(row, RowMarksAt(row) | bit);
}

void TEditorScreenStrings::DeleteRowMark(int row, int mark) {
  if (mark < 0 || mark >= kRowMarkCount || row < 0 || row >= Count()) return;
  SetRowMarks(row, RowMarksAt(row) & ~RowMarkBit(mark));
}

int TEditorScreenStrings::FindRowMark(int mark) const {
  if (mark < 0 || mark >= kRowMarkCount) return -1;
  return Rows().FindAttr2(static_cast<std::uint32_t>(RowMarkBit(mark)) << 16);
}

// --- Lines -------------------------------------------------------------------

// Both found through the line index, so that the ends of a line of
// thousands of wrapped rows cost no walk over its rows.
int TEditorScreenStrings::LineFirstRow(int row) const {
  if (row <= 0 || row > Count() || RowAttribute(row - 1) != raWrapped) return row;
  const int line = Rows().CrlfBefore(row);
  return line == 0 ? 0 : Rows().RowAfterCrlf(line);
}

int TEditorScreenStrings::LineLastRow(int row) const {
  if (row < 0 || row >= Count() - 1 || RowAttribute(row) != raWrapped) return row;
  const int after = Rows().RowAfterCrlf(Rows().CrlfBefore(row) + 1);
  return after < 0 ? Count() - 1 : after - 1;
}

int TEditorScreenStrings::CrlfRowsBefore(int row) const { return Rows().CrlfBefore(row); }

long long TEditorScreenStrings::OffsetOfRow(int row) const { return Rows().OffsetOfRow(row); }

int TEditorScreenStrings::RowEndingAfter(long long offset) const { return Rows().RowEndingAfter(offset); }

int TEditorScreenStrings::FirstRowOfLine(int line) const {
  const int count = Count();
  if (line <= 0 || count == 0) return 0;
  const int row = Rows().RowAfterCrlf(line);
  return row < 0 ? count - 1 : std::min(row, count - 1);
}

int TEditorScreenStrings::LogicalLineCount() const {
  const int count = Count();
  if (count == 0) return 0;
  return Rows().CrlfCount() + (RowAttribute(count - 1) != raCrlf ? 1 : 0);
}

TExtractedRows TEditorScreenStrings::ExtractRows(int row, int count) const {
  TExtractedRows out;
  if (row < 0 || row >= Count()) return out;
  if (count < 0) count = LineLastRow(row) - row + 1;
  count = std::min(count, Count() - row);
  for (int r = row; r < row + count; ++r) {
    out.Text += View(r);
    out.LastAttribute = RowAttribute(r);
    if (out.LastAttribute == raCrlf) out.Text += "\r\n";
  }
  out.RowCount = count;
  return out;
}

std::string TEditorScreenStrings::AllText() const {
  std::string out;
  for (int r = 0; r < Count(); ++r) {
    out += View(r);
    if (RowAttribute(r) == raCrlf) out += "\r\n";
  }
  return out;
}

TRowMarks TEditorScreenStrings::DeleteRows(int row, int count) {
  if (row < 0 || row >= Count() || count <= 0) return 0;
  count = std::min(count, Count() - row);
  TRowMarks marks = 0;
  for (int r = row; r < row + count; ++r) marks |= RowMarksAt(r);
  ReplaceItems(row, count, {});
  return marks;
}

// New rows' marks from the old rows' marks: surplus rows at the front of the
// range give theirs to the first new row; extra rows are made room for after
// the first old row, whose marks move down with its text when the caret of
// the focused view stands at column 0.
std::vector<TRowMarks> TEditorScreenStrings::CarriedMarks(int row, int oldCount, int newCount,
                                                          bool textBefore) const {
  std::vector<TRowMarks> old(oldCount), out(newCount, 0);
  for (int k = 0; k < oldCount; ++k) old[k] = RowMarksAt(row + k);
  if (newCount < oldCount) {
    const int d = oldCount - newCount;
    TRowMarks surplus = 0;
    for (int k = 0; k < d; ++k) surplus |= old[k];
    for (int i = 0; i < newCount; ++i) out[i] = old[i + d];
    if (newCount > 0) out[0] |= surplus;
  } else if (newCount > oldCount) {
    const int d = newCount - oldCount;
    for (int k = 1; k < oldCount; ++k) out[k + d] = old[k];
    if (oldCount > 0) out[!textBefore && FocusedCaret().Col != 0 ? 0 : d] |= old[0];
  } else {
    out = old;
  }
  return out;
}

void TEditorScreenStrings::PutRows(int row, int count, std::vector<TheStringItem> rows) {
  PutRowsCarrying(row, count, std::move(rows), false);
}

void TEditorScreenStrings::PutRowsCarrying(int row, int count, std::vector<TheStringItem> rows,
                                           bool textBefore) {
  if (row < 0 || count < 0 || row + count > Count()) return;
  const int newCount = static_cast<int>(rows.size());
  const std::vector<TRowMarks> marks = CarriedMarks(row, count, newCount, textBefore);
  for (int i = 0; i < newCount; ++i) rows[i].Attr2 = row_attr::WithMarks(rows[i].Attr2, marks[i]);
  ReplaceItems(row, count, rows);
}

// --- The change primitive ----------------------------------------------------

namespace {
bool EndsWithLineBreak(std::string_view s) {
  return !s.empty() && (s.back() == '\n' || s.back() == '\r');
}
}  // namespace

// The rows a replacement works on: whole logical lines from l0 to l1 (l0 may
// be one row above firstRow, inside the same line, because that row's cut
// can change), and the attribute of the new last row.
struct TEditorScreenStrings::ReplacePlan {
  int firstRow, lastReq, l0, l1;
  TRowAttribute end;
  bool afterEof;  // appending after a last row that has no line break
  int OldCount() const { return std::max(l1 - l0 + 1, 0); }
};

TEditorScreenStrings::ReplacePlan TEditorScreenStrings::PlanReplace(int firstRow, int rowCount,
                                                                    std::string_view text) const {
  const int count = Count();
  ReplacePlan p{firstRow, firstRow + rowCount - 1, std::max(LineFirstRow(firstRow), firstRow - 1),
                0, raEof, false};
  p.l1 = LineLastRow(p.lastReq);
  // Appending after a last row without line break: that row gets one, so
  // that the new rows follow it instead of breaking the single-raEof rule.
  p.afterEof = firstRow == count && count > 0 && RowAttribute(count - 1) == raEof;
  if (p.afterEof) p.l0 = count - 1;
  if (p.l1 > p.lastReq) {
    p.end = RowAttribute(p.l1);  // the range ended inside a line
  } else if (p.l1 < count - 1) {
    p.l1 = LineLastRow(p.l1 + 1);  // the following line is taken in
    p.end = RowAttribute(p.l1);
  } else {
    p.end = EndsWithLineBreak(text) ? raCrlf : raEof;
  }
  return p;
}

// The rows kept before the range, the text, and the rows kept after it.
std::string TEditorScreenStrings::JoinReplacement(const ReplacePlan& p,
                                                  std::string_view text) const {
  std::string joined;
  for (int r = p.l0; r < p.firstRow; ++r) {
    joined += View(r);
    if (RowAttribute(r) == raCrlf || p.afterEof) joined += "\r\n";
  }
  joined += text;
  for (int r = p.lastReq + 1; r <= p.l1; ++r) {
    joined += View(r);
    if (RowAttribute(r) == raCrlf) joined += "\r\n";
  }
  return joined;
}

void TEditorScreenStrings::ReplaceRows(int firstRow, int rowCount, std::string_view text) {
  if (firstRow < 0 || rowCount < 0 || firstRow + rowCount > Count()) return;
  if (rowCount == 0 && text.empty()) return;
  BeginUpdate();
  const ScopeExit endUpdate([this] { EndUpdate(); });
  ReplacePlan plan = PlanReplace(firstRow, rowCount, text);
  if (plan.l0 == firstRow && plan.l1 == plan.lastReq && text.empty() && rowCount > 0) {
    DeleteWholeLines(firstRow, rowCount);
    return;
  }
  const int oldCount = plan.OldCount();
  const int lead = RowsBeforeInLine(plan.l0);
  if (textObserver_) textObserver_->LinesReplacing(plan.l0 - lead, oldCount + lead);
  TUndoData& record = NewUndoRecord();
  record.StartRow = plan.l0;
  TExtractedRows taken = ExtractRows(plan.l0, oldCount);
  record.OldText = std::move(taken.Text);
  record.LastAttribute = oldCount > 0 ? taken.LastAttribute : raInvalid;
  record.OldMarks = MarksOf(plan.l0, oldCount);

  const std::string joined = JoinReplacement(plan, text);
  // A text that ends with a line break ends with a raCrlf row, also when the
  // rest of the line taken in was an empty last row.
  if (plan.end == raEof && EndsWithLineBreak(joined)) plan.end = raCrlf;
  std::vector<TheStringItem> rows = ToItems(SplitIntoRows(joined));
  if (!rows.empty()) rows.back().Attr = row_attr::WithRowAttribute(rows.back().Attr, plan.end);
  const int newCount = static_cast<int>(rows.size());
  record.NewRowCount = newCount;
  // Lines inserted in front of whole lines (nothing replaced, nothing kept
  // before the text): the lines taken in keep their marks, wherever the
  // caret stands.
  const bool textBefore = rowCount == 0 && plan.l0 == firstRow;
  PutRowsCarrying(plan.l0, oldCount, std::move(rows), textBefore);
  if (record.OldText.size() >= kTrimRecordsFrom) TrimRecord(record, ExtractRows(plan.l0, newCount).Text);
  if (textObserver_) textObserver_->LinesReplaced(plan.l0 - lead, newCount + lead);
  const int repaint = UpdateBrackets(plan.l0, true);
  NoteChange({plan.l0, oldCount, newCount, repaint, true});
}

// The rows of row's line before it. A change planned from a wrapped line's
// later row (whose cut may move) leaves them as they are; the text observer
// still hears of the whole line, from its first row.
int TEditorScreenStrings::RowsBeforeInLine(int row) const {
  if (row <= 0 || row >= Count()) return 0;
  return row - LineFirstRow(row);
}

void TEditorScreenStrings::DeleteWholeLines(int firstRow, int rowCount) {
  if (textObserver_) textObserver_->LinesReplacing(firstRow, rowCount);
  TUndoData& record = NewUndoRecord();
  record.StartRow = firstRow;
  TExtractedRows taken = ExtractRows(firstRow, rowCount);
  record.OldText = std::move(taken.Text);
  record.LastAttribute = taken.LastAttribute;
  record.OldMarks = MarksOf(firstRow, rowCount);
  DeleteMergingMarks(firstRow, rowCount, record);
  if (textObserver_) textObserver_->LinesReplaced(firstRow, 0);
  const int repaint = UpdateBrackets(firstRow, true);
  NoteChange({firstRow, rowCount, 0, repaint, true});
}

// Deletes rows and ORs their marks into the row that takes their place
// (dropped when no row remains); notes in the record what the merge added.
void TEditorScreenStrings::DeleteMergingMarks(int row, int count, TUndoData& record) {
  const TRowMarks marks = DeleteRows(row, count);
  record.MergeRow = -1;
  record.MergedMarks = 0;
  if (Count() == 0) return;
  const int keeper = std::min(row, Count() - 1);
  const TRowMarks before = RowMarksAt(keeper);
  record.MergeRow = keeper;
  record.MergedMarks = static_cast<TRowMarks>(marks & ~before);
  SetRowMarks(keeper, before | marks);
}

std::vector<TRowMarks> TEditorScreenStrings::MarksOf(int row, int count) const {
  std::vector<TRowMarks> marks;
  if (row < 0 || count <= 0) return marks;
  const int end = std::min(row + count, Count());
  bool any = false;
  for (int r = row; r < end && !any; ++r) any = RowMarksAt(r) != 0;
  if (!any) return marks;
  marks.assign(static_cast<std::size_t>(count), 0);
  for (int r = row; r < end; ++r) marks[static_cast<std::size_t>(r - row)] = RowMarksAt(r);
  return marks;
}

// Keeps in a record only the old bytes that differ from the new text of its
// rows: a line break typed into a row of megabytes then costs the undo list
// a few bytes, not a copy of the row.
void TEditorScreenStrings::TrimRecord(TUndoData& record, std::string_view now) {
  const std::string& old = record.OldText;
  if (record.Trimmed || old.size() < kTrimRecordsFrom) return;
  const std::size_t most = std::min(old.size(), now.size());
  std::size_t head = 0;
  while (head < most && old[head] == now[head]) ++head;
  std::size_t tail = 0;
  while (tail < most - head && old[old.size() - 1 - tail] == now[now.size() - 1 - tail]) ++tail;
  record.Trimmed = true;
  record.Offset = static_cast<std::int32_t>(head);
  record.InsertedBytes = static_cast<std::int32_t>(now.size() - head - tail);
  record.OldText = old.substr(head, old.size() - head - tail);
}

// The whole old text of a trimmed record, given the current text of its rows.
std::string TEditorScreenStrings::UntrimmedText(const TUndoData& record, std::string_view now) {
  if (!record.Trimmed) return record.OldText;
  std::string old(now.substr(0, static_cast<std::size_t>(record.Offset)));
  old += record.OldText;
  old += now.substr(static_cast<std::size_t>(record.Offset) + static_cast<std::size_t>(record.InsertedBytes));
  return old;
}

TUndoData& TEditorScreenStrings::NewUndoRecord() {
  const TCaretPos caret = FocusedCaret();
  return undo_.NewRecord(caret.Row, caret.Col);
}

std::vector<TheStringItem> TEditorScreenStrings::ToItems(std::vector<TSplitRow> rows) {
  std::vector<TheStringItem> items(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    items[i].Text = std::move(rows[i].Text);
    items[i].Attr = rows[i].Attribute;
  }
  return items;
}

// --- Undo groups and batches ------------------------------------------------

void TEditorScreenStrings::BeginUndoGroup() {
  BeginUpdate();
  if (groupDepth_++ > 0) return;
  const TCaretPos caret = FocusedCaret();
  undo_.BeginGroup(caret.Row, caret.Col);
  BeginBatch();
}

void TEditorScreenStrings::EndUndoGroup() {
  if (groupDepth_ == 0) return;
  if (--groupDepth_ == 0) {
    EndBatch();
    undo_.EndGroup();
  }
  EndUpdate();
}

void TEditorScreenStrings::BeginBatch() {
  if (batchDepth_++ > 0) return;
  batchLex_ = false;
  batchLexFrom_ = 0;
  batchFirst_ = batchEnd_ = batchDelta_ = batchRepaint_ = 0;
  batchChanged_ = false;
}

void TEditorScreenStrings::EndBatch() {
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  int repaint = batchRepaint_;
  if (batchLex_) {
    // The states from the first changed row on may all be stale: they are
    // dropped and lexed again as far as a change is lexed (two screens), the
    // rest when painted.
    Rows().ClearLexerFrom(batchLexFrom_);
    repaint += UpdateBrackets(batchLexFrom_, true);
  }
  if (batchChanged_)
    lastChange_ = {batchFirst_, batchEnd_ - batchFirst_ - batchDelta_, batchEnd_ - batchFirst_, repaint, true};
}

void TEditorScreenStrings::NoteChange(const TLastChange& change) {
  if (!keepLongRowLex_) longRowLex_.reset();
  if (batchDepth_ == 0) {
    lastChange_ = change;
    return;
  }
  const int first = change.FirstRow;
  const int added = change.NewRowCount - change.OldRowCount;
  if (!batchChanged_) {
    batchFirst_ = first;
    batchEnd_ = first + change.NewRowCount;
  } else {
    // Rows behind a change move with it; the changed range grows to take
    // the new change in.
    if (first < batchEnd_) batchEnd_ += added;
    batchEnd_ = std::max(batchEnd_, first + change.NewRowCount);
    batchFirst_ = std::min(batchFirst_, first);
  }
  batchDelta_ += added;
  batchRepaint_ += change.RepaintCount;
  batchChanged_ = true;
  lastChange_ = {batchFirst_, batchEnd_ - batchFirst_ - batchDelta_, batchEnd_ - batchFirst_, batchRepaint_, true};
}

void TEditorScreenStrings::Clear() {
  longRowLex_.reset();
  if (textObserver_) textObserver_->TextReset();
  for (TEditorView* v : views_) v->CancelSelection();
  undo_.Clear();
  lastChange_ = {0, Count(), 0, 0, Count() > 0};
  TEditorStringList::Clear();
  lastChange_ = {};
  for (TEditorView* v : views_) v->CaretToOrigin();
}

}  // namespace qv
