// The row store's lexer cache: the stored state of a row is the lexer state
// at the start of that row. After a change the states are recomputed from the
// nearest row with a known state until a stored state agrees again, and at
// most two screens below the change; rows further down are marked not
// computed and are lexed when they are painted.
#include <algorithm>

#include "editor/row_blocks.h"
#include "editor/screen_strings.h"
#include "highlight/fountain_parser.h"

namespace qv {

namespace {

// The three questions the parser asks about the rows.
class StoreRowList : public TParserRowList {
 public:
  explicit StoreRowList(const TEditorScreenStrings& store) : store_(store) {}
  int RowCount() const override { return store_.RowCount(); }
  std::string_view RowText(int row) const override { return store_.RowText(row); }
  int RowAttribute(int row) const override { return store_.RowAttributeAt(row); }

 private:
  const TEditorScreenStrings& store_;
};

}  // namespace

std::unique_ptr<TFountainParser> TEditorScreenStrings::MakeParser() const {
  TFountain* fountain = Owner() ? Owner()->ActiveFountain() : nullptr;
  if (fountain) return fountain->CreateParser();
  return std::make_unique<TFountainlessParser>();
}

int TEditorScreenStrings::UpdateBrackets(int row, bool repaint) {
  const int count = Count();
  if (row < 0 || row >= count) return 0;
  if (repaint && batchDepth_ > 0) {
    // A change inside a batch: lexed once at the batch's end.
    batchLexFrom_ = batchLex_ ? std::min(batchLexFrom_, row) : row;
    batchLex_ = true;
    return 0;
  }
  const std::unique_ptr<TFountainParser> parser = MakeParser();
  const StoreRowList rows(*this);
  // Nearest earlier row with a known state (none at or beyond the limit).
  int p = std::min(row, Rows().LexerLimit()) - 1;
  while (p >= 0 && BracketIndex(p) == kBracketNotComputed) --p;
  TRowAttributeData state = InitialRowAttributeData();
  if (p >= 0) {
    state = RowData(p);
    parser->AdvanceRowState(p, rows, state);
    state.PrevRowAttribute = RowAttribute(p);
  }
  const int window = std::min(row + 2 * ScreenRows(), count - 1);
  int repainted = 0;
  for (int r = p + 1; r <= window; ++r) {
    if (BracketIndex(r) != kBracketNotComputed && SameLexerState(RowData(r), state))
      return repainted;
    SetRowData(r, state);
    if (repaint) {
      for (TEditorView* v : views_) v->RepaintRow(r);
      ++repainted;
    }
    // The state after the window's last row is not stored: lexing that row
    // (it may be megabytes long) would be wasted.
    if (r == window) break;
    state.RowAttribute = RowAttribute(r);
    parser->AdvanceRowState(r, rows, state);
    state.PrevRowAttribute = RowAttribute(r);
  }
  Rows().ClearLexerFrom(window + 1);
  return repainted;
}

int TEditorScreenStrings::LexFrontier() const {
  int p = std::min(Rows().LexerLimit(), Count()) - 1;
  while (p >= 0 && BracketIndex(p) == kBracketNotComputed) --p;
  return p + 1;
}

int TEditorScreenStrings::LexAhead(int maxRows) {
  const int count = Count();
  const int first = LexFrontier();
  if (first >= count || maxRows <= 0) return std::min(first, count);
  const std::unique_ptr<TFountainParser> parser = MakeParser();
  const StoreRowList rows(*this);
  TRowAttributeData state = InitialRowAttributeData();
  if (first > 0) {
    state = RowData(first - 1);
    parser->AdvanceRowState(first - 1, rows, state);
    state.PrevRowAttribute = RowAttribute(first - 1);
  }
  const int last = std::min(count - 1, first + maxRows - 1);
  for (int r = first; r <= last; ++r) {
    SetRowData(r, state);
    if (r == count - 1) break;  // nothing follows the last row
    state.RowAttribute = RowAttribute(r);
    parser->AdvanceRowState(r, rows, state);
    state.PrevRowAttribute = RowAttribute(r);
  }
  return last + 1;
}

void TEditorScreenStrings::InitBrackets() {
  const TEditorView* owner = Owner();
  if (owner && (owner->IsLoading() || owner->IsDestroying())) return;
  Rows().ClearLexerFrom(0);
  const int count = Count();
  if (count == 0) return;
  int last = count - 1;
  if (!(owner && owner->InitBracketsFull())) {
    const int top = owner ? std::max(owner->TopRow(), 0) : 0;
    last = std::min(last, top + 2 * ScreenRows());
  }
  const std::unique_ptr<TFountainParser> parser = MakeParser();
  const StoreRowList rows(*this);
  TRowAttributeData state = InitialRowAttributeData();
  for (int r = 0; r <= last; ++r) {
    SetRowData(r, state);
    if (r == last) break;  // the state after the last row lexed is not kept
    state.RowAttribute = RowAttribute(r);
    parser->AdvanceRowState(r, rows, state);
    state.PrevRowAttribute = RowAttribute(r);
  }
}

}  // namespace qv
