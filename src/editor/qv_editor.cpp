// TQvEditor: construction, the input entry points, box selection by Alt,
// double and triple clicks, links, quoting, reconversion and bookmarks.
#include "editor/qv_editor.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "highlight/fountain.h"
#include "highlight/fountain_parser.h"
#include "textio/cp932.h"

namespace qv {
namespace {

struct TTokenHit {
  TTokenKind Kind = ttEnd;
  std::string Text;
};

std::string TrimBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return std::string(s.substr(first, last - first + 1));
}

}  // namespace

TQvEditor::TQvEditor(TEditorWindow* window) : TEditor(window) {
  exMarks_.OnChange = [this] { Repaint(); };
  verticalLine_.OnChange = [this] { Repaint(); };
  regExp_.OnChange = [this] {
    if (regExpUsed_) Repaint();
  };
}

void TQvEditor::Repaint() { Window().InvalidateAll(); }

std::int64_t TQvEditor::Now() const {
  if (Clock) return Clock();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TQvEditor::SetRegExpUsed(bool value) {
  if (value == regExpUsed_) return;
  regExpUsed_ = value;
  Repaint();
}

// --- Keys and characters ----------------------------------------------------------

bool TQvEditor::KeyDown(int key, TShiftState shift, bool autoRepeat) {
  if (key == vkInsert && shift == 0 && !Dragging()) {
    SetOverWrite(!OverWrite());
    return true;
  }
  if (shift == 0 && !Dragging() && IndentKey(key)) return true;
  if (key == vkReturn && shift == 0 && SmartIndent && Caret().AutoIndent && !ReadOnly() &&
      CaretLineOpensBlock()) {
    deferred_.push_back(TDeferred::SmartIndent);
    if (OnDeferred) OnDeferred();
  }
  const TSelSnapshot before = Snapshot();
  const bool handled = TEditor::KeyDown(key, shift, autoRepeat);
  SyncSelMode(shift, before);
  return handled;
}

// A "}" may close a block on a blank line; everything else (and a "}" that
// does not) goes to the base control. Characters are walked whole so that a
// trail byte 0x7D is never taken for a brace.
void TQvEditor::KeyPress(std::string_view chars, TShiftState shift) {
  const TSelSnapshot before = Snapshot();
  std::size_t from = 0;
  for (std::size_t i = 0; i < chars.size(); i += CharLengthAt(chars, i)) {
    if (chars[i] != '}' || !SmartIndent || !Caret().AutoIndent || ReadOnly()) continue;
    TEditor::KeyPress(chars.substr(from, i - from), shift);
    from = i;
    if (CloseBrace()) from = i + 1;
  }
  TEditor::KeyPress(chars.substr(from), shift);
  SyncSelMode(shift, before);
}

void TQvEditor::ProcessDeferred() {
  while (!deferred_.empty()) {
    const TDeferred request = deferred_.front();
    deferred_.pop_front();
    if (request == TDeferred::SmartIndent) InsertIndentUnit();
  }
}

// --- Box selection by Alt -------------------------------------------------------------

void TQvEditor::EnterBoxMode() {
  if (SelMode() == 1) return;
  if (!Caret().FreeCaret) {
    Caret().FreeCaret = true;
    freeCaretForced_ = true;
  }
  SetSelMode(1);
}

void TQvEditor::LeaveBoxMode() {
  if (SelMode() == 0) return;
  SetSelMode(0);
  if (freeCaretForced_) {
    Caret().FreeCaret = false;
    freeCaretForced_ = false;
  }
}

TQvEditor::TSelSnapshot TQvEditor::Snapshot() const {
  return {SelectionState(), Row(), Col(), SelSr(), SelSc(), SelEr(), SelEc()};
}

// A selection made or changed with Alt held is a box (Alt pressed over an
// unchanged selection, as for a menu key, leaves it alone); a selection that
// is cancelled (or replaced by a new one started without Alt) returns to
// stream mode. Input while nothing is selected keeps the mode, so a box mode
// chosen from the menu lasts until a selection made in it ends.
void TQvEditor::SyncSelMode(TShiftState shift, const TSelSnapshot& before) {
  const TSelectionState state = SelectionState();
  const bool hadSelection = before.State != sstNone;
  if (state == sstSelected && (shift & ssAlt) && !(Snapshot() == before)) {
    EnterBoxMode();
  } else if (hadSelection && (state == sstNone || (state == sstAnchored && !(shift & ssAlt)))) {
    LeaveBoxMode();
  }
}

// --- Mouse ---------------------------------------------------------------------------

bool TQvEditor::IsTripleClick(int x, int y) const {
  if (!dblValid_) return false;
  return std::abs(x - dblX_) <= DoubleClickWidth / 2 && std::abs(y - dblY_) <= DoubleClickHeight / 2 &&
         Now() - dblTime_ <= DoubleClickTime;
}

void TQvEditor::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  const bool left = button == mbLeft;
  if (left && !(shift & (ssShift | ssDouble)) && IsTripleClick(x, y)) {
    dblValid_ = false;
    int col, row;
    PosToRowCol(x, y, true, col, row);
    CleanSelection();
    SetRowCol(row, 0);
    SelectRow();
    return;
  }
  if (left) {
    pressX_ = x;
    pressY_ = y;
    if (!(shift & ssDouble)) dblValid_ = false;
  }
  // Alt starts a box at once, so that its corner may lie past a row's end.
  if (left && (shift & ssAlt) && !(shift & ssShift)) EnterBoxMode();
  const TSelSnapshot before = Snapshot();
  TEditor::MouseDown(button, shift, x, y);
  SyncSelMode(shift, before);
}

void TQvEditor::MouseMove(TShiftState shift, int x, int y) {
  const TSelSnapshot before = Snapshot();
  TEditor::MouseMove(shift, x, y);
  if (shift & ssLeft) {
    SyncSelMode(shift, before);
  } else if (OnLinkHover) {
    OnLinkHover(!LinkAt(x, y).empty());
  }
}

void TQvEditor::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  const bool wasSelected = Selected();
  const TSelSnapshot before = Snapshot();
  TEditor::MouseUp(button, shift, x, y);
  SyncSelMode(shift, before);
  if (button != mbLeft || wasSelected || Selected() || !OnOpenLink) return;
  const std::string link = LinkAt(x, y);
  if (!link.empty()) OnOpenLink(link);
}

void TQvEditor::DblClick(TShiftState shift) {
  dblValid_ = true;
  dblX_ = pressX_;
  dblY_ = pressY_;
  dblTime_ = Now();
  const TShiftState keys = shift & (ssShift | ssAlt | ssCtrl);
  if (DblClkLine) {
    SelectRow();
  } else if (keys == ssCtrl) {
    const int row = Row();
    CleanSelection();
    SetRowCol(row, 0);
    SetSelLength(static_cast<int>(ListString(row).size()));
  } else {
    SelectWordFromCaret();
  }
}

// The row's bytes and, when it ends a line, its line break (a row continued
// on the next one has none, so nothing of the next row is taken).
void TQvEditor::SelectRow() {
  const int row = Row();
  CleanSelection();
  SetRowCol(row, 0);
  const int breakBytes = ListRowAttribute(row) == raWrapped ? 0 : 2;
  SetSelLength(static_cast<int>(ListString(row).size()) + breakBytes);
  if (!Selected()) return;
  // The selection keeps its extent; the caret goes back to its start.
  const int endRow = Row(), endCol = Col();
  CleanSelection();
  SetRowCol(endRow, endCol);
  StartSelection();
  SetRowCol(row, 0);
  ExtendSelection();
}

// --- Links ----------------------------------------------------------------------------

namespace {

// The token of the active lexer (the generic one without a lexer) that
// covers byte `pos` of the logical line starting at row `first`.
TTokenHit TokenAtLinePos(const TEditor& ed, int first, int pos) {
  const TEditorScreenStrings& store = ed.List();
  const std::string line = store.ExtractRows(first, -1).Text;
  std::unique_ptr<TFountainParser> parser;
  TRowAttributeData state{};
  state.BracketIndex = kBracketNotComputed;
  if (ed.Fountain()) {
    parser = ed.Fountain()->CreateParser();
    state = store.GetRowAttributeData(first);
  } else {
    parser = std::make_unique<TFountainlessParser>();
  }
  parser->NewData(line, state);
  while (parser->NextToken() != ttEnd) {
    const int start = parser->TokenPosition();
    if (start <= pos && pos < start + parser->TokenLength()) {
      return {parser->TokenKind(), std::string(parser->TokenString())};
    }
    if (start > pos) break;
  }
  return {};
}

}  // namespace

std::string TQvEditor::LinkAt(int x, int y) const {
  if ((!UrlLink && !MailLink) || Selected() || SelectionState() == sstHit) return {};
  if (x < Window().TextLeft() || y < Window().TextTop()) return {};
  int col, row;
  PosToRowCol(x, y, false, col, row);
  if (row < 0 || row >= ListCount()) return {};
  const TColumnMap map = ColumnMap(row);
  if (col >= map.Width()) return {};
  const int first = List().LineFirstRow(row);
  const int pos = OffsetOf(row, map.ByteOfCol(col), first);
  const TTokenHit token = TokenAtLinePos(*this, first, pos);
  if (token.Kind == ttUrl && UrlLink) return TrimBlanks(token.Text);
  if (token.Kind == ttMail && MailLink) return "mailto:" + TrimBlanks(token.Text);
  return {};
}

// --- Quoting and reconversion --------------------------------------------------------

std::string QuoteLines(std::string_view text, std::string_view prefix) {
  std::string out;
  bool lineStart = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (lineStart) out.append(prefix);
    lineStart = false;
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
      lineStart = true;
    } else {
      out += text[i];
    }
  }
  return out;
}

void TQvEditor::QuoteCopy() {
  if (!Selected()) return;
  Window().SetClipboard(QuoteLines(SelText(), QuoteStr), false);
}

void TQvEditor::QuotePaste() {
  if (ReadOnly()) return;
  const TClipboardText clip = Window().GetClipboard();
  if (!clip.HasText || clip.Text.empty()) return;
  SetSelText(QuoteLines(clip.Text, QuoteStr));
  if (clip.Unconvertible > 0) Window().ReportUnconvertible(clip.Unconvertible);
}

TReconversion TQvEditor::Reconversion() const {
  TReconversion r;
  if (!Selected() || ReadOnly()) return r;
  r.Available = true;
  for (char c : SelText()) {
    if (c != '\r') r.Text += c;
  }
  const TCaretPos start = PosOfOffset(SelStart());
  r.Row = start.Row;
  r.Col = start.Col;
  r.X = Window().TextLeft() + (start.Col - TopCol()) * Window().ColWidth();
  r.Y = Window().TextTop() + (start.Row - TopRow()) * Window().RowHeight();
  return r;
}

// --- Bookmarks -----------------------------------------------------------------------

void TQvEditor::MarkSetReset() {
  const int row = LinesToRow(RowToLines(Row()));
  if (row >= ListCount()) return;
  if (RowMarks(row) & RowMarkBit(kBookmark)) {
    DeleteRowMark(row, kBookmark);
  } else {
    PutRowMark(row, kBookmark);
  }
}

namespace {

bool GoToMarkedRow(TEditor& ed, int row) {
  if (row < ed.TopRow() || row >= ed.TopRow() + ed.RowCount()) {
    ed.SetTopRow(row - ed.RowCount() / 2);
  }
  ed.CleanSelection();
  ed.SetRowCol(row, 0);
  return true;
}

}  // namespace

bool TQvEditor::MarkNext() {
  for (int r = Row() + 1; r < ListCount(); ++r) {
    if (RowMarks(r) & RowMarkBit(kBookmark)) return GoToMarkedRow(*this, r);
  }
  return false;
}

bool TQvEditor::MarkPrev() {
  for (int r = std::min(Row(), ListCount()) - 1; r >= 0; --r) {
    if (RowMarks(r) & RowMarkBit(kBookmark)) return GoToMarkedRow(*this, r);
  }
  return false;
}

void TQvEditor::MarkResetAll() {
  for (int r = 0; r < ListCount(); ++r) {
    if (RowMarks(r) & RowMarkBit(kBookmark)) DeleteRowMark(r, kBookmark);
  }
}

}  // namespace qv
