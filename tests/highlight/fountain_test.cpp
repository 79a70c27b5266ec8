// Colours, bracket collection, word lists and fountain notifications.
#include <gtest/gtest.h>

#include "highlight/cpp_fountain.h"
#include "highlight/editor_fountain.h"
#include "lex_helpers.h"

namespace qv {
namespace {

using test::TTestFountain;

// Test listener that counts notifications and remembers the sender, so tests can check both how
// many arrived and which fountain sent them.
struct CountingListener : IFountainListener {
  int calls = 0;
  TFountain* last = nullptr;
  void FountainChanged(TFountain& f) override {
    ++calls;
    last = &f;
  }
};

TEST(FountainColor, NotifiesOnlyRealChangesAndAssignOnce) {
  TFountainColor c;
  int fired = 0;
  c.OnChange = [&] { ++fired; };
  EXPECT_EQ(c.BkColor(), clNone);
  EXPECT_EQ(c.Color(), clNone);
  EXPECT_EQ(c.Style(), 0);
  // Setting a colour to the value it already has fires nothing, so the two identical calls count
  // once.
  c.SetColor(0x123456);
  c.SetColor(0x123456);  // same value: silent
  EXPECT_EQ(fired, 1);

  TFountainColor src;
  src.SetBkColor(1);
  src.SetColor(2);
  src.SetStyle(fsBold | fsItalic);
  // Assign copies background, foreground and style with one notification, not one for each field.
  c.Assign(src);
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(c.BkColor(), 1u);
  EXPECT_EQ(c.Color(), 2u);
  EXPECT_EQ(c.Style(), fsBold | fsItalic);

  // Changes between BeginUpdate and EndUpdate are held back; EndUpdate then fires a single
  // notification for both of them.
  c.BeginUpdate();
  c.SetBkColor(7);
  c.SetStyle(0);
  EXPECT_EQ(fired, 2);
  c.EndUpdate();
  EXPECT_EQ(fired, 3);
}

TEST(BracketCollection, HoldsAtMostFourteenWithTheFixedMessage) {
  TFountainBracketCollection b;
  // Fills the collection to its limit with left brackets "<0" through "<13".
  for (int i = 0; i < 14; ++i) b.Add(std::string(1, '<').append(std::to_string(i)), ">");
  try {
    // The fifteenth Add throws EFountainError with this fixed message and leaves the count at 14.
    b.Add("x", "y");
    FAIL() << "a fifteenth bracket was accepted";
  } catch (const EFountainError& e) {
    EXPECT_STREQ(e.what(), "TFountainBracketCollection\r\nYou can not add item over 14");
  }
  EXPECT_EQ(b.Count(), 14);
  EXPECT_EQ(b.Items(13).LeftBracket(), "<13");
  // Items checks its index: 14 is one past the last item and throws std::out_of_range.
  EXPECT_THROW(b.Items(14), std::out_of_range);
}

TEST(BracketCollection, AssignReplacesEveryItemInOneUpdate) {
  TFountainBracketCollection a, b;
  a.Add("/*", "*/").ItemColor().SetColor(0x10);
  a.Add("{", "}");
  b.Add("(*", "*)");
  b.Add("a", "b");
  b.Add("c", "d");
  int fired = 0;
  b.OnChange = [&] { ++fired; };
  // Assign replaces b's three items with copies of a's two, item colours included, and fires
  // OnChange just once.
  b.Assign(a);
  EXPECT_EQ(fired, 1);
  ASSERT_EQ(b.Count(), 2);
  EXPECT_EQ(b.Items(0).LeftBracket(), "/*");
  EXPECT_EQ(b.Items(0).RightBracket(), "*/");
  EXPECT_EQ(b.Items(0).ItemColor().Color(), 0x10u);
  // The copies notify their new collection, not the old one.
  b.Items(1).ItemColor().SetStyle(fsBold);
  EXPECT_EQ(fired, 2);
}

TEST(SortedWordList, SortedWithoutDuplicatesInEitherCaseRule) {
  struct Case {
    bool caseSensitive;
    std::vector<std::string> words;
    std::vector<std::string> expected;
    std::string probe;
    bool found;
  };
  // Case-insensitive lists drop "if" as a duplicate of the earlier "If" and sort without regard to
  // case. Case-sensitive lists keep both and sort upper case first. An empty probe is never found.
  const Case cases[] = {
      {false, {"while", "If", "if", "do"}, {"do", "If", "while"}, "WHILE", true},
      {true, {"while", "If", "if", "do"}, {"If", "do", "if", "while"}, "WHILE", false},
      {true, {"Class", "class"}, {"Class", "class"}, "class", true},
      {false, {"x"}, {"x"}, "", false},
  };
  for (const auto& c : cases) {
    TSortedWordList l(c.caseSensitive);
    l.Assign(c.words);
    EXPECT_EQ(l.Words(), c.expected);
    EXPECT_EQ(l.Contains(c.probe), c.found) << c.probe;
    // Every word passed in is still found afterwards, even a dropped duplicate, because it matches
    // the one kept.
    for (const auto& w : c.words) EXPECT_TRUE(l.Contains(w)) << w;
  }
}

TEST(SortedWordList, SwitchingToCaseInsensitiveDropsNewDuplicates) {
  TSortedWordList l(true);
  l.Assign({"Begin", "begin", "end"});
  // Turning case sensitivity off removes "begin" as a duplicate of "Begin", leaving two words, and
  // Remove then also matches without regard to case.
  l.SetCaseSensitive(false);
  EXPECT_EQ(l.Count(), 2);
  EXPECT_TRUE(l.Contains("BEGIN"));
  EXPECT_TRUE(l.Remove("END"));
  EXPECT_FALSE(l.Contains("end"));
}

TEST(Fountain, ListenersAreToldOfColourBracketAndWordChanges) {
  TQvBccFountain f;
  CountingListener a, b;
  f.AddListener(&a);
  f.AddListener(&a);  // by identity: once
  f.AddListener(&b);
  // Five separate changes follow: comment style, bracket text, bracket colour, a reserved word and
  // the Reserve colour, each notifying once.
  f.Comment().SetStyle(fsItalic);
  f.Brackets().Items(0).SetRightBracket("*)");
  f.Brackets().Items(0).ItemColor().SetColor(1);
  f.ReserveWordList().Add("override");
  f.Reserve().SetBkColor(5);
  EXPECT_EQ(a.calls, 5);
  EXPECT_EQ(a.last, &f);
  // Only b is removed, so the sixth change reaches a alone and b stays at five.
  f.RemoveListener(&b);
  f.RemoveListener(&b);  // absent: nothing happens
  f.Int().SetColor(9);
  EXPECT_EQ(a.calls, 6);
  EXPECT_EQ(b.calls, 5);
}

TEST(Fountain, SetColorsFromCopiesTheMaskedPartsAndNotifiesOnce) {
  TQvBccFountain f;
  CountingListener l;
  f.AddListener(&l);
  TFountainColor src;
  src.SetBkColor(0x111111);
  src.SetColor(0x222222);
  src.SetStyle(fsItalic);
  EXPECT_FALSE(f.HasItalic());
  // The mask selects background and style only, and all eight colours are updated with one
  // notification.
  f.SetColorsFrom(src, kSetBkColor | kSetStyle);
  EXPECT_EQ(l.calls, 1);
  int visited = 0;
  f.ForEachColor([&](std::string_view name, TFountainColor& c) {
    ++visited;
    EXPECT_EQ(c.BkColor(), 0x111111u) << name;
    EXPECT_EQ(c.Style(), fsItalic) << name;
    EXPECT_NE(c.Color(), 0x222222u) << name;  // foreground not selected
  });
  EXPECT_EQ(visited, 8);
  EXPECT_TRUE(f.HasItalic());
}

TEST(FountainParser, NeedsAFountain) {
  try {
    // A parser that needs a fountain throws EFountainError with this message when given null.
    test::TTestParser p(nullptr);
    FAIL();
  } catch (const EFountainError& e) {
    EXPECT_STREQ(e.what(), "TFountainParser.Create need instance of TFountain");
  }
  TFountainlessParser plain;  // the word-selection variant needs none
  EXPECT_EQ(plain.Fountain(), nullptr);
}

TEST(RowState, InitialStateAndTheStopRuleEquality) {
  const TRowAttributeData s = InitialRowAttributeData();
  EXPECT_EQ(s.RowAttribute, 0);
  EXPECT_EQ(s.BracketIndex, -1);
  EXPECT_EQ(s.ElementState, 0);
  EXPECT_TRUE(s.DataStr.empty());
  TRowAttributeData t = s;
  t.RowAttribute = 2;  // the row's own attribute is not lexer state
  // SameLexerState ignores the row's own attribute, while == still compares it.
  EXPECT_TRUE(SameLexerState(s, t));
  EXPECT_FALSE(s == t);
  // Each of these eight fields is lexer state: changing any one of them alone makes SameLexerState
  // false.
  for (auto change : std::vector<void (*)(TRowAttributeData&)>{
           [](TRowAttributeData& d) { d.PrevRowAttribute = 1; },
           [](TRowAttributeData& d) { d.BracketIndex = 0; },
           [](TRowAttributeData& d) { d.ElementState = 1; },
           [](TRowAttributeData& d) { d.WrappedByte = 1; },
           [](TRowAttributeData& d) { d.ExtraState = 1; },
           [](TRowAttributeData& d) { d.WrappedToken = 1; },
           [](TRowAttributeData& d) { d.PrevChar = 1; },
           [](TRowAttributeData& d) { d.DataStr.push_back('x'); }}) {
    TRowAttributeData u = s;
    change(u);
    EXPECT_FALSE(SameLexerState(s, u));
  }
}

}  // namespace
}  // namespace qv
