// Changes inside one logical line (a keystroke, a Backspace, a paste without
// line breaks), made so that their cost follows the change and not the
// length of the line: the bytes are replaced where they lie, the undo record
// keeps only the bytes taken out and where, and with word wrap on only the
// rows whose cut moves are cut again.
#include <algorithm>

#include "editor/row_blocks.h"
#include "editor/screen_strings.h"
#include "textio/scope_guard.h"

namespace qv {

namespace {

bool HoldsLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

// Where byte `offset` counted from the start of `from` lies (from and the
// rows after it in the same line): the row and the byte in it (the end of a
// row rather than the start of the next).
void TEditorScreenStrings::LocateInLine(int from, int offset, int& row, int& byte) const {
  row = from;
  const int count = Count();
  while (row < count - 1 && RowAttribute(row) == raWrapped) {
    const int len = static_cast<int>(View(row).size());
    if (offset <= len) break;
    offset -= len;
    ++row;
  }
  byte = offset;
}

// The row above `row` when it belongs to the same line, else row itself: the
// first row a change in `row` can cut differently.
int TEditorScreenStrings::RecutStart(int row) const {
  return row > 0 && RowAttribute(row - 1) == raWrapped ? row - 1 : row;
}

// The bytes of the line from (row, byte) on, at most `length` of them.
std::string TEditorScreenStrings::LineBytes(int row, int byte, int length) const {
  std::string out;
  for (; length > 0 && row < Count(); ++row, byte = 0) {
    const std::string_view text = View(row);
    const int take = std::min<int>(length, static_cast<int>(text.size()) - byte);
    if (take > 0) out.append(text.substr(static_cast<std::size_t>(byte), static_cast<std::size_t>(take)));
    length -= std::max(take, 0);
    if (RowAttribute(row) != raWrapped) break;
  }
  return out;
}

// True when the line of `row` is the text's last line, without a line break,
// and holds only `length` bytes: removing them leaves no row at all, which a
// whole-line replacement makes. Looks no further than `length` bytes.
bool TEditorScreenStrings::EmptiesLastLine(int row, int length) const {
  const int count = Count();
  std::size_t bytes = View(row).size();
  int last = row;
  for (; last < count - 1 && RowAttribute(last) == raWrapped; ++last) {
    bytes += View(last + 1).size();
    if (bytes > static_cast<std::size_t>(length)) return false;
  }
  if (last != count - 1 || RowAttribute(last) != raEof) return false;
  for (int r = row; r > 0 && RowAttribute(r - 1) == raWrapped; --r) {
    bytes += View(r - 1).size();
    if (bytes > static_cast<std::size_t>(length)) return false;
  }
  return bytes == static_cast<std::size_t>(length);
}

bool TEditorScreenStrings::CanReplaceInLine(int row, int byte, int length,
                                            std::string_view text) const {
  if (row < 0 || row >= Count() || byte < 0 || length < 0 || HoldsLineBreak(text)) return false;
  if (byte > static_cast<int>(View(row).size())) return false;
  if (length == 0 && text.empty()) return false;
  if (static_cast<int>(LineBytes(row, byte, length).size()) != length) return false;  // past the line
  return !(text.empty() && EmptiesLastLine(row, length));  // the line would go away
}

bool TEditorScreenStrings::ReplaceInLine(int row, int byte, int length, std::string_view text) {
  if (!CanReplaceInLine(row, byte, length, text)) return false;
  BeginUpdate();
  const ScopeExit endUpdate([this] { EndUpdate(); });
  // The record counts from a row whose start the change leaves in place.
  const int from = RecutStart(row);
  TUndoData& record = NewUndoRecord();
  record.StartRow = from;
  record.InLine = true;
  record.Offset = byte + (from < row ? static_cast<int>(View(from).size()) : 0);
  record.OldText = LineBytes(row, byte, length);
  record.InsertedBytes = static_cast<int>(text.size());
  SpliceLine(row, byte, length, text);
  return true;
}

// Replaces `length` bytes at byte `byte` of `row` (running on into the
// following rows of its line) by `text`, tells the text observer, brings the
// lexer cache up to date and records the change for the views.
void TEditorScreenStrings::SpliceLine(int row, int byte, int length, std::string_view text) {
  std::string clean;
  if (text.find('\0') != std::string_view::npos) {
    clean.assign(text);
    std::replace(clean.begin(), clean.end(), '\0', kNulStandIn);
    text = clean;
  }
  // The observer hears of the changed bytes, or of whole lines when it
  // does not take them; finding the line is the only walk over it, and only
  // made for an observer.
  TTextObserver* lines = textObserver_ && !textObserver_->SplicesWanted() ? textObserver_ : nullptr;
  TTextObserver* splices = textObserver_ && textObserver_->SplicesWanted() ? textObserver_ : nullptr;
  const int first = textObserver_ ? LineFirstRow(row) : row;
  const int lineRows = lines ? LineLastRow(row) - first + 1 : 0;
  int lineOffset = byte;
  if (splices) {
    for (int r = first; r < row; ++r) lineOffset += static_cast<int>(View(r).size());
    splices->LineSplicing(first);
  }
  if (lines) lines->LinesReplacing(first, lineRows);
  if (!wordWrap_) {
    Rows().SpliceText(row, static_cast<std::size_t>(byte), static_cast<std::size_t>(length), text);
    if (lines) lines->LinesReplaced(first, lineRows);
    if (splices) splices->LineSpliced(lineOffset, length, text);
    // The row's own start state does not depend on its text: only the rows
    // below can change.
    for (TEditorView* v : views_) v->RepaintRow(row);
    const int repaint = 1 + UpdateBracketsAfterSplice(row, static_cast<std::size_t>(byte),
                                                      static_cast<std::size_t>(length), text.size());
    keepLongRowLex_ = true;
    NoteChange({row, 1, 1, repaint, true});
    keepLongRowLex_ = false;
    return;
  }
  // The row above can take in what the change frees at the start of its row.
  const int l0 = RecutStart(row);
  const int at = byte + (row > l0 ? static_cast<int>(View(l0).size()) : 0);
  const TRecut cut = RecutFrom(l0, at, length, text);
  const int newCount = static_cast<int>(cut.Rows.size());
  PutRows(l0, cut.OldCount, cut.Rows);
  if (lines) lines->LinesReplaced(first, lineRows - cut.OldCount + newCount);
  if (splices) splices->LineSpliced(lineOffset, length, text);
  const int repaint = UpdateBrackets(l0, true);
  NoteChange({l0, cut.OldCount, newCount, repaint, true});
}

// Cuts the rows of a wrapped line again from row l0 on after `length` bytes
// at byte `at` (counted from l0's start) are replaced by `text`. Only as many
// old rows are taken in as needed: cutting stops where a new row ends at the
// start of an old row behind the change, because from there on the cut
// would give the old rows again.
TEditorScreenStrings::TRecut TEditorScreenStrings::RecutFrom(int l0, int at, int length,
                                                             std::string_view text) const {
  const TWrapSettings settings = WrapSettings();
  const long long delta = static_cast<long long>(text.size()) - length;
  const std::size_t changeEnd = static_cast<std::size_t>(at) + text.size();  // new coordinates
  std::string work;
  std::vector<long long> oldStarts;  // old rows' starts, old coordinates from l0
  int next = l0;                     // the next old row to take in
  long long oldLen = 0;
  // The line's rows are taken in one by one (its end is not looked for).
  auto lineTaken = [&] { return next > l0 && (next >= Count() || RowAttribute(next - 1) != raWrapped); };
  auto takeRow = [&] {
    oldStarts.push_back(oldLen);
    oldLen += static_cast<long long>(View(next).size());
    work.append(View(next));
    ++next;
  };
  // Old rows up to the one where the replaced bytes end, then the change.
  while (!lineTaken() && (next == l0 || oldLen < at + length)) takeRow();
  work.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(length), text);
  TRecut result;
  std::vector<TRowCut> cuts;
  std::size_t from = 0;  // start of the first row not cut yet, in work
  std::size_t k = 0;     // oldStarts index of the next candidate for a meeting
  int batch = 4;
  for (;;) {
    // Enough text behind the last decision point, or the whole line.
    while (!lineTaken() && work.size() - from <= static_cast<std::size_t>(settings.Width) * 8) {
      for (int n = 0; n < batch && !lineTaken(); ++n) takeRow();
      batch = std::min(batch * 2, 4096);
    }
    const bool toEnd = lineTaken();
    cuts.clear();
    const std::size_t stop = CutRowsFrom(std::string_view(work).substr(from), toEnd, settings, cuts);
    for (const TRowCut& c : cuts) {
      const std::size_t end = from + c.Offset + c.Length;
      TheStringItem item;
      item.Text.assign(work, from + c.Offset, c.Length);
      item.Attr = c.Attribute;
      result.Rows.push_back(std::move(item));
      if (c.Attribute != raWrapped || end < changeEnd) continue;
      // Does an old row start where this new row ends?
      const long long oldPos = static_cast<long long>(end) - delta;
      while (k < oldStarts.size() && oldStarts[k] < oldPos) ++k;
      if (k < oldStarts.size() && oldStarts[k] == oldPos && k > 0) {
        result.OldCount = static_cast<int>(k);
        return result;
      }
    }
    if (toEnd) break;
    from += stop;
  }
  result.OldCount = next - l0;
  if (next == Count() && !result.Rows.empty()) {
    // The text's last row keeps its own end (raEof without a final break).
    result.Rows.back().Attr = row_attr::WithRowAttribute(result.Rows.back().Attr, RowAttribute(next - 1));
  }
  return result;
}

void TEditorScreenStrings::ApplyInLine(const TUndoData& record, TUndoData& inverse) {
  int row, byte;
  LocateInLine(record.StartRow, record.Offset, row, byte);
  inverse.StartRow = record.StartRow;
  inverse.InLine = true;
  inverse.Offset = record.Offset;
  inverse.OldText = LineBytes(row, byte, record.InsertedBytes);
  inverse.InsertedBytes = static_cast<int>(record.OldText.size());
  SpliceLine(row, byte, record.InsertedBytes, record.OldText);
}

}  // namespace qv
