// The Ruby lexer: variables, constants, symbols, definitions, literals that
// span rows, %-literals, here-documents, comment blocks, the user keyword list
// and the states carried across rows.
#include <gtest/gtest.h>

#include "highlight/ruby_fountain.h"
#include "lexers2_colours.h"

namespace qv {
namespace {

using test::Lex;
using test::Painted;
using test::Tok;
using Toks = std::vector<Tok>;

// Fixture for the Ruby tests. fountain is declared before parser, so it is constructed first and
// the parser's pointer to it stays valid for the whole test.
class RubyLexer : public ::testing::Test {
 protected:
  TRubyFountain fountain;
  TRubyFountainParser parser{&fountain};
  // Lexes the rows in order, each from the state the row before left, which is what lets strings,
  // regexps and here-documents run on across rows.
  std::vector<Toks> Lines(const std::vector<std::string>& lines) {
    return test::LexLines(parser, lines);
  }
  // Lexes one row from state s and pairs each token with its colour name. The default empty state
  // stands for the first row of a file.
  Painted Paint(std::string_view row, const TRowAttributeData& s = {}) {
    return test::Paint(fountain, parser, row, s);
  }
};

// The fountain's defaults: its extension list, no brackets, a case-sensitive list of 38 reserved
// words, an empty user keyword list, a fixed colour order, and no colour set on any entry.
TEST_F(RubyLexer, Defaults) {
  EXPECT_EQ(fountain.FileExtList().Words(), (std::vector<std::string>{".cgi", ".rb", ".wrb"}));
  EXPECT_EQ(fountain.Brackets().Count(), 0);
  EXPECT_EQ(fountain.ReserveWordList().Count(), 38);
  EXPECT_TRUE(fountain.ReserveWordList().CaseSensitive());
  EXPECT_EQ(fountain.UserKeyWordList().Count(), 0);
  EXPECT_EQ(test::ColourOrder(fountain),
            (std::vector<std::string>{"Ank", "Comment", "Int", "Str", "Symbol", "GlobalVar",
                                      "InstanceVar", "ClassVar", "Constant", "RubySymbol",
                                      "Regexp", "Definition", "UserKeyWord", "Reserve"}));
  fountain.ForEachColor([](std::string_view n, TFountainColor& c) {
    EXPECT_EQ(c.Color(), clNone) << n;
  });
}

// Counts FountainChanged calls, so the test can check how many notifications one setter call
// sends.
struct Listener : IFountainListener {
  int calls = 0;
  void FountainChanged(TFountain&) override { ++calls; }
};

TEST_F(RubyLexer, UserKeywordsAreColouredInCodeOnly) {
  Listener l;
  fountain.AddListener(&l);
  // The duplicate "puts" is stored only once, and the single call sends exactly one notification.
  fountain.SetUserKeyWordList({"puts", "require", "puts"});
  EXPECT_EQ(l.calls, 1);
  fountain.RemoveListener(&l);
  EXPECT_EQ(fountain.UserKeyWordList().Words(), (std::vector<std::string>{"puts", "require"}));
  // User keywords match case, so "Puts" is coloured as a constant. The keyword inside the string
  // and the comment keeps the string's and the comment's colour.
  EXPECT_EQ(Paint("puts Puts \"puts\" # puts"),
            (Painted{{"puts", "UserKeyWord"}, {"Puts", "Constant"}, {"\"puts\"", "Str"},
                     {"# puts", "Comment"}}));
  // A user keyword cut by a wrap keeps its colour on the next row.
  const auto rows = test::VectorRows::Wrapped({"require x"}, 4);
  // The state at the start of every row, each carried from the row before, so a row can be painted
  // on its own from its stored state.
  const auto states = test::FullStates(parser, rows);
  // Width 4 cuts "require" after "requ". The state stored for row 1 is what lets its leading "ire"
  // be coloured as the rest of the keyword.
  EXPECT_EQ(Paint(rows.text[1], test::RowState(rows, states, 1)),
            (Painted{{"ire", "UserKeyWord"}}));
}

// Each case is lexed from the empty state as the first row of a file. Token kinds are only the
// lexer's view here; reserved and user words are resolved when painting.
TEST_F(RubyLexer, TokensOfOneRow) {
  struct Case {
    std::string text;
    Toks tokens;
  };
  // Some points these cases fix: after "def", an operator or "self" is the method name. Outside a
  // definition "==" comes out as two "=" tokens. Only some characters after "$-" or "$" make a
  // global. "%q(a(b)c)" ends at the first ")", without counting nesting. "%w" is not a literal. "x
  // / 2" is a division, but "/2/" after a blank is a regexp. A quote left open runs to the end of
  // the row. "<<\"\"" is not a here-document. "=begin" after code does not open a comment block.
  const Case cases[] = {
      {"def initialize(a)", {{"def", ttReserve}, {"initialize", ttMethodName}, {"(", ttSymbol},
                             {"a", ttIdent}, {")", ttSymbol}}},
      {"def ==(o) def self.x", {{"def", ttReserve}, {"==", ttMethodName}, {"(", ttSymbol},
                                {"o", ttIdent}, {")", ttSymbol}, {"def", ttReserve},
                                {"self", ttMethodName}, {".", ttSymbol}, {"x", ttIdent}}},
      {"class Foo < Bar", {{"class", ttReserve}, {"Foo", ttClassName}, {"<", ttSymbol},
                           {"Bar", ttConstant}}},
      {"class << self", {{"class", ttReserve}, {"<< ", ttSymbol}, {"self", ttIdent}}},
      {"module A::B x.class == y", {{"module", ttReserve}, {"A", ttClassName}, {"::", ttSymbol},
                                    {"B", ttConstant}, {"x", ttIdent}, {".", ttSymbol},
                                    {"class", ttReserve}, {"=", ttSymbol}, {"=", ttSymbol},
                                    {"y", ttIdent}}},
      {"@@count @name @ $stdout $-w $-x $! $;x $_", {{"@@count", ttClassVar},
                                                 {"@name", ttInstanceVar}, {"@", ttInstanceVar},
                                                 {"$stdout", ttGlobalVar}, {"$-w", ttGlobalVar},
                                                 {"$", ttSymbol}, {"-", ttSymbol},
                                                 {"x", ttIdent}, {"$!", ttGlobalVar},
                                                 {"$;", ttSymbol}, {"x", ttIdent},
                                                 {"$_", ttGlobalVar}}},
      {":sym :a? A::B :+ : x", {{":sym", ttRubySymbol}, {":a?", ttRubySymbol}, {"A", ttConstant},
                                {"::", ttSymbol}, {"B", ttConstant}, {":", ttSymbol},
                                {"+", ttSymbol}, {":", ttSymbol}, {"x", ttIdent}}},
      {"FOO BEGIN defined definer", {{"FOO", ttConstant}, {"BEGIN", ttConstant},
                                     {"defined", ttIdent}, {"definer", ttIdent}}},
      {"%q(a(b)c) x", {{"%q(a(b)", ttString}, {"c", ttIdent}, {")", ttSymbol}, {"x", ttIdent}}},
      {"%Q[a] %x{ls} %r!a/b!im %w(a) %q", {{"%Q[a]", ttString}, {"%x{ls}", ttString},
                                            {"%r!a/b!im", ttRegexp}, {"%", ttSymbol},
                                            {"w", ttIdent}, {"(", ttSymbol}, {"a", ttIdent},
                                            {")", ttSymbol}, {"%", ttSymbol}, {"q", ttIdent}}},
      // A delimiter is one single byte that can mark an open literal.
      {"%q\x82\xa0x\x82\xa0 %r\tx", {{"%", ttSymbol}, {"q", ttIdent}, {"\x82\xa0", ttDBHira},
                                    {"x", ttIdent}, {"\x82\xa0", ttDBHira}, {"%", ttSymbol},
                                    {"r", ttIdent}, {"\t", ttTab}, {"x", ttIdent}}},
      {"x / 2; x /2/ /ab+c/imx", {{"x", ttIdent}, {"/", ttSymbol}, {"2", ttInteger},
                                  {";", ttSymbol}, {"x", ttIdent}, {"/2/", ttRegexp},
                                  {"/ab+c/imx", ttRegexp}}},
      {"'a\\'b' \"\\\"\" \"\x95\x5c\" 'x", {{"'a\\'b'", ttString}, {"\"\\\"\"", ttString},
                                             {"\"\x95\x5c\"", ttString}, {"'x", ttString}}},
      {"a # \x8a\xbf c", {{"a", ttIdent}, {"# \x8a\xbf c", ttComment}}},
      {"f(<<EOS, 1) # c", {{"f", ttIdent}, {"(", ttSymbol}, {"<<EOS, 1) ", ttHereBody},
                           {"# c", ttComment}}},
      {"a << b; a <<\"\" x", {{"a", ttIdent}, {"<", ttSymbol}, {"<", ttSymbol}, {"b", ttIdent},
                              {";", ttSymbol}, {"a", ttIdent}, {"<", ttSymbol}, {"<", ttSymbol},
                              {"\"\"", ttString}, {"x", ttIdent}}},
      {"x = 1 =begin", {{"x", ttIdent}, {"=", ttSymbol}, {"1", ttInteger}, {"=", ttSymbol},
                        {"begin", ttIdent}}},
  };
  // Streams the row text with a failure, so a failing case shows which input broke.
  for (const auto& c : cases) EXPECT_EQ(Lex(parser, c.text), c.tokens) << c.text;
}

// A name after "def" or "class" is painted as a Definition. The double-byte pair and the tab map
// to no colour name, while a plain ASCII word is Ank.
TEST_F(RubyLexer, Colours) {
  EXPECT_EQ(Paint("def f class C; @@a @b $c D :e /f/ 'g' 1 end \x8a\xbf\tx"),
            (Painted{{"def", "Reserve"}, {"f", "Definition"}, {"class", "Reserve"},
                     {"C", "Definition"}, {";", "Symbol"}, {"@@a", "ClassVar"},
                     {"@b", "InstanceVar"}, {"$c", "GlobalVar"}, {"D", "Constant"},
                     {":e", "RubySymbol"}, {"/f/", "Regexp"}, {"'g'", "Str"}, {"1", "Int"},
                     {"end", "Reserve"}, {"\x8a\xbf", ""}, {"\t", ""}, {"x", "Ank"}}));
  // Both words lex as constants. Only the one in the reserved list is painted Reserve.
  EXPECT_EQ(Paint("FOO BEGIN"), (Painted{{"FOO", "Constant"}, {"BEGIN", "Reserve"}}));
}

TEST_F(RubyLexer, LiteralsAcrossLines) {
  // The string opened on row 0 runs through row 1, with its "#{x}" kept inside it, and closes on
  // row 2. The regexp opened on row 3 closes on row 4 with its flag.
  const auto rows = Lines({"s = \"one", "two #{x}", "three\" + if", "r = /a", "b/i x"});
  EXPECT_EQ(rows[0].back(), (Tok{"\"one", ttString}));
  EXPECT_EQ(rows[1], (Toks{{"two #{x}", ttString}}));
  // The lexer gives "if" the kind ttIdent even after the string closes. The reserved colour comes
  // only from painting, as the next check shows.
  EXPECT_EQ(rows[2], (Toks{{"three\"", ttString}, {"+", ttSymbol}, {"if", ttIdent}}));
  EXPECT_EQ(rows[4], (Toks{{"b/i", ttRegexp}, {"x", ttIdent}}));
  // A lone "if" painted from the empty state: the painter looks ttIdent tokens up in the reserved
  // list and paints this one Reserve.
  EXPECT_EQ(Paint("if", TRowAttributeData{}), (Painted{{"if", "Reserve"}}));
}

TEST_F(RubyLexer, HereDocuments) {
  // Two starts on one row, but only EOS is followed. Rows 1 to 3 are body, and row 4, "  EOS",
  // ends the body because "<<-" allows an indented terminator. Row 5 is code again. The quoted
  // terminator "Q Q" may hold a blank, but "Q Q " with a trailing blank does not match it.
  const auto rows = Lines({
      "a = <<-EOS + <<X",
      "  text # note",
      "#{x} #$y #@z #",
      "EOSX",
      "  EOS",
      "b = <<\"Q Q\"",
      "Q Q ",
      "Q Q",
      "if",
  });
  EXPECT_EQ(rows[0], (Toks{{"a", ttIdent}, {"=", ttSymbol}, {"<<-EOS + <<X", ttHereBody}}));
  // Inside a body a "#" that does not open an interpolation still starts a comment token, while
  // "#{", "#$" and "#@" stay body text.
  EXPECT_EQ(rows[1], (Toks{{"text ", ttHereBody}, {"# note", ttComment}}));
  EXPECT_EQ(rows[2], (Toks{{"#{x} #$y #@z ", ttHereBody}, {"#", ttComment}}));
  // "EOSX" only begins with the terminator. The whole row must equal it.
  EXPECT_EQ(rows[3], (Toks{{"EOSX", ttHereBody}}));
  EXPECT_EQ(rows[4], (Toks{{"EOS", ttHereBody}}));  // the terminator row, indented
  EXPECT_EQ(rows[5], (Toks{{"b", ttIdent}, {"=", ttSymbol}, {"<<\"Q Q\"", ttHereBody}}));
  EXPECT_EQ(rows[6], (Toks{{"Q Q ", ttHereBody}}));
  EXPECT_EQ(rows[8], (Toks{{"if", ttIdent}}));
  // Without "-" an indented terminator is text.
  EXPECT_EQ(Lines({"<<EOS", "  EOS", "x"})[2], (Toks{{"x", ttHereBody}}));
  // The terminator must be a whole line, not the last piece of a wrapped one.
  const auto wrapped = test::VectorRows::Wrapped({"<<EOS", "abcEOS", "EOS", "x"}, 3);
  EXPECT_EQ(test::LexRows(parser, wrapped).back(), (Toks{{"x", ttIdent}}));
  const auto states = test::FullStates(parser, wrapped);
  // The state entering the terminator row still holds the here-document element, with the
  // terminator in DataStr.
  EXPECT_EQ(states[states.size() - 2].ElementState, 4);
  EXPECT_EQ(states[states.size() - 2].DataStr, "EOS");
  // A start cut by the wrap: its terminator is kept, and the piece of the
  // start line that reads like the terminator does not end the body.
  const auto cut = test::VectorRows::Wrapped({"x = <<EOS", "body", "EOS", "y"}, 6);
  ASSERT_EQ(cut.text, (std::vector<std::string>{"x = <<", "EOS", "body", "EOS", "y"}));
  const auto cutStates = test::FullStates(parser, cut);
  EXPECT_EQ(cutStates[1].ElementState, 4);
  EXPECT_EQ(cutStates[1].DataStr, "EOS");
  const auto cutRows = test::LexRows(parser, cut);
  EXPECT_EQ(cutRows[1], (Toks{{"EOS", ttHereBody}}));
  EXPECT_EQ(cutRows[2], (Toks{{"body", ttHereBody}}));
  EXPECT_EQ(cutRows[4], (Toks{{"y", ttIdent}}));
}

TEST_F(RubyLexer, CommentBlocks) {
  // "=begin" at the start of a row opens a block. An indented " =end" and "=endless" do not close
  // it. "=end here" closes it and is itself comment. The leading blank is not part of any token,
  // so row 2's token is "=end".
  const auto rows = Lines({"=begin", "x = 1", " =end", "=endless", "=end here", "y"});
  for (int r = 0; r < 5; ++r) {
    ASSERT_EQ(rows[r].size(), 1u) << r;
    EXPECT_EQ(rows[r][0].kind, ttComment) << r;
    EXPECT_EQ(rows[r][0].text, std::vector<std::string>({"=begin", "x = 1", "=end", "=endless",
                                                         "=end here"})[r]);
  }
  EXPECT_EQ(rows[5], (Toks{{"y", ttIdent}}));
}

TEST_F(RubyLexer, LiteralsCutByAWrap) {
  // The literal's rest is rescanned; a backslash at the wrap escapes the
  // next row's first byte.
  const auto rows = test::VectorRows::Wrapped(
      {"x = 'abcdef' + y", "s = \"ab\\\"cd\" + z", "r = %r{abcd}i"}, 8);
  ASSERT_EQ(rows.text, (std::vector<std::string>{"x = 'abc", "def' + y", "s = \"ab\\",
                                                 "\"cd\" + z", "r = %r{a", "bcd}i"}));
  const auto lexed = test::LexRows(parser, rows);
  EXPECT_EQ(lexed[1], (Toks{{"def'", ttString}, {"+", ttSymbol}, {"y", ttIdent}}));
  EXPECT_EQ(lexed[3], (Toks{{"\"cd\"", ttString}, {"+", ttSymbol}, {"z", ttIdent}}));
  // The rest of "%r{" closes at "}" and keeps its flag, so the whole piece is one regexp token.
  EXPECT_EQ(lexed[5], (Toks{{"bcd}i", ttRegexp}}));
}

TEST_F(RubyLexer, NamesCutByAWrapKeepTheirKinds) {
  // Width 5 cuts most of these names across rows. The loop below glues the tokens of all rows back
  // together, name by name, in order.
  const auto rows = test::VectorRows::Wrapped(
      {"@@count $stdout :symbol Constant @ivar def initialize class Klass"}, 5);
  const auto lexed = test::LexRows(parser, rows);
  std::vector<Tok> all;
  for (const auto& row : lexed) all.insert(all.end(), row.begin(), row.end());
  // Every piece of a cut name has the name's kind; only the first piece of a
  // cut keyword, painted from its row alone, cannot know that it is one.
  const std::pair<std::string, int> names[] = {
      {"@@count", ttClassVar}, {"$stdout", ttGlobalVar}, {":symbol", ttRubySymbol},
      {"Constant", ttConstant}, {"@ivar", ttInstanceVar}, {"def", ttReserve},
      {"initialize", ttMethodName}, {"class", ttReserve}, {"Klass", ttClassName}};
  std::size_t i = 0;
  for (const auto& [name, kind] : names) {
    std::string joined;
    while (joined.size() < name.size() && i < all.size()) {
      // The first piece of a cut keyword is painted from its own row only, so its kind is not
      // checked.
      const bool cutKeywordStart = kind == ttReserve && joined.empty() && all[i].text != name;
      if (!cutKeywordStart) {
        EXPECT_EQ(all[i].kind, kind) << name << " piece " << all[i].text;
      }
      joined += all[i++].text;
    }
    EXPECT_EQ(joined, name);
  }
  // Every token was used by some name, so the wrap added no extra token.
  EXPECT_EQ(i, all.size());
}

}  // namespace
}  // namespace qv
