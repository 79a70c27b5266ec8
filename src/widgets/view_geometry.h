// Pixel geometry of an editor view: the row and column grid, the bars left of
// the text and the ruler above it. Recomputed whenever the window size, the
// font, a margin, a bar or the ruler changes.
#pragma once

#include "editor/paint_settings.h"

namespace qv {

// What the font tells: its cell height plus external leading, and its
// average character width.
struct TFontCell {
  int Height = 16;
  int AveCharWidth = 8;
};

struct TViewGeometry {
  int FontHeight = 0;
  int ColWidth = 1;
  int UnderlineGap = 0;  // 1 while the caret-row underline is shown
  int RowHeight = 1;
  int RulerHeight = 0;
  int ImagebarWidth = 0;
  int LeftbarDigits = 0;
  int LeftbarWidth = 0;
  int TopEdge = 0;   // top of the first text row
  int LeftEdge = 0;  // x of the first visible column
  int RowCount = 1;  // whole rows that fit
  int ColCount = 0;  // whole columns that fit
};

// Number of decimal digits of n (1 for 0; negative numbers count as 0).
int DecimalDigits(long long n);

// The largest number the left bar can show: the last row index (its logical
// line number in line mode), plus 1 unless the last row has no line break,
// plus 1 unless numbers start at 0.
int LeftbarLargestNumber(int lastIndex, bool lastRowIsEof, bool zeroBase);

// Geometry for a client area of the given size (scroll bars excluded).
TViewGeometry ComputeGeometry(const TEditorPaintSettings& settings, const TFontCell& font,
                              int clientWidth, int clientHeight, int largestNumber);

}  // namespace qv
