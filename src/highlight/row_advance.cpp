// TFountainParser::AdvanceRowState: computes the state at the start of the
// next row from the state at the start of this one.
//
// A row that wraps is scanned together with the next row so that a token cut
// by the wrap is seen whole; the part of that token lying in the next row is
// then handed over as "wrapped kind" and "wrapped bytes".
#include <string>

#include "highlight/fountain_parser.h"

namespace qv {

namespace {

// The row store keeps the wrapped-byte count in one byte.
constexpr std::size_t kMaxWrappedBytes = 255;

bool OnlySpaces(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

struct TFountainParser::TAdvanceScan {
  bool stopped = false;           // a token ended beyond the row
  std::size_t start = 0, end = 0;  // that token
  TTokenKind kind = ttEnd;
  int tokenBracket = kBracketNotComputed;  // bracket of the last bracket token
  int element = 0;                         // element index after the last token
};

void TFountainParser::AdvanceRowState(int row, const TParserRowList& rows,
                                      TRowAttributeData& state) {
  if (row < 0 || row >= rows.RowCount()) return;
  const int attribute = rows.RowAttribute(row);
  if (LineKinds().test(state.WrappedToken)) {
    // The row begins inside a comment carried over a wrap.
    if (attribute != kRowWrapped) state.WrappedToken = 0;
    state.WrappedByte = 0;
    return;
  }
  const std::string_view text = rows.RowText(row);
  if (OnlySpaces(text)) return;
  const std::size_t n = text.size();
  const bool joins = attribute == kRowWrapped && row + 1 < rows.RowCount();
  bool nextWraps = false;
  std::string joined;
  if (joins) {
    joined.reserve(n + rows.RowText(row + 1).size());
    joined.append(text);
    joined.append(rows.RowText(row + 1));
    nextWraps = rows.RowAttribute(row + 1) == kRowWrapped;
  }
  TAdvanceScan scan;
  ScanForAdvance(scan, joins ? std::string_view(joined) : text, n, state);
  FinishAdvance(scan, n, nextWraps, state);
}

// Runs the tokens of the row, copying the parser's state into `state` after
// each token that ends within the row's own n bytes.
void TFountainParser::ScanForAdvance(TAdvanceScan& scan, std::string_view text, std::size_t n,
                                     TRowAttributeData& state) {
  NewData(text, state);
  // The fountain-less parser keeps -2 (brackets not examined); no bracket is
  // open for the row store then.
  auto bracket = [this] { return bracketIndex_ < 0 ? kBracketNone : bracketIndex_; };
  while (NextToken() != ttEnd) {
    state.BracketIndex = bracket();
    if (kind_ == ttBracket) scan.tokenBracket = tokenBracket_;
    scan.element = elementIndex_;
    if (tokenEnd_ > n) {
      scan.stopped = true;
      scan.start = tokenStart_;
      scan.end = tokenEnd_;
      scan.kind = kind_;
      return;
    }
    state.ElementState = elementIndex_;
    state.PrevChar = prevTokenKind_;
    state.ExtraState = remain_;
    if (state.DataStr != dataStr_) state.DataStr = dataStr_;
  }
  // A bracket with no closing text ends the row and resets the bracket index.
  state.BracketIndex = bracket();
}

void TFountainParser::FinishAdvance(const TAdvanceScan& scan, std::size_t n, bool nextWraps,
                                    TRowAttributeData& state) {
  state.WrappedByte = 0;
  state.WrappedToken = 0;
  if (!scan.stopped) return;
  if (scan.start >= n) {
    state.BracketIndex = kBracketNone;  // the next row starts clean at that token
    return;
  }
  const std::size_t cut = scan.end - n;  // bytes of the token in the next row
  state.ElementState = scan.element;
  if (scan.kind == ttBracket) {
    if (state.BracketIndex != kBracketNone) return;  // still open after the next row
    // A stale state can hand over a bracket piece that names no bracket.
    if (!fountain_ || scan.tokenBracket < 0 || scan.tokenBracket >= fountain_->Brackets().Count())
      return;
    state.BracketIndex = scan.tokenBracket;
    const std::string& right = fountain_->Brackets().Items(scan.tokenBracket).RightBracket();
    if (cut < right.size()) {
      state.WrappedToken = ttBracket;
      state.WrappedByte = static_cast<int>(cut);
    }
    return;
  }
  const TTokenKind kind = ReserveKindOf(scan.kind);
  state.WrappedToken = kind;
  const bool endsInNextRow = scan.end < text_.size() || !nextWraps;
  // A count too large for the store is left at 0: the next row then rescans
  // the rest of the token with the kind's continuation procedure.
  if (!ContinuedKinds().test(kind) && endsInNextRow && cut <= kMaxWrappedBytes)
    state.WrappedByte = static_cast<int>(cut);
}

}  // namespace qv
