// TQvEditor: the editor control the application uses for every document tab
// and for its output and grep panes.
//
// On top of TEditor it keeps the document's find state, the marks and guide
// lines drawn over the text, the regular-expression colouring items, and the
// behaviour of a programmer's editor: brace-aware indentation, indentation
// of selected lines with Tab, Space and Backspace, Insert toggling
// overwrite, box selection by dragging with Alt, double and triple clicks,
// clickable URL and mail tokens, quoting copy and paste, the matching-bracket
// jump and the bookmark commands. Plain C++; the window is reached only
// through TEditorWindow, the desktop through the callbacks below.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "editor/editor.h"
#include "editor/qv_editor_marks.h"
#include "editor/qv_regexp_items.h"
#include "search/text_search.h"

namespace qv {

// The row mark the application uses as its bookmark.
inline constexpr int kBookmark = 10;

// What the input method gets for a reconversion request.
struct TReconversion {
  bool Available = false;  // false: nothing selected or read-only
  std::string Text;        // the selected text, line breaks as LF
  int Row = 0;             // selection start (row, display column) ...
  int Col = 0;
  int X = 0;               // ... and its client point, for the composition window
  int Y = 0;
};

class TQvEditor : public TEditor {
 public:
  explicit TQvEditor(TEditorWindow* window = nullptr);

  // --- Settings objects (a change repaints the window) -----------------------
  TQvEditorMarks& ExMarks() { return exMarks_; }
  const TQvEditorMarks& ExMarks() const { return exMarks_; }
  TVerticalLine& VerticalLine() { return verticalLine_; }
  const TVerticalLine& VerticalLine() const { return verticalLine_; }
  TQvRegExpCollection& RegExp() { return regExp_; }
  const TQvRegExpCollection& RegExp() const { return regExp_; }
  bool RegExpUsed() const { return regExpUsed_; }
  void SetRegExpUsed(bool value);

  // --- Plain settings ------------------------------------------------------------
  bool DblClkLine = false;  // a double click selects the whole row
  std::string FindString;
  std::string ReplaceString;
  unsigned FindOptions = 0;  // bits of TQvFindOption
  bool TopOfFile = false;
  bool LineIndent = true;     // Tab and Space indent selected lines
  bool LineUnindent = false;  // Backspace un-indents selected lines
  bool SmartIndent = false;   // brace-aware indentation (with Caret.AutoIndent)
  bool MailLink = false;
  bool UrlLink = false;
  std::string DateTimeFormat = "yyyy/mm/dd hh:nn:ss";
  std::string DateFormat = "yyyy/mm/dd";
  std::string TimeFormat = "hh:nn:ss";
  std::string TagStr;
  std::string Title;
  std::string QuoteStr = ">";

  // The platform's double-click time (ms) and the size of the rectangle
  // around a double click within which a press counts as the third click.
  // The window sets them from the desktop's settings.
  int DoubleClickTime = 500;
  int DoubleClickWidth = 4;
  int DoubleClickHeight = 4;
  // Milliseconds of a steady clock; tests replace it.
  std::function<std::int64_t()> Clock;

  // --- Desktop callbacks -----------------------------------------------------------
  // A link token was clicked: the URL, or "mailto:" + the address. The host
  // hands it to the desktop's opener as one argument (never through a shell).
  std::function<void(const std::string&)> OnOpenLink;
  // Fired on every mouse move without a button: true while the pointer is
  // over a clickable link (the host shows the hand cursor), false otherwise.
  std::function<void(bool)> OnLinkHover;
  // A request was queued for a later turn of the event loop: the host calls
  // ProcessDeferred() once the current input has been handled.
  std::function<void()> OnDeferred;

  // --- Input (TEditor entry points) -----------------------------------------------
  bool KeyDown(int key, TShiftState shift, bool autoRepeat = false) override;
  void KeyPress(std::string_view chars, TShiftState shift = 0) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DblClick(TShiftState shift) override;

  // Runs the queued requests (the smart indentation after Enter).
  void ProcessDeferred();
  bool HasDeferred() const { return !deferred_.empty(); }

  // --- Commands --------------------------------------------------------------------
  // Indent the selected lines by a tab (or TabSpaceCount spaces with
  // SoftTab), un-indent them, or indent them by one space. Nothing happens
  // without a selection, with word wrap on or when read-only.
  void SelectIndent();
  void SelectUnIndent();
  void SelectSpaceIndent();
  // Selects the caret row with its line break, caret at column 0.
  void SelectRow();
  void QuoteCopy();
  void QuotePaste();
  // What to hand to the input method for reconversion.
  TReconversion Reconversion() const;
  // Jumps to the bracket matching the one at the caret (or selected) and
  // shows it as a search hit; false when there is no partner.
  bool BracketJump();
  // The bookmark commands (row mark 10).
  void MarkSetReset();
  bool MarkNext();
  bool MarkPrev();
  void MarkResetAll();

  // The clickable link under a client point ("" when none, or when the
  // link options are off, or while something is selected).
  std::string LinkAt(int x, int y) const;

 private:
  enum class TDeferred { SmartIndent };

  // Smart indentation and line indentation (qv_indent.cpp).
  bool CaretLineOpensBlock() const;
  bool CloseBrace();
  void InsertIndentUnit();
  bool LineIndentApplies() const;
  bool IndentKey(int key);
  bool StreamLineCommand(int kind);
  void BoxLineCommand(int kind);
  void RunLineCommand(int kind);

  // Selection mode follows Alt (qv_editor.cpp): a selection changed while
  // Alt is held becomes a box; a cancelled one goes back to stream.
  struct TSelSnapshot {
    TSelectionState State = sstNone;
    int Row = 0, Col = 0, Sr = 0, Sc = 0, Er = 0, Ec = 0;
    bool operator==(const TSelSnapshot&) const = default;
  };
  TSelSnapshot Snapshot() const;
  void SyncSelMode(TShiftState shift, const TSelSnapshot& before);
  void EnterBoxMode();
  void LeaveBoxMode();
  bool IsTripleClick(int x, int y) const;
  void Repaint();
  std::int64_t Now() const;

  TQvEditorMarks exMarks_;
  TVerticalLine verticalLine_;
  TQvRegExpCollection regExp_;
  bool regExpUsed_ = false;
  std::deque<TDeferred> deferred_;
  bool freeCaretForced_ = false;
  int pressX_ = 0, pressY_ = 0;
  bool dblValid_ = false;
  int dblX_ = 0, dblY_ = 0;
  std::int64_t dblTime_ = 0;
};

// Puts `prefix` before every line of `text` (lines end at CR LF, CR or LF)
// and joins them with CR LF; the result ends with a line break only when
// the text did.
std::string QuoteLines(std::string_view text, std::string_view prefix);

}  // namespace qv
