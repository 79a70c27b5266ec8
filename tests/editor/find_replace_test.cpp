#include "editor/find_replace.h"

#include <gtest/gtest.h>

#include "control_fixture.h"

namespace qv {
namespace {

class FindTest : public test::EditorTest {
 protected:
  TFindState state;
  TEditorSearch search{ed, state};

  void Find(const std::string& what, unsigned options = 0) {
    state.FindString = what;
    state.FindOptions = options;
  }
};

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

TEST_F(FindTest, ReplaceInSelectionKeepsTheMissingFinalBreakMissing) {
  SetText("a1\r\na2\r\na3\r\n");
  Find("a");
  state.ReplaceString = "b";
  Select(0, 1, 1, 2);  // "1\r\na2"
  EXPECT_EQ(search.ReplaceInSelection(), 1);
  EXPECT_EQ(Text(), "a1\r\nb2\r\na3\r\n");
  EXPECT_EQ(ed.SelText(), "1\r\nb2");
}

TEST(FindMessages, Texts) {
  EXPECT_EQ(NotFoundMessage("\x93\xfa"), "検索文字列 \"日\" は見つかりませんでした。");
  EXPECT_EQ(ReplacedMessage(3), "3 個置換しました。");
}

}  // namespace
}  // namespace qv
