// TEditor: the editor control's logic, without a toolkit.
//
// The control owns a row store (shared with nothing else in this program),
// keeps its caret, view position and selection, and turns keys, characters,
// mouse positions and editing commands into row-store changes: every edit is
// one ReplaceRows call and therefore one undo step. It reaches its window
// (metrics, painting, clipboard, cursor, scroll bars) only through
// TEditorWindow; without one it works on a window-less default.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/column_map.h"
#include "editor/editor_caret.h"
#include "editor/editor_keys.h"
#include "editor/editor_view.h"
#include "editor/editor_window.h"
#include "editor/screen_strings.h"
#include "textio/unicode.h"

namespace qv {

class TEditorStrings;
class TFountain;

enum THitStyle { hsSelect, hsDraw, hsCaret };
// The application's wrap modes: no wrapping, wrapping at WrapByte2 columns,
// and wrapping at the width of the window.
enum TQvWrapOption2 { qvwoNoWrap = 0, qvwoColumnWrap = 1, qvwoWindowWrap = 2 };
enum TSelectionState { sstNone, sstAnchored, sstSelected, sstHit };

// A rectangle of the selection in rows and display columns (end column
// exclusive).
struct TSelRect {
  int StartRow = 0;
  int EndRow = 0;
  int StartCol = 0;
  int EndCol = 0;
};

class TEditor : public TEditorView {
 public:
  explicit TEditor(TEditorWindow* window = nullptr);
  ~TEditor() override;
  TEditor(const TEditor&) = delete;
  TEditor& operator=(const TEditor&) = delete;

  // The window this control draws into; null restores the window-less default.
  void SetWindow(TEditorWindow* window);
  TEditorWindow& Window() const { return *window_; }

  // --- Row store and control-level access ---------------------------------
  TEditorScreenStrings& List() { return *store_; }
  const TEditorScreenStrings& List() const { return *store_; }
  TEditorStrings& Lines() { return *lines_; }
  const TEditorStrings& Lines() const { return *lines_; }
  int ListCount() const;
  std::string ListString(int row) const;
  TRowAttribute ListRowAttribute(int row) const;
  void GetRowAttributeData(int row, TRowAttributeData& data) const;
  TRowMarks RowMarks(int row) const;
  void SetRowMarks(int row, TRowMarks marks);
  void PutRowMark(int row, int mark);
  void DeleteRowMark(int row, int mark);
  void GotoRowMark(int mark);
  int RowToLines(int row) const;
  int LinesToRow(int line) const;
  int ColToChar(int row, int col) const;

  // --- Settings -------------------------------------------------------------
  TEditorCaret& Caret() { return caret_; }
  const TEditorCaret& Caret() const { return caret_; }
  TEditorSpeed& Speed() { return speed_; }
  bool WordWrap() const;
  void SetWordWrap(bool on);
  // The wrap settings of the row store; a change while wrapping re-wraps the
  // text, empties the undo lists and puts the caret at column 0.
  TEditorWrapOption& WrapOption() { return store_->WrapOption(); }
  const TEditorWrapOption& WrapOption() const { return store_->WrapOption(); }
  // The wrap mode. Switching it re-wraps (with the busy cursor) and keeps the
  // caret on the same character and a stream selection on the same text.
  TQvWrapOption2 WrapOption2() const { return wrapOption2_; }
  void SetWrapOption2(TQvWrapOption2 mode);
  // Wrap width of qvwoColumnWrap; writing it also sets WrapOption.WrapByte
  // at once, except in qvwoWindowWrap, where the window decides the width.
  int WrapByte2() const { return wrapByte2_; }
  void SetWrapByte2(int value);
  // The window's client area changed size: in qvwoWindowWrap the text is
  // re-wrapped to the new width, keeping caret and selection on their text.
  void ClientResized();
  // The width qvwoWindowWrap wraps at for the window's current size.
  int WindowWrapWidth() const;
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  // Unmodified exactly while the text is as last read or saved: the undo
  // history stands at its save point. Clearing the flag makes the present
  // place the save point; setting it leaves no place unmodified until the
  // next clear.
  bool Modified() const { return !store_->UndoObj().AtSavePoint(); }
  void SetModified(bool value);
  bool OverWrite() const { return overWrite_; }
  void SetOverWrite(bool value);
  bool WantTabs = true;
  bool WantReturns = true;
  TFountain* Fountain() const { return fountain_; }
  void SetFountain(TFountain* fountain);

  // --- Caret and view -------------------------------------------------------
  int Row() const { return row_; }
  int Col() const { return col_; }
  void SetRow(int row);
  void SetCol(int col);
  void SetRowCol(int row, int col);
  int TopRow() const override { return topRow_; }
  int TopCol() const { return topCol_; }
  void SetTopRow(int row);
  void SetTopCol(int col);
  // The user moved a scroll bar to `pos` (arrows, page areas or the thumb).
  // The caret stays where it is (hidden when out of view), except that with
  // Caret.LockScroll a vertical scroll moves the caret row by as much.
  void ScrollBarMoved(bool vertical, int pos);
  // Whole rows and columns that fit in the text area.
  int RowCount() const;
  int ColCount() const;
  // The column map of a row with the control's tab and wrap rules.
  TColumnMap ColumnMap(int row) const;
  // The caret's byte index: its column less the tab fill columns before it,
  // limited to the row length.
  int CaretByte() const;
  // Caret updates (shape, scrolling into view, placing) are suppressed while
  // the count is above 0; the last resume updates the caret once.
  void SuspendCaret() { ++caretSuspend_; }
  void ResumeCaret();
  void UpdateCaret();

  // --- Selection ------------------------------------------------------------
  bool Selected() const { return selState_ == sstSelected; }
  TSelectionState SelectionState() const { return selState_; }
  int SelMode() const { return selMode_; }
  void SetSelMode(int mode);
  int SelStart() const;
  void SetSelStart(int offset);
  int SelLength() const;
  void SetSelLength(int length);
  std::string SelText() const;
  void SetSelText(std::string_view text) { InsertText(text); }
  void SelectAll();
  void CleanSelection();
  // The normalised selection (rows and byte indexes, end inclusive) and its
  // rectangle in display columns.
  int SelSr() const { return selSr_; }
  int SelEr() const { return selEr_; }
  int SelSc() const { return selSc_; }
  int SelEc() const { return selEc_; }
  const TSelRect& SelRect() const { return selRect_; }
  void StartSelection();
  void ExtendSelection();
  // True when the display position (row, col) lies inside the selection.
  bool IsInSelection(int row, int col) const;
  // The selected display columns [first, last) of a row, for painting; false
  // when the row holds no selected part. A stream selection that goes on
  // past the row reports one column beyond the row's text (its line break).
  bool SelectedColumns(int row, int& first, int& last) const;
  THitStyle HitStyle() const { return hitStyle_; }
  void SetHitStyle(THitStyle style);
  int HitSelLength() const { return hitSelLength_; }
  void SetHitSelLength(int length);
  void HitToSelected();

  // --- Geometry, tokens -----------------------------------------------------
  void PosToRowCol(int x, int y, bool nearest, int& col, int& row) const;
  std::string TokenString() const;
  std::string WordString() const;
  void SelectTokenFromCaret();
  void SelectWordFromCaret();

  // --- Byte offsets into the text (CR LF counted 2) -------------------------
  // Offset of byte index `byte` of `row`, counted from the start of `fromRow`.
  int OffsetOf(int row, int byte, int fromRow = 0) const;
  // The (row, col) that an offset counted from `fromRow` names.
  TCaretPos PosOfOffset(int offset, int fromRow = 0) const;

  // --- Input ---------------------------------------------------------------
  // A key-down of a navigation or editing key; autoRepeat when the key was
  // already down. Returns true when the control handled the key.
  // The entry points are virtual so that a derived control can take keys,
  // characters and clicks before (or instead of) the base behaviour.
  virtual bool KeyDown(int key, TShiftState shift, bool autoRepeat = false);
  void KeyUp(int key, TShiftState shift);
  // Character messages as code-page-932 bytes: printable bytes are typed, a
  // lead byte is paired with the following trail byte (or dropped), and the
  // control characters Backspace, Tab and Enter run their keys.
  virtual void KeyPress(std::string_view chars, TShiftState shift = 0);
  // An input-method result, already converted to code page 932, typed as one
  // step. When the platform also sends the same text as character messages
  // (echoedAsCharacters), that many following character bytes are ignored.
  void ImeResult(std::string_view text, bool echoedAsCharacters = false);
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // A left double click, reported after the press (MouseDown with
  // ssDouble): selects the word at the caret.
  virtual void DblClick(TShiftState shift);
  // A timer started through the window has fired (kAutoScrollTimer: while
  // the mouse is held above or below the text area, the selection follows
  // one row per tick).
  void TimerFired(int id);
  static constexpr int kAutoScrollTimer = 1;

  // --- Editing --------------------------------------------------------------
  void TypeText(std::string_view s);
  void InsertText(std::string_view s);
  void DeleteSelection();
  void Enter(TShiftState shift = 0);
  void BackSpace();
  void DeleteKey();
  void TabKey(TShiftState shift = 0);
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void BoxPaste(std::string_view s);
  void IndentBox();
  void UnIndentBox();
  void TabIndentBox();
  void TabUnIndentBox();
  // Text or files dropped at a client point (from the platform's drag and
  // drop); own: the text came from this control's selection; copy: Ctrl held.
  void DropText(std::string_view text, int x, int y, bool own, bool copy);
  void DropFiles(const std::vector<std::string>& files, TShiftState keys, int x, int y);
  // Something is dragged over the control (platform drag and drop): the
  // caret follows the point; returns the proposed effect (copy for text from
  // another source or with Ctrl held, else move). DragLeave puts the caret
  // back where it was before the drag entered.
  TDragResult DragOver(int x, int y, bool own, bool ctrl);
  void DragLeave();
  bool Dragging() const { return dragState_ == dsDragging; }

  // --- Files (the code conversion happens at this boundary) -----------------
  // TextCode: 1 Shift_JIS, 2 EUC-JP, 3 ISO-2022-JP, 10 UTF-16 LE, 11 UTF-16
  // BE, 12 UTF-8 with mark, 13 UTF-8 without; RetCode: 1 CR LF, 2 CR, 3 LF.
  int TextCode() const { return textCode_; }
  void SetTextCode(int code) { textCode_ = code; }
  int RetCode() const { return retCode_; }
  void SetRetCode(int code) { retCode_ = code; }
  // Modification time of the file as last read or written (ns since the epoch).
  std::int64_t FileTime() const { return fileTime_; }
  // Characters the last load could not hold in code page 932 (they read "?"),
  // and those that were the less used of two Unicode characters sharing a code.
  std::size_t LossyCharacters() const { return lossy_; }
  // For a document read from a Unicode file: which Unicode character each
  // code-page-932 code shared by two came from; saves in a Unicode code write
  // that one back.
  const UnicodeChoices& UnicodeChoicesKept() const { return unicodeChoices_; }
  // Asked when Shift_JIS and EUC-JP cannot be told apart (true: Shift_JIS).
  std::function<bool()> OnAskSjis;
  // Asked before a save that would lose characters (the count); true saves.
  std::function<bool(std::size_t)> OnConfirmLossySave;
  // Loads throw TextFileError with the message to show; the document is then
  // unchanged. Saves throw it when the file cannot be written (the old file
  // and the Modified flag are kept) and return false when refused because
  // characters would be lost. Successful loads and saves clear Modified.
  void LoadDetected(const std::string& name);
  void LoadWithCode(const std::string& name);
  bool SaveWithCode(const std::string& name, bool backup = false,
                    const std::string& backupFolder = {});
  void LoadPlain(const std::string& name);
  bool SavePlain(const std::string& name, bool backup = false,
                 const std::string& backupFolder = {});

  // --- Undo (the records are kept by the row store) -------------------------
  bool CanUndo() const { return store_->CanUndo(); }
  bool CanRedo() const { return store_->CanRedo(); }
  void Undo();
  void Redo();
  // Undoes every step as one bulk update (busy cursor, one refresh at the
  // end, one OnChange).
  void UndoAll();
  // Empties both lists (the host calls it after saving, for example).
  void ClearUndo() { store_->ClearUndo(); }
  int UndoListMax() const { return store_->UndoObj().Max(); }
  void SetUndoListMax(int value) { store_->UndoObj().SetMax(value); }

  // --- Events (fired after the change they report) --------------------------
  std::function<void(TEditor&)> OnChange;
  std::function<void(TEditor&)> OnCaretMoved;
  std::function<void(TEditor&, bool)> OnSelectionChange;
  std::function<void(TEditor&)> OnSelectionModeChange;
  std::function<void(TEditor&)> OnTopRowChange;
  std::function<void(TEditor&)> OnTopColChange;
  std::function<void(TEditor&, const std::vector<std::string>&, TShiftState, int, int)> OnDropFiles;

  // --- TEditorView (called by the row store) --------------------------------
  int CaretRow() const override { return row_; }
  int CaretCol() const override { return col_; }
  bool HasInputFocus() const override { return window_->HasFocus(); }
  int ScreenHeightPixels() const override { return window_->ClientHeight(); }
  int RowHeight() const override { return window_->RowHeight(); }
  void RepaintRow(int row) override { window_->InvalidateRows(row, row); }
  void RepaintRowMark(int row) override { window_->InvalidateRowMark(row); }
  bool ImageBarVisible() const override { return ImageBarShown; }
  void RefreshAll() override;
  void StoreChanged() override;
  void CancelSelection() override { CleanSelection(); }
  void CaretToOrigin() override;
  void LimitCaretRow(int maxRow) override;
  void CaretToColumnZero() override;
  TFountain* ActiveFountain() const override { return fountain_; }
  bool IsLoading() const override { return loading_; }
  bool IsDestroying() const override { return destroying_; }
  bool InitBracketsFull() const override { return speed_.InitBracketsFull; }
  int TabSpaceCount() const override { return caret_.TabSpaceCount(); }
  void SetTabSpaceCount(int value);

  bool ImageBarShown = false;
  // While set, streamed properties are being read: the store does no lexing
  // or wrapping until EndLoading.
  void BeginLoading() { loading_ = true; }
  void EndLoading();

 private:
  friend class TEditorStrings;
  enum TDragState { dsNone, dsPending, dsDragging };

  // Row helpers (out-of-range rows read as empty raEof rows).
  std::string_view RowText(int row) const { return store_->RowText(row); }
  TRowAttribute RowAttr(int row) const { return store_->RowAttributeAt(row); }
  int Count() const { return store_->RowCount(); }
  int MaxCaretRow() const;
  int RowWidth(int row) const { return ColumnMap(row).Width(); }
  std::string RowWithBreak(int row) const;
  int RowShare(int row) const;
  TColumnRules Rules() const;

  // Caret internals.
  void AdjustCol(bool vertical, int d);
  void Remember(bool vertical, int col);
  void ForgetColumn() { keptColValid_ = false; }
  bool MoveKey(int key, TShiftState shift, bool autoRepeat);
  void PageMove(int direction, bool autoRepeat);
  void VerticalMove(int direction, TShiftState shift, bool autoRepeat);
  void LeftKey(TShiftState shift);
  void RightKey(TShiftState shift);
  bool NextTokenPos();
  bool PrevTokenPos();
  void ScrollIntoView();
  void SetScrollBars();
  TCaretShape CaretShape() const;

  // Selection internals.
  void ComputeSelection();
  void RepaintSelection();
  int BoxStartByte(std::string_view row, int col) const;
  std::string BoxPart(int row) const;

  // Editing internals.
  // Replaces rows and puts the caret `caretOffset` bytes into the new text
  // (counted from a row whose start the change cannot move).
  void Replace(int firstRow, int rowCount, const std::string& text, int caretOffset);
  int BaseRowFor(int firstRow) const;
  // A change inside one logical line made in place (the row store's
  // ReplaceInLine): `length` bytes at `byte` of `row` become s, and the caret
  // goes `caretOffset` bytes into the row. False when the store cannot make
  // it that way; the caller then uses Replace.
  bool ReplaceBytes(int row, int byte, int length, std::string_view s, int caretOffset);
  struct TCut {
    int First = 0;
    int Count = 0;
    std::string Text;   // the rows with the selected part cut out
    int InsertPos = 0;  // where the selection began in Text
  };
  TCut CutSelection() const;
  // A stream selection that lies inside one logical line (no line break in
  // it): its first row, its first byte there and its length in bytes.
  bool SelectionInLine(int& row, int& byte, int& length) const;
  void ReplaceSelection(std::string_view s, bool overwrite);
  std::string Overwritten(int row, int byte, std::string_view s, int& consumedRows) const;
  int EnterIndent(std::string& indent) const;
  void JoinWithPrevious();
  struct TTokenSpan {
    int Row = 0;     // first row of the line
    int Start = -1;  // byte position in the line; -1 when none
    int Length = 0;
  };
  TTokenSpan TokenAtCaret(bool generic) const;
  void UnIndentBackSpace(std::string_view row, int width);
  void PlainBackSpace(std::string_view row);
  void BoxEdit(const std::function<bool(std::string&, int edge)>& edit);
  void MoveSelectionTo(int row, int col, bool copy);
  // Caret and stream-selection anchor as byte offsets, to put them back on
  // the same text after a re-wrap.
  struct TKeptPlace {
    int Caret = 0;
    int Anchor = -1;  // -1: no stream selection
  };
  TKeptPlace KeepPlace() const;
  void RestorePlace(const TKeptPlace& place);
  void Rewrap(const std::function<void()>& change);
  void FitWrapToWindow();
  void LoadFile(const std::string& name, int code);
  bool SaveFile(const std::string& name, int code, int lineEnd, bool backup,
                const std::string& backupFolder);
  void StartSelectionDrag(int row, int col);
  struct TBoxRow {
    std::string Text;
    TRowAttribute Attr = raCrlf;
  };
  int BoxPasteRows(std::vector<TBoxRow>& work, int& first, int& startCol);

  // Mouse internals.
  void RowSelectTo(int row, bool press);
  void MouseCursor(int x, int y);
  void SetAutoScroll(int direction);
  bool CanDragSelection() const;

  std::shared_ptr<TEditorScreenStrings> store_;
  std::unique_ptr<TEditorStrings> lines_;
  TNullEditorWindow nullWindow_;
  TEditorWindow* window_ = &nullWindow_;
  TFountain* fountain_ = nullptr;
  TEditorCaret caret_;
  TEditorSpeed speed_;

  int row_ = 0;
  int col_ = 0;
  int topRow_ = 0;
  int topCol_ = 0;
  int keptCol_ = 0;
  bool keptColValid_ = false;
  int caretSuspend_ = 0;
  int caretHide_ = 0;
  bool mouseDown_ = false;

  TSelectionState selState_ = sstNone;
  int selMode_ = 0;
  int anchorRow_ = 0;
  int anchorByte_ = 0;
  int anchorCol_ = 0;
  int selSr_ = 0, selEr_ = 0, selSc_ = 0, selEc_ = -1;
  TSelRect selRect_;
  THitStyle hitStyle_ = hsSelect;
  int hitSelLength_ = 0;
  bool searching_ = false;

  bool readOnly_ = false;
  bool overWrite_ = false;
  bool loading_ = false;
  bool destroying_ = false;
  int imeBytes_ = 0;
  int textCode_ = 1;
  int retCode_ = 1;
  std::int64_t fileTime_ = 0;
  std::size_t lossy_ = 0;
  UnicodeChoices unicodeChoices_;

  TQvWrapOption2 wrapOption2_ = qvwoNoWrap;
  int wrapByte2_ = 0;

  TDragState dragState_ = dsNone;
  bool rowSelecting_ = false;
  int rowSelAnchor_ = 0;
  int pressX_ = 0, pressY_ = 0;
  int autoScroll_ = 0;  // -1 up, +1 down, 0 off
  bool dragCopy_ = false;
  bool ownDrop_ = false;
  bool dragOver_ = false;
  TCaretPos dragOverCaret_;
};

}  // namespace qv
