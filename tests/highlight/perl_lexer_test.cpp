// The Perl lexer: variables, strings, quote-like constructs and patterns with
// their delimiters, here-documents (with and without HTML), documentation
// blocks, and the states carried across rows.
#include <gtest/gtest.h>

#include "highlight/perl_fountain.h"
#include "lexers2_colours.h"

namespace qv {
namespace {

using test::Lex;
using test::Painted;
using test::Tok;
using Toks = std::vector<Tok>;

// Each test gets a fresh fountain and a parser bound to it; the fountain is declared first because
// members are built in declaration order and the parser takes its address.
class PerlLexer : public ::testing::Test {
 protected:
  TPerlFountain fountain;
  TPerlFountainParser parser{&fountain};
  // Lexes the lines in order, each one starting from the state the previous line left, and returns
  // one token list per line; the span, here-document and documentation tests depend on that
  // carried state.
  std::vector<Toks> Lines(const std::vector<std::string>& lines) {
    return test::LexLines(parser, lines);
  }
};

// The colour names are compared as an ordered list, so adding, renaming or reordering a colour
// fails this test, and every colour must start unset.
TEST_F(PerlLexer, Defaults) {
  EXPECT_EQ(fountain.FileExtList().Words(),
            (std::vector<std::string>{".cgi", ".pl", ".pm", ".pod"}));
  EXPECT_EQ(fountain.Brackets().Count(), 0);
  EXPECT_EQ(fountain.ReserveWordList().Count(), 21);
  EXPECT_FALSE(fountain.ReserveWordList().CaseSensitive());
  EXPECT_TRUE(fountain.HereHtml());
  EXPECT_EQ(test::ColourOrder(fountain),
            (std::vector<std::string>{"Ampersand", "Ank", "BackQuotation", "Comment", "DBCS",
                                      "DoubleQuotation", "Here", "Int", "LiteralQuotation",
                                      "Pattern", "PerlVar", "SingleQuotation", "Symbol",
                                      "TagAttribute", "TagAttributeValue", "TagColor",
                                      "TagElement", "Reserve"}));
  // ForEachColor visits every named colour; the name is streamed with the check so a failure says
  // which colour was set.
  fountain.ForEachColor([](std::string_view n, TFountainColor& c) {
    EXPECT_EQ(c.Color(), clNone) << n;
  });
}

// Counts how often the fountain reports a change.
struct Listener : IFountainListener {
  int calls = 0;
  void FountainChanged(TFountain&) override { ++calls; }
};

// HereHtml starts true, so setting it to true again is no change and notifies nobody, while
// switching it to false notifies exactly once. The listener is removed before it goes out of scope
// because the fixture's fountain outlives it.
TEST_F(PerlLexer, ChangingHereHtmlTellsTheListeners) {
  Listener l;
  fountain.AddListener(&l);
  fountain.SetHereHtml(true);
  EXPECT_EQ(l.calls, 0);
  fountain.SetHereHtml(false);
  EXPECT_EQ(l.calls, 1);
  fountain.RemoveListener(&l);
}

// Each case is one row lexed from the initial state. Inside double quotes "$y" and "\n" keep the
// string kind; "$12a" stops the digit variable at "$12"; "${" and a lone "%" or "$" are symbols;
// "&a'b" splits after the quote; "\0777" takes every octal digit but "\x1fz" only two hex digits;
// and "0X1F" is not hex, giving "0" and "X1F".
TEST_F(PerlLexer, TokensOfOneRow) {
  struct Case {
    std::string text;
    Toks tokens;
  };
  // For the quote-like constructs, tr, y and s flags join the closing delimiter, while the "g"
  // after "m!a!" is a separate word. In "s{a}{b}" the replacement kind begins at the pattern's
  // closing "}". A "/" straight after a scalar opens a match, but one with spaces around it
  // divides. "<<" followed by a space is two symbols, while "<<\"EOT\";" is a single here-document
  // token.
  const Case cases[] = {
      {"$x = \"a $y \\n\";",
       {{"$x", ttPerlScalar}, {"=", ttSymbol}, {"\"", ttDoubleQuote}, {"a", ttDoubleQuote},
        {"$", ttDoubleQuote}, {"y", ttDoubleQuote}, {"\\n", ttDoubleQuote},
        {"\"", ttDoubleQuote}, {";", ttSymbol}}},
      {"$_ $0 $12a $$ $' ${x} @ARGV @0 %h %$",
       {{"$_", ttPerlScalar}, {"$0", ttPerlScalar}, {"$12", ttPerlScalar}, {"a", ttIdent},
        {"$$", ttPerlScalar}, {"$'", ttPerlScalar}, {"$", ttSymbol}, {"{", ttSymbol},
        {"x", ttIdent}, {"}", ttSymbol}, {"@ARGV", ttPerlArray}, {"@0", ttPerlArray},
        {"%h", ttPerlHash}, {"%", ttSymbol}, {"$", ttSymbol}}},
      {"&foo &a'b & \\n \\0777 \\x1fz \\ \\\x82\xa0",
       {{"&foo", ttIdent}, {"&a'", ttIdent}, {"b", ttIdent}, {"&", ttSymbol},
        {"\\n", ttEscape}, {"\\0777", ttEscape}, {"\\x1f", ttEscape}, {"z", ttIdent},
        {"\\", ttSymbol}, {"\\", ttSymbol}, {"\x82\xa0", ttDBHira}}},
      {"'It\\' x 'a''b' `ls \\`", {{"'It\\'", ttSingleQuote}, {"x", ttIdent},
                                    {"'a'", ttSingleQuote}, {"'b'", ttSingleQuote},
                                    {"`ls \\`", ttBackQuote}}},
      {"'\x95\x5c' x # \x8a\xbf", {{"'\x95\x5c'", ttSingleQuote}, {"x", ttIdent},
                                   {"# \x8a\xbf", ttComment}}},
      {"0x1F 0X1F 017 0.5", {{"0x1F", ttHex}, {"0", ttInteger}, {"X1F", ttIdent},
                             {"017", ttInteger}, {"0.5", ttFloat}}},
      {"tr/a-z/A-Z/",
       {{"tr/", ttTransFrom}, {"a", ttTransFrom}, {"-", ttTransFrom}, {"z", ttTransFrom},
        {"/", ttTransTo}, {"A", ttTransTo}, {"-", ttTransTo}, {"Z", ttTransTo},
        {"/", ttTransTo}}},
      {"y/a/b/cds;", {{"y/", ttTransFrom}, {"a", ttTransFrom}, {"/", ttTransTo},
                      {"b", ttTransTo}, {"/cds", ttTransTo}, {";", ttSymbol}}},
      {"s{a}{b}gx", {{"s{", ttSubstPattern}, {"a", ttSubstPattern}, {"}", ttSubstReplacement},
                     {"{", ttSubstReplacement}, {"b", ttSubstReplacement},
                     {"}gx", ttSubstReplacement}}},
      {"s#a#b#e if", {{"s#", ttSubstPattern}, {"a", ttSubstPattern}, {"#", ttSubstReplacement},
                      {"b", ttSubstReplacement}, {"#e", ttSubstReplacement}, {"if", ttIdent}}},
      {"q(a(b)c) x", {{"q(", ttQuoteLike}, {"a", ttQuoteLike}, {"(", ttQuoteLike},
                      {"b", ttQuoteLike}, {")", ttQuoteLike}, {"c", ttQuoteLike},
                      {")", ttQuoteLike}, {"x", ttIdent}}},
      {"qw[a b] qr/x/imx qx{ls} m!a!g", {{"qw[", ttQuoteLike}, {"a", ttQuoteLike},
                                         {"b", ttQuoteLike}, {"]", ttQuoteLike},
                                         {"qr/", ttMatch}, {"x", ttMatch}, {"/imx", ttMatch},
                                         {"qx{", ttQuoteLike}, {"ls", ttQuoteLike},
                                         {"}", ttQuoteLike}, {"m!", ttMatch}, {"a", ttMatch},
                                         {"!", ttMatch}, {"g", ttIdent}}},
      {"$a / $b", {{"$a", ttPerlScalar}, {"/", ttSymbol}, {"$b", ttPerlScalar}}},
      {"$a/$b/ x", {{"$a", ttPerlScalar}, {"/", ttMatch}, {"$", ttMatch}, {"b", ttMatch},
                    {"/", ttMatch}, {"x", ttIdent}}},
      // Words starting with the construct letters stay words.
      {"my sort yes quit tree", {{"my", ttIdent}, {"sort", ttIdent}, {"yes", ttIdent},
                                 {"quit", ttIdent}, {"tree", ttIdent}}},
      {"m/a\\/b/", {{"m/", ttMatch}, {"a", ttMatch}, {"\\/", ttMatch}, {"b", ttMatch},
                    {"/", ttMatch}}},
      {"$x << 2 < 3", {{"$x", ttPerlScalar}, {"<", ttSymbol}, {"<", ttSymbol}, {"2", ttInteger},
                       {"<", ttSymbol}, {"3", ttInteger}}},
      {"print <<\"EOT\";", {{"print", ttIdent}, {"<<\"EOT\";", ttHereDocument}}},
      {"a = b == c", {{"a", ttIdent}, {"=", ttSymbol}, {"b", ttIdent}, {"=", ttSymbol},
                      {"=", ttSymbol}, {"c", ttIdent}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lex(parser, c.text), c.tokens) << c.text;
}

// Only the last line's tokens are compared; the earlier lines only set the state it starts in. A
// double-quoted string is dropped at line end, but q, m, s and tr constructs carry on, and "s{a}"
// waits across the line break and the leading spaces for its "{b}". In "q(a(" the depth reaches
// two, "b)" brings it back to one, and only the ")" of "c)" closes the construct.
TEST_F(PerlLexer, ConstructsThatSpanLines) {
  struct Case {
    std::vector<std::string> lines;
    Toks lastLine;
  };
  const Case cases[] = {
      // A double-quoted string ends with its line.
      {{"$s = \"abc", "if x"}, {{"if", ttIdent}, {"x", ttIdent}}},
      {{"q{a", "b} if"}, {{"b", ttQuoteLike}, {"}", ttQuoteLike}, {"if", ttIdent}}},
      {{"m/a", "b/i x"}, {{"b", ttMatch}, {"/i", ttMatch}, {"x", ttIdent}}},
      {{"s/a", "b/c/ x"}, {{"b", ttSubstPattern}, {"/", ttSubstReplacement},
                           {"c", ttSubstReplacement}, {"/", ttSubstReplacement}, {"x", ttIdent}}},
      {{"s/a/", "c/g"}, {{"c", ttSubstReplacement}, {"/g", ttSubstReplacement}}},
      {{"tr/a/", "b/ x"}, {{"b", ttTransTo}, {"/", ttTransTo}, {"x", ttIdent}}},
      {{"s{a}", "  {b}gx"}, {{"{", ttSubstReplacement}, {"b", ttSubstReplacement},
                             {"}gx", ttSubstReplacement}}},
      {{"q(a(", "b)", "c) x"}, {{"c", ttQuoteLike}, {")", ttQuoteLike}, {"x", ttIdent}}},
  };
  // PrintToString shows the whole list of lines when a case fails.
  for (const auto& c : cases)
    EXPECT_EQ(Lines(c.lines).back(), c.lastLine) << testing::PrintToString(c.lines);
}

// The Reserve colour goes only to words lexed as code, whatever their case; the same "if" inside a
// double-quoted string, a pattern, a single-quoted string or a comment takes that construct's
// colour instead.
TEST_F(PerlLexer, ReservedWordsOnlyInCode) {
  EXPECT_EQ(test::Paint(fountain, parser, "if IF \"if\" m/if/ 'if' # if"),
            (Painted{{"if", "Reserve"}, {"IF", "Reserve"}, {"\"", "DoubleQuotation"},
                     {"if", "DoubleQuotation"}, {"\"", "DoubleQuotation"}, {"m/", "Pattern"},
                     {"if", "Pattern"}, {"/", "Pattern"}, {"'if'", "SingleQuotation"},
                     {"# if", "Comment"}}));
  // All three variable kinds share PerlVar, a q// body is LiteralQuotation, an escape and a tab
  // get no colour (an empty name), and a plain word is Ank.
  EXPECT_EQ(test::Paint(fountain, parser, "$v @a %h `c` q/x/ 1 ; \\n \t \x8a\xbf x"),
            (Painted{{"$v", "PerlVar"}, {"@a", "PerlVar"}, {"%h", "PerlVar"},
                     {"`c`", "BackQuotation"}, {"q/", "LiteralQuotation"},
                     {"x", "LiteralQuotation"}, {"/", "LiteralQuotation"}, {"1", "Int"},
                     {";", "Symbol"}, {"\\n", ""}, {"\t", ""}, {"\x8a\xbf", "DBCS"},
                     {"x", "Ank"}}));
}

// With HereHtml on by default, the body between "print <<EOT;" and the "EOT" row is lexed as HTML.
// Tags, attribute names, quoted and bare values and entities get tag kinds, and all other text,
// "$x" and "if" included, is here-document text, not code. Row 2 "<p" leaves its tag open, so row
// 3 starts among the attributes.
TEST_F(PerlLexer, HereDocumentWithHtml) {
  const auto rows = Lines({
      "print <<EOT;",
      "<a href=\"x\" id=b>&amp; $x if",
      "<p",
      "  class='c'>",
      "EOT",
      "if",
  });
  EXPECT_EQ(rows[0], (Toks{{"print", ttIdent}, {"<<EOT;", ttHereDocument}}));
  EXPECT_EQ(rows[1], (Toks{{"<", ttTagOpen}, {"a", ttTagElement}, {"href", ttTagAttribute},
                           {"=", ttTagEqual}, {"\"x\"", ttDoubleQuote}, {"id", ttTagAttribute},
                           {"=", ttTagEqual}, {"b", ttTagValue}, {">", ttTagClose},
                           {"&amp;", ttEntity}, {"$", ttHereDocument}, {"x", ttHereDocument},
                           {"if", ttHereDocument}}));
  EXPECT_EQ(rows[3], (Toks{{"class", ttTagAttribute}, {"=", ttTagEqual},
                           {"'c'", ttSingleQuote}, {">", ttTagClose}}));
  EXPECT_EQ(rows[4], (Toks{{"EOT", ttHereDocument}}));
  EXPECT_EQ(rows[5], (Toks{{"if", ttIdent}}));
  // Lexes one row from a hand-built state that sits inside a here-document ending at "EOT". The
  // angle brackets are TagColor, "/b" is one TagElement token, the entity is Ampersand and plain
  // text is Here.
  EXPECT_EQ(test::Paint(fountain, parser, "</b>&lt; t",
                        TRowAttributeData{0, 0, -1, 3, 0, 0, 0, 0, "EOT"}),
            (Painted{{"<", "TagColor"}, {"/b", "TagElement"}, {">", "TagColor"},
                     {"&lt;", "Ampersand"}, {"t", "Here"}}));
}

TEST_F(PerlLexer, HereDocumentWithoutHtmlAndItsTerminators) {
  // With HereHtml off, the body is plain text: tag and entity characters still split into tokens,
  // but every token is ttHereDocument.
  fountain.SetHereHtml(false);
  const auto rows = Lines({
      "print <<'END' . $x;",
      "<b>&amp; 'q'",
      " END",
      "END",
      "$x << 2;",
      "a",
      "",
      "$y",
  });
  EXPECT_EQ(rows[1], (Toks{{"<", ttHereDocument}, {"b", ttHereDocument}, {">", ttHereDocument},
                           {"&amp", ttHereDocument}, {";", ttHereDocument},
                           {"'", ttHereDocument}, {"q", ttHereDocument}, {"'", ttHereDocument}}));
  EXPECT_EQ(rows[2], (Toks{{"END", ttHereDocument}}));  // an indented terminator is text
  // Unlike the table case "$x << 2 < 3", this row ends with ";", so "<<" followed by a space opens
  // a here-document whose body runs until the empty row 6.
  EXPECT_EQ(rows[4], (Toks{{"$x", ttPerlScalar}, {"<< 2;", ttHereDocument}}));
  EXPECT_EQ(rows[5], (Toks{{"a", ttHereDocument}}));
  EXPECT_EQ(rows[7], (Toks{{"$y", ttPerlScalar}}));  // the empty line ended it
  // A row not ending in ";" opens no here-document.
  EXPECT_EQ(Lines({"f(<<EOT);  # x", "$z"})[1], (Toks{{"$z", ttPerlScalar}}));
}

// A row starting with "=head1" or "=pod" opens a documentation block, and every token from the
// opener on is a comment until a row that starts exactly with "=cut". The indented " =cut" and
// "=cutter" do not close the "=pod" block, so only row 7 ends it.
TEST_F(PerlLexer, Documentation) {
  const auto rows = Lines({
      "=head1 NAME $x",
      "text if \"q",
      "=cut here",
      "=Head1 no",
      "=pod",
      " =cut",
      "=cutter",
      "=cut",
      "$x = 1;",
  });
  EXPECT_EQ(rows[0], (Toks{{"=head1", ttComment}, {"NAME", ttComment}, {"$", ttComment},
                           {"x", ttComment}}));
  EXPECT_EQ(rows[1], (Toks{{"text", ttComment}, {"if", ttComment}, {"\"", ttComment},
                           {"q", ttComment}}));
  // "=cut" followed by more text is one comment token and still closes the block, which is why row
  // 3 is code again.
  EXPECT_EQ(rows[2], (Toks{{"=cut here", ttComment}}));
  // "=Head1" with a capital opens no block; it lexes as a symbol and words.
  EXPECT_EQ(rows[3], (Toks{{"=", ttSymbol}, {"Head1", ttIdent}, {"no", ttIdent}}));
  EXPECT_EQ(rows[5], (Toks{{"=", ttComment}, {"cut", ttComment}}));
  EXPECT_EQ(rows[6], (Toks{{"=", ttComment}, {"cutter", ttComment}}));
  EXPECT_EQ(rows[8], (Toks{{"$x", ttPerlScalar}, {"=", ttSymbol}, {"1", ttInteger},
                           {";", ttSymbol}}));
}

TEST_F(PerlLexer, WrappedRowsContinueConstructs) {
  // A string goes on over a wrap (not past a line end); "=" after a wrap is
  // not at the start of a line; a quote-like opener cut by the wrap.
  const auto rows = test::VectorRows::Wrapped(
      {"$s = \"abcdef ghi\";", "x"}, 8);
  // At width 8 the string is cut twice. Row 1 starts inside it, row 2 closes it, and "x" on the
  // next line is plain code.
  ASSERT_EQ(rows.text, (std::vector<std::string>{"$s = \"ab", "cdef ghi", "\";", "x"}));
  const auto lexed = test::LexRows(parser, rows);
  EXPECT_EQ(lexed[1], (Toks{{"cdef", ttDoubleQuote}, {"ghi", ttDoubleQuote}}));
  EXPECT_EQ(lexed[2], (Toks{{"\"", ttDoubleQuote}, {";", ttSymbol}}));
  EXPECT_EQ(lexed[3], (Toks{{"x", ttIdent}}));
  // Width 7 cuts the opener between "q" and "{", yet row 1 still reads "{ab}" as the quote-like
  // body.
  const auto quote = test::VectorRows::Wrapped({"print q{ab}", "x"}, 7);
  ASSERT_EQ(quote.text, (std::vector<std::string>{"print q", "{ab}", "x"}));
  const auto quoted = test::LexRows(parser, quote);
  EXPECT_EQ(quoted[1], (Toks{{"{", ttQuoteLike}, {"ab", ttQuoteLike}, {"}", ttQuoteLike}}));
  EXPECT_EQ(quoted[2], (Toks{{"x", ttIdent}}));
  // Width 10 puts "=head1" at the start of a row, but that row is a wrap, not a line start, so no
  // documentation block opens and "y" stays code.
  const auto pod = test::VectorRows::Wrapped({"x         =head1", "y"}, 10);
  ASSERT_EQ(pod.text[1], "=head1");
  EXPECT_EQ(test::LexRows(parser, pod)[2], (Toks{{"y", ttIdent}}));
  // A here-document's terminator must be a whole line.
  const auto here = test::VectorRows::Wrapped({"print <<EOT;", "abcEOT", "EOT", "x"}, 3);
  // At width 3, "abcEOT" wraps into "abc" and "EOT". That wrapped "EOT" row does not end the
  // here-document; only the whole line "EOT" does, so "x" is code again.
  EXPECT_EQ(test::LexRows(parser, here).back(), (Toks{{"x", ttIdent}}));
  // FullStates gives the state each row starts with; the second-to-last row is the whole-line
  // "EOT".
  const auto states = test::FullStates(parser, here);
  EXPECT_EQ(states[states.size() - 2].ElementState, 3);  // still inside before "EOT"
}

// Width 13 cuts a quoted attribute value, an attribute name and an entity across row boundaries.
// Each part in the next row keeps its kind, and the backquote is ordinary here-document text.
TEST_F(PerlLexer, WrappedTagPartsInAHereDocumentKeepTheirKinds) {
  const auto rows = test::VectorRows::Wrapped(
      {"print <<EOT;", "<a title=\"one two\" longname=value1234>&nbsp; `x", "EOT"}, 13);
  ASSERT_EQ(rows.text, (std::vector<std::string>{"print <<EOT;", "<a title=\"one", " two\" longnam",
                                                 "e=value1234>&", "nbsp; `x", "EOT"}));
  const auto lexed = test::LexRows(parser, rows);
  EXPECT_EQ(lexed[2], (Toks{{"two\"", ttDoubleQuote}, {"longnam", ttTagAttribute}}));
  EXPECT_EQ(lexed[3], (Toks{{"e", ttTagAttribute}, {"=", ttTagEqual}, {"value1234", ttTagValue},
                            {">", ttTagClose}, {"&", ttEntity}}));
  EXPECT_EQ(lexed[4], (Toks{{"nbsp;", ttEntity}, {"`", ttHereDocument}, {"x", ttHereDocument}}));
}

TEST_F(PerlLexer, NestingDepthIsKeptInOneByte) {
  // A q( opener followed by 300 more parentheses gives a nesting depth of 301, more than one byte
  // holds.
  const std::string deep = "q(" + std::string(300, '(');
  const auto rows = test::VectorRows::Lines({deep, "x"});
  const auto states = test::FullStates(parser, rows);
  // ExtraState stops at 255 instead of wrapping round, and ElementState holds the closing
  // delimiter ')' the construct is waiting for.
  EXPECT_EQ(states[1].ExtraState, 255);
  EXPECT_EQ(states[1].ElementState, ')');
}

}  // namespace
}  // namespace qv
