#include "editor/column_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// "a", the double-byte character 0x82A0, "b", a tab, "c".
const std::string kMixed = "a\x82\xA0" "b\tc";

std::string Codes(const TColumnMap& m) {
  std::string s;
  for (int c = 0; c < m.Width(); ++c) s += static_cast<char>('0' + m.Code(c));
  return s;
}

TEST(ColumnMapTest, CodesForMixedTextAndTabStops) {
  struct Case {
    std::string row;
    int tab;
    int wrap;
    std::string codes;
  } cases[] = {
      {kMixed, 8, 0, "14511333" "1"},      // tab at col 4 runs to 8
      {"ab\tc", 4, 0, "11131"},            // tab at col 2 runs to 4
      {"\t", 8, 0, "13333333"},
      {"abcdef\tx", 8, 8, "11111113" "1"},  // wrap width 8 caps the tab at col 6 to 2 cols
      {"\xA1\xDF", 8, 0, "11"},            // half-width katakana: one column each
      {"a\x82", 8, 0, "11"},                // a lone lead byte at the end counts as one
  };
  for (const auto& c : cases) {
    TColumnMap m(c.row, TColumnRules{c.tab, c.wrap});
    EXPECT_EQ(Codes(m), c.codes) << c.row;
  }
}

TEST(ColumnMapTest, ByteAndColumnConversionsRoundTrip) {
  TColumnMap m(kMixed, TColumnRules{8, 0});
  // column -> byte: trail half gives the trail byte, tab fill gives the tab,
  // past the end the distance beyond the end is kept.
  const std::vector<std::pair<int, int>> colToByte = {
      {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {7, 4}, {8, 5}, {9, 6}, {12, 9}};
  for (auto [col, byte] : colToByte) EXPECT_EQ(m.ByteOfCol(col), byte) << col;
  const std::vector<std::pair<int, int>> byteToCol = {
      {0, 0}, {1, 1}, {3, 3}, {4, 4}, {5, 8}, {6, 9}, {8, 11}};
  for (auto [byte, col] : byteToCol) EXPECT_EQ(m.ColOfByte(byte), col) << byte;
}

TEST(ColumnMapTest, StepOffTrailHalvesAndTabFill) {
  TColumnMap m(kMixed, TColumnRules{8, 0});
  struct Case {
    int col, d;
    bool inTab;
    int want;
  } cases[] = {
      {2, +1, false, 3}, {2, -1, false, 1}, {5, -1, false, 4}, {5, +1, false, 8},
      {6, +1, true, 6},  {1, +1, false, 1}, {20, -1, false, 20},
  };
  for (const auto& c : cases) EXPECT_EQ(m.StepOff(c.col, c.d, c.inTab), c.want) << c.col;
  EXPECT_EQ(m.CharStart(6), 4);
  EXPECT_EQ(m.CharEnd(5), 8);
  EXPECT_EQ(m.CharEnd(1), 3);
}

TEST(ColumnMapTest, LongRowsStopAtTheColumnLimit) {
  std::string row(1200, 'x');
  TColumnMap m(row, TColumnRules{8, 0});
  EXPECT_EQ(m.Width(), kMaxCol);
  EXPECT_EQ(m.CoveredBytes(), kMaxCol);
  std::string dbcs = std::string(999, 'x') + "\x88\x9F" + "yy";
  TColumnMap d(dbcs, TColumnRules{8, 0});
  EXPECT_EQ(d.Width(), kMaxCol + 1);  // the character at 999-1000 is whole
}

TEST(ColumnMapTest, IndentWidth) {
  struct Case {
    std::string row;
    int tab, want;
  } cases[] = {
      {"", 8, -1},          {"x", 8, 0},           {"    x", 8, 4},
      {"\tx", 4, 4},        {"  \tx", 4, 4},       {"\x81\x40x", 8, 2},
      {" \x81\x40\t", 8, 8}, {"   ", 8, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(IndentWidth(c.row, c.tab), c.want) << c.row;
}

}  // namespace
}  // namespace qv
