// TEditorWidget: the editor control on screen. A QAbstractScrollArea that
// owns a TEditor and is its window: it supplies the metrics of its font and
// bars, paints the control's rows through the paint planner, keeps the
// clipboard, timers, cursor shapes and scroll bars, and turns keyboard,
// mouse, wheel, drag-and-drop and input-method events into the control's
// calls (keys as virtual-key codes, text as code-page-932 bytes).
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFont>
#include <functional>
#include <QUrl>
#include <map>
#include <memory>

#include "editor/key_macro.h"
#include "editor/editor.h"
#include "editor/qv_editor.h"
#include "editor/qv_overlays.h"
#include "widgets/editor_images.h"
#include "widgets/grid_painter.h"
#include "editor/paint_settings.h"
#include "widgets/view_geometry.h"

namespace qv {

struct TRowPlan;
struct TBarCell;
struct TPaintView;
struct TRulerPlan;

// The address a link of the text opens: a "www." link as an http address.
QUrl LinkUrl(const std::string& link);

class TEditorWidget : public QAbstractScrollArea, public TEditorWindow {
  Q_OBJECT

 public:
  explicit TEditorWidget(QWidget* parent = nullptr);
  ~TEditorWidget() override;

  TEditor& Editor() { return *editor_; }
  const TEditor& Editor() const { return *editor_; }
  // The control is the application's control.
  TQvEditor& QvEditor() { return static_cast<TQvEditor&>(*editor_); }
  const TQvEditor& QvEditor() const { return static_cast<const TQvEditor&>(*editor_); }
  // While a key-stroke macro records, every key-down, character and
  // input-method character this widget hands the control is offered to it
  // first (null: none).
  void SetKeyMacroHook(TKeyMacro* macro) { keyMacro_ = macro; }

  // Colours, margins, marks, bars and ruler; call ApplySettings after a change.
  TEditorPaintSettings& PaintSettings() { return settings_; }
  void ApplySettings();
  void SetEditorFont(const QFont& font);
  const QFont& EditorFont() const { return font_; }
  const TViewGeometry& ViewGeometry() const { return geometry_; }
  // The frame (default bsSingle) and the scroll bars shown (default ssNone).
  // A shown bar takes its room from the text area, so RowCount and ColCount
  // count only what remains.
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle style);
  // Image lists for the image bar, used before the built-in images when they
  // hold an image with the mark's index (not owned; null for none).
  const TImageList* ImageDigits() const { return imageDigits_; }
  const TImageList* ImageMarks() const { return imageMarks_; }
  void SetImageDigits(const TImageList* list);
  void SetImageMarks(const TImageList* list);
  // The input method's composition shown at the caret (empty when none).
  const QString& PreeditText() const { return preedit_; }

  // The mouse wheel: rows per notch, or a page per notch.
  int WheelScrollRows = 3;
  bool WheelScrollsPage = false;

  // Told when characters could not be held in code page 932 and became "?"
  // (typed, committed by the input method, pasted or dropped). Without a
  // handler a message box tells the user.
  std::function<void(int count)> OnUnconvertible;
  // Raised after each segment of a row is drawn, for overlays drawn on top
  // (guide lines, marks for tabs and blanks, search highlights).
  struct TDrawLine {
    const std::string& LineStr;  // the row as drawn, tabs expanded
    int X;                       // x of column 0
    int Y;                       // top of the row
    int Index;                   // the row
    QRect Rect;                  // the segment
    bool Selected;
  };
  std::function<void(QPainter&, const TDrawLine&)> OnDrawLine;
  // Told when a timer started by the control fires.
  std::function<void(int id)> OnTimer;

  // --- TEditorWindow ------------------------------------------------------
  int RowHeight() const override { return geometry_.RowHeight; }
  int ColWidth() const override { return geometry_.ColWidth; }
  int ClientWidth() const override;
  int ClientHeight() const override;
  int TextLeft() const override { return geometry_.LeftEdge; }
  int TextTop() const override { return geometry_.TopEdge; }
  bool HasFocus() const override { return hasFocus(); }
  void InvalidateAll() override;
  void InvalidateRows(int firstRow, int lastRow) override;
  void InvalidateRowMark(int row) override;
  // Repaints the changed rows and moves the rows below them (Scrolled moves
  // the whole text); only uncovered strips are painted again.
  void RowsChanged(const TLastChange& change) override;
  void Scrolled(int rowDelta, int colDelta) override;
  void SetRedraw(bool on) override;
  void PlaceCaret(const TCaretShape& caret) override;
  void SetClipboard(const std::string& text, bool box) override;
  TClipboardText GetClipboard() override;
  void ReportUnconvertible(int count) override;
  void StartTimer(int id, int milliseconds) override;
  void StopTimer(int id) override;
  void SetCursor(TCursorRole role) override;
  void SetScrollBar(bool vertical, int max, int page, int pos) override;
  TDragResult StartTextDrag(const std::string& text) override;
  bool WrapMarkVisible() const override;

  // The caret rectangle, font and surrounding text for the input method.
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void timerEvent(QTimerEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  void UpdateGeometry();
  int LargestNumber() const;
  TPaintView MakeView() const;
  int EndCol() const;
  int RowTop(int row) const;
  bool HandleShortcut(QKeyEvent* event);
  void TypeText(const QString& text, TShiftState shift);
  void PaintRow(QPainter& p, const TRowPlan& plan, TQvOverlayPlanner* overlays);
  // The application's control draws over each row segment: marks for tabs
  // and blanks, colouring by regular expressions and search-string marks;
  // and its vertical guide lines over the whole text area.
  bool OverlaysWanted() const;
  void PaintOverlay(QPainter& p, const TQvOverlay& plan, int x0, int y, int h);
  void PaintColorRun(QPainter& p, const TQvColorRun& run, int x0, int y, int h);
  void PaintGuideLines(QPainter& p);
  void PaintEndMark(QPainter& p, const TRowPlan& plan, int y);
  void PaintBars(QPainter& p, const std::vector<TBarCell>& cells);
  void PaintCorner(QPainter& p);
  void PaintRuler(QPainter& p);
  void PaintGauge(QPainter& p, const TRulerPlan& plan, const QColor& ink);
  void PaintUnderline(QPainter& p);
  void PaintPreedit(QPainter& p);
  void PaintCaret(QPainter& p);
  QRect CaretRect() const;
  // The caret-row underline and the ruler's caret cell follow the caret.
  void RepaintCaretMarks();
  QRect RulerCell(int col) const;
  // Re-reads the left bar's digit count; true when the bar's width changed.
  bool RecheckLeftbar();
  void MoveRows(int fromRow, int rows);
  void UpdateLeftbarFrom(int row);
  // Moves the drawn pixels of the area (or repaints it when the move is
  // farther than the area shows).
  void MovePixels(const QRect& area, int dx, int dy, bool far);

  TBorderStyle borderStyle_ = bsSingle;
  TScrollStyle scrollBars_ = ssNone;
  const TImageList* imageDigits_ = nullptr;
  const TImageList* imageMarks_ = nullptr;
  void ConnectDesktop(TQvEditor& editor);

  std::unique_ptr<TEditor> editor_;
  TEditorPaintSettings settings_;
  QFont font_;
  int ascent_ = 12;
  TViewGeometry geometry_;
  TGridPainter grid_;
  TCaretShape caret_;
  bool caretOn_ = true;
  QBasicTimer blink_;
  // Lexes the rows ahead of the lexed ones in slices while rows far down
  // were painted with provisional colours; repaints when they are known.
  QBasicTimer lexAhead_;
  // Wheel units not scrolled yet (times the steps of a notch), per axis.
  QPoint wheelRest_;
  TKeyMacro* keyMacro_ = nullptr;
  void OfferKey(std::uint32_t msg, std::uint16_t code, TShiftState shift);
  void OfferChars(std::uint32_t msg, std::string_view bytes, TShiftState shift);
  static constexpr int kWheelNotch = 120;
  static constexpr int kWheelColumnsPerNotch = 3;
  static int TakeWheelSteps(int& rest, int units, int stepsPerNotch);
  void LexAheadSlice();
  std::map<int, QBasicTimer> timers_;
  QString preedit_;
  int preeditCursor_ = 0;
  // The first row and column the drawn pixels show; the control may move
  // its view without a scroll report (limiting it after rows went away).
  int drawnTopRow_ = 0;
  int drawnTopCol_ = 0;
  int markedRow_ = 0;
  int markedCol_ = 0;
  int redrawOff_ = 0;
  bool settingScroll_ = false;
  bool dragging_ = false;
};

}  // namespace qv
