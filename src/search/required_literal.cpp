/*
 * Finds the literal run that a pattern's matches must begin with, and tests rows for it before the
 * engine runs. RequiredLiteral returns empty for extended syntax or any alternation; otherwise it
 * takes characters up to the first special one. MayContain searches bytewise, and an empty literal
 * passes every row.
 */
#include "required_literal.h"

#include <algorithm>

#include "textio/cp932.h"

namespace qv::regexp_detail {
namespace {

constexpr std::string_view kSpecial = "\\.[](){}*+?^$|#";
constexpr std::string_view kQuantifiers = "*+?{";

bool HasAlternation(std::string_view pattern) {
  for (std::size_t i = 0; i < pattern.size(); i += CharLengthAt(pattern, i))
    if (pattern[i] == '|') return true;
  return false;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string RequiredLiteral(std::string_view pattern, bool extended) {
  if (extended || HasAlternation(pattern)) return {};
  std::size_t end = 0;
  std::size_t lastLength = 0;
  while (end < pattern.size()) {
    std::size_t n = CharLengthAt(pattern, end);
    unsigned char c = static_cast<unsigned char>(pattern[end]);
    // Double-byte characters stay in the run, while a special or any other single byte from 0x80
    // ends it.
    if (n == 1 && (kSpecial.find(static_cast<char>(c)) != std::string_view::npos || c >= 0x80))
      break;
    lastLength = n;
    end += n;
  }
  // For "abc*d" the run "abc" is cut to "ab", since "c" may occur zero times.
  if (end < pattern.size() && kQuantifiers.find(pattern[end]) != std::string_view::npos)
    end -= lastLength;
  return std::string(pattern.substr(0, end));
}

bool MayContain(std::string_view text, std::size_t start, std::string_view literal,
                bool ignoreCase) {
  if (literal.empty()) return true;
  if (start > text.size()) return false;
  std::string_view rest = text.substr(start);
  if (!ignoreCase) return rest.find(literal) != std::string_view::npos;
  auto same = [](char a, char b) { return Lower(a) == Lower(b); };
  return std::search(rest.begin(), rest.end(), literal.begin(), literal.end(), same) != rest.end();
}

}  // namespace qv::regexp_detail
