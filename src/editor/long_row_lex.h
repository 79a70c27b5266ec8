// The lexer states kept inside one long unwrapped row of the row store.
// Internal to the row store.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/screen_strings.h"
#include "highlight/row_state.h"

namespace qv {

// The row is lexed as if it were wrapped at Starts[1], Starts[2], ...
// (character boundaries about kLongRowPiece bytes apart); States[k] is the
// state at Starts[k] (States[0] the row's own start state), End the state
// of the row after it.
struct TEditorScreenStrings::TLongRowLex {
  int Row = -1;
  const void* Fountain = nullptr;
  std::vector<std::uint32_t> Starts;
  std::vector<TRowAttributeData> States;
  TRowAttributeData End;
};

}  // namespace qv
