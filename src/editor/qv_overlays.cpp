/*
 * Builds a plan for each painted row segment: guide lines, blank marks and coloured runs, taken
 * from the editor's text and settings. LoadLine matches the colouring items and the search string
 * against the whole logical line of a row. It caches the results under that line's first row, so
 * other rows and segments of the same line reuse them. PlanSegment adds the marks, loads the line,
 * and cuts each match down to its part on the row with AddRuns, whose text comes from DisplayText.
 */
#include "editor/qv_overlays.h"

#include <algorithm>

#include "editor/qv_editor.h"
#include "textio/cp932.h"

namespace qv {
namespace {

constexpr std::string_view kTabGlyph = ">";
constexpr std::string_view kSpaceGlyph = "\xA5";          // half-width middle dot
constexpr std::string_view kDBSpaceGlyph = "\x81\xA0";    // full-width white square

// The bound check keeps the second byte read inside the row when the tested byte is its last.
bool IsDBSpace(std::string_view row, std::size_t i) {
  return i + 1 < row.size() && row[i] == '\x81' && row[i + 1] == '\x40';
}

// Columns of a row that are drawn: 1000, or 1001 when a double-byte
// character straddles the limit.
int DrawLimit(const TColumnMap& map) {
  // A lead byte in the last drawn column extends the limit by one so that its trail byte is drawn
  // too.
  return map.Code(kMaxCol - 1) == ccLead ? kMaxCol + 1 : kMaxCol;
}

}  // namespace

// One compiled-pattern slot is made per item counted at construction, and LoadLine skips items
// beyond these slots.
TQvOverlayPlanner::TQvOverlayPlanner(const TQvEditor& editor)
    : ed_(editor), itemRegexps_(static_cast<std::size_t>(editor.RegExp().Count())) {}

TQvOverlayPlanner::~TQvOverlayPlanner() = default;

std::string TQvOverlayPlanner::DisplayText(int row) const {
  const std::string text = ed_.ListString(row);
  const TColumnMap map = ed_.ColumnMap(row);
  const TQvEditorMarks& marks = ed_.ExMarks();
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += CharLengthAt(text, i)) {
    const int b = static_cast<int>(i);
    if (text[i] == '\t') {
      // The tab's width comes from the column map, and the tab is padded to that many bytes so the
      // output keeps one byte per column. For example, a tab spanning columns 3 to 8 becomes the
      // glyph and four spaces.
      const int width = map.ColOfByte(b + 1) - map.ColOfByte(b);
      out += marks.TabMark().Visible ? kTabGlyph : " ";
      out.append(static_cast<std::size_t>(std::max(0, width - 1)), ' ');
    } else if (text[i] == ' ' && marks.SpaceMark().Visible) {
      out += kSpaceGlyph;
    } else if (IsDBSpace(text, i) && marks.DBSpaceMark().Visible) {
      out += kDBSpaceGlyph;
    } else {
      out.append(text, i, CharLengthAt(text, i));
    }
  }
  return out;
}

void TQvOverlayPlanner::LoadLine(int row) {
  const TEditorScreenStrings& store = ed_.List();
  const int first = store.LineFirstRow(row);
  // Rows of one logical line share the same first row, so they reuse the cached lists.
  if (first == lineFirst_) return;
  lineFirst_ = first;
  items_.clear();
  finds_.clear();
  const std::string line = store.ExtractRows(first, -1).Text;
  // The line break is cut off so that patterns see only the line's text.
  const std::string_view text = line.ends_with("\r\n") ? std::string_view(line).substr(0, line.size() - 2)
                                                       : std::string_view(line);
  const bool lastLine = store.LineLastRow(first) >= ed_.ListCount() - 1;
  const TQvRegExpCollection& collection = ed_.RegExp();
  for (int i = 0; i < collection.Count() && i < static_cast<int>(itemRegexps_.size()); ++i) {
    const TQvRegExpItem& item = collection.Items(i);
    if (item.RegExp.empty()) continue;
    const unsigned options = qvfoRegexp | (item.MatchCase ? qvfoMatchCase : 0u);
    // Each item has its own try, so one bad pattern leaves the other items' matches in place.
    try {
      for (const TextHit& hit : RegexpHits(itemRegexps_[static_cast<std::size_t>(i)], text,
                                           item.RegExp, options, lastLine)) {
        items_.push_back({i, hit});
      }
    } catch (const EBRegExpError&) {
      // A bad pattern colours nothing; painting reports no errors.
    }
  }
  if (ed_.FindString.empty()) return;
  try {
    finds_ = RowMatchList(findRegexp_, text, ed_.FindString, ed_.FindOptions, lastLine);
  } catch (const EBRegExpError&) {
    finds_.clear();
  }
}

const std::vector<TQvItemMatch>& TQvOverlayPlanner::ItemMatches(int row) {
  LoadLine(row);
  return items_;
}

const std::vector<TextHit>& TQvOverlayPlanner::FindMatches(int row) {
  LoadLine(row);
  return finds_;
}

void TQvOverlayPlanner::AddMarks(TQvOverlay& plan, int row, int left, int right,
                                 bool selected) const {
  const TQvEditorMarks& marks = ed_.ExMarks();
  if (!marks.AnyBlankMark()) return;
  const std::string text = ed_.ListString(row);
  const TColumnMap map = ed_.ColumnMap(row);
  // Characters are walked from the row start even when left is greater, so byte offsets and
  // columns stay in step. Drawing stops at the segment's right edge or at the draw limit.
  const int limit = std::min(right, DrawLimit(map));
  for (std::size_t i = 0; i < text.size(); i += CharLengthAt(text, i)) {
    const int col = map.ColOfByte(static_cast<int>(i));
    if (col >= limit) break;
    const TQvMark* mark = nullptr;
    std::string_view glyph;
    if (text[i] == '\t') {
      mark = &marks.TabMark();
      glyph = kTabGlyph;
    } else if (text[i] == ' ') {
      mark = &marks.SpaceMark();
      glyph = kSpaceGlyph;
    } else if (IsDBSpace(text, i)) {
      mark = &marks.DBSpaceMark();
      glyph = kDBSpaceGlyph;
    }
    if (!mark || !mark->Visible || col < left) continue;
    plan.Marks.push_back({col, std::string(glyph), mark->Color, selected});
  }
}

// The part of a match (bytes of the logical line) that lies on `row`.
void TQvOverlayPlanner::AddRuns(std::vector<TQvColorRun>& runs, int row, const TextHit& hit,
                                const TQvColor& colors, int left, int right) const {
  // Match positions count bytes from the logical line's start, and subtracting the row's own
  // offset clips them to this row. Example: for a row at byte 40 with 30 bytes, a hit at 35 of
  // length 10 gives bytes 0..5. A hit wholly on another row gives b0 >= b1.
  const int rowStart = ed_.OffsetOf(row, 0, lineFirst_);
  const std::string text = ed_.ListString(row);
  const int rowEnd = rowStart + static_cast<int>(text.size());
  const int b0 = std::max(static_cast<int>(hit.pos), rowStart) - rowStart;
  const int b1 = std::min(static_cast<int>(hit.pos + hit.len), rowEnd) - rowStart;
  if (b0 >= b1) return;
  const TColumnMap map = ed_.ColumnMap(row);
  const int c0 = map.ColOfByte(b0), c1 = map.ColOfByte(b1);
  TQvColorRun run;
  run.Col = c0;
  run.ClipLeft = std::max(left, c0);
  run.ClipRight = std::min({right, c1, DrawLimit(map)});
  if (run.ClipLeft >= run.ClipRight) return;
  const std::string display = DisplayText(row);
  // Clamping keeps substr from throwing when the match starts beyond the display text.
  const std::size_t from = std::min(display.size(), static_cast<std::size_t>(c0));
  run.Text = display.substr(from, static_cast<std::size_t>(c1 - c0));
  run.Colors = colors;
  runs.push_back(std::move(run));
}

TQvOverlay TQvOverlayPlanner::PlanSegment(int row, int left, int right, bool selected) {
  TQvOverlay plan;
  // Guide lines are set before the row check, so rows outside the text still get them.
  if (ed_.VerticalLine().Visible()) {
    plan.GuideCols = ed_.VerticalLine().ColumnList();
    plan.GuideColor = ed_.VerticalLine().Color();
  }
  if (row < 0 || row >= ed_.ListCount()) return plan;
  AddMarks(plan, row, left, right, selected);
  const bool colouring = ed_.RegExpUsed() && ed_.RegExp().Count() > 0;
  // Search-string marks are left out of selected segments.
  const bool finding = ed_.ExMarks().FindVisible() && !ed_.FindString.empty() && !selected;
  if (!colouring && !finding) return plan;
  LoadLine(row);
  if (colouring) {
    for (const TQvItemMatch& m : items_) {
      AddRuns(plan.RegExpRuns, row, m.Hit, ed_.RegExp().Items(m.Item).ItemColor, left, right);
    }
    for (TQvColorRun& run : plan.RegExpRuns) run.Selected = selected;
  }
  if (!finding) return plan;
  const bool hitState = ed_.SelectionState() == sstHit;
  // A caret past the last row is taken as being on the last row.
  const int caretFirst = ed_.List().LineFirstRow(std::min(ed_.Row(), ed_.ListCount() - 1));
  const int caretPos = ed_.OffsetOf(ed_.Row(), ed_.CaretByte(), caretFirst);
  for (const TextHit& hit : finds_) {
    const std::size_t before = plan.FindRuns.size();
    AddRuns(plan.FindRuns, row, hit, ed_.ExMarks().FindMark(), left, right);
    const bool atCaret = hitState && caretFirst == lineFirst_ &&
                         static_cast<int>(hit.pos + hit.len) == caretPos;
    // Hit is set only when AddRuns pushed a run. Otherwise it would land on the previous match's
    // run.
    if (plan.FindRuns.size() > before) plan.FindRuns.back().Hit = atCaret;
  }
  return plan;
}

}  // namespace qv
