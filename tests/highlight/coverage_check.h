// The coverage check every lexer's sample test runs: unwrapped and wrapped
// at several widths, tokens cover each row exactly once and the stored row
// states stay within what the row store can keep.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lex_helpers.h"

namespace qv::test {

inline void ExpectCoverage(TFountainParser& p, const std::vector<std::string>& lines,
                           const std::string& what) {
  for (std::size_t width : {100000u, 80u, 17u, 5u, 2u, 1u}) {
    const auto rows = VectorRows::Wrapped(lines, width);
    const auto states = FullStates(p, rows);
    for (int r = 0; r < rows.RowCount(); ++r) {
      const std::string fault = CheckCoverage(p, rows.text[r], RowState(rows, states, r));
      ASSERT_EQ(fault, "") << what << ", width " << width << ", row " << r << ": "
                           << testing::PrintToString(rows.text[r]);
      const auto& s = states[r];
      ASSERT_TRUE(s.BracketIndex >= -1 && s.BracketIndex < 14) << what << " row " << r;
      for (int v : {s.ElementState, s.WrappedByte, s.ExtraState})
        ASSERT_TRUE(v >= 0 && v <= 255) << what << " row " << r;
    }
  }
}

}  // namespace qv::test
