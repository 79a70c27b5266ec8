// Changes inside one logical line (a keystroke, a Backspace, a paste without
// line breaks), made so that their cost follows the change and not the
// length of the line: the bytes are replaced where they lie, the undo record
// keeps only the bytes taken out and where, and with word wrap on the rows
// are cut again where they lie, their ends moved, as far as a cut moves.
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
  // A copy when it has a NUL to stand in for, or when an observer hears of
  // the text after the change (which may move the bytes a view of the
  // store's own text points at).
  std::string clean;
  if (text.find('\0') != std::string_view::npos || textObserver_) {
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
    lineOffset += static_cast<int>(Rows().BytesBetween(first, row));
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
  // The bytes change where they lie (a removal may run on into the rows
  // after the change's row), then the rows are cut again in place from the
  // row above, which can take in what the change frees at its row's start.
  TRowBlocks& rows = Rows();
  const std::size_t inRow = std::min(static_cast<std::size_t>(length), View(row).size() - static_cast<std::size_t>(byte));
  rows.SpliceText(row, static_cast<std::size_t>(byte), inRow, text);
  int dirty = row;
  for (std::size_t left = static_cast<std::size_t>(length) - inRow; left > 0;) {
    ++dirty;
    const std::size_t take = std::min(left, View(dirty).size());
    rows.SpliceText(dirty, 0, take, {});
    left -= take;
  }
  const int l0 = RecutStart(row);
  const TRowBlocks::TRecut cut = rows.RecutInPlace(l0, dirty, TRowCutter(WrapSettings()));
  const int newCount = cut.LastRow - l0 + 1;
  const int oldCount = newCount - cut.Inserted + cut.Removed;
  if (lines) lines->LinesReplaced(first, lineRows - oldCount + newCount);
  if (splices) splices->LineSpliced(lineOffset, length, text);
  // Row l0 starts where it started, but a row's state depends on its own
  // bytes and end (a token cut at its start is measured to where it ends):
  // the rows are lexed again through the changed row, or through the line's
  // new last row when the change took that row out.
  const int repaint = UpdateBrackets(std::min(row, cut.LastRow), true);
  NoteChange({l0, oldCount, newCount, repaint, true});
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
