/*
 * Checks ParseTagLine with the built-in patterns and with patterns built from field lists, and the
 * rules TagPatternFromFields and TagPatternsFromItems apply to those fields. A pattern needs both
 * a text and a case flag; its first group gives the file name and its second the line number.
 */
#include "tools/tag_jump.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(ParseTagLine, DefaultPatternFindsFileAndLine) {
  struct Case {
    const char* line;
    const char* file;
    // An empty file name with -1 is how ParseTagLine reports a line that no pattern matched.
    int number;
  } const cases[] = {
      {"main.c(12): error C2065", "main.c", 12},
      {"src/a b.cpp(7): warning", "src/a b.cpp", 7},
      {"main.c: error", "", -1},
      {"src/main.c:12:5: error: expected", "src/main.c", 12},  // this system's compilers
      {"main.c(x): error", "", -1},
      {"\x93\xfa\x96\x7b.c(3): note", "\x93\xfa\x96\x7b.c", 3},  // a Japanese file name
  };
  for (const Case& c : cases) {
    const TTagLine r = ParseTagLine(c.line, DefaultTagPatterns());
    EXPECT_EQ(r.FileName, c.file) << c.line;
    EXPECT_EQ(r.Line, c.number) << c.line;
  }
}

TEST(ParseTagLine, ItemsAreTriedInOrderAndBadOnesSkipped) {
  std::vector<TTagPattern> patterns;
  TTagPattern p;
  // A lone pattern field is rejected; an unclosed group is still accepted here and is passed over
  // when lines are parsed.
  EXPECT_FALSE(TagPatternFromFields({"^only a pattern"}, p));
  ASSERT_TRUE(TagPatternFromFields({"(unclosed", "True"}, p));
  patterns.push_back(p);
  ASSERT_TRUE(TagPatternFromFields({"^FILE ([^ ]+)$", "false"}, p));
  EXPECT_FALSE(p.MatchCase);
  patterns.push_back(p);
  ASSERT_TRUE(TagPatternFromFields({"^([^:]+):(\\d+):", "1"}, p));
  patterns.push_back(p);

  // One group: the file, line 0. The case flag lets "file" match "FILE".
  TTagLine r = ParseTagLine("file notes.txt", patterns);
  EXPECT_EQ(r.FileName, "notes.txt");
  EXPECT_EQ(r.Line, 0);
  // The first two patterns do not match this line, so the third one supplies both file and line.
  r = ParseTagLine("x/y.c:42: error", patterns);
  EXPECT_EQ(r.FileName, "x/y.c");
  EXPECT_EQ(r.Line, 42);
}

TEST(TagPatternsFromItems, ItemsWithoutFlagAreIgnored) {
  const auto patterns = TagPatternsFromItems({{"a"}, {"b", "False"}, {}});
  ASSERT_EQ(patterns.size(), 1u);
  EXPECT_EQ(patterns[0].Pattern, "b");
  EXPECT_FALSE(patterns[0].MatchCase);
}

TEST(TagPatternFromFields, FalseFlags) {
  const std::pair<const char*, bool> flags[] = {
      {"True", true}, {"False", false}, {"FALSE", false}, {"0", false}, {"", true}, {"no", true}};
  for (const auto& [flag, expected] : flags) {
    TTagPattern p;
    ASSERT_TRUE(TagPatternFromFields({"x", flag}, p));
    EXPECT_EQ(p.MatchCase, expected) << flag;
  }
}

}  // namespace
}  // namespace qv
