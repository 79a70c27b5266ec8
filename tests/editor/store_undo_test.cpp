// Undo and redo through the row store: records made by ReplaceRows, their
// application in both directions, the list limit and the caret to restore.
#include <gtest/gtest.h>

#include <random>

#include "store_fakes.h"

namespace qv {
namespace {

using test::StoreFixture;
using Rows = std::vector<std::string>;

// Types one character at the caret of row 0 the way the control does: the
// row is replaced by its new text, and the caret moves on.
void Type(StoreFixture& f, char c) {
  std::string row(f.store->RowText(f.view.caretRow));
  row.insert(static_cast<std::size_t>(f.view.caretCol), 1, c);
  f.store->ReplaceRows(f.view.caretRow, 1, row + "\r\n");
  ++f.view.caretCol;
}

void Restore(StoreFixture& f, std::optional<TCaretPos> caret) {
  ASSERT_TRUE(caret.has_value());
  f.view.caretRow = caret->Row;
  f.view.caretCol = caret->Col;
}

TEST(StoreUndo, EachKeystrokeIsOneStepAndTheCaretGoesBack) {
  StoreFixture f;
  f.store->LoadText("\r\n");
  for (char c : {'a', 'b', 'c'}) Type(f, c);
  EXPECT_EQ(f.store->UndoObj().UndoList().size(), 3u);
  for (const char* expected : {"ab", "a", ""}) {
    const int colBefore = f.view.caretCol;
    Restore(f, f.store->Undo());
    EXPECT_EQ(f.store->RowText(0), expected);
    EXPECT_EQ(f.view.caretCol, colBefore - 1);
  }
  EXPECT_FALSE(f.store->CanUndo());
  EXPECT_FALSE(f.store->Undo().has_value());
  for (const char* expected : {"a", "ab", "abc"}) {
    Restore(f, f.store->Redo());
    EXPECT_EQ(f.store->RowText(0), expected);
  }
  EXPECT_FALSE(f.store->Redo().has_value());
  EXPECT_EQ(f.Rows(), (Rows{"abc|c"}));
}

TEST(StoreUndo, ANewEditEmptiesTheRedoList) {
  StoreFixture f;
  f.store->LoadText("x\r\n");
  Type(f, 'a');
  f.store->Undo();
  EXPECT_TRUE(f.store->CanRedo());
  Type(f, 'b');
  EXPECT_FALSE(f.store->CanRedo());
}

TEST(StoreUndo, DeletedLineComesBackWithItsBreakAndItsMark) {
  StoreFixture f;
  f.store->LoadText("a\r\nb\r\nc");
  f.store->PutRowMark(1, 5);
  f.store->ReplaceRows(1, 1, "");
  EXPECT_EQ(f.store->RowMarks(1), RowMarkBit(5));  // on "c" now
  f.store->Undo();
  EXPECT_EQ(f.Rows(), (Rows{"a|c", "b|c", "c|e"}));
  f.store->Redo();
  EXPECT_EQ(f.Rows(), (Rows{"a|c", "c|e"}));
}

TEST(StoreUndo, LastRowWithoutBreakStaysWithoutBreak) {
  StoreFixture f;
  f.store->LoadText("a\r\nend");
  f.store->ReplaceRows(1, 1, "ends");
  f.store->Undo();
  EXPECT_EQ(f.Rows(), (Rows{"a|c", "end|e"}));
  f.store->Redo();
  EXPECT_EQ(f.Rows(), (Rows{"a|c", "ends|e"}));
}

TEST(StoreUndo, UndoIsAPendingChangeForTheViews) {
  StoreFixture f;
  f.store->LoadText("a\r\n");
  Type(f, 'z');
  f.view.changes.clear();
  f.store->Undo();
  ASSERT_EQ(f.view.changes.size(), 1u);
  EXPECT_TRUE(f.view.changes[0].Pending);
}

TEST(StoreUndo, TheListKeepsAtLeastSixtyFourAndDropsTheOldest) {
  StoreFixture f;
  f.store->UndoObj().SetMax(10);
  EXPECT_EQ(f.store->UndoObj().Max(), 64);
  f.store->LoadText("\r\n");
  for (int i = 0; i < 70; ++i) Type(f, 'x');
  EXPECT_EQ(f.store->UndoObj().UndoList().size(), 64u);
  while (f.store->CanUndo()) f.store->Undo();
  EXPECT_EQ(f.store->RowText(0), std::string(6, 'x'));
}

TEST(StoreUndo, InvalidReplaceRecordsNothing) {
  StoreFixture f;
  f.store->LoadText("a\r\n");
  f.store->ReplaceRows(5, 1, "x");
  f.store->ReplaceRows(0, 0, "");
  EXPECT_FALSE(f.store->CanUndo());
}

std::vector<TRowMarks> AllMarks(const StoreFixture& f) {
  std::vector<TRowMarks> marks;
  for (int r = 0; r < f.store->RowCount(); ++r) marks.push_back(f.store->RowMarks(r));
  return marks;
}

// Marks moved by a change come back to where they were when it is undone,
// and go where the change put them when it is redone.
struct MarkUndoCase {
  const char* name;
  const char* text;
  int markRow, mark;
  int first, count;  // the ReplaceRows call
  const char* replacement;
  int caretCol;      // of the focused view while the change is made
  std::vector<TRowMarks> after;
};

TEST(StoreUndo, MarksComeBackExactlyAndRedoMovesThemAgain) {
  const TRowMarks m5 = RowMarkBit(5), m10 = RowMarkBit(10);
  const MarkUndoCase cases[] = {
      {"deleted line merges into next", "a\r\nb\r\nc", 1, 5, 1, 1, "", 0, {0, m5}},
      {"deleted last line merges into previous", "a\r\nb\r\n", 1, 10, 1, 1, "", 0, {m10}},
      {"joined lines", "a\r\nb\r\nc\r\n", 1, 5, 0, 2, "ab\r\n", 0, {m5, 0}},
      {"enter at column 0 moves the mark down", "a\r\nb\r\n", 1, 5, 1, 1, "\r\nb\r\n", 0,
       {0, 0, m5}},
      {"enter inside keeps it on the first half", "a\r\nbc\r\n", 1, 5, 1, 1, "b\r\nc\r\n", 1,
       {0, m5, 0}},
  };
  for (const MarkUndoCase& c : cases) {
    SCOPED_TRACE(c.name);
    StoreFixture f;
    f.store->LoadText(c.text);
    f.store->PutRowMark(c.markRow, c.mark);
    const std::vector<TRowMarks> before = AllMarks(f);
    f.view.caretCol = c.caretCol;
    f.store->ReplaceRows(c.first, c.count, c.replacement);
    EXPECT_EQ(AllMarks(f), c.after);
    f.view.caretCol = 0;
    f.store->Undo();
    EXPECT_EQ(AllMarks(f), before);
    f.store->Redo();
    EXPECT_EQ(AllMarks(f), c.after);
  }
}

TEST(StoreUndo, MarksSetAfterTheChangeAreNeitherLostNorDuplicated) {
  StoreFixture f;
  f.store->LoadText("a\r\nb\r\nc\r\n");
  f.store->PutRowMark(1, 3);
  f.store->ReplaceRows(1, 1, "");  // mark 3 merges into "c"
  f.store->PutRowMark(0, 3);       // and is moved to "a" by the user
  f.store->PutRowMark(1, 11);      // a bookmark on "c"
  f.store->Undo();
  EXPECT_EQ(f.store->FindRowMark(3), 0);
  EXPECT_EQ(f.store->RowMarks(1) | f.store->RowMarks(2), RowMarkBit(11));
}

// Random edits from random carets, all undone, all redone: the text and the
// marks come back exactly at every step, and every undo hands back the caret
// from before the change it undid. With wrapping off and on.
class StoreUndoProperty : public ::testing::TestWithParam<bool> {};

TEST_P(StoreUndoProperty, UndoAllAndRedoAllRestoreTextAndCaret) {
  StoreFixture f;
  f.store->UndoObj().SetMax(100000);
  f.store->WrapOption().SetWrapByte(20);
  f.store->SetWordWrap(GetParam());
  std::mt19937 rng(GetParam() ? 21 : 5);
  auto rnd = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char* pieces[] = {"a", "long words here ", "\x88\x9f", "\r\n", "\n", "\t", ""};
  auto text = [&](int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += pieces[rnd(7)];
    return t;
  };
  f.store->LoadText(text(200));
  for (int i = 0; i < 40; ++i) f.store->PutRowMark(rnd(f.store->RowCount()), rnd(kRowMarkCount));
  std::vector<std::string> texts{f.store->AllText()};
  std::vector<std::vector<TRowMarks>> marks{AllMarks(f)};
  std::vector<TCaretPos> carets;
  for (int step = 0; step < 600; ++step) {
    const int n = f.store->RowCount();
    const int first = rnd(n + 1);
    const int count = first == n ? 0 : rnd(std::min(4, n - first) + 1);
    const std::string t = text(rnd(4));
    if (count == 0 && t.empty()) continue;
    f.view.caretRow = rnd(n + 1);
    f.view.caretCol = rnd(30);
    carets.push_back({f.view.caretRow, f.view.caretCol});
    f.store->ReplaceRows(first, count, t);
    ASSERT_TRUE(f.Canonical()) << "step " << step;
    texts.push_back(f.store->AllText());
    marks.push_back(AllMarks(f));
  }
  ASSERT_EQ(f.store->UndoObj().UndoList().size(), carets.size());
  for (std::size_t k = carets.size(); k-- > 0;) {
    const auto caret = f.store->Undo();
    ASSERT_TRUE(caret.has_value());
    ASSERT_EQ(*caret, carets[k]) << k;
    ASSERT_EQ(f.store->AllText(), texts[k]) << k;
    ASSERT_EQ(AllMarks(f), marks[k]) << k;
  }
  EXPECT_FALSE(f.store->CanUndo());
  for (std::size_t k = 1; k < texts.size(); ++k) {
    ASSERT_TRUE(f.store->Redo().has_value());
    ASSERT_EQ(f.store->AllText(), texts[k]) << k;
    ASSERT_EQ(AllMarks(f), marks[k]) << k;
  }
  EXPECT_FALSE(f.store->CanRedo());
}

INSTANTIATE_TEST_SUITE_P(Store, StoreUndoProperty, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Wrapped" : "Unwrapped"; });

}  // namespace
}  // namespace qv
