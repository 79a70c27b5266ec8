#include "widgets/repaint_rules.h"

#include <algorithm>
#include <cstdlib>

namespace qv {

TRepaintPlan PlanRepaint(const TLastChange& c, const TRepaintContext& view) {
  TRepaintPlan plan;
  const int moved = c.NewRowCount - c.OldRowCount;
  if (std::abs(moved) > view.ViewRows) {
    plan.All = true;
    return plan;
  }
  const int d = c.FirstRow + std::max(c.NewRowCount, c.RepaintCount);
  // Past the last row the end marks of the old last rows must be cleared.
  const bool pastLast = d >= view.StoreRows;
  plan.FirstRow = c.FirstRow;
  plan.LastRow = pastLast ? d + 1 : d - 1;
  plan.ScrollFrom = d;
  plan.MoveFrom = c.FirstRow + std::min(c.OldRowCount, c.NewRowCount);
  if (moved != 0) {
    const int limit = view.ViewRows + 1;
    plan.ScrollBy = std::clamp(moved, -limit, limit);
  }
  // The end of the text before or after the change shows (a partly shown
  // row at the bottom included): numbers appear or vanish there.
  const int fewerRows = std::min(view.StoreRows, view.StoreRows - moved);
  const bool textEndsInView = fewerRows <= view.TopRow + view.ViewRows;
  plan.LeftbarBelow = view.NumberMode == nmLine || (moved != 0 && textEndsInView);
  return plan;
}

}  // namespace qv
