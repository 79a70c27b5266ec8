// Conversions between the edit-mode files' records and the property sets
// and lexers: a record survives the trip through a set, and a language
// section the trip through its lexer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/edit_mode_convert.h"
#include "app/edit_modes.h"
#include "app/settings_ini.h"
#include "highlight/cpp_fountain.h"
#include "highlight/html_fountain.h"
#include "highlight/ruby_fountain.h"

namespace qv {
namespace {

// A record in which every key differs from its default.
TEditModeProps Distinct() {
  // Every field gets a value different from its default, so a field that a conversion drops or
  // swaps makes the comparison fail.
  TEditModeProps p;
  p.Color = 0x00102030;
  p.FontName = Cp932("ＭＳ 明朝");
  p.FontSize = 14;
  p.FontColor = 0x00405060;
  p.MarkRet = false;
  p.MarkRetColor = 0x01;
  p.MarkEof = false;
  p.MarkEofColor = 0x02;
  p.MarkWrap = true;
  p.MarkWrapColor = 0x03;
  p.MarkUnderline = true;
  p.MarkUnderlineColor = 0x04;
  p.MarkExTab = true;
  p.MarkExTabColor = 0x05;
  p.MarkExSpace = true;
  p.MarkExSpaceColor = 0x06;
  p.MarkExDBSpace = true;
  p.MarkExDBSpaceColor = 0x07;
  p.MarkExFindShow = false;
  p.MarkExFindColor = 0x08;
  p.MarkExFindBkColor = 0x09;
  p.MarkExFindStyle = {true, true, false};
  p.VerticalLine = false;
  p.VerticalLineColor = 0x0A;
  p.VerticalLinePosition = "40,72";
  p.MarginTop = 1;
  p.MarginLeft = 2;
  p.MarginChar = 3;
  p.MarginLine = 5;
  p.ScrollBars = 2;
  p.Ruler = false;
  p.RulerColor = 0x0B;
  p.RulerBkColor = 0x0C;
  p.RulerMarkColor = 0x0D;
  p.RulerGaugeRange = 8;
  p.LeftBar = false;
  p.LeftBarColor = 0x0E;
  p.LeftBarBkColor = 0x0F;
  p.LeftBarColumn = 6;
  p.WordWrap = 1;
  p.WrapOptionWrapByte = 72;
  p.WrapOptionFollowRetMark = true;
  p.WrapOptionFollowPunctuation = true;
  p.WrapOptionLeading = true;
  p.WrapOptionWordBreak = true;
  p.WrapOptionFollowStr = ")";
  p.WrapOptionLeadStr = "(";
  p.WrapOptionPunctuationStr = ",";
  p.ReserveWord = {"begin", "end"};
  p.ViewCommenter = "//";
  p.ViewHexPrefix = "0x";
  p.ViewQuotation = "\"";
  p.ViewMail = false;
  p.ViewUrl = false;
  for (int i = 0; i < kViewClassCount; ++i) {
    // Foreground 0x100+i and background 0x200+i, with style bits alternating by i%2 and i%3, so no
    // two neighbouring classes are equal.
    p.ViewColors[i] = {static_cast<TColorValue>(0x100 + i), static_cast<TColorValue>(0x200 + i),
                       {i % 2 == 0, false, i % 3 == 0}};
  }
  p.CaretAutoIndent = false;
  p.CaretFreeCaret = false;
  p.CaretNextLine = true;
  p.CaretSelMove = false;
  p.CaretRowSelect = false;
  p.CaretKeepCaret = false;
  p.CaretLockScroll = true;
  p.CaretBackspaceUnindent = false;
  p.CaretSoftTab = true;
  p.CaretTabCount = 4;
  p.CaretStyle = 1;
  p.ExUrlLink = false;
  p.ExMailLink = false;
  p.ExLineIndent = false;
  p.ExLineUnindent = true;
  p.ExSmartIndent = true;
  p.Title = Cp932("自分用");
  p.FileExt = {"log", "txt"};
  p.RegExp = {"^#(.+)", "$1"};
  p.Brackets = {{"/*", "*/", {0x11, kColorNone, {false, true, false}}}};
  p.RegExpUsed = true;
  p.Patterns = {{"TODO", true, {0x22, 0x33, {true, false, false}}},
                {"a b", false, {kColorNone, kColorNone, {}}}};
  return p;
}

TEST(EditModeConvert, RecordSurvivesASet) {
  // The default record is checked too, so defaults must map back to defaults.
  for (const TEditModeProps& p : {TEditModeProps{}, Distinct()}) {
    TQvEditorProp set;
    EditModePropsToSet(p, set);
    EXPECT_EQ(SetToEditModeProps(set), p) << p.Title;
  }
}

TEST(EditModeConvert, RecordMeaningInTheSet) {
  const TEditModeProps p = Distinct();
  TQvEditorProp set;
  EditModePropsToSet(p, set);
  // Traced from Distinct: WordWrap 1 with WrapOptionWrapByte 72 gives column wrap at 72,
  // ScrollBars 2 gives ssVertical, CaretStyle 1 gives csBrief, and the RegExp pair is joined with
  // a comma into TagStr.
  EXPECT_EQ(set.WrapOption2, qvwoColumnWrap);
  EXPECT_TRUE(set.WordWrap);
  EXPECT_EQ(set.WrapByte2, 72);
  EXPECT_EQ(set.ScrollBars, ssVertical);
  EXPECT_FALSE(set.Caret.TabIndent);  // the opposite of soft tabs
  EXPECT_EQ(set.Caret.Style, csBrief);
  EXPECT_EQ(set.TagStr, "^#(.+),$1");
  // Extension lookup ignores case: "TXT" matches the stored "txt".
  EXPECT_TRUE(set.HasExtension("TXT"));
  // MarkExFindStyle {true, true, false} becomes bold and italic; the two Patterns give two RegExp
  // items.
  EXPECT_EQ(set.ExMarks.FindMark().Style, fsBold | fsItalic);
  EXPECT_EQ(set.View().Brackets().Count(), 1);
  EXPECT_EQ(set.RegExp.Count(), 2);
}

TEST(EditModeConvert, OutOfRangeNumbersAreClamped) {
  TEditModeProps p;
  p.ScrollBars = 9;
  p.WordWrap = -4;
  p.CaretTabCount = 7;
  TQvEditorProp set;
  EditModePropsToSet(p, set);
  // Traced: ScrollBars 9 becomes ssBoth, WordWrap -4 becomes no wrap, and a tab count of 7 comes
  // out as 6.
  EXPECT_EQ(set.ScrollBars, ssBoth);
  EXPECT_EQ(set.WrapOption2, qvwoNoWrap);
  EXPECT_FALSE(set.WordWrap);
  EXPECT_EQ(set.Caret.TabSpaceCount(), 6);
}

TEST(EditModeConvert, TooManyBracketsAndPatternsAreDropped) {
  TEditModeProps p;
  p.Brackets.assign(20, TBracketItem{"<", ">", {}});
  p.Patterns.assign(70, TColorPattern{"x", false, {}});
  TQvEditorProp set;
  EditModePropsToSet(p, set);
  // The 20 brackets and 70 patterns are cut down to the collections' maxima.
  EXPECT_EQ(set.View().Brackets().Count(), TFountainBracketCollection::kMaxBrackets);
  EXPECT_EQ(set.RegExp.Count(), TQvRegExpCollection::kMaxItems);
}

// A language section goes into the lexer with its extensions dotted, and
// comes back as it was.
TEST(EditModeConvert, LanguageSectionSurvivesItsLexer) {
  // Each case owns its lexer, so the vector holds move-only items filled with push_back.
  struct Case {
    TEditModeFile file;
    std::unique_ptr<TFountain> lexer;
  };
  std::vector<Case> cases;
  cases.push_back({emfCpp, std::make_unique<TQvBccFountain>()});
  cases.push_back({emfHTML, std::make_unique<THTMLFountain>()});
  cases.push_back({emfRuby, std::make_unique<TRubyFountain>()});
  for (Case& k : cases) {
    TLanguageSettings lang = DefaultLanguageSettings(k.file);
    for (std::size_t i = 0; i < lang.Colors.size(); ++i) {
      // Each colour class gets its own foreground 0x10+i, so a class mapped to the wrong place
      // would show up.
      lang.Colors[i].second = {static_cast<TColorValue>(0x10 + i), kColorNone, {true, false, false}};
    }
    lang.FileExt = {"abc", "xyz"};
    lang.ReserveWord = {"alpha", "beta"};
    // Only the Ruby case sets user keywords; the others keep the list empty.
    lang.UserKeyWord = k.file == emfRuby ? std::vector<std::string>{"attr"} : std::vector<std::string>{};
    lang.Brackets = {{"<<", ">>", {0x99, kColorNone, {}}}};
    LanguageSettingsToFountain(lang, *k.lexer);
    // The lexer holds the extensions with a leading dot, while the section holds them without one.
    EXPECT_TRUE(k.lexer->HasExtension(".abc")) << lang.Section;
    // The reading side starts from the defaults, so the comparison checks only what the lexer
    // hands back.
    TLanguageSettings back = DefaultLanguageSettings(k.file);
    FountainToLanguageSettings(*k.lexer, back);
    EXPECT_EQ(back, lang) << lang.Section;
  }
}

TEST(EditModeConvert, LexerDefaultsFillASection) {
  TQvBccFountain cpp;
  TLanguageSettings lang = DefaultLanguageSettings(emfCpp);
  lang.FileExt.clear();
  // The cleared extension list is refilled from the lexer's own defaults, which also supply one
  // bracket and the reserved words.
  FountainToLanguageSettings(cpp, lang);
  EXPECT_EQ(lang.FileExt, (std::vector<std::string>{"c", "cpp", "h", "hpp", "hxx"}));
  EXPECT_EQ(lang.Brackets.size(), 1u);
  EXPECT_FALSE(lang.ReserveWord.empty());
}

// The whole road of a mode file: written from a set, read into a record,
// converted into a fresh set.
TEST(EditModeConvert, ModeFileRoundTrip) {
  // The chain set, record, ini, record, set, record must end at Distinct, which proves that the
  // ini file loses nothing either.
  TQvEditorProp set;
  EditModePropsToSet(Distinct(), set);
  TIniFile ini;
  WriteEditModeProps(ini, "Editor", SetToEditModeProps(set));
  TEditModeProps read;
  ReadEditModeProps(ini, "Editor", read);
  TQvEditorProp again;
  EditModePropsToSet(read, again);
  EXPECT_EQ(SetToEditModeProps(again), Distinct());
}

}  // namespace
}  // namespace qv
