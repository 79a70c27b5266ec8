// Screen updates of TEditorWidget: what is repainted, and what is moved
// instead of repainted, after a change of the rows, a scroll, a caret move or
// a change of the left bar's width. Pixels already drawn are moved with
// QWidget::scroll on the viewport; only the uncovered strips and the rows
// that really changed are painted again.
#include <QScrollBar>
#include <QTimer>
#include <cstdlib>

#include "widgets/editor_widget.h"
#include "widgets/repaint_rules.h"

namespace qv {

int TEditorWidget::RowTop(int row) const {
  return geometry_.TopEdge + (row - editor_->TopRow()) * geometry_.RowHeight;
}

void TEditorWidget::InvalidateAll() {
  if (redrawOff_ > 0) return;
  RecheckLeftbar();
  if (editor_) {
    drawnTopRow_ = editor_->TopRow();
    drawnTopCol_ = editor_->TopCol();
  }
  viewport()->update();
}

void TEditorWidget::InvalidateRows(int firstRow, int lastRow) {
  if (redrawOff_ > 0) return;
  const int top = std::max(geometry_.TopEdge, RowTop(firstRow));
  const int bottom = std::min(ClientHeight(), RowTop(lastRow + 1));
  if (bottom > top) viewport()->update(0, top, ClientWidth(), bottom - top);
}

void TEditorWidget::InvalidateRowMark(int row) {
  if (redrawOff_ == 0) viewport()->update(0, RowTop(row), geometry_.ImagebarWidth, RowHeight());
}

void TEditorWidget::SetRedraw(bool on) {
  redrawOff_ = std::max(0, redrawOff_ + (on ? -1 : 1));
  if (redrawOff_ == 0) InvalidateAll();
}

bool TEditorWidget::RecheckLeftbar() {
  if (!settings_.Leftbar.Visible || !editor_) return false;
  const int before = geometry_.LeftEdge;
  UpdateGeometry();
  if (geometry_.LeftEdge == before) return false;
  // The text area moved sideways: the caret follows, and wrapping at the
  // window's width re-wraps, once the change being reported is complete.
  QTimer::singleShot(0, this, [this] {
    editor_->ClientResized();
    editor_->UpdateCaret();
  });
  return true;
}

// --- After a change of the rows ------------------------------------------------

void TEditorWidget::RowsChanged(const TLastChange& change) {
  if (redrawOff_ > 0) return;
  const int imagebarRight = geometry_.ImagebarWidth;
  const bool widened = RecheckLeftbar();
  const TEditor& ed = *editor_;
  const int rowsAfter = ed.ListCount();
  const TRepaintPlan plan =
      PlanRepaint(change, {ed.RowCount(), ed.TopRow(), rowsAfter, settings_.Leftbar.ShowNumberMode});
  // After this report the control puts a first row that no longer exists
  // back on the last one, without a scroll report: the view jumps.
  const bool eof = rowsAfter > 0 && ed.ListRowAttribute(rowsAfter - 1) == raEof;
  const int lastTop = std::max(0, eof ? rowsAfter - 1 : rowsAfter);
  if (ed.TopRow() > lastTop) {
    drawnTopRow_ = lastTop;
    viewport()->update();
  } else if (plan.All) {
    viewport()->update(0, geometry_.TopEdge, ClientWidth(), ClientHeight() - geometry_.TopEdge);
  } else {
    if (plan.ScrollBy != 0) MoveRows(plan.MoveFrom, plan.ScrollBy);
    InvalidateRows(plan.FirstRow, plan.LastRow);
    if (plan.LeftbarBelow) UpdateLeftbarFrom(plan.ScrollFrom);
  }
  if (widened) {
    // Everything right of the image bar is drawn again at its new place.
    viewport()->update(imagebarRight, 0, ClientWidth() - imagebarRight, ClientHeight());
  }
}

void TEditorWidget::MoveRows(int fromRow, int rows) {
  const TViewGeometry& g = geometry_;
  const int top = std::max(g.TopEdge, RowTop(fromRow));
  const int height = ClientHeight() - top;
  if (height <= 0) return;
  const int dy = rows * g.RowHeight;
  // The left bar's numbers belong to screen places in row mode, so the bar
  // stays; the image bar's marks and the text belong to the rows and move.
  const int textLeft = g.ImagebarWidth + g.LeftbarWidth;
  if (g.LeftbarWidth > 0 && g.ImagebarWidth > 0) {
    MovePixels(QRect(0, top, g.ImagebarWidth, height), 0, dy, false);
  }
  const int left = g.LeftbarWidth > 0 ? textLeft : 0;
  MovePixels(QRect(left, top, ClientWidth() - left, height), 0, dy, false);
}

void TEditorWidget::UpdateLeftbarFrom(int row) {
  const TViewGeometry& g = geometry_;
  if (g.LeftbarWidth == 0) return;
  const int top = std::max(g.TopEdge, RowTop(row));
  if (top < ClientHeight()) viewport()->update(g.ImagebarWidth, top, g.LeftbarWidth, ClientHeight() - top);
}

// --- Scrolling --------------------------------------------------------------------

void TEditorWidget::Scrolled(int rowDelta, int colDelta) {
  drawnTopRow_ = editor_->TopRow();
  drawnTopCol_ = editor_->TopCol();
  if (redrawOff_ > 0) return;
  if (!preedit_.isEmpty()) {
    viewport()->update();  // the composition is drawn over the caret's place
    return;
  }
  const TViewGeometry& g = geometry_;
  const int w = ClientWidth(), h = ClientHeight();
  if (rowDelta != 0) {
    // Image bar, left bar and text below the ruler move together.
    const bool far = std::abs(rowDelta) > editor_->RowCount() + 1;
    MovePixels(QRect(0, g.TopEdge, w, h - g.TopEdge), 0, -rowDelta * g.RowHeight, far);
  }
  if (colDelta != 0) {
    // The text and the ruler move; the bars stay.
    const bool far = std::abs(colDelta) > editor_->ColCount() + 1;
    MovePixels(QRect(g.LeftEdge, 0, w - g.LeftEdge, h), -colDelta * g.ColWidth, 0, far);
  }
}

void TEditorWidget::MovePixels(const QRect& area, int dx, int dy, bool far) {
  if (area.isEmpty()) return;
  if (far) {
    viewport()->update(area);
    return;
  }
  viewport()->scroll(dx, dy, area);
  // The caret is drawn into the pixels and moved with its text; it stays
  // there, hidden once it left the text area, until the control places it.
  if (!area.contains(CaretRect())) return;
  caret_.X += dx;
  caret_.Y += dy;
  const QRect text(geometry_.LeftEdge, geometry_.TopEdge, ClientWidth() - geometry_.LeftEdge,
                   ClientHeight() - geometry_.TopEdge);
  if (!text.contains(CaretRect())) caret_.Visible = false;
  viewport()->update(CaretRect() & area);
}

void TEditorWidget::scrollContentsBy(int dx, int dy) {
  if (settingScroll_) return;
  if (dy != 0) editor_->ScrollBarMoved(true, verticalScrollBar()->value());
  if (dx != 0) editor_->ScrollBarMoved(false, horizontalScrollBar()->value());
}

// --- Caret marks ---------------------------------------------------------------------

QRect TEditorWidget::CaretRect() const {
  return QRect(caret_.X, caret_.Y, std::max(1, caret_.Width), std::max(1, caret_.Height));
}

QRect TEditorWidget::RulerCell(int col) const {
  const TViewGeometry& g = geometry_;
  const QRect cell(g.LeftEdge + (col - editor_->TopCol()) * g.ColWidth, 0, g.ColWidth,
                   g.RulerHeight);
  return cell & QRect(g.LeftEdge, 0, ClientWidth() - g.LeftEdge, g.RulerHeight);
}

void TEditorWidget::RepaintCaretMarks() {
  const TEditor& ed = *editor_;
  if (settings_.Marks.Underline.Visible && ed.Row() != markedRow_) {
    // The underline sits below the text of its row, inside the row's height.
    for (int row : {markedRow_, ed.Row()}) {
      viewport()->update(0, RowTop(row) + geometry_.FontHeight, ClientWidth(), 1);
    }
  }
  if (settings_.Ruler.Visible && ed.Col() != markedCol_) {
    // Only the old and the new inverted cell change.
    for (int col : {markedCol_, ed.Col()}) {
      const QRect cell = RulerCell(col);
      if (!cell.isEmpty()) viewport()->update(cell);
    }
  }
  markedRow_ = ed.Row();
  markedCol_ = ed.Col();
}

}  // namespace qv
