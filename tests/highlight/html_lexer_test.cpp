// The HTML lexer: defaults, tags and their parts, entities, comments, URLs
// and mail addresses, and tags that span rows.
#include <gtest/gtest.h>

#include "highlight/html_fountain.h"
#include "lexers2_colours.h"

namespace qv {
namespace {

using test::Lex;
using test::Painted;
using test::Tok;
using Toks = std::vector<Tok>;

class HtmlLexer : public ::testing::Test {
 protected:
  // Fixture with one HTML fountain and a parser bound to it; the fountain is declared first
  // because the parser is built from its address.
  THTMLFountain fountain;
  THTMLFountainParser parser{&fountain};
};

TEST_F(HtmlLexer, Defaults) {
  EXPECT_EQ(fountain.FileExtList().Words(), (std::vector<std::string>{".htm", ".html"}));
  ASSERT_EQ(fountain.Brackets().Count(), 1);
  EXPECT_EQ(fountain.Brackets().Items(0).LeftBracket(), "<!--");
  EXPECT_EQ(fountain.Brackets().Items(0).RightBracket(), "-->");
  EXPECT_EQ(fountain.ReserveWordList().Count(), 0);
  // Nine colours are expected, Reserve among them, although the reserved-word list is empty.
  EXPECT_EQ(test::ColourOrder(fountain),
            (std::vector<std::string>{"Ampersand", "Mail", "Str", "TagAttribute",
                                      "TagAttributeValue", "TagColor", "TagElement", "Url",
                                      "Reserve"}));
  fountain.ForEachColor([](std::string_view n, TFountainColor& c) {
    EXPECT_EQ(c.Color(), clNone) << n;
  });
}

TEST_F(HtmlLexer, Tokens) {
  struct Case {
    std::string text;
    Toks tokens;
  };
  // A closing tag's "/" joins the element name, while in "<br/>" it is an attribute of its own.
  // Any token after the element, a number or a quoted string too, is an attribute, and an unquoted
  // value after "=" is ttTagValue. Entities need no ";", and even a bare "&" is ttEntity. A mail
  // address keeps its trailing ".".
  const Case cases[] = {
      {"<a href=\"x.html\" target=_top>",
       {{"<", ttTagOpen}, {"a", ttTagElement}, {"href", ttTagAttribute}, {"=", ttTagEqual},
        {"\"x.html\"", ttDoubleQuote}, {"target", ttTagAttribute}, {"=", ttTagEqual},
        {"_top", ttTagValue}, {">", ttTagClose}}},
      {"</p><br/>",
       {{"<", ttTagOpen}, {"/p", ttTagElement}, {">", ttTagClose}, {"<", ttTagOpen},
        {"br", ttTagElement}, {"/", ttTagAttribute}, {">", ttTagClose}}},
      // Attributes without values, and any token in attribute position.
      {"<input checked 3 'q' x='y'>",
       {{"<", ttTagOpen}, {"input", ttTagElement}, {"checked", ttTagAttribute},
        {"3", ttTagAttribute}, {"'q'", ttTagAttribute}, {"x", ttTagAttribute}, {"=", ttTagEqual},
        {"'y'", ttSingleQuote}, {">", ttTagClose}}},
      {"&amp; &#38; &lt &", {{"&amp;", ttEntity}, {"&#38;", ttEntity}, {"&lt", ttEntity},
                             {"&", ttEntity}}},
      // Quotes and "=" outside tags are plain symbols.
      {"say \"hi\" = 'x'",
       {{"say", ttIdent}, {"\"", ttSymbol}, {"hi", ttIdent}, {"\"", ttSymbol}, {"=", ttSymbol},
        {"'", ttSymbol}, {"x", ttIdent}, {"'", ttSymbol}}},
      {"a <!-- c --> b", {{"a", ttIdent}, {"<!-- c -->", ttBracket}, {"b", ttIdent}}},
      {"see http://x.jp/a?b=1 or me@x.jp.",
       {{"see", ttIdent}, {"http://x.jp/a?b=1", ttUrl}, {"or", ttIdent}, {"me@x.jp.", ttMail}}},
      // A quoted value runs to the row end when it is not closed; no escapes.
      {"<a title=\"\x95\x5c\\\" x>", {{"<", ttTagOpen}, {"a", ttTagElement},
                                     {"title", ttTagAttribute}, {"=", ttTagEqual},
                                     {"\"\x95\x5c\\\"", ttDoubleQuote}, {"x", ttTagAttribute},
                                     {">", ttTagClose}}},
      // Where no value follows "=", a ">" still closes the tag.
      {"<a b=>c", {{"<", ttTagOpen}, {"a", ttTagElement}, {"b", ttTagAttribute},
                   {"=", ttTagEqual}, {">", ttTagClose}, {"c", ttIdent}}},
      {"<p>\x82\xa0\x82\xa2</p>", {{"<", ttTagOpen}, {"p", ttTagElement}, {">", ttTagClose},
                                   {"\x82\xa0\x82\xa2", ttDBHira}, {"<", ttTagOpen},
                                   {"/p", ttTagElement}, {">", ttTagClose}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lex(parser, c.text), c.tokens) << c.text;
}

TEST_F(HtmlLexer, Colours) {
  EXPECT_EQ(test::Paint(fountain, parser, "<a href='x' n=1>&amp; t <!-- c --> www.x.jp a@b.c"),
            (Painted{{"<", "TagColor"}, {"a", "TagElement"}, {"href", "TagAttribute"},
                     {"=", "TagColor"}, {"'x'", "Str"}, {"n", "TagAttribute"}, {"=", "TagColor"},
                     {"1", "TagAttributeValue"}, {">", "TagColor"}, {"&amp;", "Ampersand"},
                     {"t", ""}, {"<!-- c -->", "Bracket0"}, {"www.x.jp", "Url"},
                     {"a@b.c", "Mail"}}));
}

TEST_F(HtmlLexer, TagAndCommentSpanRows) {
  // Lexes the lines in order, so an open tag or comment at the end of one row carries into the
  // next.
  const auto rows = test::LexLines(parser, {
      "<img src=\"a.png\"",
      "  alt=x",
      "  width=3>text \"q\"",
      "<!-- one",
      "two",
      "three --> <b>",
  });
  // Row 1 starts inside the unclosed img tag, so "alt" is an attribute even though no element name
  // is on its row.
  EXPECT_EQ(rows[1], (Toks{{"alt", ttTagAttribute}, {"=", ttTagEqual}, {"x", ttTagValue}}));
  // After ">" closes the tag on row 2, quotes are plain symbols again.
  EXPECT_EQ(rows[2], (Toks{{"width", ttTagAttribute}, {"=", ttTagEqual}, {"3", ttTagValue},
                           {">", ttTagClose}, {"text", ttIdent}, {"\"", ttSymbol},
                           {"q", ttIdent}, {"\"", ttSymbol}}));
  // Row 4 lies wholly inside the comment opened on row 3, so it is one ttBracket token.
  EXPECT_EQ(rows[4], (Toks{{"two", ttBracket}}));
  EXPECT_EQ(rows[5], (Toks{{"three -->", ttBracket}, {"<", ttTagOpen}, {"b", ttTagElement},
                           {">", ttTagClose}}));
  // The element name may stand on the row after "<".
  EXPECT_EQ(test::LexLines(parser, {"x <", "div id=a>"})[1],
            (Toks{{"div", ttTagElement}, {"id", ttTagAttribute}, {"=", ttTagEqual},
                  {"a", ttTagValue}, {">", ttTagClose}}));
}

TEST_F(HtmlLexer, WrappedPiecesKeepTheirKinds) {
  // Cut inside a quoted value, an attribute name, an unquoted value and an entity.
  const auto rows = test::VectorRows::Wrapped(
      {"<a title=\"one two\" longname=value1234>&nbsp;"}, 13);
  ASSERT_EQ(rows.text, (std::vector<std::string>{"<a title=\"one", " two\" longnam",
                                                 "e=value1234>&", "nbsp;"}));
  const auto lexed = test::LexRows(parser, rows);
  // The piece "two\"" continues the quoted value and ends at its quote; "longnam" and the "e" on
  // the next row are both attribute pieces.
  EXPECT_EQ(lexed[1], (Toks{{"two\"", ttDoubleQuote}, {"longnam", ttTagAttribute}}));
  EXPECT_EQ(lexed[2], (Toks{{"e", ttTagAttribute}, {"=", ttTagEqual}, {"value1234", ttTagValue},
                            {">", ttTagClose}, {"&", ttEntity}}));
  // "&" at the end of row 2 and "nbsp;" on row 3 both keep the entity kind.
  EXPECT_EQ(lexed[3], (Toks{{"nbsp;", ttEntity}}));
}

}  // namespace
}  // namespace qv
