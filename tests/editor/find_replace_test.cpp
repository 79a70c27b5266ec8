/*
 * Tests TEditorSearch working on a TFindState: finding forward and backward from the caret,
 * per-line hits under the case and whole-word options, regexp search across line ends, and each
 * form of replacement with the undo steps it leaves. Each test stores the find string, the
 * replacement and the option bits in the state, places the caret or a selection, calls one search
 * method, then checks the text, the selection and the undo list. ReplaceAllTest runs a table of
 * cases twice, unwrapped and with word wrap at 20 bytes, to show that wrapping changes neither the
 * result nor what one Undo restores.
 */
#include "editor/find_replace.h"

#include <gtest/gtest.h>

#include "control_fixture.h"

namespace qv {
namespace {

// The fixture's TEditorSearch is built on the fixture's editor and on state. state is declared
// before search because members are initialised in declaration order, so state must exist before
// search is built from it.
class FindTest : public test::EditorTest {
 protected:
  TFindState state;
  TEditorSearch search{ed, state};

  // Only stores the find string and the option bits; nothing is searched until a search method
  // runs. Options 0 means case-blind, with no whole-word test and no regexp: with 0, 'abc' hits
  // 'ABC'.
  void Find(const std::string& what, unsigned options = 0) {
    state.FindString = what;
    state.FindOptions = options;
  }
};

// Caret (0,4) sits on the second 'abc' of row 0. FindNext takes that hit and selects bytes 4 to 7.
// It then goes on past it to the 'abc' at columns 1 to 4 of 'xabc', leaving the caret at that
// hit's end, (1,4). FindPrev from (0,4) skips the hit that starts at the caret and lands on column
// 0.
TEST_F(FindTest, ForwardFindsAHitAtTheCaretBackwardDoesNot) {
  SetText("abc abc\r\nxabc\r\n");
  Find("abc");
  Caret(0, 4);
  ASSERT_TRUE(search.FindNext());
  EXPECT_EQ(ed.SelStart(), 4);
  EXPECT_EQ(ed.SelLength(), 3);
  ASSERT_TRUE(search.FindNext());  // from after the hit
  EXPECT_EQ(Pos(), std::make_pair(1, 4));
  EXPECT_EQ(ed.SelText(), "abc");
  EXPECT_FALSE(search.FindNext());  // never wraps round

  Caret(0, 4);
  ASSERT_TRUE(search.FindPrev());
  EXPECT_EQ(Pos(), std::make_pair(0, 0));  // the caret at the hit's start
  EXPECT_EQ(ed.SelText(), "abc");
  EXPECT_FALSE(search.FindPrev());
}

// In 'x ABC xabc aaaa' hits are {start, length}. Case-blind search finds columns 2 and 7; whole
// word drops column 7 because an 'x' precedes it; match case drops 'ABC'. After each hit the scan
// resumes past it, so 'aa' in 'aaaa' gives hits at 0 and 2, not 0, 1 and 2.
TEST_F(FindTest, CaseWholeWordAndNonOverlapping) {
  SetText("x ABC xabc aaaa\r\n");
  Find("abc");
  EXPECT_EQ(search.LineMatches(0), (std::vector<TextHit>{{2, 3}, {7, 3}}));
  Find("abc", qvfoWholeWord);
  EXPECT_EQ(search.LineMatches(0), (std::vector<TextHit>{{2, 3}}));
  Find("abc", qvfoMatchCase);
  EXPECT_EQ(search.LineMatches(0), (std::vector<TextHit>{{7, 3}}));
  Find("aa");
  EXPECT_EQ(search.LineMatches(0).size(), 2u + 0u);  // "aaaa" holds two
}

// PrepareFromDialog rewrites the regexp's \n as \r\n so it matches the CRLF breaks the lines
// carry; 'a\n' then hits the 'a' of row 0 together with its break. The final row 'a' has no break
// and cannot match. An unbalanced '(' makes FindNext throw EBRegExpError rather than report no
// hit.
TEST_F(FindTest, RegexpSeesTheLineEnd) {
  SetText("xa\r\nb\r\na");
  state.FindString = "a\\n";
  state.FindOptions = qvfoRegexp;
  search.PrepareFromDialog();
  EXPECT_EQ(state.FindString, "a\\r\\n");
  Caret(0, 0);
  ASSERT_TRUE(search.FindNext());
  EXPECT_EQ(ed.SelText(), "a\r\n");
  EXPECT_FALSE(search.FindNext());  // the last line gets no line end
  state.FindString = "(";
  EXPECT_THROW(search.FindNext(), EBRegExpError);
}

// The caret at (0,5) is inside the second 'foo', yet all three hits are replaced, because
// replacing from the caret starts at the beginning of the caret's line. One Undo restores the
// original text, missing final break included. A read-only editor replaces nothing and returns 0.
TEST_F(FindTest, ReplaceAllTakesTheWholeCaretLineAndOneUndoStep) {
  SetText("foo foo\r\nfoo");
  Find("foo");
  state.ReplaceString = "bar";
  Caret(0, 5);
  EXPECT_EQ(search.ReplaceAllFromCaret(), 3);
  EXPECT_EQ(Text(), "bar bar\r\nbar\r\n");  // gains a final line break
  ed.Undo();
  EXPECT_EQ(Text(), "foo foo\r\nfoo");
  ed.SetReadOnly(true);
  EXPECT_EQ(search.ReplaceAllFromCaret(), 0);
}

// $2=$1 swaps the two groups on each line. The second search keeps the regexp and match-case bits
// and matches across the break of row 0, so 'k1\r\nv2' inside 'v1=k1\r\nv2=k2' becomes X and the
// two lines join into one.
TEST_F(FindTest, RegexpReplaceWithGroupsAndMultiLine) {
  SetText("k1=v1\r\nk2=v2\r\n");
  state.FindString = "(\\w+)=(\\w+)";
  state.ReplaceString = "$2=$1";
  state.FindOptions = qvfoRegexp | qvfoMatchCase;
  Caret(0, 0);
  EXPECT_EQ(search.ReplaceAll(), 2);
  EXPECT_EQ(Text(), "v1=k1\r\nv2=k2\r\n");
  state.FindString = "k1\\r\\nv2";
  state.ReplaceString = "X";
  Caret(0, 0);
  EXPECT_EQ(search.ReplaceAllFromCaret(), 1);
  EXPECT_EQ(Text(), "v1=X=k2\r\n");
}

// The callback is asked once per hit. Yes replaces the first 'a', No skips the second, Yes
// replaces the third and Cancel stops at the fourth: two replacements after four questions. One
// Undo takes back only the third 'a', so each replacement is its own undo step.
TEST_F(FindTest, OneByOneAsksAndEachReplacementIsAnUndoStep) {
  SetText("a a a a\r\n");
  Find("a");
  state.ReplaceString = "bb";
  Caret(0, 0);
  std::vector<TReplaceAnswer> answers{TReplaceAnswer::Yes, TReplaceAnswer::No, TReplaceAnswer::Yes,
                                      TReplaceAnswer::Cancel};
  std::size_t asked = 0;
  EXPECT_EQ(search.ReplaceOneByOne([&] { return answers[asked++]; }), 2);
  EXPECT_EQ(asked, 4u);
  EXPECT_EQ(Text(), "bb a bb a\r\n");
  ed.Undo();
  EXPECT_EQ(Text(), "bb a a a\r\n");

  Caret(0, 0);
  asked = 0;
  answers = {TReplaceAnswer::No, TReplaceAnswer::All};
  EXPECT_EQ(search.ReplaceOneByOne([&] { return answers[asked++]; }), 3);
  EXPECT_EQ(Text(), "bb bb bb bb\r\n");
}

// Select(0,1,1,2) covers '1\r\na2'. The 'a' of 'a1' lies before the selection and stays; only the
// 'a' of 'a2' changes. The selection then covers the replaced text, and no line break is added
// after 'b2'.
TEST_F(FindTest, ReplaceInSelectionKeepsTheMissingFinalBreakMissing) {
  SetText("a1\r\na2\r\na3\r\n");
  Find("a");
  state.ReplaceString = "b";
  Select(0, 1, 1, 2);  // "1\r\na2"
  EXPECT_EQ(search.ReplaceInSelection(), 1);
  EXPECT_EQ(Text(), "a1\r\nb2\r\na3\r\n");
  EXPECT_EQ(ed.SelText(), "1\r\nb2");
}

// Replace all changes the lines in place, as one undo step that gives the
// text back byte for byte; with word wrap on as well as off.
struct ReplaceAllCase {
  // Becomes the test's name, with 'Wrapped' added for the wrapped run.
  const char* name;
  const char* text;
  const char* find;
  const char* replace;
  unsigned options;
  const char* expected;
  // The value ReplaceAll must return, the number of hits it replaced.
  int count;
};

// Each parameter pairs one ReplaceAllCase with a flag. When the flag is set, word wrap at 20 bytes
// is turned on before the text is loaded.
class ReplaceAllTest : public test::EditorTest,
                       public ::testing::WithParamInterface<std::tuple<ReplaceAllCase, bool>> {
 protected:
  TFindState state;
  TEditorSearch search{ed, state};
};

TEST_P(ReplaceAllTest, ChangesTheLinesAndOneUndoGivesTheTextBack) {
  const auto& [c, wrap] = GetParam();
  if (wrap) {
    ed.List().WrapOption().SetWrapByte(20);
    ed.SetWordWrap(true);
  }
  SetText(c.text);
  // Cleared first, so that Modified() being true afterwards shows ReplaceAll set it.
  ed.SetModified(false);
  state.FindString = c.find;
  state.ReplaceString = c.replace;
  state.FindOptions = c.options;
  Caret(0, 0);
  EXPECT_EQ(search.ReplaceAll(), c.count);
  EXPECT_EQ(Text(), c.expected);
  EXPECT_TRUE(ed.Modified());
  EXPECT_EQ(Pos(), std::make_pair(ed.ListCount(), 0));  // after the text, as the old whole-text swap left it
  EXPECT_FALSE(ed.Selected());
  ed.Undo();
  EXPECT_EQ(Text(), c.text);
  // One Undo must restore the whole replacement. After it nothing further can be undone, and the
  // caret is back at the start.
  EXPECT_FALSE(ed.CanUndo());
  EXPECT_EQ(Pos(), std::make_pair(0, 0));
  ed.Redo();
  EXPECT_EQ(Text(), c.expected);
  ed.Undo();
  EXPECT_EQ(Text(), c.text);
}

// Each copy of this line holds three 'the' and is far longer than the 20-byte wrap width, so its
// hits fall on different rows. The last 'the' follows test::kDb.
const std::string kLongLine = "the " + std::string(50, 'x') + " the " + test::kDb + "the";

// Counts follow from the hits: LongerAndShorter has 2 + 1 + 30 = 33 X's, and Deleting has 2 + 40 =
// 42 dashes. In the trail-byte cases only the free-standing 'e' may change. GainsAFinalBreak ends
// in 'foo\r\n\r\n' because the emptied last line still gets a break. A regexp replacement of \r\n
// splits each line at its comma.
const ReplaceAllCase kReplaceAllCases[] = {
    {"Plain", "the cat\r\nother\r\nnone\r\nthe end\r\n", "the", "THE", qvfoMatchCase,
     "THE cat\r\noTHEr\r\nnone\r\nTHE end\r\n", 3},
    {"IgnoringCase", "The the\r\nTHE\r\n", "the", "x", 0, "x x\r\nx\r\n", 3},
    {"MatchCase", "The the\r\nTHE\r\n", "the", "x", qvfoMatchCase, "The x\r\nTHE\r\n", 1},
    {"LongerAndShorter", "aXbXc\r\nX\r\nXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\r\n", "X", "--", qvfoMatchCase,
     "a--b--c\r\n--\r\n------------------------------------------------------------\r\n", 33},
    {"Deleting", "a-b-c\r\n----------------------------------------\r\nz\r\n", "-", "", qvfoMatchCase,
     "abc\r\n\r\nz\r\n", 42},
    {"RegexpGroups", "k1=v1\r\nno\r\nk2=v2\r\n", "(\\w+)=(\\w+)", "$2=$1", qvfoRegexp | qvfoMatchCase,
     "v1=k1\r\nno\r\nv2=k2\r\n", 2},
    // テ is 0x83 0x65: its trail byte is an "e", which must not be hit.
    {"TrailBytePlain", "\x83\x65\x83\x58\x83\x67 e\r\n", "e", "E", qvfoMatchCase,
     "\x83\x65\x83\x58\x83\x67 E\r\n", 1},
    {"TrailByteRegexp", "\x83\x65\x83\x58\x83\x67 e\r\n", "e+", "E", qvfoRegexp | qvfoMatchCase,
     "\x83\x65\x83\x58\x83\x67 E\r\n", 1},
    // The joined lines end with a line break, also when the last line empties.
    {"GainsAFinalBreak", "foo\r\nbar", "bar", "", qvfoMatchCase, "foo\r\n\r\n", 1},
    {"ReplacementWithALineBreak", "a,b\r\nc,d\r\n", ",", "\\r\\n", qvfoRegexp,
     "a\r\nb\r\nc\r\nd\r\n", 2},
};

// Combine crosses the ten cases with the wrap flag, giving twenty tests with names such as Plain
// and PlainWrapped.
INSTANTIATE_TEST_SUITE_P(Cases, ReplaceAllTest,
                         ::testing::Combine(::testing::ValuesIn(kReplaceAllCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Wrapped" : "");
                         });

// Six hits, three on each long line, are replaced by 'a'. A second editor then cuts the new text
// into rows from scratch with the same 20-byte wrap. Equal row counts, row strings and row
// attributes show that ReplaceAll's re-cut of the changed lines gives the same rows as a full cut.
TEST_F(FindTest, ReplaceAllOnWrappedLongLinesRecutsOnlyWhatChanged) {
  ed.List().WrapOption().SetWrapByte(20);
  ed.SetWordWrap(true);
  const std::string text = kLongLine + "\r\n" + kLongLine + "\r\nend\r\n";
  SetText(text);
  Find("the", qvfoMatchCase);
  state.ReplaceString = "a";
  Caret(0, 0);
  EXPECT_EQ(search.ReplaceAll(), 6);
  std::string one = "a " + std::string(50, 'x') + " a " + test::kDb + "a";
  EXPECT_EQ(Text(), one + "\r\n" + one + "\r\nend\r\n");
  // The rows are those that cutting the new text from scratch gives.
  TEditor fresh(&window);
  fresh.List().WrapOption().SetWrapByte(20);
  fresh.SetWordWrap(true);
  fresh.Lines().SetText(Text());
  ASSERT_EQ(ed.ListCount(), fresh.ListCount());
  for (int r = 0; r < ed.ListCount(); ++r) {
    EXPECT_EQ(ed.ListString(r), fresh.ListString(r)) << r;
    EXPECT_EQ(ed.ListRowAttribute(r), fresh.ListRowAttribute(r)) << r;
  }
  ed.Undo();
  EXPECT_EQ(Text(), text);
}

TEST_F(FindTest, ReplaceAllFromTheCaretLeavesTheLinesAboveIt) {
  SetText("foo\r\nfoo foo\r\nfoo\r\n");
  Find("foo");
  state.ReplaceString = "x";
  Caret(1, 5);
  EXPECT_EQ(search.ReplaceAllFromCaret(), 3);  // the caret's whole line
  EXPECT_EQ(Text(), "foo\r\nx x\r\nx\r\n");
  Caret(3, 0);  // after the last line: nothing left to replace
  EXPECT_EQ(search.ReplaceAllFromCaret(), 0);
}

TEST_F(FindTest, ReplaceAllKeepsOnlyTheChangedLinesForUndo) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += i % 1000 == 7 ? "a needle here\r\n" : "plain line of text\r\n";
  SetText(text);
  Find("needle", qvfoMatchCase);
  state.ReplaceString = "pin";
  Caret(0, 0);
  ed.SetModified(false);
  EXPECT_EQ(search.ReplaceAll(), 3);
  ASSERT_EQ(ed.List().UndoObj().UndoList().size(), 1u);
  const TUndoData& group = ed.List().UndoObj().UndoList().back();
  ASSERT_EQ(group.StepCount(), 3);
  EXPECT_EQ(group.GroupBytes, "needleneedleneedle");  // the bytes taken out, nothing else
  EXPECT_TRUE(group.WholeSteps.empty());
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(group.Step(k).StartRow, 1000 * k + 7);
    EXPECT_EQ(group.Step(k).OldText, "needle");
  }
  ed.Undo();
  EXPECT_EQ(Text(), text);
  // Nothing found: no undo step, nothing modified, the caret stays.
  Caret(5, 2);
  ed.SetModified(false);
  Find("absent", qvfoMatchCase);
  EXPECT_EQ(search.ReplaceAll(), 0);
  EXPECT_FALSE(ed.Modified());
  EXPECT_EQ(ed.List().UndoObj().UndoList().size(), 0u);
  EXPECT_EQ(Pos(), std::make_pair(5, 2));
}

// Runs the same test unwrapped and with word wrap at 20 bytes.
class ReplaceInSelectionTest : public FindTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReplaceInSelectionTest, ChangesOnlyTheSelectedPartsAsOneUndoStep) {
  if (GetParam()) {
    ed.List().WrapOption().SetWrapByte(20);
    ed.SetWordWrap(true);
  }
  std::string many;
  for (int i = 0; i < 10; ++i) many += "xa ";
  const std::string text = many + "\r\n" + many + "\r\n" + many + "\r\nxa";
  SetText(text);
  Find("xa", qvfoMatchCase);
  state.ReplaceString = "Y";
  // From the second word of line 0 to the start of line 2: the selection
  // ends with a line break, so line 2 is not in it.
  ed.SetSelStart(3);
  ed.SetSelLength(static_cast<int>(2 * many.size() + 4 - 3));
  ASSERT_EQ(ed.SelText(), many.substr(3) + "\r\n" + many + "\r\n");
  EXPECT_EQ(search.ReplaceInSelection(), 19);
  std::string replaced;
  for (int i = 0; i < 10; ++i) replaced += "Y ";
  EXPECT_EQ(Text(), "xa " + replaced.substr(2) + "\r\n" + replaced + "\r\n" + many + "\r\nxa");
  EXPECT_EQ(ed.SelText(), replaced.substr(2) + "\r\n" + replaced + "\r\n");
  ed.Undo();
  EXPECT_EQ(Text(), text);
  EXPECT_FALSE(ed.CanUndo());
  // Inside the last line, which has no line break: emptying what is selected
  // keeps the text without a final line break.
  ed.SetSelStart(static_cast<int>(text.size()) - 2);
  // text.size() - 2 is where the final 'xa' starts, on the last line, which has no break.
  // Replacing it leaves 'Y' there with no break added.
  ed.SetSelLength(2);
  EXPECT_EQ(search.ReplaceInSelection(), 1);
  EXPECT_EQ(Text(), text.substr(0, text.size() - 2) + "Y");
  state.ReplaceString = "";
  // This now selects just the 'Y'; replacing it with the empty string removes it and still adds no
  // final break.
  ed.SetSelStart(static_cast<int>(text.size()) - 2);
  ed.SetSelLength(1);
  Find("Y", qvfoMatchCase);
  EXPECT_EQ(search.ReplaceInSelection(), 1);
  EXPECT_EQ(Text(), text.substr(0, text.size() - 2));
}

INSTANTIATE_TEST_SUITE_P(Wrap, ReplaceInSelectionTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Wrapped" : "Unwrapped"; });

// NotFoundMessage puts the find string, converted from its bytes for display, in quotes inside a
// fixed sentence; ReplacedMessage puts the count in front of a fixed text.
TEST(FindMessages, Texts) {
  EXPECT_EQ(NotFoundMessage("\x93\xfa"), "検索文字列 \"日\" は見つかりませんでした。");
  EXPECT_EQ(ReplacedMessage(3), "3 個置換しました。");
}

}  // namespace
}  // namespace qv
