// TQvEditor: brace-aware indentation and the indentation of selected lines.
#include <algorithm>

#include "editor/editor_strings.h"
#include "editor/qv_editor.h"
#include "textio/cp932.h"

namespace qv {
namespace {

constexpr int kVkSpace = 0x20;
enum TLineCommand { lcIndent, lcUnIndent, lcSpace };

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Walks the single-byte characters of a line from its end to its start,
// adjusting the brace balance; true when it reaches 0 (the opening brace).
bool BalanceReachesZero(std::string_view line, int& balance) {
  std::vector<std::size_t> singles;
  for (std::size_t i = 0; i < line.size(); i += CharLengthAt(line, i)) {
    if (CharLengthAt(line, i) == 1) singles.push_back(i);
  }
  for (auto it = singles.rbegin(); it != singles.rend(); ++it) {
    if (line[*it] == '}') ++balance;
    if (line[*it] == '{' && --balance == 0) return true;
  }
  return false;
}

// The line without one indentation unit at its end: a tab, or up to
// `spaces` spaces (stopping at anything else).
std::string DropIndentUnit(std::string line, int spaces) {
  if (!line.empty() && line.back() == '\t') {
    line.pop_back();
    return line;
  }
  for (int n = 0; n < spaces && !line.empty() && line.back() == ' '; ++n) line.pop_back();
  return line;
}

std::string UnIndented(const std::string& line, bool softTab, int tab) {
  if (line.empty()) return line;
  if (line[0] == '\t') return line.substr(1);
  if (line[0] != ' ') return line;
  const std::size_t spaces = std::min<std::size_t>(line.find_first_not_of(' '), line.size());
  return line.substr(softTab ? std::min<std::size_t>(spaces, tab) : 1);
}

}  // namespace

// --- Smart indentation -------------------------------------------------------

// True when the caret's logical line, cut at the caret and stripped of
// trailing blanks, ends with an opening brace.
bool TQvEditor::CaretLineOpensBlock() const {
  if (Row() >= ListCount()) return false;
  const int first = List().LineFirstRow(Row());
  std::string text;
  for (int r = first; r < Row(); ++r) text += ListString(r);
  text += ListString(Row()).substr(0, CaretByte());
  const auto last = text.find_last_not_of(" \t");
  return last != std::string::npos && text[last] == '{' && !IsTrailPosition(text, last);
}

// The deferred half of Enter after an opening brace: one more unit of
// indentation at the caret.
void TQvEditor::InsertIndentUnit() {
  if (ReadOnly()) return;
  SetSelLength(0);
  if (Caret().TabIndent) {
    SetSelText("\t");
    return;
  }
  for (int i = 0; i < TabSpaceCount(); ++i) SetSelText(" ");
}

// "}" typed on a blank line inside a block: the line loses one unit of
// indentation and gets the brace, as one step. False when it does not apply.
bool TQvEditor::CloseBrace() {
  if (Row() >= ListCount()) return false;
  const int index = RowToLines(Row());
  const std::string line = Lines().Get(index);
  if (!IsBlankLine(line)) return false;
  // Rows never split a character, so the rows above can be read one by one.
  int balance = 1;
  bool open = false;
  for (int r = Row(); r >= 0 && !open; --r) open = BalanceReachesZero(List().RowText(r), balance);
  if (!open) return false;
  const std::string closed = DropIndentUnit(line, TabSpaceCount()) + "}";
  Lines().Put(index, closed);
  const TCaretPos pos = PosOfOffset(static_cast<int>(closed.size()), LinesToRow(index));
  SetRowCol(pos.Row, pos.Col);
  return true;
}

// --- Line indentation ----------------------------------------------------------

// A selection over more than one row (a last row with nothing selected not
// counted), or exactly one whole row with its line break.
bool TQvEditor::LineIndentApplies() const {
  if (!Selected()) return false;
  if (SelMode() == 1) return SelRect().EndRow > SelRect().StartRow;
  const int last = SelEc() < 0 && SelEr() > SelSr() ? SelEr() - 1 : SelEr();
  const bool wholeRow = SelSc() == 0 && SelEr() == SelSr() + 1 && SelEc() < 0;
  return last > SelSr() || wholeRow;
}

bool TQvEditor::IndentKey(int key) {
  if (!(LineIndent || LineUnindent) || !LineIndentApplies()) return false;
  if (key == vkTab && LineIndent) {
    SelectIndent();
  } else if (key == kVkSpace && LineIndent) {
    SelectSpaceIndent();
  } else if (key == vkBack && LineUnindent) {
    SelectUnIndent();
  } else {
    return false;
  }
  return true;
}

void TQvEditor::SelectIndent() { RunLineCommand(lcIndent); }
void TQvEditor::SelectUnIndent() { RunLineCommand(lcUnIndent); }
void TQvEditor::SelectSpaceIndent() { RunLineCommand(lcSpace); }

void TQvEditor::RunLineCommand(int kind) {
  if (!Selected() || WordWrap() || ReadOnly()) return;
  const int top = TopRow();
  Window().SetCursor(TCursorRole::Busy);
  Lines().BeginUpdate();
  bool stream = false;
  if (SelMode() == 1) {
    BoxLineCommand(kind);
  } else {
    stream = StreamLineCommand(kind);
  }
  Lines().EndUpdate();
  if (stream) SetTopRow(top);
  Window().SetCursor(TCursorRole::Default);
}

void TQvEditor::BoxLineCommand(int kind) {
  const int tab = TabSpaceCount();
  if (kind == lcSpace) {
    IndentBox();
  } else if (kind == lcIndent) {
    if (!Caret().SoftTab) return TabIndentBox();
    for (int i = 0; i < tab; ++i) IndentBox();
  } else {
    if (SelText().starts_with('\t')) return TabUnIndentBox();
    for (int i = 0; i < tab; ++i) UnIndentBox();
  }
}

// Rewrites the whole lines of a stream selection in one step and selects
// them again, the caret at column 0 of the first.
bool TQvEditor::StreamLineCommand(int kind) {
  if (kind != lcUnIndent && !LineIndentApplies()) return false;
  const int first = SelSr();
  int last = SelEc() < 0 && SelEr() > first ? SelEr() - 1 : SelEr();
  last = std::min(last, ListCount() - 1);
  if (last < first) return false;
  const std::string unit = Caret().SoftTab ? std::string(TabSpaceCount(), ' ') : "\t";
  std::string text;
  for (int r = first; r <= last; ++r) {
    const std::string line = ListString(r);
    if (kind == lcIndent) text += unit + line;
    if (kind == lcSpace) text += " " + line;
    if (kind == lcUnIndent) text += UnIndented(line, Caret().SoftTab, TabSpaceCount());
    if (ListRowAttribute(r) == raCrlf) text += "\r\n";
  }
  const int start = OffsetOf(first, 0);
  const int oldLength = OffsetOf(last + 1, 0, first);
  CleanSelection();
  SetSelStart(start);
  SetSelLength(oldLength);
  if (SelText() != text) SetSelText(text);
  const TCaretPos end = PosOfOffset(start + static_cast<int>(text.size()));
  CleanSelection();
  SetRowCol(end.Row, end.Col);
  StartSelection();
  SetRowCol(first, 0);
  ExtendSelection();
  return true;
}

}  // namespace qv
