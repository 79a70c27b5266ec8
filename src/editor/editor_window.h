// The one interface through which the plain C++ editor control reaches its
// window: pixel metrics, repaint requests, the caret, the clipboard, timers,
// cursor shapes, scroll bars and drag and drop. A Qt widget implements it; the
// control never includes a toolkit header. TNullEditorWindow is a complete
// window-less implementation (fixed metrics, an in-memory clipboard) used by
// controls that have no window yet and by tests.
#pragma once

#include <string>

namespace qv {

struct TLastChange;

// The cursor roles of the text area and its margins.
enum class TCursorRole {
  Default,      // over the text area
  DragSel,      // dragging a selection
  DragSelCopy,  // dragging a selection with Ctrl held (copy)
  InSel,        // over a selection that can be dragged
  LeftMargin,   // over the left margin (row selection)
  TopMargin,    // over the ruler
  Busy,         // while a file is read or written
};

// Caret shape and place, in pixels of the client area.
struct TCaretShape {
  int X = 0;
  int Y = 0;
  int Width = 2;
  int Height = 0;
  bool Visible = false;
};

// Text read from the clipboard, already converted to code page 932.
struct TClipboardText {
  bool HasText = false;
  bool Box = false;      // the private box format "TEditor Box Type" was present
  std::string Text;      // code-page-932 bytes
  int Unconvertible = 0; // characters code page 932 cannot hold (replaced by "?")
};

enum class TDragResult { None, Copied, Moved };

inline constexpr const char* kBoxClipboardFormat = "TEditor Box Type";

class TEditorWindow {
 public:
  virtual ~TEditorWindow() = default;

  // --- Metrics (pixels) ---------------------------------------------------
  virtual int RowHeight() const = 0;
  virtual int ColWidth() const = 0;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  // Edges of the text area: right of the image bar and left bar, below the ruler.
  virtual int TextLeft() const = 0;
  virtual int TextTop() const = 0;
  virtual bool HasFocus() const = 0;
  // Width of a vertical scroll bar shown inside ClientWidth (0 when none is
  // shown or it lies outside the client area), and whether rows continued on
  // the next row carry a wrap mark at their end. Window-width wrapping leaves
  // room for both.
  virtual int VerticalScrollBarWidth() const { return 0; }
  virtual bool WrapMarkVisible() const { return false; }

  // --- Painting -----------------------------------------------------------
  virtual void InvalidateAll() = 0;
  // Rows are screen rows of the store; rows outside the view may be ignored.
  virtual void InvalidateRows(int firstRow, int lastRow) = 0;
  // The row store changed (reported once, after the outermost update): the
  // window repaints the rows the change touched and scrolls the rows below
  // it. The default repaints everything.
  virtual void RowsChanged(const TLastChange& /*change*/) { InvalidateAll(); }
  // TopRow or TopCol moved by the given amounts: the window moves the drawn
  // pixels and repaints the uncovered strip. The default repaints everything.
  virtual void Scrolled(int /*rowDelta*/, int /*colDelta*/) { InvalidateAll(); }
  virtual void InvalidateRowMark(int row) = 0;
  virtual void SetRedraw(bool on) = 0;
  virtual void PlaceCaret(const TCaretShape& caret) = 0;

  // --- Clipboard (code-page-932 bytes; the window converts to Unicode) ----
  // Puts text on the clipboard; with box, also under the private box format.
  virtual void SetClipboard(const std::string& text, bool box) = 0;
  virtual TClipboardText GetClipboard() = 0;
  // Tells the user that `count` characters could not be represented in code
  // page 932 and were replaced (after a paste or a drop of outside text).
  virtual void ReportUnconvertible(int count) = 0;

  // --- Timers, cursor, scroll bars ---------------------------------------
  virtual void StartTimer(int id, int milliseconds) = 0;
  virtual void StopTimer(int id) = 0;
  virtual void SetCursor(TCursorRole role) = 0;
  virtual void SetScrollBar(bool vertical, int max, int page, int pos) = 0;

  // --- Platform drag and drop (manual drag mode) ---------------------------
  // Runs a platform drag of plain text allowing move and copy and returns
  // what the drop target did; a drop onto this control itself reaches it as
  // TEditor::DropText while the drag runs.
  virtual TDragResult StartTextDrag(const std::string& /*text*/) { return TDragResult::None; }
};

// A window-less implementation: 16-pixel rows, 8-pixel columns, an 800 x 600
// client area with no margins, an in-memory clipboard; paints nothing.
class TNullEditorWindow : public TEditorWindow {
 public:
  int RowHeight() const override { return 16; }
  int ColWidth() const override { return 8; }
  int ClientWidth() const override { return 800; }
  int ClientHeight() const override { return 600; }
  int TextLeft() const override { return 0; }
  int TextTop() const override { return 0; }
  bool HasFocus() const override { return true; }
  void InvalidateAll() override {}
  void InvalidateRows(int, int) override {}
  void InvalidateRowMark(int) override {}
  void SetRedraw(bool) override {}
  void PlaceCaret(const TCaretShape& caret) override { Caret = caret; }
  void SetClipboard(const std::string& text, bool box) override {
    Clipboard = {true, box, text, 0};
  }
  TClipboardText GetClipboard() override { return Clipboard; }
  void ReportUnconvertible(int count) override { Unconvertible += count; }
  void StartTimer(int, int) override {}
  void StopTimer(int) override {}
  void SetCursor(TCursorRole role) override { Cursor = role; }
  void SetScrollBar(bool, int, int, int) override {}

  TClipboardText Clipboard;
  TCaretShape Caret;
  TCursorRole Cursor = TCursorRole::Default;
  int Unconvertible = 0;
};

}  // namespace qv
