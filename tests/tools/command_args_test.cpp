/*
 * Checks SplitCommandArgs against a table of command lines and their expected words, then checks
 * that an unclosed quote yields an error text and no words.
 */
#include "tools/command_args.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Words = std::vector<std::string>;

// One table row: the raw command line and the words the splitter must return, in order.
struct Case {
  const char* line;
  Words words;
};

TEST(SplitCommandArgs, SplitsLikeShellWordsWithoutExpanding) {
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"make -k  all", {"make", "-k", "all"}},
      {"grep \"a b\" 'c d'", {"grep", "a b", "c d"}},
      {"echo $HOME *.c", {"echo", "$HOME", "*.c"}},  // no expansion
      {"echo a\\ b", {"echo", "a b"}},
      {"echo \"x\\\"y\" '\\n'", {"echo", "x\"y", "\\n"}},
      {"echo \"\\a\"", {"echo", "\\a"}},  // backslash kept before ordinary bytes
      {"echo ''", {"echo", ""}},           // an empty quoted word is a word
      {"a\"b c\"d", {"ab cd"}},
      {"ls > out.txt", {"ls", ">", "out.txt"}},  // no redirection
  };
  for (const Case& c : cases) {
    const TCommandArgs r = SplitCommandArgs(c.line);
    // An empty Error means success, and each line is streamed so a failing row names itself.
    EXPECT_EQ(r.Error, "") << c.line;
    EXPECT_EQ(r.Words, c.words) << c.line;
  }
}

TEST(SplitCommandArgs, UnclosedQuotesAreErrors) {
  for (const char* line : {"echo \"abc", "echo 'abc"}) {
    const TCommandArgs r = SplitCommandArgs(line);
    EXPECT_NE(r.Error, "") << line;
    EXPECT_TRUE(r.Words.empty()) << line;
  }
}

}  // namespace
}  // namespace qv
