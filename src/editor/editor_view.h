// The row store's window onto the controls that display it.
//
// A row store (TEditorScreenStrings) may be shown by several controls; it
// reaches each of them only through this interface, and every notification
// goes to every attached view. The first attached view is the store's owner:
// its metrics decide how far the lexer cache is kept ahead, and its lexer is
// the one the store runs.
#pragma once

namespace qv {

class TFountain;

class TEditorView {
 public:
  virtual ~TEditorView() = default;

  // --- Caret and focus -----------------------------------------------------
  // Caret position in screen rows and display columns (both 0-based).
  virtual int CaretRow() const = 0;
  virtual int CaretCol() const = 0;
  // True while this view has the input focus (undo records take the caret of
  // the focused view, and a line break typed at column 0 of a marked row moves
  // the mark down only when the focused view's caret stands at column 0).
  virtual bool HasInputFocus() const = 0;

  // --- Metrics -------------------------------------------------------------
  // Height of the view's screen in pixels and of one row (H is their ratio).
  virtual int ScreenHeightPixels() const = 0;
  virtual int RowHeight() const = 0;
  // First visible row.
  virtual int TopRow() const = 0;

  // --- Painting ------------------------------------------------------------
  // Repaint one row (its lexer state changed) or the image-bar cell of a row
  // (its marks changed). Rows outside the visible part may be ignored.
  virtual void RepaintRow(int row) = 0;
  virtual void RepaintRowMark(int row) = 0;
  virtual bool ImageBarVisible() const = 0;
  // Full refresh: metrics, scroll bars, caret and a full repaint (after a
  // load, a re-wrap or the end of a bulk update).
  virtual void RefreshAll() = 0;

  // --- Change notification -------------------------------------------------
  // The view's change handler, called on every attached view at the end of
  // each outermost update of the store (and after every unbracketed change).
  // The handler reads the store's LastChange(): when it is Pending the view
  // sets its Modified flag and raises its own OnChange.
  virtual void StoreChanged() = 0;

  // --- Caret and selection adjustments made by the store ----------------------
  virtual void CancelSelection() = 0;
  // Caret to row 0, column 0 (after the store was cleared).
  virtual void CaretToOrigin() = 0;
  // Limit the caret row and the top row after a change. maxRow is the highest
  // allowed caret row: the row count, or the last row when it is raEof.
  virtual void LimitCaretRow(int maxRow) = 0;
  // Caret to column 0 of its row (after a re-wrap moved every column).
  virtual void CaretToColumnZero() = 0;

  // --- Lexer ----------------------------------------------------------------
  // The view's lexer, or null for the built-in fountain-less one.
  virtual TFountain* ActiveFountain() const = 0;
  // While loading (streamed properties not all read yet) or being destroyed,
  // the store does no lexing and no re-wrapping on this view's behalf.
  virtual bool IsLoading() const = 0;
  virtual bool IsDestroying() const = 0;
  // Speed.InitBracketsFull: lex the whole text at once instead of two screens.
  virtual bool InitBracketsFull() const = 0;

  // --- Wrapping -------------------------------------------------------------
  // Columns a tab runs to (TabSpaceCount); used by the wrap column map.
  virtual int TabSpaceCount() const = 0;
  // When the view wraps at its window width: that width in display columns.
  // 0 (the default) means the store wraps at WrapOption.WrapByte.
  virtual int WindowWrapColumns() const { return 0; }
};

}  // namespace qv
