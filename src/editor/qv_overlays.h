// What TQvEditor draws over a painted row segment, worked out without any
// drawing interface: the vertical guide lines, the marks over tabs, spaces
// and full-width spaces, the regular-expression colouring and the
// search-string marks. The painter draws a plan after the segment's own
// text, in this order: guide lines, Marks, RegExpRuns, FindRuns.
//
// Columns are display columns of the row (a tab covers its fill columns, a
// double-byte character two). Colours keep clNone for "the editor's own";
// a Selected entry is drawn in the selection colours (or the hit colours
// when the segment shows a search hit), a Hit entry in the hit colours.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/qv_editor_marks.h"
#include "search/bregexp.h"
#include "search/text_search.h"

namespace qv {

class TQvEditor;

// A mark glyph written at one column: ">" (tab), the half-width middle dot
// 0xA5 (space) or the full-width square 0x81 0xA0 (full-width space).
struct TQvMarkGlyph {
  int Col = 0;
  std::string Glyph;
  TColor Color = clNone;  // on the editor's background
  bool Selected = false;
  bool operator==(const TQvMarkGlyph&) const = default;
};

// A stretch of the row's display text redrawn in other colours. Text starts
// at column Col (one byte per column, marks already put in); only the
// columns [ClipLeft, ClipRight) are drawn.
struct TQvColorRun {
  int Col = 0;
  std::string Text;
  int ClipLeft = 0;
  int ClipRight = 0;
  TQvColor Colors;
  bool Selected = false;
  bool Hit = false;
};

struct TQvOverlay {
  std::vector<int> GuideCols;  // columns 1..1000; x = LeftEdge + col * ColWidth - ScrollOffset
  TColor GuideColor = clNone;
  std::vector<TQvMarkGlyph> Marks;
  std::vector<TQvColorRun> RegExpRuns;
  std::vector<TQvColorRun> FindRuns;
};

// A match of a colouring item in a logical line (byte position from 0).
struct TQvItemMatch {
  int Item = 0;
  TextHit Hit;
};

// Plans the overlays of the rows of one paint. The match lists of a logical
// line are computed once and reused for its other rows and segments; make a
// new planner after the text or the settings change.
class TQvOverlayPlanner {
 public:
  explicit TQvOverlayPlanner(const TQvEditor& editor);
  ~TQvOverlayPlanner();
  TQvOverlayPlanner(const TQvOverlayPlanner&) = delete;
  TQvOverlayPlanner& operator=(const TQvOverlayPlanner&) = delete;

  // The overlays of the columns [left, right) of a screen row.
  TQvOverlay PlanSegment(int row, int left, int right, bool selected);

  // Matches of the colouring items and occurrences of the search string in
  // the logical line of a row. A bad pattern gives no matches.
  const std::vector<TQvItemMatch>& ItemMatches(int row);
  const std::vector<TextHit>& FindMatches(int row);

  // The row's text as drawn: one byte per column, tabs expanded (">" and
  // spaces when the tab mark is shown), blanks replaced by their visible marks.
  std::string DisplayText(int row) const;

 private:
  void LoadLine(int row);
  void AddMarks(TQvOverlay& plan, int row, int left, int right, bool selected) const;
  void AddRuns(std::vector<TQvColorRun>& runs, int row, const TextHit& hit, const TQvColor& colors,
               int left, int right) const;

  const TQvEditor& ed_;
  std::vector<TBRegExp> itemRegexps_;
  TBRegExp findRegexp_;
  int lineFirst_ = -1;
  std::vector<TQvItemMatch> items_;
  std::vector<TextHit> finds_;
};

}  // namespace qv
