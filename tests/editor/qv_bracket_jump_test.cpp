// The matching-bracket jump.
#include "editor/qv_bracket_jump.h"

#include "qv_fixture.h"

namespace qv::test {
namespace {

TEST(BracketPartnerTest, PairsMatchByPosition) {
  struct Case {
    std::string bracket, partner;
    bool forward;
  } cases[] = {
      {"(", ")", true},   {"}", "{", false},   {"<", ">", true},
      {"\xA2", "\xA3", true},                       // half-width corner brackets
      {"\x81\x69", "\x81\x6A", true},               // full-width parentheses
      {"\x81\x7A", "\x81\x79", false},              // the last full-width pair
      {"a", "", false},   {"((", "", false},   {"", "", false},
      {"\x81\x81", "", false},
  };
  for (const auto& c : cases) {
    const TBracketPartner p = BracketPartnerOf(c.bracket);
    EXPECT_EQ(p.Partner, c.partner) << c.bracket;
    if (!c.partner.empty()) {
      EXPECT_EQ(p.Forward, c.forward) << c.bracket;
    }
  }
}

class BracketJumpTest : public QvEditorTest {};

TEST_F(BracketJumpTest, JumpsToThePartnerAndShowsItAsAHit) {
  const std::string db = "\x81\x69";           // （
  const std::string dbClose = "\x81\x6A";      // ）
  struct Case {
    std::string text;
    int row, col;
    int wantRow, wantCol;
  } cases[] = {
      {"(a(b)c)", 0, 0, 0, 6},
      {"(a(b)c)", 0, 6, 0, 0},
      {"(a(b)c)", 0, 2, 0, 4},
      {"{\r\n  [x]\r\n}", 0, 0, 2, 0},            // across rows
      {"}\r\n{", 1, 0, -1, 0},                     // "{" looks forward only
      {"\t(x)", 0, 8, 0, 10},                      // columns count expanded tabs
      {db + "\x81\x81i" + dbClose, 0, 0, 0, 5},    // 0x81 0x69 inside 0x8181 "i" is no bracket
      {db + "\x81\x81i", 0, 0, -1, 0},
      {"{x\x83}y}", 0, 0, 0, 5},                   // "}" as a trail byte does not count
      {"(ab", 0, 0, -1, 0},                        // no partner
  };
  for (const auto& c : cases) {
    SetText(c.text);
    ed.SetRowCol(c.row, c.col);
    const bool found = ed.BracketJump();
    EXPECT_EQ(found, c.wantRow >= 0) << c.text << " @" << c.col;
    if (!found) continue;
    EXPECT_TRUE(ed.Selected()) << c.text;  // shown in the default hit style
    EXPECT_EQ(ed.SelStart(), ed.OffsetOf(c.wantRow, ed.ColumnMap(c.wantRow).ByteOfCol(c.wantCol)))
        << c.text << " @" << c.col;
    EXPECT_EQ(ed.SelText().size(), c.text.starts_with(db) ? 2u : 1u);
  }
}

TEST_F(BracketJumpTest, ASelectedBracketJumpsAndBack) {
  SetText("x(a(b)c)");
  ed.SetRowCol(0, 1);
  ASSERT_TRUE(ed.BracketJump());
  EXPECT_EQ(ed.SelText(), ")");
  ASSERT_TRUE(ed.BracketJump());  // from the selected partner back again
  EXPECT_EQ(ed.SelStart(), 1);
}

TEST_F(BracketJumpTest, HitStyleDrawShowsAHit) {
  ed.SetHitStyle(hsDraw);
  SetText("[ ]");
  ASSERT_TRUE(ed.BracketJump());
  EXPECT_EQ(ed.SelectionState(), sstHit);
  EXPECT_EQ(ed.HitSelLength(), 1);
  ASSERT_TRUE(ed.BracketJump());  // a hit selection is a bracket too
  EXPECT_EQ(ed.SelStart(), 0);
}

TEST_F(BracketJumpTest, AFailedJumpDropsTheSelectionAndKeepsTheCaretAtItsStart) {
  SetText("ab (cd");
  Select(0, 4, 0, 3);
  EXPECT_FALSE(ed.BracketJump());
  EXPECT_FALSE(ed.Selected());
  EXPECT_EQ(Pos(), std::make_pair(0, 3));
  Select(0, 0, 0, 2);
  EXPECT_FALSE(ed.BracketJump());  // "ab" is no bracket
  EXPECT_EQ(Pos(), std::make_pair(0, 0));
}

}  // namespace
}  // namespace qv::test
