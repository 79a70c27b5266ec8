/*
 * Text transforms for the editor, working on raw bytes. Lines can be trimmed, commented out or
 * back, sorted by a column key, case-mapped over ASCII letters only, converted between tabs and
 * spaces, and dates can be formatted from a pattern. Whole-text transforms split the text with
 * SplitTextLines at CR, LF or CRLF, change each line, and rejoin with JoinTextLines, which always
 * writes CRLF and keeps whether the text ended in a break. CommentStyleFor picks a TCommentStyle
 * from the edit mode and extension, and CommentOut and UnCommentOut apply that style to a list of
 * lines.
 */
#include "app/text_transforms.h"

#include <algorithm>

#include "textio/cp932.h"

namespace qv {
namespace {

// Every byte up to 32 counts as trimmable: space, tab and all control bytes.
bool IsTrimByte(unsigned char c) { return c <= 32; }

std::string_view LeftTrimmed(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsTrimByte(static_cast<unsigned char>(s[i]))) ++i;
  return s.substr(i);
}

std::string_view RightTrimmed(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && IsTrimByte(static_cast<unsigned char>(s[n - 1]))) --n;
  return s.substr(0, n);
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

void RemoveEvery(std::string& s, const std::string& what) {
  if (what.empty()) return;
  // The search resumes at the erase position, so the bytes that close up behind a removed
  // occurrence are searched again.
  for (std::size_t pos = s.find(what); pos != std::string::npos; pos = s.find(what, pos)) {
    s.erase(pos, what.size());
  }
}

// Maps Latin letters with `map`, passing double-byte characters over whole.
template <class Map>
std::string MapAnsi(std::string_view text, Map map) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    // A lead byte and the byte after it are skipped together, so a trail byte that falls in the
    // letter range is never case-mapped. A lead byte at the very end is passed to `map`, which
    // leaves bytes above 'z' as they are.
    if (IsLeadByte(c) && i + 1 < out.size()) {
      ++i;
      continue;
    }
    out[i] = map(c);
  }
  return out;
}

std::string ExpandLine(std::string_view line, int tabWidth) {
  std::string out;
  int col = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\t') {
      // Columns count bytes. With tabWidth 4, "ab\tc" reaches the tab at column 2, fills 2 spaces
      // and gives "ab  c".
      const int fill = tabWidth - col % tabWidth;
      out.append(static_cast<std::size_t>(fill), ' ');
      col += fill;
      continue;
    }
    out += line[i];
    ++col;
  }
  return out;
}

// One line in tab cells (every cell ends at a tab stop not beyond the line's
// end): a cell ending in blanks loses them and gets one tab instead; a cell
// whose last byte is not a blank stays; the bytes after the last cell stay.
std::string TabifyLine(std::string_view line, int tabWidth) {
  const std::size_t width = static_cast<std::size_t>(tabWidth);
  // Only whole cells are rewritten. With tabWidth 4, "ab  cd" has one cell, "ab  ", which becomes
  // "ab\t", and the tail "cd" stays, giving "ab\tcd".
  const std::size_t cells = line.size() / width;
  std::string out;
  out.reserve(line.size());
  for (std::size_t c = 0; c < cells; ++c) {
    std::string_view cell = line.substr(c * width, width);
    if (cell.back() != ' ') {
      out.append(cell);
      continue;
    }
    while (!cell.empty() && cell.back() == ' ') cell.remove_suffix(1);
    out.append(cell);
    out += '\t';
  }
  out.append(line.substr(cells * width));
  return out;
}

template <class PerLine>
std::string PerTextLine(std::string_view text, PerLine perLine) {
  bool endsWithBreak = false;
  std::vector<std::string> lines = SplitTextLines(text, &endsWithBreak);
  for (std::string& line : lines) line = perLine(line);
  return JoinTextLines(lines, endsWithBreak);
}

void Pad(std::string& out, int value, int width) {
  // Zeros are added only up to `width`; a longer number is written in full.
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) {
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  }
  out += digits;
}

}  // namespace

void TrimLines(std::vector<std::string>& lines, TTrimKind kind) {
  for (std::string& line : lines) {
    std::string_view s = line;
    // Left trims only the start and Right only the end; any other kind trims both.
    if (kind != TTrimKind::Right) s = LeftTrimmed(s);
    if (kind != TTrimKind::Left) s = RightTrimmed(s);
    line = std::string(s);
  }
}

TCommentStyle CommentStyleFor(int editMode, std::string_view extension, std::string_view commenter) {
  std::string ext(extension);
  // The extension is lower-cased, so ".H" chooses the same style as ".h".
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  TCommentStyle s;
  switch (editMode) {
    case 2:  // C/C++
      // The initialisers list Block, Leader, Open, Close, the texts that UnCommentOut removes, and
      // whether Delphi blocks count. .c and .h files use block comments; other C/C++ files use
      // "//" lines.
      if (ext == ".c" || ext == ".h") return {true, "", "/*", "*/", {"/*", "*/"}, false};
      return {false, "//", "", "", {"/*", "*/"}, false};
    case 3:  // Delphi
      return {false, "//", "", "", {"{", "}", "(*", "*)"}, true};
    case 4:  // Java
    case 9:  // JScript
      return {false, "//", "", "", {"/*", "*/"}, false};
    case 10:  // HTML
      return {true, "", "<!--", "-->", {"<!--", "-->"}, false};
    case 5:  // Ruby
    case 6:  // Perl
    case 7:  // Python
      return {false, "#", "", "", {}, false};
    case 8:  // VBScript
      return {false, "'", "", "", {}, false};
    case 11:  // PL/SQL
      return {true, "", "/*", "*/", {"/*", "*/"}, false};
    default:
      // Modes without a case here take their line leader from `commenter` and keep every other
      // field at its default.
      s.Leader = std::string(commenter);
      return s;
  }
}

void CommentOut(std::vector<std::string>& lines, const TCommentStyle& style) {
  if (lines.empty()) return;
  if (style.Block) {
    // Lines already opening and closing with the block markers, ignoring blanks at the edges, are
    // left alone so the block is not wrapped twice. Otherwise only the first and last lines
    // change.
    if (StartsWith(LeftTrimmed(lines.front()), style.Open) &&
        EndsWith(RightTrimmed(lines.back()), style.Close)) {
      return;
    }
    lines.front().insert(0, style.Open);
    lines.back() += style.Close;
    return;
  }
  // A selection already wrapped in "{ }" or "(* *)" is left alone for Delphi, even though its
  // style uses a line leader.
  if (style.DelphiBlocks) {
    const std::string_view first = LeftTrimmed(lines.front());
    const std::string_view last = RightTrimmed(lines.back());
    if ((StartsWith(first, "{") && EndsWith(last, "}")) ||
        (StartsWith(first, "(*") && EndsWith(last, "*)"))) {
      return;
    }
  }
  if (style.Leader.empty()) return;
  for (std::string& line : lines) {
    // The leader is tested at column 0, so an indented line that is already commented gets a
    // second leader.
    if (!StartsWith(line, style.Leader)) line.insert(0, style.Leader);
  }
}

void UnCommentOut(std::vector<std::string>& lines, const TCommentStyle& style) {
  if (!style.Block && !style.Leader.empty()) {
    for (std::string& line : lines) {
      // The leader is removed after the leading blanks, so indented comments are uncommented too,
      // and the indentation stays.
      const std::size_t blanks = line.size() - LeftTrimmed(line).size();
      if (StartsWith(std::string_view(line).substr(blanks), style.Leader)) {
        line.erase(blanks, style.Leader.size());
      }
    }
  }
  // Each RemoveAll text is erased anywhere in every line, not only at the edges. Block styles are
  // uncommented only this way, and so are the Delphi braces.
  for (const std::string& text : style.RemoveAll) {
    for (std::string& line : lines) RemoveEvery(line, text);
  }
}

void SortLines(std::vector<std::string>& lines, int pos, int len, bool descending) {
  auto key = [pos, len](const std::string& line) {
    // A negative pos, a len of zero or less, or a pos past the line's end gives an empty key, so
    // in ascending order such lines sort first. substr trims a len that reaches past the end.
    if (pos < 0 || len <= 0 || static_cast<std::size_t>(pos) >= line.size()) return std::string_view();
    return std::string_view(line).substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(len));
  };
  // stable_sort keeps lines with equal keys in their original order in both directions.
  std::stable_sort(lines.begin(), lines.end(), [&](const std::string& a, const std::string& b) {
    // string_view compares bytes as unsigned char through char_traits<char>.
    return descending ? key(b) < key(a) : key(a) < key(b);
  });
}

std::string ToUpperAnsi(std::string_view text) {
  return MapAnsi(text, [](unsigned char c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  });
}

std::string ToLowerAnsi(std::string_view text) {
  return MapAnsi(text, [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
}

std::string TabsToSpaces(std::string_view text, int tabWidth) {
  // A width below 1 is raised to 1, which avoids the modulo and division by zero in the line
  // helpers.
  tabWidth = std::max(1, tabWidth);
  return PerTextLine(text, [tabWidth](const std::string& line) { return ExpandLine(line, tabWidth); });
}

std::string SpacesToTabs(std::string_view text, int tabWidth) {
  tabWidth = std::max(1, tabWidth);
  return PerTextLine(text, [tabWidth](const std::string& line) { return TabifyLine(line, tabWidth); });
}

std::string FormatDateTime(std::string_view f, const std::tm& t) {
  std::string out;
  std::size_t i = 0;
  auto run = [&](char c) {
    std::size_t n = 0;
    while (i + n < f.size() && (f[i + n] | 0x20) == c) ++n;
    return n;
  };
  while (i < f.size()) {
    const char c = f[i];
    if (c == '"' || c == '\'') {
      // The text between matching quotes is copied literally without its quotes; an unclosed quote
      // copies the rest of the pattern.
      const std::size_t end = f.find(c, i + 1);
      const std::size_t stop = end == std::string_view::npos ? f.size() : end;
      out.append(f.substr(i + 1, stop - i - 1));
      i = stop == f.size() ? stop : stop + 1;
      continue;
    }
    const char lower = static_cast<char>(c | 0x20);
    std::size_t n = (lower >= 'a' && lower <= 'z') ? run(lower) : 0;
    // Four or more y's write four digits and consume four; two or three write two digits and
    // consume two. So "yyy" writes two digits and leaves one y, and a single y falls through and
    // is copied as itself.
    if (lower == 'y' && n >= 2) {
      const bool full = n >= 4;
      if (full) Pad(out, t.tm_year + 1900, 4);
      else Pad(out, (t.tm_year + 1900) % 100, 2);
      i += full ? 4 : 2;
      continue;
    }
    const int values[] = {t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
    const std::string_view letters = "mdhns";
    const std::size_t which = letters.find(lower);
    if (n > 0 && which != std::string_view::npos) {
      // One letter writes the number unpadded and two or more write two digits, consuming one or
      // two letters. With tm_hour 9 and tm_min 5, "hh:nn" gives "09:05".
      const int width = n >= 2 ? 2 : 1;
      Pad(out, values[which], width);
      i += static_cast<std::size_t>(width);
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

std::vector<std::string> SplitTextLines(std::string_view text, bool* endsWithBreak) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  bool lastBreak = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // CRLF is one break, while a lone CR or a lone LF is a break of its own. For example "a\rb"
    // gives "a" and "b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
    lastBreak = start == text.size();
  }
  // A trailing break adds no empty last line, so "a\r\nb\r\n" gives "a" and "b" with endsWithBreak
  // true. Empty text still gives one empty line.
  if (start < text.size() || text.empty()) lines.emplace_back(text.substr(start));
  if (endsWithBreak) *endsWithBreak = lastBreak;
  return lines;
}

std::string JoinTextLines(const std::vector<std::string>& lines, bool endWithBreak) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += lines[i];
  }
  // The final break is added only when asked for, so joining the lines SplitTextLines returned
  // gives back the text with every break written as CRLF.
  if (endWithBreak && !lines.empty()) out += "\r\n";
  return out;
}

}  // namespace qv
