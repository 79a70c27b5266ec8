// The generic, configurable lexer of the standard and user edit modes.
#include <gtest/gtest.h>

#include <map>

#include "highlight/editor_fountain.h"
#include "lex_helpers.h"

namespace qv {
namespace {

using test::Lex;
using test::Tok;

// Cases name only the settings they use.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

struct Settings {
  // An empty quotation or hex prefix turns that rule off: with no quotation, quotes lex as
  // symbols, and with no prefix "0XFF" splits into a number and an identifier.
  std::string commenter, quotation, hexPrefix;
  bool controlCode = false, mail = false, url = false;
};

struct Case {
  Settings settings;
  std::string text;
  std::vector<Tok> tokens;
};

// Lets gtest show a failing case by its row text instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << testing::PrintToString(c.text); }

class GenericLexer : public ::testing::TestWithParam<Case> {};

TEST_P(GenericLexer, Tokens) {
  const Case& c = GetParam();
  // Each case builds a fresh fountain, so settings never leak between cases; the parser is made
  // only after every setting is applied.
  TEditorFountain f;
  f.SetCommenter(c.settings.commenter);
  f.SetQuotation(c.settings.quotation);
  f.SetHexPrefix(c.settings.hexPrefix);
  f.SetControlCode(c.settings.controlCode);
  f.SetMail(c.settings.mail);
  f.SetUrl(c.settings.url);
  TEditorFountainParser p(&f);
  EXPECT_EQ(Lex(p, c.text), c.tokens) << c.text;
}

// The hex prefix matches without regard to case and stands as ttHex even with no digits. A
// commenter may contain a space. A URL keeps its trailing "." and may be a bare "http:". Without
// control codes "#13" is a symbol and an integer. In the \x95 case the byte after \x95 is taken
// with it, so the doubled quote that follows stays inside the string.
INSTANTIATE_TEST_SUITE_P(
    Cases, GenericLexer,
    ::testing::Values(
        // slashes inside a string start no comment
        Case{{"//", "\""}, "a \"x//y\" // d",
             {{"a", ttIdent}, {"\"x//y\"", ttQuotation}, {"// d", ttComment}}},
        Case{{"", "'"}, "'It''s' x", {{"'It''s'", ttQuotation}, {"x", ttIdent}}},
        Case{{"", "'"}, "'open", {{"'open", ttQuotation}}},
        Case{{"", ""}, "\"a\" 'b'", {{"\"", ttSymbol}, {"a", ttIdent}, {"\"", ttSymbol},
                                     {"'", ttSymbol}, {"b", ttIdent}, {"'", ttSymbol}}},
        Case{{"", "\""}, "\"\x95\"\" x\"", {{"\"\x95\"\" x\"", ttQuotation}}},
        Case{{.controlCode = true}, "#13#$0A#", {{"#13", ttDecCode}, {"#$0A", ttHexCode},
                                                 {"#", ttDecCode}}},
        Case{{}, "#13", {{"#", ttSymbol}, {"13", ttInteger}}},
        Case{{.hexPrefix = "0x"}, "0XFF 0x", {{"0XFF", ttHex}, {"0x", ttHex}}},
        Case{{}, "0XFF", {{"0", ttInteger}, {"XFF", ttIdent}}},
        Case{{.hexPrefix = "$"}, "$1f", {{"$1f", ttHex}}},
        Case{{.commenter = "rem "}, "x rem y", {{"x", ttIdent}, {"rem y", ttComment}}},
        Case{{.commenter = ";"}, "a;b", {{"a", ttIdent}, {";b", ttComment}}},
        Case{{.mail = true}, "to me@a.jp now", {{"to", ttIdent}, {"me@a.jp", ttMail},
                                                {"now", ttIdent}}},
        Case{{}, "me@a.jp", {{"me", ttIdent}, {"@", ttSymbol}, {"a", ttIdent}, {".", ttSymbol},
                             {"jp", ttIdent}}},
        Case{{.url = true}, "see http://x.jp/a?b=c.", {{"see", ttIdent},
                                                       {"http://x.jp/a?b=c.", ttUrl}}},
        Case{{.url = true}, "http:", {{"http:", ttUrl}}},
        Case{{}, "http:", {{"http", ttIdent}, {":", ttSymbol}}},
        // with both on, the mail test comes first
        Case{{.mail = true, .url = true}, "www.x@y.z", {{"www.x@y.z", ttMail}}}));

TEST(GenericFountain, ColoursDefaultsAndTokenColours) {
  TEditorFountain f;
  EXPECT_EQ(f.FileExtList().Count(), 0);
  EXPECT_EQ(f.Brackets().Count(), 0);
  EXPECT_EQ(f.ReserveWordList().Count(), 0);
  // A new editor fountain starts with white text on a 0x800000 background for selections and no
  // file extensions, brackets or reserved words.
  EXPECT_EQ(f.Colors().Select().BkColor(), 0x800000u);
  EXPECT_EQ(f.Colors().Select().Color(), 0xFFFFFFu);
  // The colour set and the fountain expose the same Reserve object, not a copy.
  EXPECT_EQ(&f.Colors().Reserve(), &f.Reserve());

  f.SetCommenter("//");
  f.SetQuotation("\"");
  f.SetControlCode(true);
  f.ReserveWordList().Assign({"begin"});
  f.Brackets().Add("{", "}");
  std::map<const TFountainColor*, std::string> names;
  f.ForEachColor([&](std::string_view n, TFountainColor& c) { names[&c] = n; });
  // The bracket's item colour is named by hand so that the lookup below can find it.
  names[&f.Brackets().Items(0).ItemColor()] = "Bracket";
  TEditorFountainParser p(&f);
  // "BEGIN" matches "begin" despite its case, "#1" is a control code painted Str, and the line
  // comment takes in the trailing tab.
  p.NewData("BEGIN x 1 + \x8a\xbf \"s\" #1 {b} // c\t", {});
  std::vector<std::string> got;
  while (p.NextToken() != ttEnd) {
    const TFountainColor* c = p.TokenToFountainColor();
    // TokenToFountainColor may return null for an uncoloured token, which is recorded as an empty
    // name.
    got.push_back(c ? names.at(c) : "");
  }
  EXPECT_EQ(got, (std::vector<std::string>{"Reserve", "Ank", "Int", "Symbol", "DBCS", "Str",
                                           "Str", "Bracket", "Comment"}));
}

TEST(GenericFountain, SettingsAndColourSetsNotifyOnce) {
  struct L : IFountainListener {
    int calls = 0;
    void FountainChanged(TFountain&) override { ++calls; }
  } l;
  TEditorFountain f;
  f.AddListener(&l);
  f.SetUrl(true);
  f.SetUrl(true);  // unchanged: silent
  f.SetCommenter("#");
  EXPECT_EQ(l.calls, 2);
  // SetColorsColor sets the foreground of the colour set in one notification.
  f.SetColorsColor(0x0000FF);
  EXPECT_EQ(l.calls, 3);
  EXPECT_EQ(f.Colors().Ank().Color(), 0x0000FFu);
  EXPECT_EQ(f.Reserve().Color(), 0x0000FFu);
  EXPECT_EQ(f.Colors().Select().Color(), 0xFFFFFFu);  // Select and Hit are left alone
  EXPECT_EQ(f.Colors().Hit().Color(), clNone);

  TEditorFountain g;
  g.Colors().Str().SetStyle(fsItalic);
  g.Colors().Select().SetBkColor(0x00FF00);
  // Assigning the colour set copies every colour from g, Select included, in one notification; g's
  // Reserve has no colour, so f's Reserve goes back to clNone.
  f.Colors().Assign(g.Colors());
  EXPECT_EQ(l.calls, 4);
  EXPECT_EQ(f.Colors().Str().Style(), fsItalic);
  EXPECT_EQ(f.Colors().Select().BkColor(), 0x00FF00u);
  EXPECT_EQ(f.Reserve().Color(), clNone);
  EXPECT_TRUE(f.HasItalic());

  // Each Add notifies once and EditorBrackets().SetBkColor once more, which brings the count from
  // four to seven; the new background reaches item 1 too.
  f.Brackets().Add("(", ")");
  f.Brackets().Add("[", "]");
  f.EditorBrackets().SetBkColor(0x123456);
  EXPECT_EQ(l.calls, 7);
  EXPECT_EQ(f.Brackets().Items(1).ItemColor().BkColor(), 0x123456u);
}

}  // namespace
}  // namespace qv
