// The paint planner: what to draw for the visible rows of an editor view,
// worked out without any drawing interface so that it can be tested on its
// own. The Qt widget turns a plan into QPainter calls.
//
// Every byte of a row's display text (tabs expanded to spaces) takes one
// column, so a double-byte character spans exactly two cells; positions in a
// plan are therefore columns of the row, and a column is also a byte index
// into TRowPlan::Text. Column c starts at x = LeftEdge + (c - TopCol) * ColWidth.
//
// A row is drawn in layers: the default text over the whole segment, then only
// the tokens whose colours or style differ; a selection splits the row into up
// to three segments, each drawn clipped to itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/screen_strings.h"
#include "editor/paint_settings.h"

namespace qv {

class TFountainParser;

// At most this many bytes of a row are drawn (one more when a double-byte
// character straddles the limit); longer rows show the hide mark.
inline constexpr int kDrawLimit = 1000;

// Text written on the grid: `Length` bytes of the row's display text from
// column `Col`, clipped to [ClipLeft, ClipRight). An opaque run first fills
// [FillLeft, FillRight) with Bk.
struct TCellRun {
  int Col = 0;
  int Length = 0;
  int ClipLeft = 0;
  int ClipRight = 0;
  int FillLeft = 0;
  int FillRight = 0;
  TColor Bk = clNone;
  TColor Fg = clNone;
  TFontStyles Style = 0;
  bool Opaque = true;
  bool Selected = false;
};

enum TEndMarkKind { emNone, emEof, emRet, emWrap, emHide };

struct TEndMark {
  TEndMarkKind Kind = emNone;
  int Col = 0;       // column the mark starts at ("[EOF]" takes six)
  TColor Color = clNone;
  TColor Bk = clNone;  // "[EOF]" is written opaque on this
};

// A part of a row drawn with or without the selection colours.
struct TSegment {
  int Left = 0;   // first column
  int Right = 0;  // column after the last
  bool Selected = false;
};

struct TRowPlan {
  int Row = 0;
  bool Exists = false;        // false past the last row (the cell is filled with Color)
  std::string Text;           // display text, tabs expanded, cut at the draw limit
  bool Cut = false;           // the row was longer than the draw limit
  std::vector<TSegment> Segments;
  std::vector<TCellRun> Runs;  // in drawing order
  TEndMark EndMark;
};

// The left bar and image bar of one row.
struct TBarCell {
  int Row = 0;
  std::string Number;  // right-aligned in the bar's digits; empty when blank
  int Digit = -1;      // lowest mark 0-9 on the row, or -1
  int Mark = -1;       // lowest mark 10-15 less 10, or -1
};

// The part of the view the planner needs.
struct TPaintView {
  const TEditorPaintSettings* Settings = nullptr;
  TFountain* Fountain = nullptr;  // null: default colours only
  int TabSize = 8;
  int WrapWidth = 0;              // 0 when rows are not wrapped
  int FirstCol = 0;               // TopCol
  int EndCol = 0;                 // column after the last one drawn (past the window's edge)
  int LeftbarDigits = 4;
  // The selection to paint; nothing when the control has none or its state
  // is not one that is painted.
  bool HasSelection = false;
  bool Box = false;
  bool Hit = false;  // a search hit painted in the Hit colours
  TSelRect Sel;
};

// Fills a view's selection fields from a control (selected, or a hit
// selection painted as such).
void TakeSelection(const TEditor& editor, TPaintView& view);

// Expands tabs to spaces (tab stops every tabSize columns and, when wrapped,
// at every multiple of wrapWidth as well). Stops after the character that
// reaches `limit` columns, so that a row of megabytes costs no more than the
// columns that can be drawn.
std::string ExpandTabs(std::string_view row, int tabSize, int wrapWidth,
                       std::size_t limit = std::string::npos);

// True when italic mode applies: an italic font or an italic lexer colour.
bool ItalicMode(const TEditorPaintSettings& settings, TFountain* fountain);

class TPaintPlanner {
 public:
  TPaintPlanner(TEditorScreenStrings& store, const TPaintView& view);
  ~TPaintPlanner();
  TPaintPlanner(const TPaintPlanner&) = delete;
  TPaintPlanner& operator=(const TPaintPlanner&) = delete;

  // The plan of a screen row (rows past the last one are empty cells). Fills
  // in the lexer state of a row not computed yet, without repainting, when
  // it lies within kSyncLexRows of the rows already lexed; a row further
  // down is coloured from the lexer's start state for now (Approximated
  // tells), and the window lexes ahead in slices of time and repaints.
  TRowPlan PlanRow(int row);
  static constexpr int kSyncLexRows = 20000;
  bool Approximated() const { return approximated_; }
  // Left bar and image bar for rows first..last.
  std::vector<TBarCell> PlanBars(int first, int last) const;

 private:
  struct TToken {
    int Pos = 0;
    int Length = 0;
    const TFountainColor* Color = nullptr;
  };
  void PlanPastEnd(TRowPlan& plan) const;
  std::vector<TSegment> SegmentsFor(int row, const std::string& text) const;
  std::vector<TToken> TokensFor(int row, const std::string& text, int rightLimit);
  void AddSegmentRuns(TRowPlan& plan, const TSegment& seg, const std::vector<TToken>& tokens,
                      int rightLimit) const;
  void AddEndMark(TRowPlan& plan, int fullLength, int rightLimit) const;
  std::string NumberText(int number) const;

  TEditorScreenStrings& store_;
  bool approximated_ = false;
  TPaintView view_;
  const TEditorPaintSettings& s_;
  bool italic_;
  std::unique_ptr<TFountainParser> parser_;
};

}  // namespace qv
