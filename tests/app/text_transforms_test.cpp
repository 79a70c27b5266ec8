/*
 * Tests line-based transforms on byte strings: trimming, commenting out and back per language,
 * sorting by a byte range, case change, tab and blank conversion, date formatting, and splitting
 * and joining lines while keeping the final break. Double-byte text has to stay intact. Trimming
 * keeps a full-width blank, case change skips the trail byte of a double-byte character, and
 * sorting compares unsigned bytes.
 */
#include "app/text_transforms.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Lines = std::vector<std::string>;

TEST(TextTransforms, TrimKeepsFullWidthBlank) {
  // Only ASCII blanks and control bytes are trimmed. The two-byte pair at the start of the second
  // line stays with every trim kind.
  Lines lines{" \t a \x01", "\x81\x40x  ", ""};
  Lines both = lines, left = lines, right = lines;
  TrimLines(both, TTrimKind::Both);
  TrimLines(left, TTrimKind::Left);
  TrimLines(right, TTrimKind::Right);
  EXPECT_EQ(both, (Lines{"a", "\x81\x40x", ""}));
  EXPECT_EQ(left, (Lines{"a \x01", "\x81\x40x  ", ""}));
  EXPECT_EQ(right, (Lines{" \t a", "\x81\x40x", ""}));
}

// Each case passes a mode number and a file extension to CommentStyleFor. C and SQL selections get
// one block comment around all the lines, while several other styles put a leader on each line,
// and plain text uses the commenter that is passed in. Commenting twice changes nothing.
// Uncommenting C++ also drops the inner block markers.
TEST(TextTransforms, CommentOutAndBackPerLanguage) {
  struct Case {
    int mode;
    const char* ext;
    Lines in, commented, uncommented;
  } const cases[] = {
      {2, ".c", {"int a;", "b();"}, {"/*int a;", "b();*/"}, {"int a;", "b();"}},
      {2, ".H", {"x"}, {"/*x*/"}, {"x"}},
      {2, ".cpp", {"a; /* c */", "  b;"}, {"//a; /* c */", "//  b;"}, {"a;  c ", "  b;"}},
      {10, ".html", {"<p>"}, {"<!--<p>-->"}, {"<p>"}},
      {7, ".py", {"x = 1"}, {"#x = 1"}, {"x = 1"}},
      {8, ".vbs", {"x"}, {"'x"}, {"x"}},
      {11, ".sql", {"select 1"}, {"/*select 1*/"}, {"select 1"}},
      {3, ".pas", {"a;"}, {"//a;"}, {"a;"}},
      {1, ".txt", {"memo"}, {"; memo"}, {"memo"}},  // the editor's commenter "; "
  };
  for (const Case& c : cases) {
    const TCommentStyle style = CommentStyleFor(c.mode, c.ext, "; ");
    Lines lines = c.in;
    CommentOut(lines, style);
    EXPECT_EQ(lines, c.commented) << c.mode << c.ext;
    CommentOut(lines, style);  // twice adds nothing
    EXPECT_EQ(lines, c.commented) << c.mode << c.ext;
    UnCommentOut(lines, style);
    EXPECT_EQ(lines, c.uncommented) << c.mode << c.ext;
  }
}

TEST(TextTransforms, LineUncommentKeepsIndentAndRemovesFirstLeaderOnly) {
  Lines lines{"  //a // b", "x // y"};
  // 7 - 3 gives mode 4 with .java, a line style. Only the first leader after the indent is
  // removed, and a line whose leader is not at its start stays as it is.
  UnCommentOut(lines, CommentStyleFor(7 - 3, ".java", ""));
  EXPECT_EQ(lines, (Lines{"  a // b", "x // y"}));
}

// A Pascal selection that already holds brace or (* *) block markers is not commented out.
// Uncommenting strips both kinds of markers.
TEST(TextTransforms, DelphiBlockSelectionsAreLeftAlone) {
  const TCommentStyle style = CommentStyleFor(3, ".pas", "");
  for (Lines lines : {Lines{" { a", "b }"}, Lines{"(* a *)"}}) {
    const Lines before = lines;
    CommentOut(lines, style);
    EXPECT_EQ(lines, before);
  }
  Lines lines{"{a} (*b*)"};
  UnCommentOut(lines, style);
  EXPECT_EQ(lines, Lines{"a b"});
}

TEST(TextTransforms, SortByKeyBytes) {
  // Keys are the 3rd to 5th bytes; "f-aa0!" has the same key as "e-aa0".
  Lines lines{"a-zz1", "f-aa0!", "b-aa2", "c-mm3", "d", "e-aa0"};
  // Keys are 3 bytes starting at offset 2, so "d" has an empty key and sorts first ascending and
  // last descending. Equal keys keep their input order, so f-aa0! stays before e-aa0 in both
  // directions.
  SortLines(lines, 2, 3, false);
  EXPECT_EQ(lines, (Lines{"d", "f-aa0!", "e-aa0", "b-aa2", "c-mm3", "a-zz1"}));
  SortLines(lines, 2, 3, true);
  EXPECT_EQ(lines, (Lines{"a-zz1", "c-mm3", "b-aa2", "f-aa0!", "e-aa0", "d"}));
  Lines bytes{"\x82\xa0", "z", "\x81\x40"};  // compared as unsigned bytes
  SortLines(bytes, 0, 2, false);
  EXPECT_EQ(bytes, (Lines{"z", "\x81\x40", "\x82\xa0"}));
}

TEST(TextTransforms, CaseSkipsDoubleByteCharacters) {
  // 0x82 0x61 is a full-width letter whose trail byte is "a".
  EXPECT_EQ(ToUpperAnsi("ab\x82\x61z"), "AB\x82\x61Z");
  EXPECT_EQ(ToLowerAnsi("AB\x82\x60Z"), "ab\x82\x60z");
}

TEST(TextTransforms, TabsAndBlanks) {
  // Tabs expand to the next multiple of 4, counted from each line start after \r\n, and the
  // two-byte pair counts as two columns.
  EXPECT_EQ(TabsToSpaces("a\tb\r\n\x93\xfa\tc", 4), "a   b\r\n\x93\xfa  c");
  EXPECT_EQ(TabsToSpaces("\tx\r\n", 4), "    x\r\n");
  struct Case {
    const char* in;
    const char* out;
  } const cases[] = {
      {"        x", "\t\tx"},
      {"a       b", "a\t\tb"},
      {"abcd    ", "abcd\t"},
      {"ab  cd  e", "ab\tcd\te"},
      {"ab c    ", "ab c\t"},  // a cell ending in a non-blank stays
      {"abc", "abc"},
      {"a   ", "a\t"},
  };
  // A run of blanks becomes a tab only when it ends a 4-column cell. For example, "ab  cd  e"
  // splits into cells "ab  " and "cd  ", each ending in blanks, so the result is ab, tab, cd, tab,
  // e.
  for (const Case& c : cases) EXPECT_EQ(SpacesToTabs(c.in, 4), c.out) << c.in;
}

// Doubled letters pad to two digits and single letters do not, yy gives the last two digits of the
// year, and text in either kind of quote is copied literally.
TEST(TextTransforms, DateTimeFormats) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 3;
  t.tm_sec = 9;
  EXPECT_EQ(FormatDateTime("yyyy/mm/dd hh:nn:ss", t), "2026/01/05 07:03:09");
  EXPECT_EQ(FormatDateTime("yy/m/d h:n:s", t), "26/1/5 7:3:9");
  EXPECT_EQ(FormatDateTime("'mm' \"dd\" at hh", t), "mm dd at 07");
  EXPECT_EQ(FormatDateTime("", t), "");
}

// \r\n, a lone \r and \n all end a line. brk reports whether the text ended with a break, and
// JoinTextLines adds a final \r\n when asked.
TEST(TextTransforms, SplitAndJoinKeepTheFinalBreak) {
  bool brk = false;
  EXPECT_EQ(SplitTextLines("a\r\nb\rc\n", &brk), (Lines{"a", "b", "c"}));
  EXPECT_TRUE(brk);
  EXPECT_EQ(SplitTextLines("a\r\nb", &brk), (Lines{"a", "b"}));
  EXPECT_FALSE(brk);
  EXPECT_EQ(JoinTextLines({"a", "b"}, true), "a\r\nb\r\n");
}

}  // namespace
}  // namespace qv
