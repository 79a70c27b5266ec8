// Small helpers shared by the Delphi, Java, JScript, Python and PL/SQL lexers.
#pragma once

#include "highlight/fountain.h"

namespace qv {

// The item colour of bracket `index`, or null when the index names no bracket
// (a state stored before the fountain's bracket list shrank).
inline const TFountainColor* BracketItemColor(const TFountain& fountain, int index) {
  if (index < 0 || index >= fountain.Brackets().Count()) return nullptr;
  return &fountain.Brackets().Items(index).ItemColor();
}

}  // namespace qv
