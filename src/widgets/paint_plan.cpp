/*
 * Plans the drawing of editor rows: PlanRow expands a row's tabs, cuts it at the draw limit,
 * brings the row's lexer state up to date, splits the row into selection segments, lays token runs
 * over each segment's default run, and places the row's end mark; PlanBars gives the numbers and
 * marks of the left bars. One parser serves every row, and the store's lexer state is written back
 * while planning.
 */
#include "widgets/paint_plan.h"

#include <algorithm>

#include "highlight/fountain_parser.h"
#include "textio/cp932.h"

namespace qv {

// A search hit is painted only when the hit style is hsDraw; selection mode 1 is a box.
void TakeSelection(const TEditor& editor, TPaintView& view) {
  const TSelectionState state = editor.SelectionState();
  view.HasSelection = state == sstSelected || (state == sstHit && editor.HitStyle() == hsDraw);
  view.Box = editor.SelMode() == 1;
  view.Hit = state == sstHit;
  view.Sel = editor.SelRect();
}

// The column is the length of the output so far, and the limit is tested before each character, so
// the character that crosses it is still appended whole. A tab runs to the next tab stop or, on
// wrapped rows, to the next multiple of wrapWidth if nearer: with tabSize 8 and wrapWidth 10, a
// tab at column 9 takes 1 space, not 7.
std::string ExpandTabs(std::string_view row, int tabSize, int wrapWidth, std::size_t limit) {
  std::string out;
  out.reserve(std::min(row.size(), limit) + 8);
  tabSize = std::max(1, tabSize);
  for (std::size_t i = 0; i < row.size() && out.size() < limit; ++i) {
    if (row[i] != '\t') {
      const std::size_t n = CharLengthAt(row, i);
      out.append(row.substr(i, n));
      i += n - 1;
      continue;
    }
    const int col = static_cast<int>(out.size());
    int w = tabSize - col % tabSize;
    if (wrapWidth > 0) w = std::min(w, wrapWidth - col % wrapWidth);
    out.append(static_cast<std::size_t>(std::max(1, w)), ' ');
  }
  return out;
}

bool ItalicMode(const TEditorPaintSettings& settings, TFountain* fountain) {
  return (settings.FontStyle & fsItalic) != 0 || (fountain && fountain->HasItalic());
}

namespace {

// Bytes drawn of a display text: all of it up to the limit, else the limit
// (one more when a double-byte character straddles it).
std::size_t DrawnLength(std::string_view text) {
  // Walks whole characters, so a double-byte character at bytes 999 and 1000 gives 1001 and is
  // never split.
  if (text.size() <= static_cast<std::size_t>(kDrawLimit)) return text.size();
  std::size_t i = 0;
  while (i < static_cast<std::size_t>(kDrawLimit)) i += CharLengthAt(text, i);
  return i;
}

bool TrailAt(std::string_view text, int col) {
  return col > 0 && col < static_cast<int>(text.size()) &&
         IsTrailPosition(text, static_cast<std::size_t>(col));
}

// Returns the index of the first set mark bit in [from, to), or -1.
int LowestMark(TRowMarks marks, int from, int to) {
  for (int m = from; m < to; ++m) {
    if (marks & RowMarkBit(m)) return m;
  }
  return -1;
}

}  // namespace

// Italic mode is decided once for the whole planner, and the parser is created once and reused for
// each row.
TPaintPlanner::TPaintPlanner(TEditorScreenStrings& store, const TPaintView& view)
    : store_(store), view_(view), s_(*view.Settings), italic_(ItalicMode(s_, view.Fountain)) {
  if (view.Fountain) parser_ = view.Fountain->CreateParser();
}

TPaintPlanner::~TPaintPlanner() = default;

// Rows outside the store become past-end plans. Expanding to two columns past the limit makes a
// cut row longer than its drawn text: 1005 columns give Text of 1000 bytes and Cut set.
TRowPlan TPaintPlanner::PlanRow(int row) {
  TRowPlan plan;
  plan.Row = row;
  if (row < 0 || row >= store_.RowCount()) {
    PlanPastEnd(plan);
    return plan;
  }
  plan.Exists = true;
  // Two columns past the draw limit tell whether the row is cut (a
  // double-byte character may straddle the limit); more is never drawn.
  const std::string full = ExpandTabs(store_.RowText(row), view_.TabSize, view_.WrapWidth,
                                      static_cast<std::size_t>(kDrawLimit) + 2);
  plan.Text = full.substr(0, DrawnLength(full));
  plan.Cut = plan.Text.size() < full.size();
  // Tokens and marks stop at EndCol, but never before the drawn text; a wrapped row stops at its
  // own text, because its tokens are parsed together with the next row's text.
  int rightLimit = std::min(view_.EndCol, std::max<int>(kDrawLimit, plan.Text.size()));
  const bool wrapped = view_.WrapWidth > 0 && store_.RowAttributeAt(row) == raWrapped;
  if (wrapped) rightLimit = std::min<int>(rightLimit, plan.Text.size());
  // A row within kSyncLexRows of the lexed rows, or above them, gets its lexer state now; any row
  // further down is coloured approximately and sets Approximated for good.
  if (store_.BracketIndex(row) == kBracketNotComputed) {
    if (row - store_.LexFrontier() <= kSyncLexRows) store_.UpdateBrackets(row, false);
    else approximated_ = true;
  }
  const std::vector<TToken> tokens = TokensFor(row, plan.Text, rightLimit);
  plan.Segments = SegmentsFor(row, plan.Text);
  for (const TSegment& seg : plan.Segments) AddSegmentRuns(plan, seg, tokens, rightLimit);
  AddEndMark(plan, static_cast<int>(full.size()), rightLimit);
  return plan;
}

// A single run fills every visible column with the background. The EOF mark goes at column 0 of
// the row just past the last one, and only when the document is empty or ends with a line break.
void TPaintPlanner::PlanPastEnd(TRowPlan& plan) const {
  TCellRun fill;
  fill.ClipLeft = fill.FillLeft = view_.FirstCol;
  fill.ClipRight = fill.FillRight = view_.EndCol;
  fill.Bk = s_.Color;
  plan.Runs.push_back(fill);
  plan.Segments.push_back({view_.FirstCol, view_.EndCol, false});
  const int count = store_.RowCount();
  const bool afterBreak = count == 0 || store_.RowAttributeAt(count - 1) == raCrlf;
  if (plan.Row == count && s_.Marks.EofMark.Visible && afterBreak) {
    plan.EndMark = {emEof, 0, ColorOr(s_.Marks.EofMark.Color, s_.FontColor), s_.Color};
  }
}

// A box selection keeps its columns on every row; a stream selection runs from the left edge on
// rows after its first and to the right edge on rows before its last. The three parts are clamped
// to the visible columns and empty ones dropped: a stream selection starting at column 5 gives
// [left, 5) and a selected [5, right).
std::vector<TSegment> TPaintPlanner::SegmentsFor(int row, const std::string& text) const {
  const int left = view_.FirstCol, right = view_.EndCol;
  const TSelRect& r = view_.Sel;
  if (!view_.HasSelection || row < r.StartRow || row > r.EndRow) return {{left, right, false}};
  int a = r.StartCol, b = r.EndCol;
  if (view_.Box) {
    // A boundary on the trailing half of a double-byte character moves right.
    if (TrailAt(text, a)) ++a;
    if (TrailAt(text, b)) ++b;
  } else {
    if (row != r.StartRow) a = left;
    if (row != r.EndRow) b = right;
  }
  std::vector<TSegment> segments;
  const TSegment parts[3] = {{left, a, false}, {a, b, true}, {b, right, false}};
  for (TSegment seg : parts) {
    seg.Left = std::max(seg.Left, left);
    seg.Right = std::min(seg.Right, right);
    if (seg.Left < seg.Right) segments.push_back(seg);
  }
  return segments;
}

// An empty row, or one ending more than 5 columns left of FirstCol, has no tokens, and without a
// parser the whole text is one token with no colour. A wrapped row is parsed together with the
// next row's text, but tokens starting past this row or rightLimit end the scan, and lengths are
// cut at the row's end.
std::vector<TPaintPlanner::TToken> TPaintPlanner::TokensFor(int row, const std::string& text,
                                                           int rightLimit) {
  const int len = static_cast<int>(text.size());
  if (len == 0 || len + 5 < view_.FirstCol) return {};
  if (!parser_) return {{0, len, nullptr}};
  std::string source = text;
  if (view_.WrapWidth > 0 && store_.RowAttributeAt(row) == raWrapped) {
    source += ExpandTabs(store_.RowText(row + 1), view_.TabSize, view_.WrapWidth);
  }
  parser_->NewData(source, store_.GetRowAttributeData(row));
  std::vector<TToken> tokens;
  while (parser_->NextToken() != ttEnd) {
    const int pos = parser_->TokenPosition();
    if (pos >= len || pos >= rightLimit) break;
    const int length = std::min(parser_->TokenLength(), len - pos);
    if (length > 0) tokens.push_back({pos, length, parser_->TokenToFountainColor()});
  }
  return tokens;
}

// The base run writes the whole row text clipped to the segment, except in italic mode, where it
// only fills the segment. Tokens are taken in position order, so the first one starting at the
// clip edge ends the loop; those ending left of the segment or FirstCol are skipped.
void TPaintPlanner::AddSegmentRuns(TRowPlan& plan, const TSegment& seg,
                                   const std::vector<TToken>& tokens, int rightLimit) const {
  const TColorTriple& sc = view_.Hit ? s_.Hit : s_.Select;
  const TColor bk = seg.Selected ? ColorOr(sc.BkColor, s_.FontColor) : s_.Color;
  const TColor fg = seg.Selected ? ColorOr(sc.Color, s_.Color) : s_.FontColor;
  TCellRun base;
  base.ClipLeft = base.FillLeft = seg.Left;
  base.ClipRight = base.FillRight = seg.Right;
  base.Bk = bk;
  base.Fg = fg;
  base.Style = s_.FontStyle;
  base.Selected = seg.Selected;
  base.Length = italic_ ? 0 : static_cast<int>(plan.Text.size());
  plan.Runs.push_back(base);
  const int clipRight = std::min(seg.Right, rightLimit);
  for (const TToken& t : tokens) {
    if (t.Pos >= clipRight) break;
    if (t.Pos + t.Length <= std::max(seg.Left, view_.FirstCol)) continue;
    TCellRun run = base;
    run.Col = t.Pos;
    run.Length = t.Length;
    run.ClipRight = clipRight;
    run.FillLeft = std::max(seg.Left, t.Pos);
    run.FillRight = std::min(clipRight, t.Pos + t.Length);
    run.Style = t.Color ? t.Color->Style() : s_.FontStyle;
    if (!seg.Selected) {
      run.Bk = t.Color ? ColorOr(t.Color->BkColor(), s_.Color) : s_.Color;
      run.Fg = t.Color ? ColorOr(t.Color->Color(), s_.FontColor) : s_.FontColor;
    }
    // In italic mode every token is kept, opaque only outside the selection and on a background
    // that differs from the default; otherwise a token that looks like the base run is dropped.
    if (italic_) {
      run.Opaque = !seg.Selected && run.Bk != s_.Color;
    } else if (seg.Selected ? run.Style == s_.FontStyle
                            : run.Bk == bk && run.Fg == fg && run.Style == s_.FontStyle) {
      continue;  // the default layer already shows it
    }
    plan.Runs.push_back(run);
  }
}

// A cut row shows the hide mark at the end of its drawn text, or nothing; any other row gets, in
// this order, the EOF mark on a last row marked raEof, the return mark or the wrap mark, at its
// full length capped by rightLimit. A mark whose column is not visible is not planned. Inside a
// selected segment the mark takes the selection colours, but the EOF mark never does.
void TPaintPlanner::AddEndMark(TRowPlan& plan, int fullLength, int rightLimit) const {
  const int len = static_cast<int>(plan.Text.size());
  const int col = plan.Cut ? std::min(len, view_.EndCol) : std::min(fullLength, rightLimit);
  if (col >= view_.EndCol || col < view_.FirstCol) return;
  const TEditorMarks& m = s_.Marks;
  const TRowAttribute attr = store_.RowAttributeAt(plan.Row);
  const bool last = plan.Row == store_.RowCount() - 1;
  TEndMark mark;
  mark.Col = col;
  mark.Bk = s_.Color;
  const TEditorMark* source = nullptr;
  if (plan.Cut) {
    if (m.HideMark.Visible) mark.Kind = emHide, source = &m.HideMark;
  } else if (m.EofMark.Visible && last && attr == raEof) {
    plan.EndMark = {emEof, col, ColorOr(m.EofMark.Color, s_.FontColor), s_.Color};
    return;
  } else if (m.RetMark.Visible && attr == raCrlf) {
    mark.Kind = emRet, source = &m.RetMark;
  } else if (m.WrapMark.Visible && attr == raWrapped) {
    mark.Kind = emWrap, source = &m.WrapMark;
  }
  if (!source) return;
  mark.Color = ColorOr(source->Color, s_.FontColor);
  for (const TSegment& seg : plan.Segments) {
    if (seg.Selected && col >= seg.Left && col < seg.Right) {
      const TColorTriple& sc = view_.Hit ? s_.Hit : s_.Select;
      mark.Color = ColorOr(sc.Color, s_.Color);
      mark.Bk = ColorOr(sc.BkColor, s_.FontColor);
    }
  }
  plan.EndMark = mark;
}

// Pads to LeftbarDigits without cutting: 42 with 4 digits gives "0042" or "  42"; 12345 stays
// whole.
std::string TPaintPlanner::NumberText(int number) const {
  std::string digits = std::to_string(number);
  const int width = view_.LeftbarDigits;
  if (static_cast<int>(digits.size()) >= width) return digits;
  const char pad = s_.Leftbar.ZeroLead ? '0' : ' ';
  return std::string(static_cast<std::size_t>(width) - digits.size(), pad) + digits;
}

std::vector<TBarCell> TPaintPlanner::PlanBars(int first, int last) const {
  const TEditorLeftbar& bar = s_.Leftbar;
  const int count = store_.RowCount();
  const int base = bar.ZeroBase ? 0 : 1;
  const bool lineMode = bar.ShowNumberMode == nmLine;
  const bool placeAfterBreak = count > 0 && store_.RowAttributeAt(count - 1) == raCrlf;
  // Logical line of the first row: the line breaks above it.
  int line = first;
  if (lineMode && store_.WordWrap()) {
    line = 0;
    for (int r = 0; r < std::min(first, count); ++r) line += store_.RowAttributeAt(r) != raWrapped;
  }
  std::vector<TBarCell> cells;
  for (int r = std::max(0, first); r <= last; ++r) {
    TBarCell cell;
    cell.Row = r;
    // A number appears on existing rows and on the row after a final line break; in line mode only
    // on rows that start a line.
    const bool shown = r < count || (r == count && placeAfterBreak);
    const bool startsLine = r == 0 || store_.RowAttributeAt(r - 1) != raWrapped;
    if (bar.ShowNumber && shown && (!lineMode || startsLine)) {
      cell.Number = NumberText((lineMode ? line : r) + base);
    }
    if (r < count && store_.RowAttributeAt(r) != raWrapped) ++line;
    const TRowMarks marks = store_.RowMarks(r);
    // Digit is the lowest of the unique marks; Mark is the lowest of the others, counted from the
    // first of them.
    cell.Digit = LowestMark(marks, 0, kUniqueRowMarks);
    const int mark = LowestMark(marks, kUniqueRowMarks, kRowMarkCount);
    cell.Mark = mark < 0 ? -1 : mark - kUniqueRowMarks;
    cells.push_back(cell);
  }
  return cells;
}

}  // namespace qv
