#include "search/find_bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace qv {
namespace {

struct FindCase {
  std::string hay;
  std::string needle;
  std::size_t at;
};

TEST(FindBytes, EdgeCases) {
  const std::string npos_text(40, 'a');
  const FindCase cases[] = {
      {"abc", "", 0},
      {"", "a", std::string_view::npos},
      {"ab", "abc", std::string_view::npos},
      {"xxab", "b", 3},
      {"ab", "ab", 0},
      // First and last bytes agree, the middle does not.
      {std::string(20, 'a') + "axb" + std::string(20, 'a') + "ayb", "ayb", 43},
      // The hit starts in the last positions, after the sixteen-at-a-time part.
      {std::string(37, 'z') + "needle", "needle", 37},
      {std::string(17, 'z') + "zq", "zq", 17},
      {npos_text, "ab", std::string_view::npos},
      // Bytes from 0x80 up compare as bytes.
      {std::string(30, '\xE8') + "\xE8\xA1\xA8", "\xE8\xA1\xA8", 30},
  };
  for (const FindCase& c : cases) EXPECT_EQ(FindBytes(c.hay, c.needle), c.at) << c.hay << " / " << c.needle;
}

// On random texts over a small alphabet (many near misses) every answer is
// that of std::string_view::find.
TEST(FindBytes, AgreesWithFindOnRandomTexts) {
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    std::string hay(rng() % 200, 'a');
    for (char& c : hay) c = static_cast<char>('a' + rng() % 3);
    std::string needle(1 + rng() % 6, 'a');
    for (char& c : needle) c = static_cast<char>('a' + rng() % 3);
    ASSERT_EQ(FindBytes(hay, needle), std::string_view(hay).find(needle)) << hay << " / " << needle;
  }
}

}  // namespace
}  // namespace qv
