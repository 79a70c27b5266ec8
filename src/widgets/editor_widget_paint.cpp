// Painting of TEditorWidget: the corner, the ruler, the bars, the text rows
// from the paint planner with the application control's overlays, the
// caret-row underline, the guide lines, the input method's composition and
// the caret.
#include <QPaintEvent>
#include <QPainter>
#include <optional>

#include "widgets/editor_widget.h"
#include "widgets/key_map.h"
#include "widgets/paint_plan.h"
#include "widgets/ruler_plan.h"

namespace qv {

namespace {

// Uses the list's image for the index when a list is set and it holds one; otherwise the built-in
// image, so a list may replace only some of the images.
const QImage& ImageOf(const TImageList* list, int index, const QImage& builtin) {
  const QImage* own = list ? list->Image(index) : nullptr;
  return own ? *own : builtin;
}

}  // namespace

// Only the image bar's strip, from x 0 to ImagebarWidth over the whole client height, is
// repainted, since that strip alone shows these images.
void TEditorWidget::SetImageDigits(const TImageList* list) {
  imageDigits_ = list;
  viewport()->update(0, 0, geometry_.ImagebarWidth, ClientHeight());
}

void TEditorWidget::SetImageMarks(const TImageList* list) {
  imageMarks_ = list;
  viewport()->update(0, 0, geometry_.ImagebarWidth, ClientHeight());
}

// Gathers what the paint planner needs for one paint. WrapWidth is the list's wrap width only
// while word wrap is on, and 0 otherwise; the selection is copied in through TakeSelection.
TPaintView TEditorWidget::MakeView() const {
  TPaintView view;
  view.Settings = &settings_;
  view.Fountain = editor_->Fountain();
  view.TabSize = editor_->Caret().TabSpaceCount();
  view.WrapWidth = editor_->WordWrap() ? const_cast<TEditor&>(*editor_).List().WrapSettings().Width : 0;
  view.FirstCol = editor_->TopCol();
  view.EndCol = EndCol();
  view.LeftbarDigits = geometry_.LeftbarDigits;
  TakeSelection(*editor_, view);
  return view;
}

// One past the last column worth planning. For example, with ClientWidth 500, LeftEdge 40,
// ColWidth 8 and TopCol 10: (500 - 40) / 8 = 57, so the result is 10 + 57 + 2 = 69. The +2 covers
// the column cut at the right edge. A client narrower than LeftEdge gives TopCol + 2.
int TEditorWidget::EndCol() const {
  const int width = std::max(0, ClientWidth() - geometry_.LeftEdge);
  return editor_->TopCol() + width / geometry_.ColWidth + 2;
}

// The rows are drawn first, then the underline, guide lines, composition and caret on top of them,
// in that order.
void TEditorWidget::paintEvent(QPaintEvent* event) {
  // A change of the number column's width that no change report brought:
  // the whole view is drawn again at the new places.
  if (RecheckLeftbar()) viewport()->update();
  // The view moved without a scroll report: all of it is drawn again.
  if (editor_->TopRow() != drawnTopRow_ || editor_->TopCol() != drawnTopCol_) {
    drawnTopRow_ = editor_->TopRow();
    drawnTopCol_ = editor_->TopCol();
    viewport()->update();
  }
  QPainter p(viewport());
  const QRect clip = event->rect();
  const TViewGeometry& g = geometry_;
  // The whole clip is filled with the background first, so any part of it that no row, bar or
  // ruler covers shows the editor colour.
  p.fillRect(clip, ToQColor(settings_.Color));
  const int top = editor_->TopRow();
  // The first and last rows touched by the clip. For example, with TopEdge 20 and RowHeight 16, a
  // clip from y 0 to 99 gives (0 - 20) / 16 = -1, clamped to 0, and (99 - 20) / 16 = 4, so rows
  // TopRow to TopRow + 4.
  const int first = top + std::max(0, (clip.top() - g.TopEdge) / g.RowHeight);
  const int last = top + std::max(0, (clip.bottom() - g.TopEdge) / g.RowHeight);
  TPaintPlanner planner(editor_->List(), MakeView());
  // The corner and ruler lie above TopEdge, so they are drawn only when the clip reaches there. In
  // the same way, the bars are drawn only when the clip reaches left of LeftEdge.
  if (clip.top() < g.TopEdge) {
    PaintCorner(p);
    if (settings_.Ruler.Visible) PaintRuler(p);
  }
  if (clip.left() < g.LeftEdge) PaintBars(p, planner.PlanBars(first, last));
  if (clip.right() >= g.LeftEdge) {
    std::optional<TQvOverlayPlanner> overlays;
    // One overlay planner is shared by every row of this paint, and it is built only when some
    // overlay is on.
    if (OverlaysWanted()) overlays.emplace(QvEditor());
    for (int r = first; r <= last; ++r) PaintRow(p, planner.PlanRow(r), overlays ? &*overlays : nullptr);
  }
  // The planner gave some rows provisional colours. A zero-delay timer lets the look-ahead lexing
  // run from the event loop, and an active timer is left running rather than restarted.
  if (planner.Approximated() && !lexAhead_.isActive()) lexAhead_.start(0, this);
  PaintUnderline(p);
  PaintGuideLines(p);
  PaintPreedit(p);
  PaintCaret(p);
}

void TEditorWidget::PaintRow(QPainter& p, const TRowPlan& plan, TQvOverlayPlanner* overlays) {
  const TViewGeometry& g = geometry_;
  const int y = RowTop(plan.Row);
  const bool selecting = editor_->SelectionState() != sstNone;
  // While a selection state is set, the row's fill also covers the underline gap below the font.
  const int h = g.FontHeight + (selecting ? g.UnderlineGap : 0);
  const int cw = g.ColWidth;
  const int x0 = g.LeftEdge - editor_->TopCol() * cw;
  const int width = ClientWidth();
  for (const TCellRun& run : plan.Runs) {
    const int left = std::max(g.LeftEdge, x0 + run.ClipLeft * cw);
    const int right = std::min(width, x0 + run.ClipRight * cw);
    if (right <= left) continue;
    // A clip left over from the previous run is dropped before the fill. The fill is already
    // bounded by left and right.
    p.setClipping(false);
    if (run.Opaque) {
      const int fl = std::max(left, x0 + run.FillLeft * cw);
      const int fr = std::min(right, x0 + run.FillRight * cw);
      if (fr > fl) p.fillRect(fl, y, fr - fl, h, ToQColor(run.Bk));
    }
    if (run.Length <= 0) continue;
    // The drawn columns reach one column past each clip edge, so a character that straddles an
    // edge is still drawn, cut by the clip rectangle.
    const int from = std::max({run.Col, run.ClipLeft - 1, editor_->TopCol() - 1});
    const int to = std::min(run.Col + run.Length, run.ClipRight + 1);
    if (to <= from) continue;
    p.setClipRect(QRect(left, y, right - left, h));
    grid_.Draw(p, plan.Text, from, to, x0, y, run.Fg, run.Style);
  }
  p.setClipping(false);
  PaintEndMark(p, plan, y);
  // Segments are visited only for rows that exist, and only when a handler or the overlays will
  // use them.
  if ((!OnDrawLine && !overlays) || !plan.Exists) return;
  for (const TSegment& seg : plan.Segments) {
    const int left = std::max(g.LeftEdge, x0 + seg.Left * cw);
    const int right = std::min(width, x0 + seg.Right * cw);
    if (right <= left) continue;
    // save and restore keep the handler's and the overlay's pen, clip and other painter changes
    // from leaking into the next segment.
    p.save();
    p.setClipRect(QRect(left, y, right - left, h));
    if (OnDrawLine) {
      OnDrawLine(p, {plan.Text, x0, y, plan.Row, QRect(left, y, right - left, h), seg.Selected});
    }
    if (overlays) PaintOverlay(p, overlays->PlanSegment(plan.Row, seg.Left, seg.Right, seg.Selected), x0, y, h);
    p.restore();
  }
}

// True when any blank mark is on, when search marks are visible with a non-empty search string, or
// when colouring by regular expressions is in use with at least one expression.
bool TEditorWidget::OverlaysWanted() const {
  const TQvEditor& ed = QvEditor();
  return ed.ExMarks().AnyBlankMark() || (ed.ExMarks().FindVisible() && !ed.FindString.empty()) ||
         (ed.RegExpUsed() && ed.RegExp().Count() > 0);
}

// Marks first, then the colouring runs, then the search marks (each drawn
// over the one before), all inside the segment's clip.
void TEditorWidget::PaintOverlay(QPainter& p, const TQvOverlay& plan, int x0, int y, int h) {
  const int cw = geometry_.ColWidth;
  for (const TQvMarkGlyph& m : plan.Marks) {
    const int x = x0 + m.Col * cw;
    const int n = static_cast<int>(m.Glyph.size());
    TColor bk = settings_.Color, fg = ColorOr(m.Color, settings_.FontColor);
    // A selected mark takes the selection colours. When those are unset, it falls back to the
    // inverted pair, the font colour as background and the editor colour as ink.
    if (m.Selected) {
      bk = ColorOr(settings_.Select.BkColor, settings_.FontColor);
      fg = ColorOr(settings_.Select.Color, settings_.Color);
    }
    p.fillRect(x, y, n * cw, h, ToQColor(bk));
    grid_.Draw(p, m.Glyph, 0, n, x, y, fg, 0);
  }
  for (const TQvColorRun& run : plan.RegExpRuns) PaintColorRun(p, run, x0, y, h);
  for (const TQvColorRun& run : plan.FindRuns) PaintColorRun(p, run, x0, y, h);
}

void TEditorWidget::PaintColorRun(QPainter& p, const TQvColorRun& run, int x0, int y, int h) {
  const int cw = geometry_.ColWidth;
  const int left = x0 + run.ClipLeft * cw;
  const int right = x0 + run.ClipRight * cw;
  // Nothing is drawn for an empty clip span or empty text.
  if (right <= left || run.Text.empty()) return;
  TColor bk = ColorOr(run.Colors.BkColor, settings_.Color);
  TColor fg = ColorOr(run.Colors.Color, settings_.FontColor);
  TFontStyles style = run.Colors.Style;
  // A search hit wins over a selection. Either one replaces the run's colours and style, with
  // inverted editor colours as the fallback.
  if (run.Selected || run.Hit) {
    const TColorTriple& c = run.Hit ? settings_.Hit : settings_.Select;
    bk = ColorOr(c.BkColor, settings_.FontColor);
    fg = ColorOr(c.Color, settings_.Color);
    style = c.Style;
  }
  p.save();
  // IntersectClip keeps the run inside the segment's clip already set by PaintRow. The text starts
  // at run.Col, which may lie left of ClipLeft, so the clip cuts it.
  p.setClipRect(QRect(left, y, right - left, h), Qt::IntersectClip);
  p.fillRect(left, y, right - left, h, ToQColor(bk));
  const int x = x0 + run.Col * cw;
  grid_.Draw(p, run.Text, 0, static_cast<int>(run.Text.size()), x, y, fg, style);
  p.restore();
}

// The guide lines run from the ruler to the bottom at every listed column
// that is in view.
void TEditorWidget::PaintGuideLines(QPainter& p) {
  const TVerticalLine& lines = QvEditor().VerticalLine();
  if (!lines.Visible()) return;
  const TViewGeometry& g = geometry_;
  // Painting before this may have left a clip, so it is dropped to let the lines run the full
  // height.
  p.setClipping(false);
  p.setPen(ToQColor(lines.Color()));
  const int height = viewport()->height();
  for (int col : lines.ColumnList()) {
    // For example, with LeftEdge 40, TopCol 10, ColWidth 8 and column 80: 40 + 70 * 8 = 600. The
    // line is drawn only when this x lies within the text area.
    const int x = g.LeftEdge + (col - editor_->TopCol()) * g.ColWidth;
    if (x >= g.LeftEdge && x < ClientWidth()) p.drawLine(x, g.TopEdge, x, height);
  }
}

void TEditorWidget::PaintEndMark(QPainter& p, const TRowPlan& plan, int y) {
  const TEndMark& m = plan.EndMark;
  if (m.Kind == emNone) return;
  const TViewGeometry& g = geometry_;
  const int cw = g.ColWidth, fh = g.FontHeight;
  const int x = g.LeftEdge + (m.Col - editor_->TopCol()) * cw;
  // The clip keeps the mark out of the bars and the ruler. Its height is the font height alone,
  // leaving the underline gap untouched.
  p.setClipRect(QRect(g.LeftEdge, y, ClientWidth() - g.LeftEdge, fh));
  p.setPen(ToQColor(m.Color));
  if (m.Kind == emEof) {
    // The five characters sit on a six-column background.
    p.fillRect(x, y, 6 * cw, fh, ToQColor(m.Bk));
    grid_.Draw(p, "[EOF]", 0, 5, x, y, m.Color, 0);
  } else if (m.Kind == emRet) {
    // A downward arrow. For example, with font height 16: unit 2, head 3, and the shaft runs from
    // y + 4 to y + 12.
    const int unit = std::max(1, fh / 8), head = std::max(unit, 3);
    const int cx = x + cw / 2, y1 = y + 2 * unit, y2 = y + fh - 2 * unit;
    p.drawLine(cx, y1, cx, y2);
    p.drawLine(cx - head, y2 - head, cx, y2);
    p.drawLine(cx + head, y2 - head, cx, y2);
  } else {
    // A chevron half a mark high. emWrap points left, with its tip at x + 1, and the other kind
    // points right. For example, with ColWidth 8: max(2, 4) / 2 + 1 = 3 pixels above and below the
    // centre.
    const int half = std::max(2, cw * 3 / 5) / 2 + 1, cy = y + fh / 2;
    const int tip = m.Kind == emWrap ? x + 1 : x + cw - 2;
    const int back = m.Kind == emWrap ? x + cw - 2 : x + 1;
    p.drawLine(back, cy - half, tip, cy);
    p.drawLine(tip, cy, back, cy + half);
  }
  p.setClipping(false);
}

void TEditorWidget::PaintBars(QPainter& p, const std::vector<TBarCell>& cells) {
  const TViewGeometry& g = geometry_;
  const TEditorLeftbar& bar = settings_.Leftbar;
  const TColor barBk = ColorOr(bar.BkColor, settings_.Color);
  // The image bar shares the left bar's background only when the left bar is shown with a colour
  // of its own.
  const bool imageOnBar = bar.Visible && bar.BkColor != clNone;
  // The two pixel columns at strip and strip + 1 form the left bar's right edge: white and gray
  // when Edge is set, otherwise the background and the bar's ink.
  const int strip = g.ImagebarWidth + g.LeftbarWidth - 2;
  for (const TBarCell& c : cells) {
    const int y = RowTop(c.Row);
    if (g.ImagebarWidth > 0) {
      p.fillRect(0, y, g.ImagebarWidth, g.RowHeight, ToQColor(imageOnBar ? barBk : settings_.Color));
      const int ix = settings_.Imagebar.LeftMargin;
      if (c.Digit >= 0) {
        p.drawImage(ix, y + 2, ImageOf(imageDigits_, c.Digit, BuiltinDigitImage(c.Digit)));
      }
      if (c.Mark >= 0) {
        // The mark image sits DigitWidth to the right of the digit image, and both are 2 pixels
        // below the row top.
        p.drawImage(ix + settings_.Imagebar.DigitWidth, y + 2,
                    ImageOf(imageMarks_, c.Mark, BuiltinMarkImage(c.Mark)));
      }
    }
    if (g.LeftbarWidth == 0) continue;
    p.fillRect(g.ImagebarWidth, y, g.LeftbarWidth - 2, g.RowHeight, ToQColor(barBk));
    p.setPen(bar.Edge ? QColor(Qt::white) : ToQColor(barBk));
    p.drawLine(strip, y, strip, y + g.RowHeight - 1);
    p.setPen(bar.Edge ? QColor(Qt::gray) : ToQColor(ColorOr(bar.Color, settings_.FontColor)));
    p.drawLine(strip + 1, y, strip + 1, y + g.RowHeight - 1);
    if (!c.Number.empty()) {
      const TColor color = ColorOr(bar.Color, settings_.FontColor);
      grid_.Draw(p, c.Number, 0, static_cast<int>(c.Number.size()),
                 g.ImagebarWidth + bar.LeftMargin, y, color, 0);
    }
  }
}

void TEditorWidget::PaintCorner(QPainter& p) {
  const TViewGeometry& g = geometry_;
  if (g.LeftbarWidth > 0) {
    p.fillRect(g.ImagebarWidth, 0, g.LeftbarWidth - 2, g.TopEdge,
               ToQColor(ColorOr(settings_.Leftbar.BkColor, settings_.Color)));
  }
  // The ruler's bottom edge lines are carried across the corner, so they meet the ruler's own
  // lines.
  if (g.RulerHeight > 0 && settings_.Ruler.Edge) {
    p.fillRect(0, 0, g.LeftEdge, g.RulerHeight,
               ToQColor(ColorOr(settings_.Ruler.BkColor, settings_.Color)));
    p.setPen(Qt::white);
    p.drawLine(0, g.RulerHeight - 2, g.LeftEdge, g.RulerHeight - 2);
    p.setPen(Qt::gray);
    p.drawLine(0, g.RulerHeight - 1, g.LeftEdge, g.RulerHeight - 1);
  }
}

void TEditorWidget::PaintRuler(QPainter& p) {
  const TViewGeometry& g = geometry_;
  const TEditorRuler& ruler = settings_.Ruler;
  const int h = g.RulerHeight, w = ClientWidth();
  const QColor bk = ToQColor(ColorOr(ruler.BkColor, settings_.Color));
  const QColor ink = ToQColor(ColorOr(ruler.Color, settings_.FontColor));
  const TRulerPlan plan = PlanRuler(ruler, editor_->TopCol(), EndCol(), editor_->Col());
  p.setClipRect(QRect(g.LeftEdge, 0, w - g.LeftEdge, h));
  p.fillRect(g.LeftEdge, 0, w - g.LeftEdge, h, bk);
  PaintGauge(p, plan, ink);
  // The caret cell is filled with the mark colour, then the gauge is drawn again in the background
  // colour clipped to that cell, which inverts it. The wider clip is then restored for the bottom
  // line.
  if (plan.CaretCol >= 0) {
    // The caret's column: the cell inverted, its gauge and digits in the
    // ruler's background colour.
    const QRect cell = RulerCell(plan.CaretCol);
    p.setClipRect(cell);
    p.fillRect(cell, ToQColor(ColorOr(ruler.MarkColor, settings_.FontColor)));
    PaintGauge(p, plan, bk);
    p.setClipRect(QRect(g.LeftEdge, 0, w - g.LeftEdge, h));
  }
  if (ruler.Edge) {
    p.setPen(Qt::white);
    p.drawLine(g.LeftEdge, h - 2, w, h - 2);
    p.setPen(Qt::gray);
  } else {
    p.setPen(ink);
  }
  p.drawLine(g.LeftEdge, h - 1, w, h - 1);
  p.setClipping(false);
}

void TEditorWidget::PaintGauge(QPainter& p, const TRulerPlan& plan, const QColor& ink) {
  const TViewGeometry& g = geometry_;
  const int cw = g.ColWidth;
  const int x0 = g.LeftEdge - editor_->TopCol() * cw;
  // With Edge set, the ticks stop one pixel higher to leave room for the two edge lines.
  const int bottom = settings_.Ruler.Edge ? g.RulerHeight - 3 : g.RulerHeight - 2;
  p.setPen(ink);
  for (const TRulerTick& t : plan.Ticks) p.drawLine(x0 + t.Col * cw, t.Top, x0 + t.Col * cw, bottom);
  p.setBackgroundMode(Qt::TransparentMode);
  for (const TRulerNumber& n : plan.Numbers) {
    int x = x0 + n.Col * cw + 1;
    // Each number is drawn digit by digit from pixmaps, starting one pixel right of its column.
    // For example, 120 draws 1, 2 and 0, each advancing by that digit's own width.
    for (const QChar ch : QString::number(n.Value)) {
      const int digit = ch.digitValue();
      p.drawPixmap(x, 0, RulerDigitGlyph(digit));
      x += RulerDigitWidth(digit);
    }
  }
}

void TEditorWidget::PaintUnderline(QPainter& p) {
  const TEditorMark& u = settings_.Marks.Underline;
  const TEditor& ed = *editor_;
  // The underline is hidden while text is selected or a search hit is shown. The row check admits
  // TopRow + RowCount, the row partly in view at the bottom.
  if (!u.Visible || ed.SelectionState() == sstSelected || ed.SelectionState() == sstHit) return;
  if (ed.Row() < ed.TopRow() || ed.Row() > ed.TopRow() + ed.RowCount()) return;
  const int y = RowTop(ed.Row()) + geometry_.FontHeight;
  p.setPen(ToQColor(ColorOr(u.Color, settings_.FontColor)));
  p.drawLine(geometry_.LeftEdge, y, ClientWidth(), y);
}

void TEditorWidget::PaintPreedit(QPainter& p) {
  if (preedit_.isEmpty()) return;
  int lost = 0;
  std::string bytes;
  // Each character on the grid: one cell for a single-byte one, two otherwise.
  for (const QChar ch : preedit_) {
    // A character takes one cell only when it converts alone to a single byte with no loss
    // reported. Otherwise it counts as a two-byte filler, so two cells.
    const std::string one = ToCp932(QString(ch), &lost);
    bytes += one.size() == 1 && lost == 0 ? one : std::string("\x81\x40");
  }
  const int x = caret_.X, y = caret_.Y, cw = geometry_.ColWidth;
  const int width = static_cast<int>(bytes.size()) * cw;
  // The background is filled first, so the text under the composition does not show through.
  p.fillRect(x, y, width, geometry_.FontHeight, ToQColor(settings_.Color));
  p.setPen(ToQColor(settings_.FontColor));
  p.setFont(font_);
  int col = 0;
  for (const QChar ch : preedit_) {
    const int cells = ToCp932(QString(ch), &lost).size() == 1 && lost == 0 ? 1 : 2;
    p.drawText(QRect(x + col * cw, y, cells * cw, geometry_.FontHeight), Qt::AlignCenter, QString(ch));
    col += cells;
  }
  p.drawLine(x, y + geometry_.FontHeight - 1, x + width, y + geometry_.FontHeight - 1);
}

void TEditorWidget::PaintCaret(QPainter& p) {
  // While a composition is shown at the caret, the caret is not drawn.
  if (!caret_.Visible || !caretOn_ || !preedit_.isEmpty()) return;
  // XOR with white inverts the pixels under the caret. The normal composition mode is restored
  // afterwards.
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.fillRect(CaretRect(), Qt::white);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

}  // namespace qv
