// The row store: the screen rows of one text, shared by the controls that
// show it.
//
// Every change of the text goes through ReplaceRows, which works on whole
// logical lines, records one undo step, re-wraps the changed lines, brings the
// per-row lexer state up to date only as far as the change can reach, and
// tells the views what changed (LastChange) at the end of the outermost update.
//
// Lifetime: views hold the store through std::shared_ptr; AttachView and
// DetachView only maintain the list of views that are notified. The store is
// freed when its last holder lets go, never from inside one of its own calls.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_view.h"
#include "editor/row_attributes.h"
#include "editor/undo.h"
#include "editor/wrap.h"
#include "highlight/row_state.h"
#include "textio/file_ops.h"

namespace qv {

class TFountainParser;

// What the last ReplaceRows (or undo, redo) did; cleared (all zero) at the end
// of the store's outermost update and when the store is cleared.
struct TLastChange {
  int FirstRow = 0;
  int OldRowCount = 0;   // rows removed
  int NewRowCount = 0;   // rows put in
  int RepaintCount = 0;  // rows whose lexer state changed and were repainted
  bool Pending = false;
  friend bool operator==(const TLastChange&, const TLastChange&) = default;
};

// Rows joined as text, with CR LF after every raCrlf row.
struct TExtractedRows {
  std::string Text;
  TRowAttribute LastAttribute = raInvalid;  // of the last row taken
  int RowCount = 0;
};

// Told about every change of the text, always in whole logical lines (rows
// from a line's first row through the row that ends it), before and after
// it happens; a recovery journal listens. Re-wrapping changes rows but not
// the text and is not reported.
class TTextObserver {
 public:
  virtual ~TTextObserver() = default;
  // Rows [firstRow, firstRow + rowCount) are about to be replaced.
  virtual void LinesReplacing(int firstRow, int rowCount) = 0;
  // Rows [firstRow, firstRow + rowCount) are what took their place.
  virtual void LinesReplaced(int firstRow, int rowCount) = 0;
  // The whole text was replaced (a load) or emptied.
  virtual void TextReset() = 0;
  // A change inside one logical line (a keystroke, a paste without line
  // breaks): an observer that wants these hears of it as the bytes that
  // changed instead of as whole lines, so that a keystroke in a line of
  // megabytes costs what the keystroke costs. LineSplicing comes before the
  // change with the line's first row; LineSpliced after it: `removed` bytes
  // at byte `offset` of the line became `text`.
  virtual bool SplicesWanted() const { return false; }
  virtual void LineSplicing(int firstRow) { (void)firstRow; }
  virtual void LineSpliced(int offset, int removed, std::string_view text) {
    (void)offset;
    (void)removed;
    (void)text;
  }
};

struct TCaretPos {
  int Row = 0;
  int Col = 0;
  friend bool operator==(const TCaretPos&, const TCaretPos&) = default;
};

class TEditorScreenStrings : public TEditorStringList {
 public:
  TEditorScreenStrings();
  ~TEditorScreenStrings() override;

  // --- Views ----------------------------------------------------------------
  // The first attached view is the owner. Attaching twice does nothing.
  void AttachView(TEditorView* view);
  void DetachView(TEditorView* view);
  const std::vector<TEditorView*>& Views() const { return views_; }
  TEditorView* Owner() const { return views_.empty() ? nullptr : views_.front(); }
  // The first view with the input focus, else the owner (may be null).
  TEditorView* FocusedView() const;

  // --- Safe row access (out-of-range rows read as empty raEof rows) ---------
  int RowCount() const { return Count(); }
  std::string_view RowText(int row) const;
  TRowAttribute RowAttributeAt(int row) const;
  // The row's lexer state record; the initial state for an invalid row.
  TRowAttributeData GetRowAttributeData(int row) const;

  // --- Marks ---------------------------------------------------------------
  TRowMarks RowMarks(int row) const;  // 0 for an invalid row
  // Stores the set (no-op when unchanged or the row is invalid) and repaints
  // the row's image-bar cell in every view whose image bar is visible.
  void SetRowMarks(int row, TRowMarks marks);
  // Marks 0-9 are unique: they are first removed from the first row that has
  // them. Mark 10 and up may sit on many rows.
  void PutRowMark(int row, int mark);
  void DeleteRowMark(int row, int mark);
  // The first row that carries the mark, or -1.
  int FindRowMark(int mark) const;

  // --- The change primitive and its parts --------------------------------
  // Replaces rowCount rows at firstRow by text (which may hold CR LF, CR or
  // LF) as a whole-line edit. Does nothing for an invalid range or for
  // rowCount 0 with an empty text.
  void ReplaceRows(int firstRow, int rowCount, std::string_view text);
  // A change inside one logical line: `length` bytes from byte `byte` of
  // `row` on (they may run on into the following rows of the same line) are
  // replaced by `text`, which holds no line break. Gives the text, rows and
  // lexer states the equivalent ReplaceRows gives and is one undo step, but
  // the undo record keeps only the bytes taken out and where they were, the
  // bytes after the change move in place, and with word wrap on only the rows
  // whose cut moves are cut again. So a keystroke in a line of megabytes
  // costs what the keystroke costs. Returns false, doing nothing, when the
  // range does not lie in the line, text holds a line break, or nothing
  // would change.
  bool ReplaceInLine(int row, int byte, int length, std::string_view text);
  // True when ReplaceInLine would take the change.
  bool CanReplaceInLine(int row, int byte, int length, std::string_view text) const;
  int LineFirstRow(int row) const;
  int LineLastRow(int row) const;
  // Logical lines counted through the row store's line index (each costs
  // about a binary search, also with word wrap on). A line ends at a raCrlf
  // row; the last row ends the last line whatever its kind.
  // The number of raCrlf rows before row (0 for row <= 0; all for row >=
  // the row count): the index of the line that row starts.
  int CrlfRowsBefore(int row) const;
  // The first row of line `line`: the row after the line-th raCrlf row,
  // limited to the last row (0 for line <= 0 or an empty store).
  int FirstRowOfLine(int line) const;
  // The number of logical lines.
  int LogicalLineCount() const;
  // Offsets into the text with CR LF after every raCrlf row, through the row
  // store's offset sums: the offset of row's first byte (the text's length
  // for row >= the row count), and the first row whose bytes and line break
  // reach past `offset` (the row count when none does).
  long long OffsetOfRow(int row) const;
  int RowEndingAfter(long long offset) const;
  // count -1: to the end of the logical line of row.
  TExtractedRows ExtractRows(int row, int count) const;
  // Removes rows and returns the union of their marks.
  TRowMarks DeleteRows(int row, int count);
  // Replaces count rows at row by the given rows, carrying the marks over.
  // Rows whose BracketIndex field is not computed get fresh lexer fields.
  void PutRows(int row, int count, std::vector<TheStringItem> rows);
  // Brings the lexer cache up to date from row on: lexes from the nearest
  // earlier row with a known state, stores each row's start state until a
  // stored state agrees again or two screens below row are done (rows
  // beyond are then marked not computed); repaints the rows it stored when
  // repaint is set and returns their number.
  int UpdateBrackets(int row, bool repaint);
  // UpdateBrackets after `removed` bytes at `byte` of the unwrapped row
  // `row` became `inserted` bytes. The lexer states inside a row of many
  // kilobytes are kept at points every few tens of kilobytes (as if the row
  // were wrapped there), so the row's end state is found by lexing from the
  // point before the change until a kept state agrees again, not the whole
  // row; the rows below are lexed only when that end state changed.
  int UpdateBracketsAfterSplice(int row, std::size_t byte, std::size_t removed, std::size_t inserted);
  // The first row whose lexer state is not known yet (rows before it that
  // were lexed form an unbroken run from row 0, or from the last change).
  int LexFrontier() const;
  // Lexes on from LexFrontier for at most maxRows rows, storing each row's
  // start state without repainting, and returns the new frontier (Count()
  // when every row is done). Lets a window lex ahead in slices of time.
  int LexAhead(int maxRows);
  // Throws the lexer cache away and lexes the beginning of the text again
  // (two screens from the owner's top row, or all with InitBracketsFull).
  // Skipped while the owner view is loading or being destroyed.
  void InitBrackets();
  // Empties the store: selections cancelled, undo lists cleared, every view's
  // caret at (0, 0).
  void Clear();
  const TLastChange& LastChange() const { return lastChange_; }
  // Changes made between BeginUndoGroup and EndUndoGroup (nestable; the
  // pair also brackets one update of the store) are one undo step, undone
  // and redone together. Within the group the lexer cache is not touched:
  // the outermost end brings it up to date once, from the first row that
  // changed, and LastChange then covers every change of the group. Used by
  // bulk edits (replacing every hit) that make many small changes.
  void BeginUndoGroup();
  void EndUndoGroup();
  // One observer of text changes (not owned; null for none).
  void SetTextObserver(TTextObserver* observer) { textObserver_ = observer; }

  // --- Bulk loading (readers) ----------------------------------------------
  // BeginLoad clears the store and begins an update; AppendRow adds rows in
  // order (a row never holds CR or LF); EndLoad wraps the text when word wrap
  // is on, runs InitBrackets, ends the update and refreshes every view. The
  // undo lists end empty and no change is reported as Pending.
  void BeginLoad();
  void AppendRow(std::string_view text, TRowAttribute attribute);
  void EndLoad();
  // Replaces the whole text (CR LF, CR or LF end a line; a NUL byte is shown
  // as kNulStandIn; a text whose last byte is not a line break ends with a
  // raEof row).
  void LoadText(std::string_view text);
  // Reads a file with the plain reader (ReadPlainFile): CR, LF and CR LF end
  // a line, the byte 0x1A ends the text, NUL bytes are left out and counted.
  // Throws TextFileError with the message to show when the file cannot be
  // opened or is too large (the text is then unchanged) or cannot be read
  // to its end (the text is then empty).
  PlainReadResult LoadFromFile(const std::string& path);
  // All rows joined, CR LF after every raCrlf row.
  std::string AllText() const;

  // --- Wrapping -------------------------------------------------------------
  bool WordWrap() const { return wordWrap_; }
  // Switches wrapping: clears the undo lists, re-wraps or un-wraps, rebuilds
  // the lexer cache and refreshes the views (only stored while the owner view
  // is loading).
  void SetWordWrap(bool value);
  TEditorWrapOption& WrapOption() { return wrapOption_; }
  const TEditorWrapOption& WrapOption() const { return wrapOption_; }
  // The current cutting settings (width from the owner view when it wraps at
  // its window width, else WrapOption.WrapByte).
  TWrapSettings WrapSettings() const;
  std::vector<TSplitRow> SplitIntoRows(std::string_view text) const;
  int CountWrappedRows(std::string_view line) const;
  void WrapAll();
  void UnwrapAll();
  // Re-wrap after the owner's window width changed (window-width wrapping):
  // like a wrap option change.
  void WrapWidthChanged();

  // --- Undo -----------------------------------------------------------------
  TEditorUndoObj& UndoObj() { return undo_; }
  const TEditorUndoObj& UndoObj() const { return undo_; }
  bool CanUndo() const { return undo_.CanUndo(); }
  bool CanRedo() const { return undo_.CanRedo(); }
  // Undo / redo the last step inside one update: the rows come back with
  // their text and their marks (marks a deletion merged into a neighbouring
  // row leave it again; marks set since stay on the rows or, when unique,
  // where they were set). Return the caret position the control should
  // restore (nothing when the list was empty). The control cancels the
  // selection before and puts the caret after.
  std::optional<TCaretPos> Undo();
  std::optional<TCaretPos> Redo();
  void ClearUndo() { undo_.Clear(); }

 protected:
  void Changed() override;

 private:
  struct ReplacePlan;
  ReplacePlan PlanReplace(int firstRow, int rowCount, std::string_view text) const;
  std::string JoinReplacement(const ReplacePlan& plan, std::string_view text) const;
  void NotifyViews();
  int MaxCaretRow() const;
  TCaretPos FocusedCaret() const;
  std::vector<TRowMarks> CarriedMarks(int row, int oldCount, int newCount, bool textBefore) const;
  void PutRowsCarrying(int row, int count, std::vector<TheStringItem> rows, bool textBefore);
  void DeleteWholeLines(int firstRow, int rowCount);
  int RowsBeforeInLine(int row) const;
  TUndoData& NewUndoRecord();
  // Records of smaller changes keep their old rows whole.
  static constexpr std::size_t kTrimRecordsFrom = 64;
  static void TrimRecord(TUndoData& record, std::string_view now);
  static std::string UntrimmedText(const TUndoData& record, std::string_view now);
  void DeleteMergingMarks(int row, int count, TUndoData& record);
  // Marks of count rows at row, one set per row; empty when all are empty.
  std::vector<TRowMarks> MarksOf(int row, int count) const;
  TRowMarks TakeBackMergedMarks(const TUndoData& record);
  void RestoreMarks(int row, const std::vector<TRowMarks>& old, int count, TRowMarks present);
  static std::vector<TheStringItem> ToItems(std::vector<TSplitRow> rows);
  // Applies a record and fills `inverse` with the step that reverses it
  // (its StartRow, NewRowCount, LastAttribute, OldText and marks).
  void ApplyUndo(const TUndoData& record, TUndoData& inverse);
  // Changes inside one line (store_splice.cpp).
  void LocateInLine(int from, int offset, int& row, int& byte) const;
  int RecutStart(int row) const;
  std::string LineBytes(int row, int byte, int length) const;
  bool EmptiesLastLine(int row, int length) const;
  void SpliceLine(int row, int byte, int length, std::string_view text);
  void ApplyInLine(const TUndoData& record, TUndoData& inverse);
  void RewrapReaction();
  void AfterRewrap();
  // A batch of changes (an undo group, or applying one): lexing is put off
  // to its end and the changes are summed up into one LastChange.
  void BeginBatch();
  void EndBatch();
  // Records a change for the views (summed up inside a batch).
  void NoteChange(const TLastChange& change);
  void ApplyGroup(const TUndoData& record, TUndoData& inverse);
  bool OwnerLoading() const;
  int ScreenRows() const;
  std::unique_ptr<TFountainParser> MakeParser() const;

  std::vector<TEditorView*> views_;
  TLastChange lastChange_;
  int groupDepth_ = 0;
  int batchDepth_ = 0;
  int batchLexFrom_ = 0;  // the first row whose lexer state a batch put off
  bool batchLex_ = false;
  // The rows a batch changed so far: [batchFirst_, batchEnd_) as they are
  // now, and the rows it added (negative: removed).
  int batchFirst_ = 0;
  int batchEnd_ = 0;
  int batchDelta_ = 0;
  int batchRepaint_ = 0;
  bool batchChanged_ = false;
  TTextObserver* textObserver_ = nullptr;
  // The kept lexer states inside one long row (see UpdateBracketsAfterSplice);
  // dropped by any other change of the text or of the lexer.
  struct TLongRowLex;
  std::unique_ptr<TLongRowLex> longRowLex_;
  bool keepLongRowLex_ = false;
  // Lexes rows [row, ...) as UpdateBrackets does, `state` being row's start
  // state; rows through storeThrough are stored even where they agree.
  int LexRowsFrom(TFountainParser& parser, int row, TRowAttributeData state, int window, bool repaint,
                  int storeThrough = -1);
  // The row continues a wrapped line and starts inside a token the wrap cut.
  bool StartsInCutToken(int row) const;
  // How far UpdateBrackets looks up a line for the row where a cut token began.
  static constexpr int kMostTokenRows = 64;
  bool wordWrap_ = false;
  bool changeDisconnected_ = false;
  TEditorWrapOption wrapOption_;
  TEditorUndoObj undo_;
};

}  // namespace qv
