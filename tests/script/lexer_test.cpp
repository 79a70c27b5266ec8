/*
 * Checks the script lexer one token at a time. Describe renders a token as its integer kind, its
 * text with non-printable units escaped, and any operator code as a character. Tokens calls Next
 * until it returns false and then requires the kind to be tkNone. Parameterized suites cover the
 * division-or-literal slash, punctuators, names and keywords, numbers, strings and comments.
 * Direct tests cover numeric values, line counting, push-back, inserted text, the debug hook and
 * the byte to UTF-16 conversion of script text.
 */
#include "script/lexer.h"
#include "script/source_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// One token as "kind:text" (non-ASCII and control units as \uXXXX) plus
// ":op" when the token carries an operator code.
std::string Describe(const TJLex& lex) {
  std::string s = std::to_string(lex.Token()) + ":";
  for (char16_t c : lex.TokenText()) {
    if (c >= 0x20 && c < 0x7F) {
      s.push_back(static_cast<char>(c));
    } else {
      char buf[8];
      snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      s += buf;
    }
  }
  // The operator code is appended as one character, so ">>>=" shows as "313:>>>=:3".
  if (lex.Operator() != 0) s += std::string(":") + static_cast<char>(lex.Operator());
  return s;
}

std::vector<std::string> Tokens(std::u16string src) {
  TJLex lex;
  lex.SetSource(std::move(src));
  std::vector<std::string> out;
  while (lex.Next()) out.push_back(Describe(lex));
  EXPECT_EQ(lex.Token(), tkNone);
  return out;
}

using V = std::vector<std::string>;

struct StreamCase {
  const char16_t* source;
  V tokens;
};

class LexerStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(LexerStream, ProducesTokens) {
  EXPECT_EQ(Tokens(GetParam().source), GetParam().tokens) << "source index " << GetParam().tokens.size();
}

// A slash after a name, a closing parenthesis or bracket, or a literal divides; after '=', '}',
// `this`, a comment or at the start it opens a regular expression. The literal's text is the
// pattern, a NUL, then the flags; in "/abc/gz" only g is taken as a flag and z becomes a name. An
// unclosed literal produces no token.
INSTANTIATE_TEST_SUITE_P(
    DivisionOrRegExp, LexerStream,
    ::testing::Values(
        StreamCase{u"a / b / c", {"295:a", "310:/:/", "295:b", "310:/:/", "295:c"}},
        StreamCase{u"x = /ab+c/gi;", {"295:x", "316:=", "325:ab+c\\u0000gi", "305:;"}},
        // After `this` a slash opens a literal, which here never closes.
        StreamCase{u"this / 2", {"268:this"}},
        StreamCase{u"this / 2 /", {"268:this", "325: 2 \\u0000"}},
        StreamCase{u"(a) /= 2", {"299:(", "295:a", "300:)", "313:/=:/", "296:2"}},
        StreamCase{u"a[0] / 2", {"295:a", "303:[", "296:0", "304:]", "310:/:/", "296:2"}},
        StreamCase{u"} /x/m", {"302:}", "325:x\\u0000m"}},
        StreamCase{u"NaN / true / 1.5 / \"s\"",
                   {"502:NaN", "310:/:/", "270:true", "310:/:/", "297:1.5", "310:/:/", "294:s"}},
        StreamCase{u"r = /a\\/b\\d\\n/;", {"295:r", "316:=", "325:a/b\\d\\u000D\\u000A\\u0000", "305:;"}},
        StreamCase{u"/abc/gz", {"325:abc\\u0000g", "295:z"}},
        StreamCase{u"/abc", {}}));

// The longest operator is taken first, so "a+++b" gives ++ then +; the compound assignments share
// one kind and differ by their operator character.
INSTANTIATE_TEST_SUITE_P(
    Punctuators, LexerStream,
    ::testing::Values(
        StreamCase{u"a>>>=b>>>c>>=d>>e", {"295:a", "313:>>>=:3", "295:b", "309:>>>:3", "295:c",
                                          "313:>>=:>", "295:d", "309:>>:>", "295:e"}},
        StreamCase{u"<<= << <= < >= >", {"313:<<=:<", "309:<<:<", "311:<=:(", "311:<:<", "311:>=:)",
                                         "311:>:>"}},
        StreamCase{u"=== !== == != = !", {"312:===:3", "312:!==:2", "312:==:=", "312:!=:!", "316:=",
                                          "315:!:!"}},
        StreamCase{u"++ -- += -= + - *= %= * %", {"314:++:+", "314:--:-", "313:+=:+", "313:-=:-",
                                                  "308:+:+", "308:-:-", "313:*=:*", "313:%=:%",
                                                  "310:*:*", "310:%:%"}},
        StreamCase{u"&& & &= || | |= ^ ^= ~", {"320:&&", "323:&", "313:&=:&", "319:||", "321:|",
                                               "313:|=:|", "322:^", "313:^=:^", "315:~:~"}},
        StreamCase{u"(){}[];,?:.@", {"299:(", "300:)", "301:{", "302:}", "303:[", "304:]", "305:;",
                                     "306:,", "317:?", "318::", "324:.", "327:@"}},
        StreamCase{u"a+++b", {"295:a", "314:++:+", "308:+:+", "295:b"}},
        StreamCase{u"x>>", {"295:x", "309:>>:>"}}));

// Keywords match case-sensitively ("Var" is a name) and become plain names after a dot; $_, $& and
// the others are renamed only after a dot, while $1 and a standalone $_ keep their text.
INSTANTIATE_TEST_SUITE_P(
    NamesAndKeywords, LexerStream,
    ::testing::Values(
        StreamCase{u"obj.delete obj.default delete", {"295:obj", "324:.", "295:delete", "295:obj", "324:.",
                                                      "295:default", "273:delete"}},
        StreamCase{u"RegExp.$_ RegExp.$& x.$` x.$\" x.$* x.$+ x.$1 $_",
                   {"295:RegExp", "324:.", "295:input", "295:RegExp", "324:.", "295:lastMatch", "295:x",
                    "324:.", "295:leftContext", "295:x", "324:.", "295:rightContext", "295:x", "324:.",
                    "295:multiline", "295:x", "324:.", "295:lastParen", "295:x", "324:.", "295:$1",
                    "295:$_"}},
        StreamCase{u"Var var NAN NaN infinity Infinity",
                   {"295:Var", "257:var", "295:NAN", "502:NaN", "281:infinity", "295:Infinity"}},
        StreamCase{u"global static default super import extends",
                   {"329:global", "328:static", "326:default", "292:super", "291:import", "290:extends"}},
        // Non-ASCII characters, # \ and ` outside strings vanish.
        StreamCase{u"a\u3042#\\`b\u3000c \u6F22", {"295:a", "295:b", "295:c"}}));

// 2147483647 keeps the integer kind and 2147483648 switches to the float kind. "0x" alone and
// "1e999" get the same kind as NaN. An incomplete exponent or a dot without digits splits, so "1e"
// becomes 1 and the name e.
INSTANTIATE_TEST_SUITE_P(
    Numbers, LexerStream,
    ::testing::Values(
        StreamCase{u"2147483647 2147483648", {"296:2147483647", "297:2147483648"}},
        StreamCase{u"0x1F 0XfF 0x", {"296:0x1F", "296:0XfF", "502:0x"}},
        StreamCase{u"1e 1e5 1E-2 2.5e+3", {"296:1", "295:e", "297:1e5", "297:1E-2", "297:2.5e+3"}},
        StreamCase{u"1.x .5 3.", {"296:1", "324:.", "295:x", "324:.", "296:5", "296:3", "324:."}},
        StreamCase{u"1e999 99999999999999999999", {"502:1e999", "297:99999999999999999999"}},
        StreamCase{u"12ab", {"296:12", "295:ab"}}));

// Single-quoted strings keep backslashes literally, while double-quoted ones decode escapes: \n
// becomes CR LF and an unknown escape such as \q is dropped. 'it''s' gives two strings, and an
// unterminated string yields nothing.
INSTANTIATE_TEST_SUITE_P(
    Strings, LexerStream,
    ::testing::Values(
        StreamCase{u"'a\\nb' \"a\\nb\"", {"294:a\\nb", "294:a\\u000D\\u000Ab"}},
        StreamCase{u"\"\\q\" \"\\\\\\b\\f\\r\\t\\\"\"", {"294:", "294:\\\\u0008\\u000C\\u000D\\u0009\""}},
        StreamCase{u"'it''s' \"x'y\" 'x\"y'", {"294:it", "294:s", "294:x'y", "294:x\"y"}},
        StreamCase{u"\"line\nfeed\"", {"294:line\\u000Afeed"}},
        StreamCase{u"\"\u3042\"", {"294:\\u3042"}},
        StreamCase{u"x \"open", {"295:x"}},
        StreamCase{u"\"ends with escape\\", {}}));

// An unterminated block comment swallows the rest of the text, and a slash after a comment opens a
// literal.
INSTANTIATE_TEST_SUITE_P(
    Comments, LexerStream,
    ::testing::Values(
        StreamCase{u"a // b\nc /* d */ e /* f", {"295:a", "295:c", "295:e"}},
        StreamCase{u"a /* ** / **/ b", {"295:a", "295:b"}},
        StreamCase{u"/* a */ /b/", {"325:b\\u0000"}},
        StreamCase{u"x//", {"295:x"}}));

// 0xFFFFFFFF exceeds the integer range, so unlike 0x1F it gets the float kind with value
// 4294967295.
TEST(Lexer, NumericValues) {
  TJLex lex;
  lex.SetSource(u"0x1F 2147483648 1.25 0xFFFFFFFF");
  ASSERT_TRUE(lex.Next());
  EXPECT_EQ(lex.IntValue(), 31);
  ASSERT_TRUE(lex.Next());
  EXPECT_EQ(lex.FloatValue(), 2147483648.0);
  ASSERT_TRUE(lex.Next());
  EXPECT_EQ(lex.FloatValue(), 1.25);
  ASSERT_TRUE(lex.Next());
  EXPECT_EQ(lex.Token(), tkFloat);
  EXPECT_EQ(lex.FloatValue(), 4294967295.0);
}

// Line of each token as the parser sees it right after Next.
std::vector<int> Lines(std::u16string src) {
  TJLex lex;
  lex.SetSource(std::move(src));
  std::vector<int> lines;
  while (lex.Next()) lines.push_back(lex.Line());
  return lines;
}

TEST(Lexer, CountsEachLineFeedOnce) {
  EXPECT_EQ(Lines(u"a"), (std::vector<int>{1}));
  // Names, numbers and operators that end at a line feed push it back.
  EXPECT_EQ(Lines(u"a\nb\n1\n+\nc"), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Lines(u"\"x\ny\" a /* \n\n */ b // c\nd"), (std::vector<int>{2, 2, 4, 5}));
  EXPECT_EQ(Lines(u"1.\nx\r\ny"), (std::vector<int>{1, 1, 2, 3}));
}

TEST(Lexer, LastTokenBeforeEndIsProduced) {
  // Every kind of final token is still produced at end of text, after which Next fails with kind
  // tkNone and empty text.
  for (const char16_t* src : {u"abc", u"123", u"1.5", u">>>=", u"'s'", u"/r/g", u";"}) {
    TJLex lex;
    lex.SetSource(src);
    EXPECT_TRUE(lex.Next()) << static_cast<int>(src[0]);
    EXPECT_NE(lex.Token(), tkNone);
    EXPECT_FALSE(lex.Next());
    EXPECT_EQ(lex.Token(), tkNone);
    EXPECT_TRUE(lex.TokenText().empty());
  }
}

TEST(Lexer, PushBackReturnsTheSameTokenOnce) {
  TJLex lex;
  lex.SetSource(u"a b");
  ASSERT_TRUE(lex.Next());
  // PushBack makes the next Next return the same token once only; b follows it, and PreviousToken
  // then reports a's kind.
  lex.PushBack();
  ASSERT_TRUE(lex.Next());
  EXPECT_EQ(lex.TokenText(), u"a");
  ASSERT_TRUE(lex.Next());
  EXPECT_EQ(lex.TokenText(), u"b");
  EXPECT_EQ(lex.PreviousToken(), tkIdentifier);
}

TEST(Lexer, InsertedTextIsScannedInPlace) {
  TJLex lex;
  lex.SetSource(u"import m.*;\nafter");
  // Five tokens are import, m, the dot, * and the semicolon.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(lex.Next());
  ASSERT_EQ(lex.Token(), tkSemicolon);
  lex.InsertSource(u"\nspliced");
  lex.InsertSource(u"");
  ASSERT_TRUE(lex.Next());
  EXPECT_EQ(lex.TokenText(), u"spliced");
  EXPECT_EQ(lex.Line(), 2);
  ASSERT_TRUE(lex.Next());
  EXPECT_EQ(lex.TokenText(), u"after");
  EXPECT_EQ(lex.Line(), 3);
}

TEST(Lexer, InsertAfterEndRevivesTheText) {
  TJLex lex;
  lex.SetSource(u"a");
  ASSERT_TRUE(lex.Next());
  ASSERT_FALSE(lex.Next());
  // Inserting after the end makes Next succeed again with the new text.
  lex.InsertSource(u" b");
  ASSERT_TRUE(lex.Next());
  EXPECT_EQ(lex.TokenText(), u"b");
}

TEST(Lexer, DebugHookReportsEveryToken) {
  TJLex lex;
  std::u16string trace;
  lex.SetDebugHook([&](const std::u16string& s) { trace += s + u"|"; });
  lex.SetSource(u"name = 'x'; // done");
  while (lex.Next()) {
  }
  // The hook gets one "kind( text )" entry per token; the trailing comment adds none.
  EXPECT_EQ(trace, u"295( name )|316( = )|294( x )|305( ; )|");
}

TEST(Lexer, EmptyAndClearedSourceHasNoToken) {
  TJLex lex;
  EXPECT_FALSE(lex.Next());
  lex.SetSource(u"  \n /* only */ // comments");
  EXPECT_FALSE(lex.Next());
  EXPECT_EQ(lex.Token(), tkNone);
  lex.SetSource(u"x");
  // Clear drops the source and resets the line to 1.
  lex.Clear();
  EXPECT_FALSE(lex.Next());
  EXPECT_EQ(lex.Line(), 1);
}

TEST(SourceText, WidenAndNarrow) {
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {"abc", u"abc"},
      {"\x82\xA0\x8A\xBF", u"\u3042\u6F22"},  // hiragana a, kanji
      {"\xB1", u"\uFF71"},                       // half-width katakana
      {"\x87\x40", u"\u2460"},                  // NEC extension row
      {"", u""},
  };
  // Each case must convert exactly both ways.
  for (const Case& c : cases) {
    EXPECT_EQ(WidenScriptText(c.bytes), c.text);
    EXPECT_EQ(NarrowScriptText(c.text), c.bytes);
  }
  // Bytes with no character and characters with no byte form both become "?".
  EXPECT_EQ(WidenScriptText("a\x80" "b\x82"), u"a?b?");
  EXPECT_EQ(NarrowScriptText(u"a\u00E9b\xD83D"), "a?b?");
}

}  // namespace
}  // namespace qv
