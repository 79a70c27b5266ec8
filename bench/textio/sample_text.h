// Generated Japanese sample text for the benchmarks: short Shift_JIS lines of
// kanji, kana, ASCII words and punctuation, the same for every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qv::bench {

inline std::string SampleSjis(std::size_t bytes, const char* lineEnd = "\r\n") {
  static const char* const kWords[] = {"int", "return", "file", "text", "0123", "x = y;", "//"};
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  auto put2 = [](std::string& s, unsigned lead, unsigned trail) {
    s.push_back(static_cast<char>(lead));
    s.push_back(static_cast<char>(trail));
  };
  std::string s;
  s.reserve(bytes + 64);
  while (s.size() < bytes) {
    const unsigned len = 8 + next() % 16;  // characters in the line
    for (unsigned k = 0; k < len; ++k) {
      const unsigned kind = next() % 10;
      if (kind < 3) put2(s, 0x82, 0x9F + next() % 83);           // hiragana
      else if (kind < 5) put2(s, 0x83, 0x40 + next() % 63);      // katakana (no 0x7F)
      else if (kind < 8) put2(s, 0x89 + next() % 15, 0x40 + next() % 63);  // kanji
      else if (kind < 9) s.append(kWords[next() % 7]).push_back(' ');
      else put2(s, 0x81, 0x41 + next() % 8);                     // punctuation
    }
    s.append(lineEnd);
  }
  return s;
}

}  // namespace qv::bench
