// What a view repaints after a change of its row store, from the store's
// description of the change (rows removed and put in at a first row, and the
// rows below them whose lexer state changed): the changed rows are repainted
// and the rows below are moved by the difference instead of being drawn again.
#pragma once

#include "editor/screen_strings.h"
#include "editor/paint_settings.h"

namespace qv {

struct TRepaintPlan {
  bool All = false;         // everything below the ruler
  int FirstRow = 0;         // rows FirstRow..LastRow are repainted
  int LastRow = -1;
  int ScrollFrom = 0;       // rows from here down (image bar and text) move ...
  int ScrollBy = 0;         // ... by this many rows (0: nothing moves)
  bool LeftbarBelow = false;  // the left-bar numbers from ScrollFrom down are redrawn
  // The drawn rows from this one down are the ones that move: the first row
  // after the change in whichever numbering (old or new) lies higher, so that
  // the moved pixels and their target both lie inside the moved area.
  int MoveFrom = 0;
};

struct TRepaintContext {
  int ViewRows = 1;      // whole rows the view shows
  int TopRow = 0;
  int StoreRows = 0;     // rows of the store after the change
  TNumberMode NumberMode = nmRow;
};

TRepaintPlan PlanRepaint(const TLastChange& change, const TRepaintContext& view);

}  // namespace qv
