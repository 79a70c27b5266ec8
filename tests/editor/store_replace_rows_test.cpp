// ReplaceRows as a whole-line edit, the row marks it carries over, loading,
// and the change notification the views receive.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "store_fakes.h"

namespace qv {
namespace {

using test::StoreFixture;
using Rows = std::vector<std::string>;

// One table row: the text loaded, the row range replaced, the text put in its place, and the rows
// expected, written as Rows() gives them: the row's text, "|", then c for a row ending in a break
// and e for a last row without one.
struct ReplaceCase {
  const char* name;
  const char* initial;
  int firstRow, rowCount;
  const char* text;
  Rows expected;
};

// Each instance is named by the case's name field, through the name generator passed to
// INSTANTIATE_TEST_SUITE_P below.
class ReplaceRowsTable : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceRowsTable, GivesTheRows) {
  const ReplaceCase& c = GetParam();
  StoreFixture f;
  f.store->LoadText(c.initial);
  // Read after LoadText, so only the ReplaceRows step is counted; loading itself leaves nothing to
  // undo.
  const int undoBefore = static_cast<int>(f.store->UndoObj().UndoList().size());
  f.store->ReplaceRows(c.firstRow, c.rowCount, c.text);
  EXPECT_EQ(f.Rows(), c.expected);
  // An ignored call records nothing; a real one records one step.
  const bool ignored = c.firstRow < 0 || c.firstRow + c.rowCount > 3 ||
                       (c.rowCount == 0 && std::string(c.text).empty());
  // The 3 in the ignored test is kAbc's row count, and every table case loads kAbc; a case loading
  // other text needs that bound changed to match.
  EXPECT_EQ(static_cast<int>(f.store->UndoObj().UndoList().size()), undoBefore + (ignored ? 0 : 1));
}

// Replacing a row with text that has no final break takes in the following line. In
// JoinsWithFollowingLine, row 1 "b" becomes "X", and "X" joins "c" to give "Xc|e".
const char* const kAbc = "a\r\nb\r\nc";  // a|c b|c c|e

// Worked cases: MixedBreaks cuts "p\rq\nr" at CR and at LF alike, and the unbroken "r" joins the
// taken-in "b" as "rb". RangePastEndIgnored has 2 + 2 > 3 rows, so nothing changes.
// AppendAfterEofRow inserts at row 3, which turns the old last row into c|c.
INSTANTIATE_TEST_SUITE_P(
    Store, ReplaceRowsTable,
    ::testing::Values(
        ReplaceCase{"JoinsWithFollowingLine", kAbc, 1, 1, "X", {"a|c", "Xc|e"}},
        ReplaceCase{"KeepsLineWithBreak", kAbc, 1, 1, "X\r\n", {"a|c", "X|c", "c|e"}},
        ReplaceCase{"LastRowStaysEof", kAbc, 2, 1, "Z", {"a|c", "b|c", "Z|e"}},
        ReplaceCase{"LastRowGetsBreak", kAbc, 2, 1, "Z\n", {"a|c", "b|c", "Z|c"}},
        ReplaceCase{"InsertAtTop", kAbc, 0, 0, "new\r\n", {"new|c", "a|c", "b|c", "c|e"}},
        ReplaceCase{"InsertJoinsWithoutBreak", kAbc, 0, 0, "n", {"na|c", "b|c", "c|e"}},
        ReplaceCase{"AppendAfterEofRow", kAbc, 3, 0, "d\r\n", {"a|c", "b|c", "c|c", "d|c"}},
        ReplaceCase{"PureDeletion", kAbc, 1, 1, "", {"a|c", "c|e"}},
        ReplaceCase{"DeleteEverything", kAbc, 0, 3, "", {}},
        ReplaceCase{"MixedBreaks", kAbc, 0, 1, "p\rq\nr", {"p|c", "q|c", "rb|c", "c|e"}},
        ReplaceCase{"TrailingCrIsABreak", kAbc, 2, 1, "x\r", {"a|c", "b|c", "x|c"}},
        ReplaceCase{"NegativeRowIgnored", kAbc, -1, 1, "x", {"a|c", "b|c", "c|e"}},
        ReplaceCase{"RangePastEndIgnored", kAbc, 2, 2, "x", {"a|c", "b|c", "c|e"}},
        ReplaceCase{"EmptyInsertIgnored", kAbc, 1, 0, "", {"a|c", "b|c", "c|e"}}),
    [](const auto& info) { return std::string(info.param.name); });

// With no row to take in, text without a final break gives one raEof row, and text with one gives
// a row ending in a break.
TEST(StoreReplaceRows, EmptyStoreTakesTextWithOrWithoutFinalBreak) {
  StoreFixture f;
  f.store->ReplaceRows(0, 0, "abc");
  EXPECT_EQ(f.Rows(), (Rows{"abc|e"}));
  // A second fixture, so that this call also starts from an empty store.
  StoreFixture g;
  g.store->ReplaceRows(0, 0, "abc\r\n");
  EXPECT_EQ(g.Rows(), (Rows{"abc|c"}));
  EXPECT_EQ(g.view.lastMaxRow, 1);  // the caret may stand after the final break
}

// One ReplaceRows gives one Pending notice to the view, and the store's own LastChange is reset to
// an empty TLastChange afterwards.
TEST(StoreReplaceRows, ViewsSeeOnePendingChangeThenItIsCleared) {
  StoreFixture f;
  f.store->LoadText(kAbc);
  f.view.changes.clear();
  f.store->ReplaceRows(1, 1, "X\r\nY\r\n");
  ASSERT_EQ(f.view.changes.size(), 1u);
  const TLastChange& c = f.view.changes[0];
  EXPECT_TRUE(c.Pending);
  EXPECT_EQ(c.FirstRow, 1);
  EXPECT_EQ(c.OldRowCount, 2);  // row 1 and the following line taken in
  // The new rows are X, Y, and the taken-in "c", which stays its own row because the inserted text
  // ends with a break.
  EXPECT_EQ(c.NewRowCount, 3);
  EXPECT_EQ(f.store->LastChange(), TLastChange{});
}

// BeginUpdate and EndUpdate nest: only the EndUpdate that closes the outermost pair sends the
// single notice, which covers both edits.
TEST(StoreReplaceRows, BracketedChangesNotifyOnceAtTheOutermostEnd) {
  StoreFixture f;
  f.store->LoadText(kAbc);
  f.view.changes.clear();
  f.store->BeginUpdate();
  f.store->ReplaceRows(0, 1, "1\r\n");
  f.store->BeginUpdate();
  f.store->ReplaceRows(1, 1, "2\r\n");
  f.store->EndUpdate();
  // The inner EndUpdate only closes a level, so no notice has been sent yet.
  EXPECT_TRUE(f.view.changes.empty());
  f.store->EndUpdate();
  ASSERT_EQ(f.view.changes.size(), 1u);
  EXPECT_TRUE(f.view.changes[0].Pending);
  EXPECT_EQ(f.Rows(), (Rows{"1|c", "2|c", "c|e"}));
}

// After each change the store limits the view's caret row to the rows the new text allows.
TEST(StoreReplaceRows, CaretIsLimitedAfterTheChange) {
  StoreFixture f;
  f.store->LoadText("a\r\nb\r\nc\r\n");
  f.view.caretRow = 3;
  f.store->ReplaceRows(1, 2, "");
  EXPECT_EQ(f.view.caretRow, 1);  // rows a|c: the caret may stand on row 1
  // "z" has no break and no row follows it, so the text is the single row z|e, and the caret's
  // limit becomes row 0.
  f.store->ReplaceRows(0, 1, "z");
  EXPECT_EQ(f.view.caretRow, 0);  // z|e: not past a raEof row
}

// --- Marks -------------------------------------------------------------------

TEST(StoreMarks, DeletedLineLeavesItsMarkOnTheLineTakingItsPlace) {
  // Marks are numbered; PutRowMark puts mark 10 on row 1 ("b").
  StoreFixture f;
  f.store->LoadText("a\r\nb\r\nc\r\n");
  f.store->PutRowMark(1, 10);
  // The mark of the deleted "b" moves to "c", which now stands at row 1.
  f.store->ReplaceRows(1, 1, "");
  EXPECT_EQ(f.store->RowMarks(1), RowMarkBit(10));
  EXPECT_EQ(f.store->RowText(1), "c");
  // Deleting every row leaves no row to hold the mark, so FindRowMark reports -1.
  f.store->ReplaceRows(0, 2, "");
  EXPECT_EQ(f.store->RowCount(), 0);
  EXPECT_EQ(f.store->FindRowMark(10), -1);
}

// Replacing the marked row with two lines moves the mark to the new second line only when the
// caret stood at column 0. Otherwise the mark stays on the first part of the split line.
TEST(StoreMarks, EnterAtColumnZeroMovesTheMarkDownElseItStays) {
  struct Case {
    int caretCol;
    const char* text;
    int markedRow;
    const char* markedText;
  };
  // With caret column 0 an empty row goes in before "hello", so the mark follows "hello" to row 2.
  // With column 3 the line splits into "hel" and "lo", and the mark stays on row 1. Either way the
  // rows are a, two new rows, and z.
  for (const Case& c : {Case{0, "\r\nhello\r\n", 2, "hello"}, Case{3, "hel\r\nlo\r\n", 1, "hel"}}) {
    StoreFixture f;
    f.store->LoadText("a\r\nhello\r\nz");
    f.store->PutRowMark(1, 10);
    f.view.caretRow = 1;
    f.view.caretCol = c.caretCol;
    f.store->ReplaceRows(1, 1, c.text);
    ASSERT_EQ(f.store->RowCount(), 4) << c.caretCol;
    EXPECT_EQ(f.store->FindRowMark(10), c.markedRow) << c.caretCol;
    EXPECT_EQ(f.store->RowText(c.markedRow), c.markedText);
    EXPECT_EQ(f.store->RowMarks(3), 0);  // the taken-in line "z" keeps none
  }
}

// Inserting whole lines before the marked row (rowCount 0) never moves the mark off it, whatever
// the caret column. Two rows go in, so "marked" ends at row 3.
TEST(StoreMarks, LinesInsertedBeforeAMarkedLineLeaveTheMarkOnIt) {
  for (int caretCol : {0, 4}) {
    StoreFixture f;
    f.store->LoadText("a\r\nmarked\r\nz");
    f.store->PutRowMark(1, 10);
    f.view.caretCol = caretCol;
    f.store->ReplaceRows(1, 0, "new\r\nlines\r\n");
    EXPECT_EQ(f.store->FindRowMark(10), 3) << caretCol;
    EXPECT_EQ(f.store->RowText(3), "marked");
  }
}

// When two rows are joined into one, the joined row holds the union of their mark bits.
TEST(StoreMarks, JoiningRowsGathersTheirMarksOnTheFirst) {
  StoreFixture f;
  f.store->LoadText("a\r\nb\r\nc\r\n");
  f.store->PutRowMark(0, 1);
  f.store->PutRowMark(1, 2);
  f.store->ReplaceRows(0, 1, "a");  // joins a with b
  EXPECT_EQ(f.Rows(), (Rows{"ab|c", "c|c"}));
  EXPECT_EQ(f.store->RowMarks(0), RowMarkBit(1) | RowMarkBit(2));
}

// Putting mark 3 on row 2 takes it off row 0, while mark 10 may stand on rows 0 and 1 at once, and
// DeleteRowMark removes it from one row only.
TEST(StoreMarks, MarksBelowTenAreUniqueOthersNot) {
  StoreFixture f;
  f.store->LoadText("a\r\nb\r\nc\r\n");
  f.store->PutRowMark(0, 3);
  f.store->PutRowMark(2, 3);
  EXPECT_EQ(f.store->RowMarks(0), 0);
  EXPECT_EQ(f.store->RowMarks(2), RowMarkBit(3));
  f.store->PutRowMark(0, 10);
  f.store->PutRowMark(1, 10);
  EXPECT_EQ(f.store->RowMarks(0), RowMarkBit(10));
  EXPECT_EQ(f.store->RowMarks(1), RowMarkBit(10));
  f.store->DeleteRowMark(1, 10);
  EXPECT_EQ(f.store->RowMarks(1), 0);
  f.store->PutRowMark(9, 4);  // invalid row: mark 4 is only removed elsewhere
  f.store->PutRowMark(1, 16);  // invalid mark: ignored
  EXPECT_EQ(f.store->RowMarks(1), 0);
}

// SetRowMarks repaints a row's image bar cell only when the marks change and the bar is shown.
TEST(StoreMarks, ImageBarCellRepaintsOnlyWhenVisibleAndChanged) {
  StoreFixture f;
  f.store->LoadText("a\r\nb\r\n");
  f.store->SetRowMarks(1, 5);
  // The same value again changes nothing, so there is no second repaint.
  f.store->SetRowMarks(1, 5);
  EXPECT_EQ(f.view.markRepainted, (std::vector<int>{1}));
  f.view.imageBar = false;
  // With the bar hidden the marks are still stored, but nothing is repainted.
  f.store->SetRowMarks(0, 1);
  EXPECT_EQ(f.view.markRepainted.size(), 1u);
  EXPECT_EQ(f.store->RowMarks(0), 1);
}

// ReplaceRows decides from the whole text whether it joins the next line, so
// the rows it cuts must hold the whole text too: a NUL byte is shown as
// kNulStandIn and never ends the text early.
TEST(StoreReplaceRows, NulInTheTextLosesNoLine) {
  // Each case ends with Undo, and AllText must give kFour back byte for byte, so the edit that
  // carried NUL bytes was recorded whole.
  const std::string kFour = "one\r\ntwo\r\nthree\r\nfour";
  struct Case {
    const char* name;
    int firstRow, rowCount;
    std::string text;
    Rows expected;
  } cases[] = {
      {"break before the NUL", 1, 1, std::string("two\r\n\0x", 7),
       {"one|c", "two|c", "?xthree|c", "four|e"}},
      {"NUL at the end joins the next line", 1, 1, std::string("TWO\0", 4),
       {"one|c", "TWO?three|c", "four|e"}},
      {"NUL before the final break", 3, 1, std::string("\0\r\n", 3),
       {"one|c", "two|c", "three|c", "?|c"}},
      {"inserted lines", 0, 0, std::string("a\0\r\n\0b\r\n", 8),
       {"a?|c", "?b|c", "one|c", "two|c", "three|c", "four|e"}},
  };
  // In "break before the NUL" the part after the break, "\0x", has no break of its own, so it
  // joins "three".
  for (const Case& c : cases) {
    StoreFixture f;
    f.store->LoadText(kFour);
    f.store->ReplaceRows(c.firstRow, c.rowCount, c.text);
    EXPECT_EQ(f.Rows(), c.expected) << c.name;
    f.store->Undo();
    EXPECT_EQ(f.store->AllText(), kFour) << c.name;
  }
}

// --- Loading -----------------------------------------------------------------

TEST(StoreLoad, TextCutsAtEveryBreakAndMarksTheLastRow) {
  // Loaded text is cut at CR, at LF and at CRLF. A last row without a break becomes an e row, and
  // empty text gives no rows.
  struct Case {
    std::string text;
    Rows rows;
  };
  const std::vector<Case> cases = {
      {"a\r\nb", {"a|c", "b|e"}},
      {"a\r\nb\r\n", {"a|c", "b|c"}},
      {"x\ry\nz", {"x|c", "y|c", "z|e"}},
      {"\r\n\r\n", {"|c", "|c"}},
      {std::string("ab\0cd", 5), {"ab?cd|e"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    StoreFixture f;
    // The store holds older text before loading, so the test shows that LoadText replaces it and
    // leaves nothing to undo.
    f.store->ReplaceRows(0, 0, "old\r\n");
    f.view.changes.clear();
    f.store->LoadText(c.text);
    EXPECT_EQ(f.Rows(), c.rows) << c.text;
    EXPECT_FALSE(f.store->CanUndo());
    ASSERT_FALSE(f.view.changes.empty());
    EXPECT_FALSE(f.view.changes.back().Pending);  // loading does not modify
  }
}

// Each row that ends in a break is written back with CRLF, and the final raEof row is written with
// no break.
TEST(StoreLoad, AllTextGivesBackTheBytesWithCrLfBreaks) {
  StoreFixture f;
  f.store->LoadText("one\ntwo\rthree\r\nfour");
  EXPECT_EQ(f.store->AllText(), "one\r\ntwo\r\nthree\r\nfour");
}

// Written in binary mode so the bytes reach the file unchanged. The temporary ofstream closes at
// the end of its statement, so the file is complete before the path is returned.
std::string WriteTemp(const std::string& name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Reading stops at a 0x1A byte, and a CR that ends one 8192-byte block joins the LF that starts
// the next as one break, instead of producing an empty row.
TEST(StoreLoad, FileStopsAtEofByteAndJoinsCrLfAcrossBlocks) {
  struct Case {
    std::string bytes;
    Rows rows;
  };
  const std::string longRow(8191, 'a');  // CR is the last byte of the first block
  const std::vector<Case> cases = {
      {"x\ry\nz", {"x|c", "y|c", "z|e"}},
      {"a\r\nb\x1a" "c\r\nd", {"a|c", "b|e"}},
      {"\x1a" "abc", {}},
      {longRow + "\r\nb", {longRow + "|c", "b|e"}},
      {"t\r\n", {"t|c"}},
      {std::string("a\0b\r\n\0", 6), {"ab|c"}},  // NUL is left out, and counted
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    StoreFixture f;
    const PlainReadResult r =
        f.store->LoadFromFile(WriteTemp("store_load_" + std::to_string(i), cases[i].bytes));
    EXPECT_EQ(f.Rows(), cases[i].rows) << i;
    // Every NUL byte in the file is counted, including one after the final break, which adds no
    // row.
    EXPECT_EQ(r.nulsDropped, std::count(cases[i].bytes.begin(), cases[i].bytes.end(), '\0')) << i;
    EXPECT_GE(f.view.refreshes, 1);
  }
}

// A failed open throws TextFileError before anything is changed, so the old rows stay.
TEST(StoreLoad, MissingFileThrowsAndKeepsTheText) {
  StoreFixture f;
  f.store->LoadText("keep\r\n");
  EXPECT_THROW(f.store->LoadFromFile(::testing::TempDir() + "no/such/file"), TextFileError);
  EXPECT_EQ(f.Rows(), (Rows{"keep|c"}));
}

// The plain load has the detecting reader's bound: a file too large to hold
// (here a sparse one, mostly NUL) is refused at once, with the same message,
// and the text stays.
TEST(StoreLoad, FileLargerThanTheBoundIsRefusedAndKeepsTheText) {
  StoreFixture f;
  f.store->LoadText("keep\r\n");
  const std::string path = WriteTemp("store_load_huge", "x\r\n");
  // Extending the file with truncate makes it one byte past kMaxTextFileBytes, with zero bytes in
  // the added part, and the size alone is enough for the load to be refused.
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kMaxTextFileBytes) + 1), 0);
  try {
    f.store->LoadFromFile(path);
    ADD_FAILURE() << "a file beyond the bound was read";
  } catch (const TextFileError& e) {
    EXPECT_EQ(std::string(e.what()), TooLargeMessage(path));
  }
  // The detecting reader refuses the same file, so both loaders share the bound.
  VectorRows detected;
  EXPECT_THROW(ReadTextFile(detected, path), TextFileError);
  EXPECT_EQ(f.Rows(), (Rows{"keep|c"}));
  std::remove(path.c_str());
}

// Clear drops the rows and the undo steps, cancels the selection once, and sends one notice whose
// old row count is the two rows x and b.
TEST(StoreClear, EmptiesRowsUndoAndPutsCaretsAtOrigin) {
  StoreFixture f;
  f.store->LoadText("a\r\nb");
  f.store->ReplaceRows(0, 1, "x\r\n");
  f.view.caretRow = 1;
  f.view.caretCol = 1;
  f.view.changes.clear();
  f.view.selectionCancels = 0;
  f.store->Clear();
  EXPECT_EQ(f.store->RowCount(), 0);
  EXPECT_FALSE(f.store->CanUndo());
  EXPECT_EQ(f.view.caretRow, 0);
  EXPECT_EQ(f.view.caretCol, 0);
  EXPECT_EQ(f.view.selectionCancels, 1);
  ASSERT_EQ(f.view.changes.size(), 1u);
  EXPECT_EQ(f.view.changes[0].OldRowCount, 2);
  EXPECT_EQ(f.store->LastChange(), TLastChange{});
}

// Every attached view gets the change notice, and Undo returns the caret of the focused view.
TEST(StoreViews, EveryViewIsToldAndUndoTakesTheFocusedCaret) {
  StoreFixture f;
  test::FakeView second;
  second.store = f.store.get();
  f.store->AttachView(&second);
  f.store->AttachView(&second);  // attaching twice changes nothing
  EXPECT_EQ(f.store->Views().size(), 2u);
  EXPECT_EQ(f.store->Owner(), &f.view);
  EXPECT_EQ(f.store->FocusedView(), &f.view);  // nobody focused: the owner
  second.focus = true;
  f.store->LoadText("ab\r\ncd\r\n");
  second.caretRow = 1;
  second.caretCol = 2;
  f.view.changes.clear();
  second.changes.clear();
  f.store->ReplaceRows(1, 1, "cxd\r\n");
  EXPECT_EQ(f.view.changes.size(), 1u);
  EXPECT_EQ(second.changes.size(), 1u);
  // Undo gives back the caret of the view that has focus: second's row 1, column 2, not the
  // owner's caret.
  EXPECT_EQ(f.store->Undo(), (TCaretPos{1, 2}));
  // Detaching the owner makes the remaining view the owner.
  f.store->DetachView(&f.view);
  EXPECT_EQ(f.store->Owner(), &second);
  f.store->AttachView(&f.view);  // for the fixture's own detach
  f.store->DetachView(&second);
}

// Rows before 0 or past the end read as empty raEof rows with no marks.
TEST(StoreRowAccess, OutOfRangeRowsReadAsEmptyEofRows) {
  StoreFixture f;
  f.store->LoadText("a\r\n");
  for (int row : {-1, 1, 100}) {
    EXPECT_EQ(f.store->RowText(row), "");
    EXPECT_EQ(f.store->RowAttributeAt(row), raEof);
    EXPECT_EQ(f.store->RowMarks(row), 0);
    // ExtractRows marks a range starting outside the text with raInvalid.
    EXPECT_EQ(f.store->ExtractRows(row, 1).LastAttribute, raInvalid);
  }
  // A count past the end is clipped to the one existing row, and its break comes back as CRLF.
  TExtractedRows all = f.store->ExtractRows(0, 5);
  EXPECT_EQ(all.Text, "a\r\n");
  EXPECT_EQ(all.RowCount, 1);
}

}  // namespace
}  // namespace qv
