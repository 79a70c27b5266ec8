// TEditor: tokens and words at the caret, and the Ctrl+Left / Ctrl+Right
// moves from token to token.
#include <algorithm>
#include <memory>

#include "editor/editor.h"
#include "highlight/fountain.h"
#include "highlight/fountain_parser.h"

namespace qv {
namespace {

// The parser gets this zeroed row state, with BracketIndex set to kBracketNotComputed, when lexing
// does not start from a stored row state.
TRowAttributeData IgnoreBrackets() {
  TRowAttributeData state{};
  state.BracketIndex = kBracketNotComputed;
  return state;
}

// The row with every tab replaced by the spaces it covers, so that byte
// positions equal display columns.
std::string ExpandTabs(std::string_view row, const TColumnRules& rules) {
  std::string out;
  for (char c : row) {
    if (c == '\t') {
      // The fill is computed at the expanded width reached so far, not at the byte index, so the
      // output's byte positions equal display columns.
      out.append(1 + TabFillAt(static_cast<int>(out.size()), rules), ' ');
    } else {
      out += c;
    }
  }
  return out;
}

bool IsBlankToken(std::string_view token) {
  // An empty token is not blank. Tokens made only of spaces count as blank, and after ExpandTabs
  // that includes tabs.
  return !token.empty() && token.find_first_not_of(' ') == std::string_view::npos;
}

// Start columns of the row's tokens that are not blank space.
std::vector<int> TokenStarts(std::string_view row, const TColumnRules& rules) {
  const std::string text = ExpandTabs(row, rules);
  TFountainlessParser parser;
  parser.NewData(text, IgnoreBrackets());
  std::vector<int> starts;
  // Positions are in the expanded text, so they compare directly with caret columns.
  while (parser.NextToken() != ttEnd) {
    if (!IsBlankToken(parser.TokenString())) starts.push_back(parser.TokenPosition());
  }
  return starts;
}

}  // namespace

TEditor::TTokenSpan TEditor::TokenAtCaret(bool generic) const {
  TTokenSpan span;
  // A caret row at or past Count() yields the default span, whose Start < 0 callers read as no
  // token.
  if (row_ >= Count()) return span;
  span.Row = store_->LineFirstRow(row_);
  std::string line;
  // All rows of the caret's logical line are joined so that a token split by wrapping is seen
  // whole.
  for (int r = span.Row; r <= store_->LineLastRow(row_); ++r) line.append(RowText(r));
  // The caret's byte in the joined line is the offset of its row from span.Row plus its byte in
  // that row. For example, 10 bytes of earlier wrapped rows plus byte 3 gives pos 13.
  const int pos = OffsetOf(row_, 0, span.Row) + ColumnMap(row_).ByteOfCol(col_);
  if (pos >= static_cast<int>(line.size())) return span;
  std::unique_ptr<TFountainParser> parser;
  TRowAttributeData state = IgnoreBrackets();
  // Word mode, or no lexer, lexes from a neutral state. Otherwise the view's lexer starts from the
  // line's first-row state, as in display.
  if (generic || !fountain_) {
    parser = std::make_unique<TFountainlessParser>();
  } else {
    parser = fountain_->CreateParser();
    state = store_->GetRowAttributeData(span.Row);
  }
  parser->NewData(line, state);
  while (parser->NextToken() != ttEnd) {
    const int start = parser->TokenPosition(), length = parser->TokenLength();
    if (start <= pos && pos < start + length) {
      span.Start = start;
      span.Length = length;
      break;
    }
  }
  return span;
}

std::string TEditor::TokenString() const {
  const TTokenSpan span = TokenAtCaret(false);
  // The span is in joined-line bytes, so the text is taken again from span.Row before the
  // substring is cut.
  return span.Start < 0 ? std::string() : store_->ExtractRows(span.Row, -1).Text.substr(span.Start, span.Length);
}

std::string TEditor::WordString() const {
  const TTokenSpan span = TokenAtCaret(true);
  return span.Start < 0 ? std::string() : store_->ExtractRows(span.Row, -1).Text.substr(span.Start, span.Length);
}

void TEditor::SelectTokenFromCaret() {
  const TTokenSpan span = TokenAtCaret(false);
  if (span.Start < 0) return;
  CleanSelection();
  // The offset is counted from span.Row and may land on a later wrapped row.
  const TCaretPos start = PosOfOffset(span.Start, span.Row);
  SetRowCol(start.Row, start.Col);
  SetSelLength(span.Length);
}

void TEditor::SelectWordFromCaret() {
  const TTokenSpan span = TokenAtCaret(true);
  if (span.Start < 0) return;
  CleanSelection();
  const TCaretPos start = PosOfOffset(span.Start, span.Row);
  SetRowCol(start.Row, start.Col);
  SetSelLength(span.Length);
}

bool TEditor::NextTokenPos() {
  int row = row_, col = col_;
  if (row >= Count()) return false;
  if (col >= RowWidth(row)) {
    if (row + 1 > MaxCaretRow()) return false;
    ++row;
    // A column of -1 lets a token at column 0 of the next row count as a move.
    col = -1;
  }
  int target = -1;
  for (int start : TokenStarts(RowText(row), Rules())) {
    if (start > col) {
      target = start;
      break;
    }
  }
  TCaretPos to{row, target};
  // With no later token, a wrapped row continues at column 0 of the next row. Otherwise the caret
  // goes to the row's end, or to column 0 past Count().
  if (target < 0) {
    to = row < Count() && RowAttr(row) == raWrapped ? TCaretPos{row + 1, 0}
                                                     : TCaretPos{row, row < Count() ? RowWidth(row) : 0};
  }
  // Returns false when the caret would not move.
  if (to.Row == row_ && to.Col == col_) return false;
  SetRowCol(to.Row, to.Col);
  return true;
}

bool TEditor::PrevTokenPos() {
  int row = row_, col = col_;
  if (col == 0) {
    if (row == 0) return false;
    --row;
    col = RowWidth(row);
    // The end of a CR LF row is itself a stop, so the move ends there.
    if (RowAttr(row) == raCrlf) {
      SetRowCol(row, col);
      return true;
    }
  }
  int target = -1;
  for (int start : TokenStarts(RowText(row), Rules())) {
    // The last token start left of the caret wins.
    if (start < col) target = start;
  }
  TCaretPos to{row, target};
  // With no earlier token the caret goes to the previous row's end, or to the origin on row 0.
  if (target < 0) to = row == 0 ? TCaretPos{0, 0} : TCaretPos{row - 1, RowWidth(row - 1)};
  if (to.Row == row_ && to.Col == col_) return false;
  SetRowCol(to.Row, to.Col);
  return true;
}

}  // namespace qv
