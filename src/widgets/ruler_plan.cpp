#include "widgets/ruler_plan.h"

#include <algorithm>

namespace qv {

TRulerPlan PlanRuler(const TEditorRuler& ruler, int firstCol, int endCol, int caretCol) {
  TRulerPlan plan;
  const int range = std::max(1, ruler.GaugeRange);
  // The first multiple of the range above 999 is the last column drawn.
  plan.LastCol = (999 / range + 1) * range;
  const int end = std::min(endCol, plan.LastCol + 1);
  for (int c = std::max(0, firstCol); c < end; ++c) {
    const int inRange = c % range;
    const int top = inRange == 0 ? 0 : (inRange == range / 2 ? 3 : 6);
    plan.Ticks.push_back({c, top});
    if (inRange == 0) plan.Numbers.push_back({c, c});
  }
  if (caretCol >= firstCol && caretCol < end) plan.CaretCol = caretCol;
  return plan;
}

}  // namespace qv
