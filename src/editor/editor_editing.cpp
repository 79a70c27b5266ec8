// TEditor: editing keys and commands. Every operation builds the new text of
// the rows it touches and hands it to the row store in one ReplaceRows call,
// so each is one undo step. The caret is placed afterwards from a byte offset
// counted from a row whose start the change cannot move, so it lands right
// even after the rows were re-wrapped.
#include <algorithm>

#include "editor/editor.h"
#include "textio/cp932.h"

namespace qv {
namespace {

// Every CR LF, CR or LF becomes CR LF. A NUL byte is kept: the row store
// shows it as kNulStandIn, as it does on every other path.
std::string NormalizeBreaks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      // A CR LF pair counts as one break. Example: "a\r\nb\nc\r" gives "a\r\nb\r\nc\r\n".
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string Spaces(int n) { return std::string(std::max(0, n), ' '); }

}  // namespace

int TEditor::BaseRowFor(int firstRow) const {
  // When firstRow starts its line, the result is firstRow itself. Otherwise it is the row before.
  // Example: row 7 in a line starting at row 5 gives 6.
  if (firstRow <= 0) return 0;
  return std::max(firstRow - 1, store_->LineFirstRow(firstRow));
}

void TEditor::Replace(int firstRow, int rowCount, const std::string& text, int caretOffset) {
  const int base = BaseRowFor(firstRow);
  // Measured before ReplaceRows, from base to the start of firstRow. caretOffset is counted from
  // firstRow's start in the new text, and the sum is the caret's offset from base.
  const int prefix = OffsetOf(firstRow, 0, base);
  store_->ReplaceRows(firstRow, rowCount, text);
  const TCaretPos pos = PosOfOffset(prefix + caretOffset, base);
  SuspendCaret();
  SetRowCol(pos.Row, pos.Col);
  ResumeCaret();
  UpdateCaret();
}

bool TEditor::ReplaceBytes(int row, int byte, int length, std::string_view s, int caretOffset) {
  const int base = BaseRowFor(row);
  const int prefix = OffsetOf(row, 0, base);
  // When the store refuses the in-line edit, nothing has changed and false comes back. Callers
  // then rebuild whole rows through Replace.
  if (!store_->ReplaceInLine(row, byte, length, s)) return false;
  const TCaretPos pos = PosOfOffset(prefix + caretOffset, base);
  SuspendCaret();
  SetRowCol(pos.Row, pos.Col);
  ResumeCaret();
  UpdateCaret();
  return true;
}

// Builds the text the selected rows keep, the rows it replaces (First, Count), and InsertPos, the
// byte where new text goes. Box rows each keep what lies before StartCol and after EndCol.
TEditor::TCut TEditor::CutSelection() const {
  TCut cut;
  cut.First = selSr_;
  if (selSr_ >= Count()) return cut;
  if (selMode_ == 1) {
    const int last = std::min(selRect_.EndRow, Count() - 1);
    for (int r = selRect_.StartRow; r <= last; ++r) {
      const std::string_view row = RowText(r);
      const int b0 = BoxStartByte(row, selRect_.StartCol);
      // The max keeps b1 from falling before b0, so substr never takes bytes twice.
      const int b1 = std::max(b0, BoxStartByte(row, selRect_.EndCol));
      if (r == selRect_.StartRow) cut.InsertPos = b0;
      cut.Text.append(row.substr(0, b0));
      cut.Text.append(row.substr(b1));
      if (RowAttr(r) == raCrlf) cut.Text += "\r\n";
    }
    cut.Count = last - selRect_.StartRow + 1;
    return cut;
  }
  const std::string_view first = RowText(selSr_);
  cut.Text.assign(first.substr(0, std::min<std::size_t>(selSc_, first.size())));
  cut.InsertPos = static_cast<int>(cut.Text.size());
  if (selEr_ < Count()) {
    const std::string_view last = RowText(selEr_);
    // selEc_ is inclusive, so the tail starts one byte after it. A selection ending past the last
    // row keeps no tail.
    cut.Text.append(last.substr(std::min<std::size_t>(selEc_ + 1, last.size())));
    if (RowAttr(selEr_) == raCrlf) cut.Text += "\r\n";
  }
  cut.Count = std::min(selEr_, Count() - 1) - selSr_ + 1;
  return cut;
}

bool TEditor::SelectionInLine(int& row, int& byte, int& length) const {
  // Succeeds only for a stream selection within one logical line: every row between its ends is
  // wrapped, and it does not take the final line break.
  if (selMode_ != 0 || selEr_ >= Count() || selSr_ > selEr_) return false;
  for (int r = selSr_; r < selEr_; ++r)
    if (RowAttr(r) != raWrapped) return false;
  if (selSc_ > static_cast<int>(RowText(selSr_).size())) return false;
  if (selEc_ + 1 > static_cast<int>(RowText(selEr_).size())) return false;  // takes the line break
  row = selSr_;
  byte = selSc_;
  // Example: from byte 5 of row 3 to byte 2 of row 4, with row 3 wrapped and 40 bytes long, gives
  // 40 + 3 - 5 = 38 bytes.
  length = OffsetOf(selEr_, selEc_ + 1, selSr_) - selSc_;
  return length >= 0;
}

void TEditor::DeleteSelection() {
  if (readOnly_ || !Selected()) return;
  // A stream selection can be empty (both ends held at the column limit of
  // an unwrapped row): deleting it changes nothing and is no edit.
  if (selMode_ == 0 && SelLength() == 0) {
    CleanSelection();
    return;
  }
  int row, byte, length;
  // CanReplaceInLine is asked before CleanSelection, so a refused in-line edit still leaves the
  // selection for the row rebuild below.
  if (SelectionInLine(row, byte, length) && store_->CanReplaceInLine(row, byte, length, {})) {
    CleanSelection();
    ReplaceBytes(row, byte, length, {}, byte);
    return;
  }
  const TCut cut = CutSelection();
  const bool box = selMode_ == 1;
  // The rectangle is copied before CleanSelection, because it is needed after the rows are
  // replaced.
  const TSelRect rect = selRect_;
  CleanSelection();
  if (!box) {
    Replace(cut.First, cut.Count, cut.Text, cut.InsertPos);
    return;
  }
  // For a box, the caret goes to the box's top-left corner rather than to an offset.
  store_->ReplaceRows(cut.First, cut.Count, cut.Text);
  SetRowCol(rect.StartRow, rect.StartCol);
  UpdateCaret();
}

// Overwrites the characters that cover the next len(s) columns from byte b of
// the caret's logical line (the caret row and the wrapped rows after it).
std::string TEditor::Overwritten(int row, int b, std::string_view s, int& consumedRows) const {
  // Joins every row of the logical line from row onward. consumedRows tells the caller how many
  // rows the result replaces.
  const int last = store_->LineLastRow(row);
  std::string line;
  for (int r = row; r <= last; ++r) line.append(RowText(r));
  consumedRows = last - row + 1;
  // Columns from the row's start, counted here rather than by a column map:
  // the typed text may reach past the column limit of a displayed row, and
  // a tab there still runs to its stop.
  const int tab = std::max(1, caret_.TabSpaceCount());
  // Gives the column after the character at byte i. A tab runs to the next stop. Example: with tab
  // 4, column 5 gives 8.
  auto after = [&](int col, int i) { return line[i] == '\t' ? (col / tab + 1) * tab : col + static_cast<int>(CharLengthAt(line, i)); };
  int c = 0;
  for (int k = 0; k < b && k < static_cast<int>(line.size()); k += static_cast<int>(CharLengthAt(line, k))) c = after(c, k);
  const int end = c + static_cast<int>(s.size());
  int i = b;
  std::string fill;
  while (i < static_cast<int>(line.size())) {
    const int n = static_cast<int>(CharLengthAt(line, i));
    const int cEnd = after(c, i);
    // Example: one byte typed over a double-byte character at column 2 gives end 3 and cEnd 4. The
    // character goes, and one space fills column 3.
    if (c >= end) break;
    if (cEnd > end) {  // partly covered: a tab stays, a double-byte half becomes a space
      if (line[i] != '\t') {
        i += n;
        fill = Spaces(cEnd - end);
      }
      break;
    }
    i += n;
    c = cEnd;
  }
  std::string out = line.substr(0, b);
  out.append(s);
  out += fill;
  out.append(line, i, std::string::npos);
  return out;
}

// Tries each path in turn: an in-line edit of the selection, the selection rebuilt through
// CutSelection, a new row below the last row, then an edit within the caret row.
void TEditor::ReplaceSelection(std::string_view s, bool overwrite) {
  if (selState_ == sstHit || selState_ == sstAnchored) CleanSelection();
  int inRow, inByte, inLength;
  if (Selected() && SelectionInLine(inRow, inByte, inLength) &&
      store_->CanReplaceInLine(inRow, inByte, inLength, s)) {
    CleanSelection();
    ReplaceBytes(inRow, inByte, inLength, s, inByte + static_cast<int>(s.size()));
    return;
  }
  if (Selected()) {
    TCut cut = CutSelection();
    cut.Text.insert(cut.InsertPos, s);
    CleanSelection();
    Replace(cut.First, cut.Count, cut.Text, cut.InsertPos + static_cast<int>(s.size()));
    return;
  }
  if (row_ >= Count()) {
    // Below the last row, a new row is padded with col_ spaces, so the text starts at the caret.
    Replace(Count(), 0, Spaces(col_) + std::string(s), col_ + static_cast<int>(s.size()));
    return;
  }
  const std::string_view row = RowText(row_);
  const int len = static_cast<int>(row.size());
  const int b = ColumnMap(row_).ByteOfCol(col_);
  const int at = std::min(b, len);
  // When b is past the row end (a free caret), spaces pad the gap. The caret offset b + len(s)
  // then still lands right after s.
  const std::string inserted = b > len ? Spaces(b - len) + std::string(s) : std::string();
  // Only an insert tries the in-line edit; an overwrite always rebuilds its rows.
  if (!overwrite && ReplaceBytes(row_, at, 0, b > len ? inserted : s, b + static_cast<int>(s.size())))
    return;
  std::string text;
  int rows = 1;
  if (b >= len) {
    text = std::string(row) + Spaces(b - len) + std::string(s);
  } else if (overwrite) {
    text = Overwritten(row_, b, s, rows);
  } else {
    text = std::string(row.substr(0, b)) + std::string(s) + std::string(row.substr(b));
  }
  // The break kept is that of the last consumed row, since the rebuilt text replaces all of them.
  if (RowAttr(row_ + rows - 1) == raCrlf) text += "\r\n";
  Replace(row_, rows, text, b + static_cast<int>(s.size()));
}

void TEditor::TypeText(std::string_view s) {
  if (readOnly_ || s.empty()) return;
  ReplaceSelection(s, overWrite_);
}

void TEditor::InsertText(std::string_view s) {
  if (readOnly_) return;
  const std::string text = NormalizeBreaks(s);
  // Text that normalizes to nothing only deletes the selection.
  if (text.empty()) {
    if (selState_ == sstHit) CleanSelection();
    DeleteSelection();
    return;
  }
  // Text with a line break may re-wrap many rows. The caret stays hidden through the edit and is
  // updated once afterwards.
  const bool hide = text.find('\n') != std::string::npos;
  if (hide) ++caretHide_;
  ReplaceSelection(text, false);
  if (hide) {
    --caretHide_;
    UpdateCaret();
  }
}

// --- Characters and the input method -----------------------------------------

void TEditor::KeyPress(std::string_view chars, TShiftState shift) {
  if (dragState_ == dsDragging) return;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const auto c = static_cast<unsigned char>(chars[i]);
    // Backspace, Tab and CR are commands, not text.
    if (c == 0x08) { BackSpace(); continue; }
    if (c == 0x09) { TabKey(shift); continue; }
    if (c == 0x0D) { Enter(shift); continue; }
    std::size_t n = 1;
    if (IsLeadByte(c)) {
      // A lead byte is dropped when no following byte of 0x40 or above pairs with it. Other
      // control bytes, 0x7F and 0x80 are also dropped.
      if (i + 1 >= chars.size() || static_cast<unsigned char>(chars[i + 1]) < 0x40) continue;
      n = 2;
    } else if (c < 0x20 || c == 0x7F || c == 0x80) {
      continue;
    }
    const std::string_view piece = chars.substr(i, n);
    i += n - 1;
    // Bytes already typed through ImeResult come back as characters and are swallowed here. The
    // count goes down by each piece's length.
    if (imeBytes_ > 0) {
      imeBytes_ = std::max(0, imeBytes_ - static_cast<int>(n));
      continue;
    }
    if (!readOnly_) TypeText(piece);
  }
}

void TEditor::ImeResult(std::string_view text, bool echoedAsCharacters) {
  if (readOnly_ || text.empty()) return;
  if (echoedAsCharacters) imeBytes_ = static_cast<int>(text.size());
  TypeText(text);
}

void TEditor::TabKey(TShiftState shift) {
  if ((shift & (ssShift | ssCtrl)) || readOnly_ || !WantTabs) return;
  const int tab = caret_.TabSpaceCount();
  // Example: tab 8 at column 13 gives 3. With wrap width 15, 15 - 13 = 2 caps it at 2, so a tab
  // never crosses the wrap column.
  int w = tab - col_ % tab;
  if (WordWrap()) {
    const int wrap = store_->WrapSettings().Width;
    w = std::min(w, wrap - col_ % wrap);
  }
  // In overwrite mode Tab only moves the caret.
  if (overWrite_) {
    SetCol(col_ + w);
    return;
  }
  TypeText(caret_.SoftTab ? Spaces(w) : std::string("\t"));
}

// --- Enter --------------------------------------------------------------------

// The indentation of a new line in columns, and its text in `indent`.
int TEditor::EnterIndent(std::string& indent) const {
  int width = 0;
  if (caret_.AutoIndent && row_ < Count()) {
    const int first = store_->LineFirstRow(row_);
    // The indentation is taken from the first row of the caret's logical line.
    const int k = IndentWidth(RowText(first), caret_.TabSpaceCount());
    if (k >= 1) {
      // A caret inside the indentation of that row keeps only the columns left of it.
      width = row_ == first && col_ < k ? col_ : k;
    } else if (caret_.PrevSpaceIndent && row_ == first && k < 0) {
      // A negative width walks back line by line, by first rows, to the nearest line with a width
      // of 0 or more.
      for (int r = first - 1; r >= 0; r = store_->LineFirstRow(r) - 1) {
        const int prev = IndentWidth(RowText(store_->LineFirstRow(r)), caret_.TabSpaceCount());
        if (prev >= 0) {
          width = prev;
          break;
        }
      }
    }
  }
  const int tab = caret_.TabSpaceCount();
  // Example: width 10 with tab 4 gives two tabs and two spaces.
  indent = caret_.TabIndent ? std::string(width / tab, '\t') + Spaces(width % tab) : Spaces(width);
  return width;
}

void TEditor::Enter(TShiftState shift) {
  if (readOnly_) return;
  if (selState_ == sstHit || selState_ == sstAnchored) CleanSelection();
  if (Selected()) {
    // Shift+Enter with a selection does nothing.
    if (shift & ssShift) return;
    DeleteSelection();
  }
  if (row_ >= Count()) {
    Replace(Count(), 0, "\r\n", 2);
    return;
  }
  if (overWrite_) {
    // Overwrite mode moves to the next row's start and inserts nothing.
    SetRowCol(row_ + 1, 0);
    return;
  }
  std::string indent;
  EnterIndent(indent);
  const int ind = static_cast<int>(indent.size());
  if (shift & ssShift) {
    // Inserts an indented empty line above the caret's logical line. The caret ends after its
    // indentation.
    Replace(store_->LineFirstRow(row_), 0, indent + "\r\n", ind);
    return;
  }
  const std::string_view row = RowText(row_);
  // Clamped to the text length, so a caret past the end splits without padding.
  const int b = std::min(ColumnMap(row_).ByteOfCol(col_), static_cast<int>(row.size()));
  std::string text(row.substr(0, b));
  text += "\r\n" + indent;
  text.append(row.substr(b));
  if (RowAttr(row_) == raCrlf) text += "\r\n";
  // The caret offset goes past the CR LF (2 bytes) and the indentation, onto the new row.
  Replace(row_, 1, text, b + 2 + ind);
}

// --- Backspace ------------------------------------------------------------------

void TEditor::BackSpace() {
  if (readOnly_) return;
  if (selState_ == sstHit || selState_ == sstAnchored) CleanSelection();
  if (Selected()) {
    DeleteSelection();
    return;
  }
  if (Count() == 0) {
    // An empty text only moves the caret left.
    SetCol(col_ - 1);
    return;
  }
  const TColumnMap map = ColumnMap(row_);
  const int b = map.ByteOfCol(col_);
  if (b < 1) {
    if (row_ > 0) JoinWithPrevious();
    return;
  }
  const std::string_view row = RowText(row_);
  const int k = IndentWidth(row, caret_.TabSpaceCount());
  const int n = map.Width();
  // The indentation path is taken only with BackSpaceUnIndent, and only when the row is empty, is
  // all indentation, or has the caret at its indentation width.
  if (!caret_.BackSpaceUnIndent || (!row.empty() && k != n && col_ != k)) {
    PlainBackSpace(row);
  } else {
    UnIndentBackSpace(row, n);
  }
}

void TEditor::JoinWithPrevious() {
  const int prev = row_ - 1;
  const std::string_view p = RowText(prev);
  // A wrapped previous row belongs to the same line, so its last character is removed. The loop
  // leaves start on that character's first byte.
  if (RowAttr(prev) == raWrapped) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < p.size(); i += CharLengthAt(p, i)) start = i;
    Replace(prev, 2, std::string(p.substr(0, start)) + RowWithBreak(row_), static_cast<int>(start));
  } else if (row_ >= Count()) {
    // The previous row is replaced by itself; only the caret moves to its end.
    Replace(prev, 1, std::string(p), static_cast<int>(p.size()));
  } else {
    Replace(prev, 2, std::string(p) + RowWithBreak(row_), static_cast<int>(p.size()));
  }
}

void TEditor::PlainBackSpace(std::string_view row) {
  const TColumnMap map = ColumnMap(row_);
  // A caret past the text or below the last row only moves left.
  if (col_ > map.Width() || row_ >= Count()) {
    SetCol(col_ - 1);
    return;
  }
  // On a tab's fill columns the tab at the caret's byte is removed. Otherwise the character
  // covering the column left of the caret is removed.
  const int start = map.Code(col_) == ccTabFill ? map.ByteOfCol(col_)
                                                : map.ByteOfCol(map.CharStart(col_ - 1));
  const int n = static_cast<int>(CharLengthAt(row, start));
  if (ReplaceBytes(row_, start, n, {}, start)) return;
  std::string text(row.substr(0, start));
  text.append(row.substr(start + n));
  if (RowAttr(row_) == raCrlf) text += "\r\n";
  Replace(row_, 1, text, start);
}

// Removes the indentation between the indentation of the nearest row above
// that is indented less than the caret and the caret.
void TEditor::UnIndentBackSpace(std::string_view row, int width) {
  const int first = store_->LineFirstRow(row_);
  int target = 0;
  for (int r = row_ - 1; r >= 0; --r) {
    const int k = std::max(0, IndentWidth(RowText(r), caret_.TabSpaceCount()));
    // Rows of the caret's own line with no indentation are wrapped continuations and are skipped.
    if (r >= first && k == 0) continue;
    if (k < col_) {
      target = k;
      break;
    }
  }
  // When there is no indentation to cut, or no row, only the caret moves.
  if (target >= width || row_ >= Count()) {
    SetCol(target);
    return;
  }
  const TColumnMap map = ColumnMap(row_);
  const int cutEnd = std::min(col_, width);
  std::string out;
  int targetByte = -1;
  for (int i = 0; i < static_cast<int>(row.size());) {
    const int n = static_cast<int>(CharLengthAt(row, i));
    const int c = map.ColOfByte(i), cEnd = map.ColOfByte(i + n);
    // Characters wholly before target, or from cutEnd on, are kept. A character overlapping the
    // cut is dropped, and spaces make up its parts outside the cut.
    if (cEnd <= target || c >= cutEnd) {
      if (c >= target && targetByte < 0) targetByte = static_cast<int>(out.size());
      out.append(row.substr(i, n));
    } else {
      if (c < target) out += Spaces(target - c);
      if (targetByte < 0) targetByte = static_cast<int>(out.size());
      if (cEnd > cutEnd) out += Spaces(cEnd - cutEnd);
    }
    i += n;
  }
  // targetByte is where the caret lands: the first byte at or after target.
  if (targetByte < 0) targetByte = static_cast<int>(out.size());
  if (RowAttr(row_) == raCrlf) out += "\r\n";
  Replace(row_, 1, out, targetByte);
}

// --- Delete ---------------------------------------------------------------------

void TEditor::DeleteKey() {
  if (readOnly_) return;
  if (selState_ == sstHit || selState_ == sstAnchored) CleanSelection();
  if (Selected()) {
    DeleteSelection();
    return;
  }
  if (row_ >= Count()) return;
  const std::string_view row = RowText(row_);
  const int len = static_cast<int>(row.size());
  const int b = ColumnMap(row_).ByteOfCol(col_);
  if (b < len) {
    const int n = static_cast<int>(CharLengthAt(row, b));
    if (ReplaceBytes(row_, b, n, {}, b)) return;
    std::string text(row.substr(0, b));
    text.append(row.substr(b + CharLengthAt(row, b)));
    if (RowAttr(row_) == raCrlf) text += "\r\n";
    Replace(row_, 1, text, b);
    return;
  }
  // At the end of a raEof row there is nothing to join.
  if (RowAttr(row_) == raEof) return;
  // A caret past the end pads the row to its column, then the next row is joined on.
  std::string text = std::string(row) + Spaces(b - len);
  if (row_ + 1 < Count()) {
    Replace(row_, 2, text + RowWithBreak(row_ + 1), b);
  } else {
    Replace(row_, 1, text, b);
  }
}

}  // namespace qv
