// The row store's lexer cache: the stored state of a row is the lexer state
// at the start of that row. After a change the states are recomputed from the
// nearest row with a known state until a stored state agrees again, and at
// most two screens below the change; rows further down are marked not
// computed and are lexed when they are painted.
#include <algorithm>

#include "editor/long_row_lex.h"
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

// The state at the start of row + 1 from the state at the start of row.
void AdvanceOver(TFountainParser& parser, const TParserRowList& rows, int row, TRowAttributeData& state) {
  const auto attribute = static_cast<std::uint8_t>(rows.RowAttribute(row));
  state.RowAttribute = attribute;
  parser.AdvanceRowState(row, rows, state);
  state.PrevRowAttribute = attribute;
}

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
  // A row's start state measures a token that the wrap cut to its end, so it
  // depends on the rows after it: the rows of the line above `row` that
  // start inside a cut token are lexed again too, and every row through
  // `row` is stored whatever its old state (the first of them may agree
  // while those after it do not).
  int from = row;
  for (int k = 0; k < kMostTokenRows && from > 0 && StartsInCutToken(from); ++k) --from;
  // Nearest earlier row with a known state (none at or beyond the limit).
  int p = std::min(from, Rows().LexerLimit()) - 1;
  while (p >= 0 && BracketIndex(p) == kBracketNotComputed) --p;
  TRowAttributeData state = InitialRowAttributeData();
  if (p >= 0) {
    state = RowData(p);
    parser->AdvanceRowState(p, rows, state);
    state.PrevRowAttribute = RowAttribute(p);
  }
  const int window = std::min(row + 2 * ScreenRows(), count - 1);
  return LexRowsFrom(*parser, p + 1, state, window, repaint, row);
}

bool TEditorScreenStrings::StartsInCutToken(int row) const {
  if (RowAttribute(row - 1) != raWrapped || BracketIndex(row) == kBracketNotComputed) return false;
  const TRowAttributeData d = RowData(row);
  return d.WrappedByte != 0 || d.WrappedToken != 0;
}

int TEditorScreenStrings::LexRowsFrom(TFountainParser& parser, int row, TRowAttributeData state, int window,
                                      bool repaint, int storeThrough) {
  const StoreRowList rows(*this);
  int repainted = 0;
  for (int r = row; r <= window; ++r) {
    if (r > storeThrough && BracketIndex(r) != kBracketNotComputed && SameLexerState(RowData(r), state))
      return repainted;
    SetRowData(r, state);
    if (repaint) {
      for (TEditorView* v : views_) v->RepaintRow(r);
      ++repainted;
    }
    // The state after the window's last row is not stored: lexing that row
    // (it may be megabytes long) would be wasted.
    if (r == window) break;
    AdvanceOver(parser, rows, r, state);
  }
  Rows().ClearLexerFrom(window + 1);
  return repainted;
}

// --- Long rows ----------------------------------------------------------------

namespace {

// Rows from this length on keep lexer states inside them, about every
// kLongRowPiece bytes.
constexpr std::size_t kLongRow = std::size_t{64} << 10;
constexpr std::size_t kLongRowPiece = std::size_t{8} << 10;

// The pieces of a long row as rows of their own, each but the last wrapped
// into the next: the parser reads them as it reads a wrapped line.
class PieceRowList : public TParserRowList {
 public:
  PieceRowList(std::string_view text, const std::vector<std::uint32_t>& starts, int lastAttribute)
      : text_(text), starts_(starts), lastAttribute_(lastAttribute) {}
  int RowCount() const override { return static_cast<int>(starts_.size()); }
  std::string_view RowText(int k) const override {
    const std::size_t from = starts_[static_cast<std::size_t>(k)];
    const std::size_t to = k + 1 < RowCount() ? starts_[static_cast<std::size_t>(k) + 1] : text_.size();
    return text_.substr(from, to - from);
  }
  int RowAttribute(int k) const override { return k + 1 < RowCount() ? kRowWrapped : lastAttribute_; }

 private:
  std::string_view text_;
  const std::vector<std::uint32_t>& starts_;
  int lastAttribute_;
};

// Piece starts every kLongRowPiece bytes or so, on character boundaries.
std::vector<std::uint32_t> PieceStarts(std::string_view text) {
  std::vector<std::uint32_t> starts{0};
  std::size_t i = 0;
  std::size_t next = kLongRowPiece;
  while (i < text.size()) {
    if (i >= next && text.size() - i >= kLongRowPiece / 2) {
      starts.push_back(static_cast<std::uint32_t>(i));
      next = i + kLongRowPiece;
    }
    i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  }
  return starts;
}

}  // namespace

int TEditorScreenStrings::UpdateBracketsAfterSplice(int row, std::size_t byte, std::size_t removed,
                                                    std::size_t inserted) {
  const int count = Count();
  const std::string_view text = View(row);
  const void* fountain = Owner() ? static_cast<const void*>(Owner()->ActiveFountain()) : nullptr;
  if (wordWrap_ || batchDepth_ > 0 || row + 1 >= count || text.size() < kLongRow ||
      row >= Rows().LexerLimit() || BracketIndex(row) == kBracketNotComputed ||
      BracketIndex(row + 1) == kBracketNotComputed) {
    longRowLex_.reset();
    return UpdateBrackets(row + 1, true);
  }
  const std::unique_ptr<TFountainParser> parser = MakeParser();
  if (!parser->LexesInPieces()) {
    longRowLex_.reset();
    return UpdateBrackets(row + 1, true);
  }
  TLongRowLex* lex = longRowLex_.get();
  bool kept = lex && lex->Row == row && lex->Fountain == fountain && !lex->States.empty() &&
              lex->States[0] == RowData(row) && SameLexerState(lex->End, RowData(row + 1));
  std::size_t from = 0;  // the piece lexing starts from
  if (kept) {
    // The kept points behind the change move with the bytes after it; those
    // inside the removed bytes go.
    std::vector<std::uint32_t>& starts = lex->Starts;
    std::size_t j = 0;
    while (j + 1 < starts.size() && starts[j + 1] <= byte) ++j;
    const std::size_t cutEnd = byte + removed;
    std::size_t keep = j + 1;
    for (std::size_t k = j + 1; k < starts.size(); ++k) {
      if (starts[k] < cutEnd) continue;
      starts[keep] = static_cast<std::uint32_t>(starts[k] - removed + inserted);
      lex->States[keep] = lex->States[k];
      ++keep;
    }
    starts.resize(keep);
    lex->States.resize(keep);
    // A token running into the changed piece from the one before can change
    // the state at the changed piece's start: lexing starts one piece earlier.
    from = j > 0 ? j - 1 : 0;
    // A piece emptied, or grown far beyond its size by typing, is cut anew.
    const std::size_t end = j + 1 < starts.size() ? starts[j + 1] : text.size();
    if (end <= starts[j] || end - starts[j] > 4 * kLongRowPiece) kept = false;
  }
  if (!kept) {
    from = 0;
    longRowLex_ = std::make_unique<TLongRowLex>();
    lex = longRowLex_.get();
    lex->Row = row;
    lex->Fountain = fountain;
    lex->Starts = PieceStarts(text);
    lex->States.assign(lex->Starts.size(), TRowAttributeData{});
    lex->States[0] = RowData(row);
  }
  const PieceRowList pieces(text, lex->Starts, RowAttribute(row));
  const int last = pieces.RowCount() - 1;
  TRowAttributeData state = lex->States[from];
  bool same = false;
  for (int k = static_cast<int>(from);; ++k) {
    AdvanceOver(*parser, pieces, k, state);
    if (k == last) break;
    const std::size_t next = static_cast<std::size_t>(k) + 1;
    // Past the changed piece, a kept state that agrees again means the rest
    // of the row lexes as before.
    if (kept && next > from + 1 && SameLexerState(lex->States[next], state)) {
      same = true;
      break;
    }
    lex->States[next] = state;
  }
  if (same) state = lex->End;
  lex->End = state;
  if (SameLexerState(RowData(row + 1), state)) return 0;
  const int window = std::min(row + 1 + 2 * ScreenRows(), count - 1);
  const int repainted = LexRowsFrom(*parser, row + 1, state, window, true);
  lex->End = RowData(row + 1);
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
    AdvanceOver(*parser, rows, r, state);
  }
  return last + 1;
}

void TEditorScreenStrings::InitBrackets() {
  longRowLex_.reset();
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
    AdvanceOver(*parser, rows, r, state);
  }
}

}  // namespace qv
