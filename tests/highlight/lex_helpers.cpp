/*
 * Builds row lists from lines, drives a parser over one row to capture its tokens, computes each
 * row's start state by advancing from the initial state one row at a time, and checks that a row's
 * tokens tile it. Lines and Wrapped fill VectorRows, whose attr values 0, 1 and 2 feed FullStates.
 * RowState then joins a stored state with its row's attribute before Lex or CheckCoverage loads
 * that row with NewData. Lex and CheckCoverage both call NewData first, so one parser can be
 * reused for any row.
 */
#include "lex_helpers.h"

#include <fstream>
#include <sstream>

#include "textio/cp932.h"

namespace qv::test {

std::unique_ptr<TFountainParser> TTestFountain::CreateParser() {
  return std::make_unique<TTestParser>(this);
}

// Only the final row is marked 2. For example, {"a", "b"} gives attr {0, 2}. With no lines there
// are no rows, and the guard keeps back() off an empty vector.
VectorRows VectorRows::Lines(const std::vector<std::string>& lines) {
  VectorRows rows;
  for (const auto& l : lines) rows.Add(l, 0);
  if (!rows.attr.empty()) rows.attr.back() = 2;
  return rows;
}

VectorRows VectorRows::Wrapped(const std::vector<std::string>& lines, std::size_t width) {
  VectorRows rows;
  for (const auto& line : lines) {
    std::size_t start = 0;
    // Worked example: width 4 and "abcdefg". The first pass takes "abcd" as wrapped (1) and sets
    // start to 4. The 3 bytes left are not more than 4, so "efg" is added with attr 0. A
    // double-byte character that would straddle the width stops the inner loop before it.
    while (line.size() - start > width) {
      std::size_t end = start;
      while (end < line.size() && end - start + CharLengthAt(line, end) <= width)
        end += CharLengthAt(line, end);
      // A single character wider than width (a double-byte one at width 1) leaves end at start.
      // Taking one whole character anyway keeps the loop moving, so that row exceeds the width.
      if (end == start) end = start + CharLengthAt(line, start);
      rows.Add(line.substr(start, end - start), 1);
      start = end;
    }
    // The rest of the line, which is empty for an empty line, closes it with attr 0, so every
    // source line ends in exactly one line-end row.
    rows.Add(line.substr(start), 0);
  }
  if (!rows.attr.empty()) rows.attr.back() = 2;
  return rows;
}

std::vector<Tok> Lex(TFountainParser& p, std::string_view row, const TRowAttributeData& state) {
  std::vector<Tok> out;
  p.NewData(row, state);
  // The cap stops a parser that never returns ttEnd from hanging the test. Past 100000 tokens the
  // result is simply cut short.
  for (int guard = 0; guard < 100000; ++guard) {
    const TTokenKind k = p.NextToken();
    if (k == ttEnd) break;
    out.push_back({std::string(p.TokenString()), k});
  }
  return out;
}

std::vector<TRowAttributeData> FullStates(TFountainParser& p, const VectorRows& rows) {
  std::vector<TRowAttributeData> states;
  TRowAttributeData s = InitialRowAttributeData();
  // states[r] is pushed before advancing, so it is the state at the start of row r.
  // PrevRowAttribute is set only after the advance. Setting it before the push would give row r
  // its own attribute as the previous one.
  for (int r = 0; r < rows.RowCount(); ++r) {
    s.RowAttribute = static_cast<std::uint8_t>(rows.attr[r]);
    states.push_back(s);
    p.AdvanceRowState(r, rows, s);
    s.PrevRowAttribute = static_cast<std::uint8_t>(rows.attr[r]);
  }
  return states;
}

TRowAttributeData RowState(const VectorRows& rows, const std::vector<TRowAttributeData>& states,
                           int row) {
  // Both at() calls throw std::out_of_range for a row outside the list. The stored RowAttribute is
  // overwritten, whatever it held.
  TRowAttributeData s = states.at(row);
  s.RowAttribute = static_cast<std::uint8_t>(rows.attr.at(row));
  return s;
}

namespace {

// Tab (0x09) is left out because tabs come back as ttTab tokens. NUL is left out too: it ends the
// range CheckCoverage looks at.
bool IsSkipped(unsigned char c) { return (c >= 0x01 && c <= 0x08) || (c >= 0x0A && c <= 0x20); }

std::string Fault(std::string_view what, std::size_t at) {
  std::ostringstream os;
  os << what << " at byte " << at;
  return os.str();
}

}  // namespace

std::string CheckCoverage(TFountainParser& p, std::string_view row,
                          const TRowAttributeData& state) {
  // Bytes from the first NUL onwards are never checked. When there is no NUL, find returns npos
  // and min yields the full size.
  const std::size_t end = std::min(row.find('\0'), row.size());
  p.NewData(row, state);
  std::size_t pos = 0;
  // Every token before ttEnd must take at least one byte, so a sound parser ends within size + 1
  // calls. This loop allows one call more before reporting that no end came.
  for (std::size_t calls = 0; calls <= row.size() + 1; ++calls) {
    const TTokenKind k = p.NextToken();
    const auto start = static_cast<std::size_t>(p.TokenPosition());
    // The gap between the previous token's end and this token's start may hold only blank bytes.
    for (; pos < start && pos < end; ++pos)
      if (!IsSkipped(row[pos])) return Fault("byte not in any token", pos);
    // A start before pos means this token begins inside or before the previous one.
    if (start < pos) return Fault("tokens overlap or go back", start);
    if (k == ttEnd) {
      for (; pos < end; ++pos)
        if (!IsSkipped(row[pos])) return Fault("tokens end early", pos);
      return {};
    }
    if (p.TokenLength() <= 0) return Fault("empty token", start);
    // pos may run past a NUL-bounded end, but never past the row's size.
    pos = start + p.TokenLength();
    if (pos > row.size()) return Fault("token past the row's end", start);
  }
  return "no end after more calls than bytes";
}

std::vector<std::string> ReadLines(const std::string& path) {
  // Binary mode keeps the bytes as they are, and the '\r' strip then makes CRLF files read the
  // same as LF ones. A file that cannot be opened yields an empty vector without error.
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace qv::test
