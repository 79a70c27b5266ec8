// The lexer cache of the row store: re-lexing stops where the stored states
// agree again, never runs past two screens below the change, and whatever it
// stores equals what lexing the whole text from the top computes.
#include <gtest/gtest.h>

#include <random>

#include "highlight/cpp_fountain.h"
#include "highlight/delphi_fountain.h"
#include "highlight/editor_fountain.h"
#include "highlight/html_fountain.h"
#include "highlight/java_fountain.h"
#include "highlight/jscript_fountain.h"
#include "highlight/perl_fountain.h"
#include "highlight/plsql_fountain.h"
#include "highlight/python_fountain.h"
#include "highlight/ruby_fountain.h"
#include "highlight/vbscript_fountain.h"
#include "store_fakes.h"

namespace qv {
namespace {

using test::CommentFountain;
using test::StoreFixture;

class StoreRows : public TParserRowList {
 public:
  explicit StoreRows(const TEditorScreenStrings& s) : s_(s) {}
  int RowCount() const override { return s_.RowCount(); }
  std::string_view RowText(int row) const override { return s_.RowText(row); }
  int RowAttribute(int row) const override { return s_.RowAttributeAt(row); }

 private:
  const TEditorScreenStrings& s_;
};

// States of every row computed from the top, independently of the cache.
std::vector<TRowAttributeData> FullRelex(const TEditorScreenStrings& store, TFountain& fountain) {
  auto parser = fountain.CreateParser();
  StoreRows rows(store);
  std::vector<TRowAttributeData> states;
  TRowAttributeData state;
  for (int r = 0; r < store.RowCount(); ++r) {
    states.push_back(state);
    state.RowAttribute = store.RowAttributeAt(r);
    parser->AdvanceRowState(r, rows, state);
    state.PrevRowAttribute = store.RowAttributeAt(r);
  }
  return states;
}

// Every computed row agrees with the full re-lex; returns how many were computed.
int CheckAgainstFullRelex(const TEditorScreenStrings& store, TFountain& fountain) {
  const auto expected = FullRelex(store, fountain);
  int computed = 0;
  for (int r = 0; r < store.RowCount(); ++r) {
    const TRowAttributeData got = store.GetRowAttributeData(r);
    if (got.BracketIndex == kBracketNotComputed) continue;
    ++computed;
    EXPECT_TRUE(SameLexerState(got, expected[r]))
        << "row " << r << " bracket " << got.BracketIndex << " vs " << expected[r].BracketIndex;
    if (!SameLexerState(got, expected[r])) return computed;
  }
  return computed;
}

struct LexFixture : StoreFixture {
  CommentFountain fountain;
  LexFixture() { view.fountain = &fountain; }
  std::string Lines(int n, const std::string& row) {
    std::string t;
    for (int i = 0; i < n; ++i) t += row + "\r\n";
    return t;
  }
};

TEST(StoreLexing, InitBracketsCoversTwoScreensOrTheWholeText) {
  struct Case {
    bool full;
    int topRow;
    int lastComputed;
  };
  for (const Case& c : {Case{false, 0, 20}, Case{false, 30, 50}, Case{true, 0, 199}}) {
    LexFixture f;
    f.view.fullInit = c.full;
    f.view.topRow = c.topRow;
    f.store->LoadText(f.Lines(200, "x = 1;"));
    for (int r = 0; r < 200; ++r)
      EXPECT_EQ(f.store->BracketIndex(r) != kBracketNotComputed, r <= c.lastComputed) << r;
  }
}

TEST(StoreLexing, InitBracketsWaitsWhileTheOwnerLoads) {
  LexFixture f;
  f.view.loading = true;
  f.store->LoadText("a\r\nb\r\n");
  EXPECT_EQ(f.store->BracketIndex(0), kBracketNotComputed);
}

TEST(StoreLexing, EditInsideACommentStopsWhereStatesAgreeAgain) {
  LexFixture f;
  f.view.fullInit = true;
  f.store->LoadText("a\r\n/* open\r\n" + f.Lines(60, "inside") + "*/\r\n" + f.Lines(60, "code"));
  f.view.repainted.clear();
  f.view.changes.clear();
  f.store->ReplaceRows(30, 1, "still inside\r\n");
  // Row 30 and the line taken in after it are new; row 32 agrees again.
  EXPECT_EQ(f.view.repainted, (std::vector<int>{30, 31}));
  EXPECT_EQ(f.view.changes.at(0).RepaintCount, 2);
  EXPECT_EQ(f.store->BracketIndex(30), 0);
  // Nothing beyond the window was thrown away.
  EXPECT_NE(f.store->BracketIndex(120), kBracketNotComputed);
  EXPECT_EQ(CheckAgainstFullRelex(*f.store, f.fountain), f.store->RowCount());
}

TEST(StoreLexing, OpeningACommentRelexesTwoScreensAndDropsTheRest) {
  LexFixture f;
  f.view.fullInit = true;
  f.store->LoadText(f.Lines(100, "code"));
  f.view.changes.clear();
  f.store->ReplaceRows(5, 1, "/* code\r\n");
  // H = 10: rows 5..25 are stored and repainted, later ones not computed.
  EXPECT_EQ(f.view.changes.at(0).RepaintCount, 21);
  EXPECT_EQ(f.store->BracketIndex(25), 0);
  for (int r = 26; r < 100; ++r) ASSERT_EQ(f.store->BracketIndex(r), kBracketNotComputed) << r;
  // Painting a far row fills it in from the nearest known state.
  f.store->UpdateBrackets(90, false);
  EXPECT_EQ(f.store->BracketIndex(90), 0);
  EXPECT_EQ(CheckAgainstFullRelex(*f.store, f.fountain), 100);
}

TEST(StoreLexing, DeletingACommentOpenerRelexesTheRowsBelow) {
  LexFixture f;
  f.view.fullInit = true;
  f.store->LoadText("/* a\r\nb\r\nc */\r\nd\r\n");
  EXPECT_EQ(f.store->BracketIndex(1), 0);
  f.store->ReplaceRows(0, 1, "");
  EXPECT_EQ(f.store->BracketIndex(0), -1);
  EXPECT_EQ(CheckAgainstFullRelex(*f.store, f.fountain), 3);
}

TEST(StoreLexing, AWordCutByTheWrapKeepsItsKindOnTheNextRow) {
  LexFixture f;
  f.fountain.ReserveWordList().Add("return");
  f.store->WrapOption().SetWrapByte(20);
  f.store->SetWordWrap(true);
  std::string line(17, 'a');
  line += " return x\r\n";
  f.store->LoadText(line);
  ASSERT_EQ(f.store->RowText(1), "turn x");
  const TRowAttributeData second = f.store->GetRowAttributeData(1);
  EXPECT_EQ(second.WrappedToken, ttReserve);
  EXPECT_EQ(second.WrappedByte, 4);
  EXPECT_EQ(second.PrevRowAttribute, raWrapped);
  // Typing on the first row re-cuts the line and keeps the states exact.
  std::string typed = "b";
  typed += f.store->RowText(0);
  f.store->ReplaceRows(0, 1, typed);
  EXPECT_EQ(f.store->RowText(1), "eturn x");
  EXPECT_EQ(f.store->GetRowAttributeData(1).WrappedByte, 5);
  EXPECT_EQ(CheckAgainstFullRelex(*f.store, f.fountain), 2);
}

TEST(StoreLexing, BuiltInLexerWithoutFountainStillFillsStates) {
  StoreFixture f;
  f.store->LoadText("/* a\r\nb\r\n");
  EXPECT_EQ(f.store->BracketIndex(1), -1);  // no brackets without a fountain
}

// Thousands of random edits on a text full of block comments; after each,
// every stored state must equal a full re-lex. Run with word wrap off and on.
class StoreLexingProperty : public ::testing::TestWithParam<bool> {};

TEST_P(StoreLexingProperty, StoredStatesEqualAFullRelexAfterRandomEdits) {
  LexFixture f;
  f.view.screenHeight = 60;  // H = 6, so the window is often reached
  f.store->WrapOption().SetWrapByte(20);
  f.store->SetWordWrap(GetParam());
  std::mt19937 rng(GetParam() ? 7 : 3);
  auto rnd = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char* pieces[] = {"/*", "*/", "{", "}", "x", " ", "word", "\r\n", "\n", "abcdefghij",
                          "\x88\x9f", "\"s\"", "1.5"};
  auto randomText = [&](int parts) {
    std::string t;
    for (int i = 0; i < parts; ++i) t += pieces[rnd(13)];
    return t;
  };
  f.store->LoadText(randomText(400));
  const int steps = 2500;
  for (int step = 0; step < steps; ++step) {
    const int n = f.store->RowCount();
    const int first = rnd(n + 1);
    const int count = first == n ? 0 : rnd(std::min(3, n - first) + 1);
    f.view.caretCol = rnd(3);
    f.store->ReplaceRows(first, count, randomText(rnd(6)));
    if (rnd(3) == 0 && f.store->RowCount() > 0) f.store->UpdateBrackets(rnd(f.store->RowCount()), false);
    if (f.store->RowCount() < 20) f.store->ReplaceRows(f.store->RowCount(), 0, randomText(100));
    if (step % 10 == 0 || step == steps - 1) {
      CheckAgainstFullRelex(*f.store, f.fountain);
      if (::testing::Test::HasFailure()) FAIL() << "step " << step;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Store, StoreLexingProperty, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Wrapped" : "Unwrapped"; });

// A long unwrapped row with rows below: the row keeps lexer states inside it
// and a change re-lexes only from the one before it. Random changes inside
// the row (comment and string openers and closers among them), some undone;
// after each, every stored state must equal a full re-lex, in each language.
struct LongRowLexCase {
  const char* name;
  std::unique_ptr<TFountain> (*make)();
};

class LongRowLexingPerLanguage : public ::testing::TestWithParam<LongRowLexCase> {};

TEST_P(LongRowLexingPerLanguage, StatesBelowAChangedLongRowEqualAFullRelex) {
  const std::unique_ptr<TFountain> fountain = GetParam().make();
  StoreFixture f;
  f.view.fountain = fountain.get();
  f.view.screenHeight = 60;
  std::mt19937 rng(5);
  auto rnd = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  const char* pieces[] = {"/*", "*/", "{", "}", "x", " ", "word ", "\"", "'", "#", "<!--", "-->",
                          "\x88\x9f", "=begin", "1.5", "<a href=", ">", "\\", "abcdefghij"};
  constexpr std::size_t kPieces = sizeof pieces / sizeof pieces[0];
  std::string row;
  while (row.size() < (600u << 10)) row += pieces[rnd(kPieces)];
  f.store->LoadText("top /* a\r\n" + row + "\r\nbelow */ x \"s\r\n{ y }\r\n'q'\r\nend");
  f.store->InitBrackets();
  for (int step = 0; step < 150; ++step) {
    const std::size_t length = f.store->RowText(1).size();
    const std::size_t at = rnd(length + 1);
    const std::size_t removed = std::min<std::size_t>(rnd(3), length - at);
    if (rnd(5) == 0 && f.store->CanUndo()) {
      f.store->Undo();
    } else {
      f.store->ReplaceInLine(1, static_cast<int>(at), static_cast<int>(removed), pieces[rnd(kPieces)]);
    }
    const int computed = CheckAgainstFullRelex(*f.store, *fountain);
    ASSERT_GE(computed, 3) << "step " << step;
    if (::testing::Test::HasFailure()) FAIL() << "step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Store, LongRowLexingPerLanguage,
    ::testing::Values(
        LongRowLexCase{"comments", [] { return std::unique_ptr<TFountain>(new CommentFountain); }},
        LongRowLexCase{"cpp", [] { return std::unique_ptr<TFountain>(new TQvBccFountain); }},
        LongRowLexCase{"perl", [] { return std::unique_ptr<TFountain>(new TPerlFountain); }},
        LongRowLexCase{"html", [] { return std::unique_ptr<TFountain>(new THTMLFountain); }},
        LongRowLexCase{"ruby", [] { return std::unique_ptr<TFountain>(new TRubyFountain); }},
        LongRowLexCase{"delphi", [] { return std::unique_ptr<TFountain>(new TDelphiFountain); }},
        LongRowLexCase{"text", [] { return std::unique_ptr<TFountain>(new TEditorFountain); }},
        LongRowLexCase{"java", [] { return std::unique_ptr<TFountain>(new TJavaFountain); }},
        LongRowLexCase{"jscript", [] { return std::unique_ptr<TFountain>(new TQvJScriptFountain); }},
        LongRowLexCase{"python", [] { return std::unique_ptr<TFountain>(new TQvPythonFountain); }},
        LongRowLexCase{"plsql", [] { return std::unique_ptr<TFountain>(new TPLSQLFountain); }},
        LongRowLexCase{"vbscript", [] { return std::unique_ptr<TFountain>(new TQvVBScriptFountain); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST(StoreLexing, LexingAheadInSlicesStoresWhatAFullRelexComputes) {
  LexFixture f;
  f.store->LoadText("a\r\n/* open\r\n" + f.Lines(300, "inside") + "*/\r\n" + f.Lines(300, "code"));
  const int start = f.store->LexFrontier();
  EXPECT_EQ(start, 21);  // two screens are lexed at load
  int frontier = start;
  int slices = 0;
  while (frontier < f.store->RowCount()) {
    const int next = f.store->LexAhead(64);
    ASSERT_GT(next, frontier);
    frontier = next;
    ++slices;
  }
  EXPECT_EQ(slices, (f.store->RowCount() - start + 63) / 64);
  EXPECT_EQ(f.store->LexAhead(64), f.store->RowCount());
  EXPECT_EQ(CheckAgainstFullRelex(*f.store, f.fountain), f.store->RowCount());
  // A change in the middle leaves an unbroken run up to where it stopped.
  f.store->ReplaceRows(1, 1, "no comment\r\n");
  EXPECT_LT(f.store->LexFrontier(), f.store->RowCount());
  while (f.store->LexAhead(100) < f.store->RowCount()) {
  }
  EXPECT_EQ(CheckAgainstFullRelex(*f.store, f.fountain), f.store->RowCount());
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Groups of changes put lexing off to their end; afterwards every stored
// state must still equal a full re-lex, the change reported to the views
// must cover every changed row, and undo and redo of a group must give the
// text back as it was before and after it.
class StoreGroupProperty : public ::testing::TestWithParam<bool> {};

TEST_P(StoreGroupProperty, GroupsLexOnceReportEveryRowAndUndoWhole) {
  LexFixture f;
  f.view.screenHeight = 60;
  f.store->WrapOption().SetWrapByte(20);
  f.store->SetWordWrap(GetParam());
  std::mt19937 rng(GetParam() ? 11 : 5);
  auto rnd = [&](int n) { return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char* pieces[] = {"/*", "*/", "{", "}", "x", " ", "word", "abcdefghij", "\x88\x9f"};
  auto randomText = [&](int parts, bool breaks) {
    std::string t;
    for (int i = 0; i < parts; ++i) t += breaks && rnd(4) == 0 ? "\r\n" : pieces[rnd(9)];
    return t;
  };
  f.store->LoadText(randomText(600, true));
  for (int step = 0; step < 300; ++step) {
    const std::vector<std::string> before = f.Rows();
    f.view.changes.clear();
    f.store->ClearUndo();  // so that a group in which nothing changed leaves nothing to undo
    f.store->BeginUndoGroup();
    for (int k = rnd(5); k >= 0; --k) {
      const int n = f.store->RowCount();
      const int row = rnd(n);
      if (rnd(3) == 0) {
        f.store->ReplaceRows(row, rnd(std::min(2, n - row) + 1), randomText(rnd(4), true));
      } else {
        const int len = static_cast<int>(f.store->RowText(row).size());
        const int byte = rnd(len + 1);
        f.store->ReplaceInLine(row, byte, rnd(std::min(len - byte, 6) + 1), randomText(rnd(3), false));
      }
    }
    f.store->EndUndoGroup();
    const std::vector<std::string> after = f.Rows();
    CheckAgainstFullRelex(*f.store, f.fountain);
    if (before != after) {
      // Rows outside the reported change are the old rows outside it.
      ASSERT_EQ(f.view.changes.size(), 1u) << "step " << step;
      const TLastChange c = f.view.changes.back();
      ASSERT_EQ(static_cast<int>(after.size()) - c.NewRowCount,
                static_cast<int>(before.size()) - c.OldRowCount);
      for (int r = 0; r < c.FirstRow; ++r) ASSERT_EQ(after[r], before[r]) << "step " << step;
      for (int r = 0; r < static_cast<int>(after.size()) - c.FirstRow - c.NewRowCount; ++r)
        ASSERT_EQ(after[after.size() - 1 - r], before[before.size() - 1 - r]) << "step " << step;
    }
    if (rnd(3) == 0 && f.store->CanUndo()) {
      ASSERT_EQ(f.store->UndoObj().UndoList().size(), 1u);
      f.store->Undo();
      ASSERT_EQ(f.Rows(), before) << "step " << step;
      CheckAgainstFullRelex(*f.store, f.fountain);
      f.store->Redo();
      ASSERT_EQ(f.Rows(), after) << "step " << step;
      CheckAgainstFullRelex(*f.store, f.fountain);
    }
    if (::testing::Test::HasFailure()) FAIL() << "step " << step;
    if (f.store->RowCount() < 20) f.store->ReplaceRows(f.store->RowCount(), 0, randomText(100, true));
  }
}

INSTANTIATE_TEST_SUITE_P(Store, StoreGroupProperty, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Wrapped" : "Unwrapped"; });

}  // namespace
}  // namespace qv
