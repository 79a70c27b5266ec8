// Changes inside one line (ReplaceInLine): the same rows as the whole-line
// replacement that makes the same change, one undo step that keeps only the
// bytes taken out, and the calls it refuses. Then rows of a few megabytes:
// random changes undone one by one give back every earlier text byte for
// byte, and the stored lexer states equal a full re-lex.
#include <gtest/gtest.h>

#include <random>

#include "store_fakes.h"
#include "textio/cp932.h"

namespace qv {
namespace {

using test::CommentFountain;
using test::StoreFixture;

// The whole-line replacement that makes the same change: the line's rows
// replaced by its new text (with its line break, when it has one).
void ReplaceWholeLine(TEditorScreenStrings& s, int row, int byte, int length, const std::string& text) {
  const int first = s.LineFirstRow(row), last = s.LineLastRow(row);
  std::string line;
  int at = byte;
  for (int r = first; r <= last; ++r) {
    if (r < row) at += static_cast<int>(s.RowText(r).size());
    line += s.RowText(r);
  }
  line.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(length), text);
  if (s.RowAttributeAt(last) == raCrlf) line += "\r\n";
  s.ReplaceRows(first, last - first + 1, line);
}

struct InLineCase {
  const char* name;
  int wrap;  // wrap width, 0 for no wrapping
  bool wordBreak;
  const char* initial;
  int row, byte, length;
  std::string text;
};

class InLineTable : public ::testing::TestWithParam<InLineCase> {};

TEST_P(InLineTable, GivesTheRowsOfTheWholeLineReplacement) {
  const InLineCase& c = GetParam();
  StoreFixture in, whole;
  for (StoreFixture* f : {&in, &whole}) {
    f->store->WrapOption().SetWrapByte(std::max(c.wrap, 20));
    f->store->WrapOption().SetWordBreak(c.wordBreak);
    f->store->SetWordWrap(c.wrap > 0);
    f->store->LoadText(c.initial);
  }
  const std::string before = in.store->AllText();
  const auto rowsBefore = in.Rows();
  ASSERT_TRUE(in.store->ReplaceInLine(c.row, c.byte, c.length, c.text));
  ReplaceWholeLine(*whole.store, c.row, c.byte, c.length, c.text);
  EXPECT_EQ(in.Rows(), whole.Rows());
  EXPECT_TRUE(in.Canonical());
  ASSERT_EQ(in.store->UndoObj().UndoList().size(), 1u);
  const TUndoData& record = in.store->UndoObj().UndoList().back();
  EXPECT_EQ(record.OldText.size(), static_cast<std::size_t>(c.length));  // only what was taken out
  in.store->Undo();
  EXPECT_EQ(in.store->AllText(), before);
  EXPECT_EQ(in.Rows(), rowsBefore);
  in.store->Redo();
  EXPECT_EQ(in.Rows(), whole.Rows());
}

const std::string kLong = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu";

INSTANTIATE_TEST_SUITE_P(
    Store, InLineTable,
    ::testing::Values(
        InLineCase{"InsertInARow", 0, false, "abc\r\ndef\r\n", 0, 1, 0, "XY"},
        InLineCase{"AppendToTheLastRowWithoutBreak", 0, false, "abc\r\ndef", 1, 3, 0, "!"},
        InLineCase{"RowBecomesEmptyButKeepsItsBreak", 0, false, "abc\r\ndef\r\n", 0, 0, 3, ""},
        InLineCase{"NulBecomesTheStandIn", 0, false, "abc", 0, 1, 1, std::string("\0", 1)},
        InLineCase{"WrappedRowGrowsByARow", 20, false, "0123456789012345678901234\r\nnext", 0, 5, 0,
                   "abcdefghijklmnopqrstuvwxyz"},
        InLineCase{"RemovalRunsIntoTheNextRow", 20, false, "0123456789012345678901234567890\r\n", 0,
                   18, 5, ""},
        InLineCase{"DeletingAtARowStartPullsTextUp", 20, false, "0123456789012345678901234567890", 1,
                   0, 1, ""},
        InLineCase{"DoubleByteCharacterMovesToTheNextRow", 20, false,
                   "0123456789012345\x88\x9f\x88\x9fxyz", 0, 2, 0, "ab"},
        InLineCase{"LineEndingExactlyAtTheWidth", 20, false, "012345678901234567", 0, 0, 0, "ab"},
        InLineCase{"WordBreakCutsMeetAgain", 30, true, kLong.c_str(), 0, 3, 0, "x"},
        InLineCase{"WordBreakLastRowShrinks", 30, true, kLong.c_str(), 2, 2, 3, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Random changes inside wrapped lines (plain stretches, double-byte
// characters, tabs, rule characters) under each combination of the wrap
// rules: the rows are those of the whole-line replacement after every step,
// and undoing every step gives back each earlier text and its rows.
class InLineRandom : public ::testing::TestWithParam<int> {};

TEST_P(InLineRandom, CutsAsTheWholeLineAndUndoesExactly) {
  const int combo = GetParam();
  StoreFixture in, whole;
  for (StoreFixture* f : {&in, &whole}) {
    f->store->UndoObj().SetMax(100000);
    f->store->WrapOption().SetWrapByte(combo & 16 ? 20 : 33);
    f->store->WrapOption().SetWordBreak(combo & 1);
    f->store->WrapOption().SetFollowPunctuation(combo & 2);
    f->store->WrapOption().SetLeading(combo & 4);
    f->store->WrapOption().SetFollowRetMark(combo & 8);
    f->store->SetWordWrap(true);
  }
  std::mt19937 rng(static_cast<unsigned>(combo) + 100);
  auto rnd = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::string pieces[] = {"abcdefghij", "\x88\x9f", "\t", ".", ")", "(", " ", "\x81\x42", "\xb1"};
  auto text = [&](int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += rnd(3) == 0 ? pieces[rnd(9)] : pieces[0];
    return t;
  };
  const std::string initial = text(150) + "\r\n" + text(3) + "\r\n" + text(120);
  in.store->LoadText(initial);
  whole.store->LoadText(initial);
  std::vector<std::pair<std::string, std::vector<std::string>>> history;
  for (int step = 0; step < 150; ++step) {
    const int r = rnd(in.store->RowCount());
    const std::string_view row = in.store->RowText(r);
    // A character boundary of the row, and a removal of whole characters
    // that may run on into the rows after it.
    int byte = 0;
    for (int want = rnd(static_cast<int>(row.size()) + 1); byte < want;)
      byte += static_cast<int>(CharLengthAt(row, static_cast<std::size_t>(byte)));
    byte = std::min(byte, static_cast<int>(row.size()));
    const int length = rnd(4) == 0 ? rnd(40) : 0;
    const std::string insert = rnd(3) == 0 ? "" : pieces[rnd(9)] + (rnd(2) == 0 ? "" : pieces[rnd(9)]);
    if (!in.store->CanReplaceInLine(r, byte, length, insert)) continue;
    history.emplace_back(in.store->AllText(), in.Rows());
    ASSERT_TRUE(in.store->ReplaceInLine(r, byte, length, insert));
    ReplaceWholeLine(*whole.store, r, byte, length, insert);
    ASSERT_EQ(in.store->AllText(), whole.store->AllText()) << "step " << step;
    ASSERT_EQ(in.Rows(), whole.Rows()) << "step " << step;
  }
  ASSERT_FALSE(history.empty());
  for (std::size_t k = history.size(); k-- > 0;) {
    ASSERT_TRUE(in.store->Undo().has_value());
    ASSERT_EQ(in.store->AllText(), history[k].first) << "undo " << k;
    ASSERT_EQ(in.Rows(), history[k].second) << "undo " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Store, InLineRandom, ::testing::Range(0, 32));

// A wrapped line in a block full of rows grows by a row at a time until
// its block splits, then shrinks back until blocks merge: the rows stay
// those of the whole-line replacement throughout.
TEST(StoreInLine, RowsAddedAndTakenOutAcrossBlockSplitsAndMerges) {
  StoreFixture in, whole;
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "x\r\n";
  text += std::string(45, 'L') + "\r\n";
  for (int i = 0; i < 1000; ++i) text += "y\r\n";
  for (StoreFixture* f : {&in, &whole}) {
    f->store->WrapOption().SetWrapByte(20);
    f->store->SetWordWrap(true);
    f->store->LoadText(text);
  }
  const std::string piece = "abcdefghij\x88\x9fklmnopq";
  for (int step = 0; step < 120; ++step) {
    ASSERT_TRUE(in.store->ReplaceInLine(1000, 3, 0, piece));
    ReplaceWholeLine(*whole.store, 1000, 3, 0, piece);
    ASSERT_EQ(in.Rows(), whole.Rows()) << "insert " << step;
  }
  for (int step = 0; step < 120; ++step) {
    ASSERT_TRUE(in.store->ReplaceInLine(1000, 3, static_cast<int>(piece.size()), ""));
    ReplaceWholeLine(*whole.store, 1000, 3, static_cast<int>(piece.size()), "");
    ASSERT_EQ(in.Rows(), whole.Rows()) << "removal " << step;
  }
  EXPECT_EQ(in.store->AllText(), text);
  EXPECT_TRUE(in.Canonical());
}

// A row that a change leaves empty is taken out; its marks go to the row
// before it instead of being lost.
TEST(StoreInLine, MarksOfARowTakenOutGoToTheRowBefore) {
  StoreFixture f;
  f.store->WrapOption().SetWrapByte(20);
  f.store->WrapOption().SetFollowRetMark(true);
  f.store->SetWordWrap(true);
  f.store->LoadText("abcdefghijklmnopqrstu\r\nnext");
  ASSERT_EQ(f.Rows(), (std::vector<std::string>{"abcdefghijklmnopqrst|w", "u|c", "next|e"}));
  f.store->PutRowMark(1, 3);
  ASSERT_TRUE(f.store->ReplaceInLine(0, 0, 1, ""));
  EXPECT_EQ(f.Rows(), (std::vector<std::string>{"bcdefghijklmnopqrstu|c", "next|e"}));
  EXPECT_EQ(f.store->FindRowMark(3), 0);
}

TEST(StoreInLine, RefusesWhatIsNotAChangeInsideOneLine) {
  StoreFixture f;
  f.store->LoadText("abc\r\ndef");
  struct Refused {
    int row, byte, length;
    const char* text;
  } cases[] = {
      {0, 1, 0, "x\r\ny"},  // a line break
      {0, 1, 0, "x\ny"},
      {0, 4, 0, "x"},       // past the row's end
      {0, 2, 2, ""},        // runs over the line break
      {2, 0, 0, "x"},       // no such row
      {-1, 0, 0, "x"},
      {0, 1, 0, ""},        // nothing changes
      {1, 0, 3, ""},        // the last line would be no row at all
  };
  for (const Refused& c : cases) {
    EXPECT_FALSE(f.store->ReplaceInLine(c.row, c.byte, c.length, c.text)) << c.row << " " << c.byte;
  }
  EXPECT_EQ(f.store->AllText(), "abc\r\ndef");
  EXPECT_FALSE(f.store->CanUndo());
}

TEST(StoreInLine, ReportsTheChangeToViewsAndObserverInWholeLines) {
  struct Observer : TTextObserver {
    std::vector<std::pair<int, int>> replacing, replaced;
    void LinesReplacing(int first, int count) override { replacing.emplace_back(first, count); }
    void LinesReplaced(int first, int count) override { replaced.emplace_back(first, count); }
    void TextReset() override {}
  } observer;
  StoreFixture f;
  f.store->WrapOption().SetWrapByte(20);
  f.store->SetWordWrap(true);
  f.store->LoadText("top\r\n0123456789012345678901234567890\r\nend");
  f.store->SetTextObserver(&observer);
  f.view.changes.clear();
  ASSERT_TRUE(f.store->ReplaceInLine(2, 3, 0, std::string(20, 'x')));
  f.store->SetTextObserver(nullptr);
  EXPECT_EQ(observer.replacing, (std::vector<std::pair<int, int>>{{1, 2}}));
  EXPECT_EQ(observer.replaced, (std::vector<std::pair<int, int>>{{1, 3}}));
  ASSERT_EQ(f.view.changes.size(), 1u);
  EXPECT_TRUE(f.view.changes[0].Pending);
  EXPECT_EQ(f.view.changes[0].FirstRow, 1);
  EXPECT_EQ(f.view.changes[0].NewRowCount - f.view.changes[0].OldRowCount, 1);
}

// --- Rows of megabytes --------------------------------------------------------

// Row and byte of an offset into AllText (CR LF counted 2); a byte past the
// row's end for an offset inside a line break.
std::pair<int, int> RowByteOf(const TEditorScreenStrings& s, std::size_t offset) {
  for (int r = 0; r < s.RowCount(); ++r) {
    const std::size_t len = s.RowText(r).size();
    const std::size_t share = len + (s.RowAttributeAt(r) == raCrlf ? 2 : 0);
    if (offset <= len || offset < share || r == s.RowCount() - 1) return {r, static_cast<int>(offset)};
    offset -= share;
  }
  return {s.RowCount(), 0};
}

std::string LongRow(std::size_t bytes) {
  std::string row;
  while (row.size() < bytes) row += "var a=f(b,c);/* x */ {y} \x93\xfa\x96\x7b;";
  return row;
}

// Random changes inside rows of megabytes, checked against a plain string
// changed alongside: undone one by one they give back every earlier text
// byte for byte, the records keep only the bytes taken out, and redoing them
// all gives the last text again. Unwrapped, a last row of 3 MB (a long row
// with rows below re-lexes on every change; the lexing test covers that); a
// line of 256 KB wrapped at 80 columns.
class LongRowUndo : public ::testing::TestWithParam<bool> {};

TEST_P(LongRowUndo, UndoingEveryStepGivesBackEveryEarlierText) {
  const bool wrap = GetParam();
  StoreFixture f;
  f.store->UndoObj().SetMax(100000);
  f.store->WrapOption().SetWrapByte(80);
  f.store->SetWordWrap(wrap);
  const std::string row = LongRow(wrap ? 256 << 10 : 3 << 20);
  std::string model = wrap ? "head\r\n" + row + "\r\nmiddle\r\ntail" : "head\r\nmiddle\r\n" + row;
  f.store->LoadText(model);
  std::mt19937 rng(wrap ? 11 : 13);
  auto rnd = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  const char* pieces[] = {"k", "\x82\xa0", "/*", "*/", "some words ", ""};
  struct Step {
    std::size_t pos;
    std::string removed, inserted;
  };
  std::vector<Step> steps;
  while (steps.size() < 300) {
    const std::size_t pos = rnd(model.size() + 1);
    const int length = static_cast<int>(rnd(4));
    const std::string text = pieces[rnd(6)];
    const auto [r, byte] = RowByteOf(*f.store, pos);
    if (!f.store->ReplaceInLine(r, byte, length, text)) continue;
    steps.push_back({pos, model.substr(pos, static_cast<std::size_t>(length)), text});
    model.replace(pos, static_cast<std::size_t>(length), text);
  }
  ASSERT_EQ(f.store->AllText(), model);
  EXPECT_TRUE(f.Canonical());
  const std::string last = model;
  std::size_t kept = 0;
  for (const TUndoData& record : f.store->UndoObj().UndoList()) {
    ASSERT_TRUE(record.InLine);
    kept += record.OldText.size();
  }
  EXPECT_LE(kept, 3u * steps.size());
  for (std::size_t k = steps.size(); k-- > 0;) {
    ASSERT_TRUE(f.store->Undo().has_value());
    model.replace(steps[k].pos, steps[k].inserted.size(), steps[k].removed);
    ASSERT_TRUE(f.store->AllText() == model) << "undo of step " << k;
  }
  EXPECT_FALSE(f.store->CanUndo());
  EXPECT_TRUE(f.Canonical());
  while (f.store->CanRedo()) f.store->Redo();
  EXPECT_TRUE(f.store->AllText() == last);
}

INSTANTIATE_TEST_SUITE_P(Store, LongRowUndo, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Wrapped" : "Unwrapped"; });

// A change may bring a piece of the row's own bytes (a view into the
// store); near the start of a row of megabytes it is still copied whole.
TEST(StoreInLine, TextTakenFromTheRowItselfIsCopiedIntact) {
  StoreFixture f;
  std::string model = LongRow(2 << 20);
  f.store->LoadText(model);
  for (int k = 0; k < 3; ++k) {
    const std::string_view own = f.store->RowText(0).substr(100, 5000);
    const std::string expected = std::string(own);
    ASSERT_TRUE(f.store->ReplaceInLine(0, 10, 2, own));
    model.replace(10, 2, expected);
    ASSERT_TRUE(f.store->AllText() == model) << k;
  }
}

// Row replacements that are not in-line changes (a line break typed or
// pasted into a row of megabytes, two such rows joined) keep in their undo
// records only the bytes that differ, and still undo and redo exactly.
TEST(StoreInLine, RowReplacementsInLongRowsKeepOnlyWhatChanged) {
  StoreFixture f;
  const std::string row = LongRow(1 << 20);
  f.store->LoadText("top\r\n" + row + "\r\n" + row + "\r\nend");
  const std::string before = f.store->AllText();
  const std::string half = row.substr(0, row.size() / 2);
  // Split the first long row in its middle, then join it back with a word.
  f.store->ReplaceRows(1, 1, half + "\r\nnew line\r\n" + row.substr(half.size()) + "\r\n");
  const std::string split = f.store->AllText();
  f.store->ReplaceRows(1, 3, half + " joined " + row.substr(half.size()) + "\r\n");
  const std::string joined = f.store->AllText();
  ASSERT_EQ(f.store->RowCount(), 4);  // top, the joined row, the second long row, end
  for (const TUndoData& record : f.store->UndoObj().UndoList()) {
    EXPECT_LT(record.OldText.size(), 64u);
  }
  f.store->Undo();
  EXPECT_TRUE(f.store->AllText() == split);
  f.store->Undo();
  EXPECT_TRUE(f.store->AllText() == before);
  for (const TUndoData& record : f.store->UndoObj().RedoList()) EXPECT_LT(record.OldText.size(), 64u);
  f.store->Redo();
  f.store->Redo();
  EXPECT_TRUE(f.store->AllText() == joined);
}

class StoreRows : public TParserRowList {
 public:
  explicit StoreRows(const TEditorScreenStrings& s) : s_(s) {}
  int RowCount() const override { return s_.RowCount(); }
  std::string_view RowText(int row) const override { return s_.RowText(row); }
  int RowAttribute(int row) const override { return s_.RowAttributeAt(row); }

 private:
  const TEditorScreenStrings& s_;
};

// Changes that open and close comments inside long rows (and, wrapped, in
// the rows of a long line): every state the store keeps equals the state
// lexing the whole text from the top computes.
class LongRowLexing : public ::testing::TestWithParam<bool> {};

TEST_P(LongRowLexing, StoredStatesEqualAFullRelex) {
  const bool wrap = GetParam();
  StoreFixture f;
  CommentFountain fountain;
  f.view.fountain = &fountain;
  f.view.screenHeight = 60;  // two screens are 12 rows
  f.store->WrapOption().SetWrapByte(80);
  f.store->SetWordWrap(wrap);
  const std::string row = LongRow(wrap ? 64 << 10 : 512 << 10);
  std::string text = "a\r\n" + row + "\r\n";
  for (int i = 0; i < 20; ++i) text += "short {row} " + std::to_string(i) + "\r\n";
  f.store->LoadText(text + row + "\r\nend");
  std::mt19937 rng(wrap ? 5 : 9);
  auto rnd = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char* pieces[] = {"/*", "*/", "{", "}", "x"};
  for (int step = 0; step < 120; ++step) {
    const int r = rnd(f.store->RowCount());
    const int len = static_cast<int>(f.store->RowText(r).size());
    const int byte = len == 0 ? 0 : rnd(len);
    f.store->ReplaceInLine(r, byte, rnd(2) == 0 ? std::min(2, len - byte) : 0, pieces[rnd(5)]);
    if (step % 12 != 11) continue;
    f.store->UpdateBrackets(rnd(f.store->RowCount()), false);
    auto parser = fountain.CreateParser();
    StoreRows rows(*f.store);
    TRowAttributeData state;
    for (int k = 0; k < f.store->RowCount(); ++k) {
      const TRowAttributeData got = f.store->GetRowAttributeData(k);
      if (got.BracketIndex != kBracketNotComputed) {
        ASSERT_TRUE(SameLexerState(got, state)) << "row " << k << " after step " << step;
      }
      state.RowAttribute = f.store->RowAttributeAt(k);
      parser->AdvanceRowState(k, rows, state);
      state.PrevRowAttribute = f.store->RowAttributeAt(k);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Store, LongRowLexing, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Wrapped" : "Unwrapped"; });

}  // namespace
}  // namespace qv
