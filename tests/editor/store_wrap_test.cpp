// Cutting lines into rows (column limit, double-byte characters, tabs and
// the Japanese line-breaking rules) and re-wrapping the whole store.
#include <gtest/gtest.h>

#include <random>

#include "store_fakes.h"

namespace qv {
namespace {

using test::StoreFixture;
using Rows = std::vector<std::string>;

// Each byte pair below counts as one character two columns wide: A(19) plus one no longer fits
// width 20, and fifty of them fill 80-column rows forty at a time.
const std::string kKanji = "\x88\x9f";    // one double-byte character
const std::string kMaru = "\x81\x42";     // "。"
const std::string kOpen = "\x81\x75";     // "「"
const std::string kClose = "\x81\x76";    // "」"

// Single-column filler, so A(n) takes n columns and n bytes, and the expected cut points can be
// counted directly.
std::string A(int n) { return std::string(static_cast<std::size_t>(n), 'a'); }
std::string Times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// One table row: a line without its break, the wrap width, a callback that sets rules on a fresh
// option object, and the expected rows.
struct WrapCase {
  const char* name;
  std::string line;
  int width;
  std::function<void(TEditorWrapOption&)> options;
  Rows rows;  // text|attr
};

// Returns each row as its text plus "|w" when the next row continues the same line, else "|c", and
// checks that CountWrappedRows predicts as many rows, so each case tests both functions.
Rows Cut(const std::string& line, int width, const TEditorWrapOption& opt, int tab = 8) {
  TWrapSettings s;
  s.WordWrap = true;
  s.Width = width;
  s.TabSize = tab;
  s.Option = &opt;
  std::vector<TSplitRow> rows;
  CutLine(line, s, rows);
  Rows out;
  // Any other attribute prints as "c", so these rows never show the "|e" that the fixture's Rows()
  // gives a final row without a break.
  for (const auto& r : rows) out.push_back(r.Text + (r.Attribute == raWrapped ? "|w" : "|c"));
  EXPECT_EQ(CountWrappedRows(line, s), static_cast<int>(rows.size())) << line;
  return out;
}

auto None = [](TEditorWrapOption&) {};

class WrapTable : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTable, CutsTheLine) {
  const WrapCase& c = GetParam();
  TEditorWrapOption opt;
  c.options(opt);
  EXPECT_EQ(Cut(c.line, c.width, opt), c.rows);
}

// Worked numbers: LeadingStopsAtFourFifths keeps 62 a's and one bracket, 64 columns or four fifths
// of 80. WordBreakGivesUpBelowOneThird finds its only space at column 21, under a third of 80, so
// it cuts at 80 as 21 plus 59. ClosingMarkTakesCharacterAlong sends the last a down with the mark,
// leaving 19. The case names become the test names and must stay unique.
INSTANTIATE_TEST_SUITE_P(
    Store, WrapTable,
    ::testing::Values(
        WrapCase{"ShorterThanWidth", A(19), 20, None, {A(19) + "|c"}},
        WrapCase{"ExactlyWidthGivesEmptyRow", A(20), 20, None, {A(20) + "|w", "|c"}},
        WrapCase{"ExactlyWidthFollowRetMark", A(20), 20,
                 [](TEditorWrapOption& o) { o.SetFollowRetMark(true); }, {A(20) + "|c"}},
        WrapCase{"DoubleByteAtEdgeMovesDown", A(19) + kKanji + "b", 20, None,
                 {A(19) + "|w", kKanji + "b|c"}},
        WrapCase{"LongLineThreeRows", A(45), 20, None, {A(20) + "|w", A(20) + "|w", A(5) + "|c"}},
        WrapCase{"PunctuationHangs", A(20) + kMaru + "b", 20,
                 [](TEditorWrapOption& o) { o.SetFollowPunctuation(true); },
                 {A(20) + kMaru + "|w", "b|c"}},
        WrapCase{"SecondPunctuationGoesDown", A(20) + kMaru + kMaru + "b", 20,
                 [](TEditorWrapOption& o) { o.SetFollowPunctuation(true); },
                 {A(20) + kMaru + "|w", kMaru + "b|c"}},
        WrapCase{"TwoPeriodsHangTogether", A(20) + "..b", 20,
                 [](TEditorWrapOption& o) { o.SetFollowPunctuation(true); },
                 {A(20) + "..|w", "b|c"}},
        WrapCase{"NoHangWithoutOption", A(20) + kMaru + "b", 20, None,
                 {A(20) + "|w", kMaru + "b|c"}},
        WrapCase{"OpeningBracketMovesDown", A(18) + kOpen + "bbbb", 20,
                 [](TEditorWrapOption& o) { o.SetLeading(true); },
                 {A(18) + "|w", kOpen + "bbbb|c"}},
        WrapCase{"OpeningBracketStaysWithoutRule", A(18) + kOpen + "bbbb", 20, None,
                 {A(18) + kOpen + "|w", "bbbb|c"}},
        WrapCase{"ClosingMarkTakesCharacterAlong", A(20) + kClose + "bb", 20,
                 [](TEditorWrapOption& o) { o.SetLeading(true); },
                 {A(19) + "|w", "a" + kClose + "bb|c"}},
        WrapCase{"LeadingStopsAtFourFifths", A(62) + Times(kOpen, 10), 80,
                 [](TEditorWrapOption& o) { o.SetLeading(true); },
                 {A(62) + kOpen + "|w", Times(kOpen, 9) + "|c"}},
        WrapCase{"WordMovesWhole", A(70) + " " + std::string(20, 'b'), 80,
                 [](TEditorWrapOption& o) { o.SetWordBreak(true); },
                 {A(70) + " |w", std::string(20, 'b') + "|c"}},
        WrapCase{"WordBreakGivesUpBelowOneThird", A(20) + " " + std::string(70, 'b'), 80,
                 [](TEditorWrapOption& o) { o.SetWordBreak(true); },
                 {A(20) + " " + std::string(59, 'b') + "|w", std::string(11, 'b') + "|c"}},
        WrapCase{"JapaneseCutsBetweenAnyTwo", Times(kKanji, 50), 80,
                 [](TEditorWrapOption& o) { o.SetWordBreak(true); },
                 {Times(kKanji, 40) + "|w", Times(kKanji, 10) + "|c"}},
        WrapCase{"TabStopsAtTheWrapWidth", A(76) + "\tb", 78, None,
                 {A(76) + "\t|w", "b|c"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The wrap byte is kept within 20 to 250. OnChange fires for each of the three changed values but
// not for setting 77 again, and Assign brings in the other object's settings, its default wrap
// byte of 80 among them, with one event.
TEST(StoreWrapOption, WrapByteIsClampedAndChangesAreAnnounced) {
  TEditorWrapOption o;
  int changes = 0;
  o.OnChange = [&] { ++changes; };
  for (auto [in, stored] : {std::pair{5, 20}, {300, 250}, {77, 77}}) {
    o.SetWrapByte(in);
    EXPECT_EQ(o.WrapByte(), stored);
  }
  EXPECT_EQ(changes, 3);
  o.SetWrapByte(77);
  EXPECT_EQ(changes, 3);  // unchanged: no event
  TEditorWrapOption other;
  other.SetLeading(true);
  o.Assign(other);
  EXPECT_EQ(changes, 4);
  EXPECT_TRUE(o.Leading());
  EXPECT_EQ(o.WrapByte(), 80);
}

// The default strings are compared as raw bytes; only the length of LeadStr and one member of
// FollowStr are pinned.
TEST(StoreWrapOption, DefaultsAreTheCodePage932Strings) {
  TEditorWrapOption o;
  EXPECT_EQ(o.PunctuationStr(), "\x81\x41\x81\x42\x81\x43\x81\x44,.\xa1\xa4");
  EXPECT_EQ(o.LeadStr().size(), 14u);
  EXPECT_NE(o.FollowStr().find(kClose), std::string::npos);
}

// A tab may not pass the wrap width: after 76 a's at width 78 it takes two columns and b ends at
// 79. At a row start it reaches column 8 and the double-byte character adds 2, giving 10.
TEST(StoreWrapDisplay, TabsExpandAsInTheWrapMap) {
  TWrapSettings s;
  s.Width = 78;
  EXPECT_EQ(WrapDisplayWidth(A(76) + "\tb", s), 79);
  EXPECT_EQ(WrapDisplayWidth("\t" + kKanji, s), 10);
}

// The explicit length 14 keeps the embedded NULs. Each of "\r\n", "\r" and "\n" ends a line,
// giving a, b, c, an empty row, d?e and ?, with each NUL shown as "?"; a final break adds no empty
// row.
TEST(StoreSplit, SplitsLinesWithoutWrapAndShowsNul) {
  TWrapSettings s;
  const auto rows = SplitIntoRows(std::string("a\r\nb\rc\n\nd\0e\r\n\0", 14), s);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[3].Text, "");
  EXPECT_EQ(rows[4].Text, "d?e");
  EXPECT_EQ(rows[5].Text, "?");
  EXPECT_TRUE(SplitIntoRows("", s).empty());
  EXPECT_EQ(SplitIntoRows("x\r\n", s).size(), 1u);
}

// --- The whole store -------------------------------------------------------

TEST(StoreWrapAll, SwitchingKeepsTextAndMarksAndLeavesNoUndo) {
  StoreFixture f;
  f.store->WrapOption().SetWrapByte(20);
  f.store->LoadText(A(45) + "\r\nshort\r\n" + A(30));
  f.store->PutRowMark(0, 1);
  f.store->ReplaceRows(1, 1, "short!\r\n");
  ASSERT_TRUE(f.store->CanUndo());
  f.view.changes.clear();
  f.store->SetWordWrap(true);
  // At width 20 the 45 a's give 20, 20 and 5, and the 30 a's without a final break give 20 and 10
  // marked "|e".
  EXPECT_EQ(f.Rows(), (Rows{A(20) + "|w", A(20) + "|w", A(5) + "|c", "short!|c", A(20) + "|w",
                            A(10) + "|e"}));
  // Re-cutting the whole store drops the undo records.
  EXPECT_FALSE(f.store->CanUndo());
  EXPECT_TRUE(f.view.changes.empty());  // re-wrapping raises no change
  EXPECT_EQ(f.view.columnZeros, 1);
  EXPECT_EQ(f.store->RowMarks(0), RowMarkBit(1));
  f.store->PutRowMark(2, 2);  // a mark on a continuation row
  // Row 2 belongs to the first line, which becomes one row again, so both marks land on row 0 and
  // stay on its first row when it is cut again.
  f.store->SetWordWrap(false);
  EXPECT_EQ(f.store->AllText(), A(45) + "\r\nshort!\r\n" + A(30));
  EXPECT_EQ(f.store->RowMarks(0), RowMarkBit(1) | RowMarkBit(2));
  f.store->SetWordWrap(true);
  EXPECT_EQ(f.store->RowMarks(0), RowMarkBit(1) | RowMarkBit(2));
}

TEST(StoreWrapAll, ShorterLinesSendSurplusMarksToTheirLastRow) {
  StoreFixture f;
  f.store->WrapOption().SetWrapByte(20);
  f.store->SetWordWrap(true);
  f.store->LoadText(A(65) + "\r\n");  // four rows
  f.store->PutRowMark(3, 11);
  // The 65 a's give 20, 20, 20 and 5 at width 20 but 40 and 25 at width 40, so the mark from row 3
  // goes to the line's new last row, row 1.
  f.store->WrapOption().SetWrapByte(40);  // now two rows
  ASSERT_EQ(f.store->RowCount(), 2);
  EXPECT_EQ(f.store->RowMarks(1), RowMarkBit(11));
}

TEST(StoreWrapAll, OptionChangesRewrapOnlyWhileWrapping) {
  StoreFixture f;
  f.store->LoadText(A(45));
  f.store->WrapOption().SetWrapByte(20);
  // With wrapping off, a wrap byte change re-cuts nothing.
  EXPECT_EQ(f.store->RowCount(), 1);
  f.store->SetWordWrap(true);
  EXPECT_EQ(f.store->RowCount(), 3);
  f.store->WrapOption().SetWrapByte(30);
  EXPECT_EQ(f.Rows(), (Rows{A(30) + "|w", A(15) + "|e"}));
  f.view.windowColumns = 25;  // wrapping at the window width
  // 45 a's at 25 columns give 25 and 20.
  f.store->WrapWidthChanged();
  EXPECT_EQ(f.Rows(), (Rows{A(25) + "|w", A(20) + "|e"}));
}

TEST(StoreWrapAll, WhileLoadingOnlyTheFlagIsStored) {
  StoreFixture f;
  f.store->LoadText(A(45));
  f.view.loading = true;
  f.store->WrapOption().SetWrapByte(20);
  f.store->SetWordWrap(true);
  EXPECT_TRUE(f.store->WordWrap());
  // The flag is stored but the rows are not re-cut while loading, so the 45 a's stay on one row.
  EXPECT_EQ(f.store->RowCount(), 1);
}

// Random edits with wrapping on leave every line cut exactly as cutting the
// whole text afresh would, and keep the row-attribute invariants.
TEST(StoreWrapAll, EditsKeepEveryLineCutCanonically) {
  StoreFixture f;
  f.store->WrapOption().SetWrapByte(20);
  // With all three rules on, the canonical check covers how they interact as lines are merged and
  // split.
  f.store->WrapOption().SetLeading(true);
  f.store->WrapOption().SetFollowPunctuation(true);
  f.store->WrapOption().SetWordBreak(true);
  f.store->SetWordWrap(true);
  std::mt19937 rng(11);
  auto rnd = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::string pieces[] = {"a", "bb ", kKanji, kMaru, kOpen, kClose, "\t", ".", "\r\n", "xyzxyzxyz"};
  auto text = [&](int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += pieces[rnd(10)];
    return t;
  };
  f.store->LoadText(text(300));
  for (int step = 0; step < 1500; ++step) {
    const int n = f.store->RowCount();
    // first may equal the row count, which makes an append with count 0; an empty replacement
    // makes a plain delete, and the two together change nothing.
    const int first = rnd(n + 1);
    const int count = first == n ? 0 : rnd(std::min(3, n - first) + 1);
    f.store->ReplaceRows(first, count, text(rnd(5)));
    ASSERT_TRUE(f.Canonical()) << "step " << step;
    // Refilling whenever fewer than ten rows remain keeps the edits working across several mixed
    // lines.
    if (f.store->RowCount() < 10) f.store->ReplaceRows(f.store->RowCount(), 0, text(50));
  }
}

// Cutting one row at a time from each row start (TRowCutter, which takes a
// short way over rows of plain bytes) gives the rows CutLine gives, under
// every combination of the rules, for lines of plain bytes, double-byte
// characters, tabs, punctuation and brackets, and with only part of the
// line in view where the line runs on.
TEST(StoreRowCutter, CutsEveryRowAsCuttingTheWholeLine) {
  std::mt19937 rng(23);
  auto rnd = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::string pieces[] = {"abcdefgh", "x", " ", kKanji, kMaru, kOpen, kClose, "\t", ".", ")", "(",
                                "\xb1", ","};
  // The five bits of combo choose word break, punctuation, leading, return-mark following and a
  // width of 20 or 37; combo 0 also passes no option at all.
  for (int combo = 0; combo < 32; ++combo) {
    TEditorWrapOption opt;
    opt.SetWordBreak(combo & 1);
    opt.SetFollowPunctuation(combo & 2);
    opt.SetLeading(combo & 4);
    opt.SetFollowRetMark(combo & 8);
    TWrapSettings s;
    s.WordWrap = true;
    s.Width = combo & 16 ? 20 : 37;
    s.TabSize = 4;
    s.Option = combo == 0 ? nullptr : &opt;
    const TRowCutter cutter(s);
    for (int trial = 0; trial < 60; ++trial) {
      std::string line;
      const int n = rnd(60);
      // Mostly plain stretches, so that the short way is taken often.
      for (int i = 0; i < n; ++i) line += rnd(3) == 0 ? pieces[rnd(13)] : pieces[0];
      std::vector<TSplitRow> whole;
      CutLine(line, s, whole);
      std::size_t pos = 0;
      for (std::size_t k = 0; k < whole.size(); ++k) {
        const std::string_view all = std::string_view(line).substr(pos);
        // When more than LookAhead bytes remain, half the time only that many are passed, with the
        // second argument false to say the line runs on; the row found must still match.
        const bool prefix = all.size() > cutter.LookAhead() && rnd(2) == 0;
        const std::string_view rest = prefix ? all.substr(0, cutter.LookAhead()) : all;
        const TRowCutter::TRow row = cutter.Cut(rest, !prefix);
        ASSERT_EQ(row.Length, whole[k].Text.size()) << "combo " << combo << " row " << k << " of " << line;
        ASSERT_EQ(row.Last, k + 1 == whole.size()) << "combo " << combo << " row " << k << " of " << line;
        // Advancing by the cutter's own length keeps each cut aligned with CutLine's next row.
        pos += row.Length;
      }
    }
  }
}

}  // namespace
}  // namespace qv
