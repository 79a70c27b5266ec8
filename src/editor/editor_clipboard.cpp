// TEditor: the clipboard, box paste and the box indentation commands.
#include <algorithm>

#include "editor/editor.h"
#include "textio/cp932.h"

namespace qv {
namespace {

std::string Spaces(int n) { return std::string(std::max(0, n), ' '); }

// Lines of a text split at CR LF, CR or LF; a final line break gives no
// extra line.
std::vector<std::string> SplitLines(std::string_view s) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      if (i + 1 < s.size()) lines.emplace_back();
    } else {
      lines.back() += s[i];
    }
  }
  return lines;
}

}  // namespace

void TEditor::CopyToClipboard() {
  if (!Selected()) return;
  window_->SetClipboard(SelText(), selMode_ == 1);
}

void TEditor::CutToClipboard() {
  if (readOnly_ || !Selected()) return;
  CopyToClipboard();
  DeleteSelection();
}

void TEditor::PasteFromClipboard() {
  if (readOnly_) return;
  const TClipboardText clip = window_->GetClipboard();
  if (!clip.HasText) return;
  if (clip.Box) {
    BoxPaste(clip.Text);
  } else {
    InsertText(clip.Text);
  }
  if (clip.Unconvertible > 0) window_->ReportUnconvertible(clip.Unconvertible);
}

// Collects the rows a box paste of `lines` rows touches, with a present
// selection cut out first; returns how many store rows they replace.
int TEditor::BoxPasteRows(std::vector<TBoxRow>& work, int& first, int& startCol) {
  first = row_;
  startCol = col_;
  int taken = 0;
  if (Selected()) {
    const TCut cut = CutSelection();
    const bool box = selMode_ == 1;
    const int endRow = std::min(selEr_, Count() - 1);
    first = cut.First;
    taken = cut.Count;
    startCol = selRect_.StartCol;
    CleanSelection();
    const std::vector<std::string> rows = SplitLines(cut.Text);
    for (int i = 0; i < static_cast<int>(rows.size()) && i < taken; ++i) {
      const int src = box ? first + i : endRow;
      work.push_back({rows[i], RowAttr(src)});
    }
  }
  return taken;
}

void TEditor::BoxPaste(std::string_view s) {
  if (readOnly_) return;
  if (s.empty()) {
    DeleteSelection();
    return;
  }
  if (selState_ == sstHit || selState_ == sstAnchored) CleanSelection();
  const std::vector<std::string> lines = SplitLines(s);
  std::vector<TBoxRow> work;
  int first, startCol;
  int taken = BoxPasteRows(work, first, startCol);
  while (work.size() < lines.size()) {  // further rows, then new rows past the end
    const int r = first + taken;
    work.push_back(r < Count() ? TBoxRow{std::string(RowText(r)), RowAttr(r)} : TBoxRow{});
    if (r < Count()) ++taken;
  }
  int lastCol = startCol;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    TBoxRow& w = work[i];
    const TColumnMap map(w.Text, Rules());
    // Past the row's end only when the map covers the whole row: a row
    // longer than the column limit goes on past the map's last column.
    const bool pastEnd = startCol >= map.Width() && map.CoveredBytes() >= static_cast<int>(w.Text.size());
    if (pastEnd) w.Text += Spaces(startCol - map.Width());
    const int b = pastEnd ? static_cast<int>(w.Text.size())
                          : std::min(map.ByteOfCol(map.StepOff(startCol, +1, false)), static_cast<int>(w.Text.size()));
    w.Text.insert(b, lines[i]);
    if (w.Attr == raEof) w.Attr = raCrlf;
    lastCol = TColumnMap(w.Text, Rules()).ColOfByte(b + static_cast<int>(lines[i].size()));
  }
  std::string text;
  for (const TBoxRow& w : work) text += w.Text + (w.Attr == raCrlf ? "\r\n" : "");
  store_->ReplaceRows(first, taken, text);
  SetRowCol(first + static_cast<int>(lines.size()) - 1, lastCol);
  UpdateCaret();
}

// --- Box indentation -------------------------------------------------------------

// Applies `edit` to every row of the box (text without line break, the edge
// byte) and replaces the rows in one step. Rows shorter than the left edge,
// and with word wrap on rows of wrapped lines, are left alone.
void TEditor::BoxEdit(const std::function<bool(std::string&, int)>& edit) {
  if (readOnly_ || !Selected() || selMode_ != 1) return;
  const int firstRow = selRect_.StartRow;
  const int lastRow = std::min(selRect_.EndRow, Count() - 1);
  if (firstRow > lastRow) return;
  const int wrap = WordWrap() ? store_->WrapSettings().Width : 0;
  std::string text;
  bool changed = false;
  for (int r = firstRow; r <= lastRow; ++r) {
    std::string row(RowText(r));
    const TColumnMap map = ColumnMap(r);
    const bool wrappedLine =
        wrap > 0 && (RowAttr(r) == raWrapped || (r > 0 && RowAttr(r - 1) == raWrapped));
    if (!wrappedLine && selRect_.StartCol < map.Width()) {
      const int start = map.CharStart(selRect_.StartCol);
      const bool blank = row[map.ByteOfCol(start)] == '\t' || IsBlankAt(row, map.ByteOfCol(start));
      const int edge = blank ? map.ByteOfCol(start) : BoxStartByte(row, selRect_.StartCol);
      std::string edited = row;
      if (edit(edited, edge) &&
          (wrap == 0 || TColumnMap(edited, TColumnRules{caret_.TabSpaceCount(), 0}).Width() < wrap)) {
        row = edited;
        changed = true;
      }
    }
    text += row;
    if (RowAttr(r) == raCrlf) text += "\r\n";
  }
  if (!changed) return;
  SuspendCaret();
  store_->ReplaceRows(firstRow, lastRow - firstRow + 1, text);
  ResumeCaret();
  window_->InvalidateRows(firstRow, lastRow);
}

namespace {

// Width in columns and length in bytes of the run of blanks at byte `at`.
void BlankRun(const std::string& row, int at, int tabSize, int& width, int& bytes) {
  const TColumnMap map(row, TColumnRules{tabSize, 0});
  int i = at;
  while (IsBlankAt(row, i)) i += row[i] == ' ' || row[i] == '\t' ? 1 : 2;
  width = map.ColOfByte(i) - map.ColOfByte(at);
  bytes = i - at;
}

}  // namespace

void TEditor::IndentBox() {
  const int tab = caret_.TabSpaceCount();
  BoxEdit([tab](std::string& row, int edge) {
    int width, bytes;
    BlankRun(row, edge, tab, width, bytes);
    row.replace(edge, bytes, Spaces(width + 1));
    return true;
  });
}

void TEditor::UnIndentBox() {
  const int tab = caret_.TabSpaceCount();
  BoxEdit([tab](std::string& row, int edge) {
    if (!IsBlankAt(row, edge)) return false;
    int width, bytes;
    BlankRun(row, edge, tab, width, bytes);
    row.replace(edge, bytes, Spaces(width - 1));
    return true;
  });
}

void TEditor::TabIndentBox() {
  BoxEdit([](std::string& row, int edge) {
    row.insert(edge, 1, '\t');
    return true;
  });
}

void TEditor::TabUnIndentBox() {
  BoxEdit([](std::string& row, int edge) {
    if (edge >= static_cast<int>(row.size()) || row[edge] != '\t') return false;
    row.erase(edge, 1);
    return true;
  });
}

}  // namespace qv
