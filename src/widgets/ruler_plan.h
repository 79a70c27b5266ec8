// The ruler above the text: a tick per column (full height at every gauge
// range, from y 3 at its middle, from y 6 elsewhere), the column number right
// of every full tick, and the caret's column drawn inverted. Nothing is drawn
// right of the first number above 999.
#pragma once

#include <vector>

#include "editor/paint_settings.h"

namespace qv {

struct TRulerTick {
  int Col = 0;
  int Top = 0;  // 0, 3 or 6 pixels from the top; every tick ends at the bottom
};

struct TRulerNumber {
  int Col = 0;  // written one pixel right of the tick of this column
  int Value = 0;
};

struct TRulerPlan {
  std::vector<TRulerTick> Ticks;
  std::vector<TRulerNumber> Numbers;
  int LastCol = 0;    // columns after this one are left blank
  int CaretCol = -1;  // the inverted cell, -1 when out of view
};

// The ruler for the columns firstCol .. endCol - 1.
TRulerPlan PlanRuler(const TEditorRuler& ruler, int firstCol, int endCol, int caretCol);

}  // namespace qv
