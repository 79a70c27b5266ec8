// Caret options of the editor control (published as Caret) and its cursor
// roles. Plain settings; the control reads them on every move.
#pragma once

#include <algorithm>

namespace qv {

enum TDragMode { dmManual, dmAutomatic };
enum TEditorCaretStyle { csDefault, csBrief };

class TEditorCaret {
 public:
  bool AutoCursor = true;
  bool AutoIndent = true;
  bool BackSpaceUnIndent = true;
  bool FreeCaret = true;
  bool FreeRow = false;
  bool InTab = false;
  bool KeepCaret = false;
  bool LockScroll = false;
  bool NextLine = false;
  bool PrevSpaceIndent = false;
  bool RowSelect = true;
  TDragMode SelDragMode = dmAutomatic;
  bool SelMove = true;
  bool SoftTab = false;
  TEditorCaretStyle Style = csDefault;
  bool TabIndent = false;

  int TabSpaceCount() const { return tabSpaceCount_; }
  // Clamps to 2..8 and lowers an odd value by one (2, 4, 6 or 8).
  void SetTabSpaceCount(int value) {
    value = std::clamp(value, 2, 8);
    tabSpaceCount_ = value - value % 2;
  }

 private:
  int tabSpaceCount_ = 8;
};

// Speed settings the caret moves read.
struct TEditorSpeed {
  int CaretVerticalAc = 2;       // rows per auto-repeated Up/Down at the view edge
  int PageVerticalRange = 2;     // half pages per PageUp/PageDown
  int PageVerticalRangeAc = 2;   // the same on auto-repeat
  bool InitBracketsFull = false;
};

}  // namespace qv
