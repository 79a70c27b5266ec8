#include "tools/line_splitter.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Feeds the chunks and returns what was handed out, partial texts marked "~".
std::vector<std::string> Split(std::initializer_list<std::string_view> chunks) {
  TLineSplitter splitter;
  std::vector<std::string> out;
  for (std::string_view chunk : chunks) {
    splitter.Feed(chunk, [&](const std::string& text, bool partial) {
      out.push_back(partial ? "~" + text : text);
    });
  }
  return out;
}

TEST(LineSplitter, CutsChunksIntoWholeAndPartialLines) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Split({"a\r\nb\rc\n"}), (V{"a", "b", "c"}));
  EXPECT_EQ(Split({"abc"}), (V{"~abc"}));
  EXPECT_EQ(Split({"ab", "c\nd"}), (V{"~ab", "abc", "~d"}));
  EXPECT_EQ(Split({std::string_view("a\0b\n", 4)}), (V{"ab"}));
  EXPECT_EQ(Split({"\n\n"}), (V{"", ""}));
  // A CR LF pair cut between two chunks is one break.
  EXPECT_EQ(Split({"a\r", "\nb\n"}), (V{"a", "b"}));
  EXPECT_EQ(Split({"a\r", "\r\n"}), (V{"a", ""}));
}

TEST(LineSplitter, StopsBetweenBytes) {
  TLineSplitter splitter;
  std::vector<std::string> out;
  int calls = 0;
  splitter.Feed(
      "a\nb\nc\n", [&](const std::string& t, bool) { out.push_back(t); },
      [&] { return ++calls > 2; });
  EXPECT_EQ(out, (std::vector<std::string>{"a"}));
}

}  // namespace
}  // namespace qv
