/*
 * Turns the paint settings, font cell and client size into the pixel grid. The row height stacks
 * the font height, the line margin and the underline gap. The left edge stacks the left margin,
 * the image bar and the left bar, whose width follows its digit count. Whole rows and columns are
 * counted in the space that is left.
 */
#include "widgets/view_geometry.h"

#include <algorithm>

namespace qv {

int DecimalDigits(long long n) {
  int digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

int LeftbarLargestNumber(int lastIndex, bool lastRowIsEof, bool zeroBase) {
  // Example: last index 99 with a line break and numbers from 1 gives 99 + 1 + 1 = 101.
  return std::max(0, lastIndex) + (lastRowIsEof ? 0 : 1) + (zeroBase ? 0 : 1);
}

namespace {

int LeftbarDigitsFor(const TEditorLeftbar& bar, int largestNumber) {
  if (!bar.ShowNumber) return bar.Column;
  return std::min(8, std::max(bar.Column, DecimalDigits(largestNumber)));
}

int ImagebarWidthFor(const TEditorImagebar& bar) {
  if (!bar.Visible) return 0;
  return bar.LeftMargin + bar.DigitWidth + bar.MarkWidth + bar.RightMargin;
}

}  // namespace

TViewGeometry ComputeGeometry(const TEditorPaintSettings& s, const TFontCell& font,
                              int clientWidth, int clientHeight, int largestNumber) {
  TViewGeometry g;
  g.FontHeight = std::max(1, font.Height);
  g.ColWidth = std::max(1, font.AveCharWidth + s.Margin.Character);
  g.UnderlineGap = s.Marks.Underline.Visible ? 1 : 0;
  g.RowHeight = std::max(1, g.FontHeight + s.Margin.Line + g.UnderlineGap);
  g.RulerHeight = !s.Ruler.Visible ? 0 : (s.Ruler.Edge ? 11 : 10);
  g.ImagebarWidth = ImagebarWidthFor(s.Imagebar);
  g.LeftbarDigits = LeftbarDigitsFor(s.Leftbar, largestNumber);
  g.LeftbarWidth = s.Leftbar.Visible ? s.Leftbar.LeftMargin + g.LeftbarDigits * g.ColWidth +
                                           s.Leftbar.RightMargin + 2
                                     : 0;
  g.TopEdge = s.Margin.Top + g.RulerHeight;
  g.LeftEdge = s.Margin.Left + g.ImagebarWidth + g.LeftbarWidth;
  g.RowCount = std::max(1, (clientHeight - g.TopEdge - 5) / g.RowHeight);
  // Half a column is held back: 760 free pixels at 8 per column give 756 / 8 = 94 columns, not 95.
  g.ColCount = std::max(0, (clientWidth - g.LeftEdge - g.ColWidth / 2) / g.ColWidth);
  return g;
}

}  // namespace qv
