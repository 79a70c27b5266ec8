#include "app/comma_text.h"

namespace qv {
namespace {

// Reads a quoted item starting at text[pos] == '"'; returns the position just
// after the closing quote (or the end of the text when it is missing).
std::size_t ReadQuoted(std::string_view text, std::size_t pos, std::string& out) {
  ++pos;
  while (pos < text.size()) {
    if (text[pos] != '"') {
      out += text[pos++];
    } else if (pos + 1 < text.size() && text[pos + 1] == '"') {
      out += '"';
      pos += 2;
    } else {
      return pos + 1;
    }
  }
  return pos;
}

}  // namespace

std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> items;
  if (text.empty()) return items;
  std::size_t pos = 0;
  while (true) {
    std::string item;
    if (pos < text.size() && text[pos] == '"') pos = ReadQuoted(text, pos, item);
    const std::size_t comma = text.find(',', pos);
    const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
    item.append(text.substr(pos, end - pos));
    items.push_back(std::move(item));
    if (comma == std::string_view::npos) return items;
    pos = comma + 1;
  }
}

std::string QuoteCommaItem(std::string_view item) {
  std::string out = "\"";
  for (char c : item) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace qv
