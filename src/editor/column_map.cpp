/*
 * Builds the display-column map of one row: the constructor walks the bytes once, pushing one code
 * per column and each byte's starting column, with TabFillAt sizing every tab's fill. byteCol_
 * ends with a sentinel equal to the width. The lookups use it to convert both ways and to carry
 * positions past the end on linearly. IndentWidth measures leading blanks with the same tab rule.
 */
#include "editor/column_map.h"

#include <algorithm>

#include "textio/cp932.h"

namespace qv {

// With TabSize 4 and a tab at column 5, the stop is 3 columns away, giving 2 fill columns. With
// WrapWidth 6 the wrap edge is 1 column away, so there are 0 fill columns; the max(1, ...) keeps
// the modulo off a zero TabSize.
int TabFillAt(int c, const TColumnRules& rules) {
  int tab = std::max(1, rules.TabSize);
  int w = tab - c % tab;
  if (rules.WrapWidth > 0) w = std::min(w, rules.WrapWidth - c % rules.WrapWidth);
  return std::max(0, w - 1);
}

TColumnMap::TColumnMap(std::string_view row, const TColumnRules& rules) {
  // Bytes after the limit stay uncovered, yet a tab's fill columns may still push the width past
  // the limit.
  const int limit = rules.WrapWidth > 0 ? rules.WrapWidth + 3 : kMaxCol;
  std::size_t i = 0;
  while (i < row.size() && static_cast<int>(codes_.size()) < limit) {
    const int col = static_cast<int>(codes_.size());
    const auto c = static_cast<unsigned char>(row[i]);
    if (CharLengthAt(row, i) == 2) {
      codes_.push_back(ccLead);
      codes_.push_back(ccTrail);
      byteCol_.push_back(col);
      byteCol_.push_back(col + 1);
      i += 2;
      continue;
    }
    codes_.push_back(ccSingle);
    byteCol_.push_back(col);
    if (c == '\t') codes_.insert(codes_.end(), TabFillAt(col, rules), ccTabFill);
    ++i;
  }
  // The sentinel lets CoveredBytes be size - 1 and makes the end of the row map to the width.
  byteCol_.push_back(Width());
}

std::uint8_t TColumnMap::Code(int col) const {
  return col >= 0 && col < Width() ? codes_[col] : static_cast<std::uint8_t>(ccNone);
}

int TColumnMap::ByteOfCol(int col) const {
  if (col <= 0) return 0;
  if (col >= Width()) return CoveredBytes() + (col - Width());
  // byteCol_ is increasing; the byte whose column is the last one <= col.
  auto it = std::upper_bound(byteCol_.begin(), byteCol_.end() - 1, col);
  return static_cast<int>(it - byteCol_.begin()) - 1;
}

int TColumnMap::ColOfByte(int b) const {
  if (b <= 0) return 0;
  if (b >= CoveredBytes()) return Width() + (b - CoveredBytes());
  return byteCol_[b];
}

int TColumnMap::CharStart(int col) const {
  if (col < 0 || col >= Width()) return col;
  while (col > 0 && (codes_[col] == ccTrail || codes_[col] == ccTabFill)) --col;
  return col;
}

int TColumnMap::CharEnd(int col) const {
  if (col < 0 || col >= Width()) return col + 1;
  int c = CharStart(col) + 1;
  while (c < Width() && (codes_[c] == ccTrail || codes_[c] == ccTabFill)) ++c;
  return c;
}

int TColumnMap::StepOff(int col, int d, bool inTab) const {
  // A trail half moves one column: left lands on its lead, right lands past the character.
  if (Code(col) == ccTrail) col += d;
  if (!inTab) {
    while (Code(col) == ccTabFill) col += d;
  }
  // Stepping right off the last tab fill can land on a trail half only when
  // the map is malformed; stepping left lands on the tab itself.
  return std::max(0, col);
}

int IndentWidth(std::string_view row, int tabSize) {
  if (row.empty()) return -1;
  int col = 0;
  const TColumnRules rules{tabSize, 0};
  for (int i = 0; i < static_cast<int>(row.size()); ++i) {
    if (row[i] == ' ') {
      ++col;
    } else if (row[i] == '\t') {
      col += 1 + TabFillAt(col, rules);
    } else if (IsBlankAt(row, i)) {
      // A full-width space is two bytes and two columns; the extra increment skips its trail byte.
      col += 2;
      ++i;
    } else {
      break;
    }
  }
  return col;
}

bool IsBlankAt(std::string_view row, int i) {
  if (i < 0 || i >= static_cast<int>(row.size())) return false;
  const auto c = static_cast<unsigned char>(row[i]);
  if (c == ' ' || c == '\t') return true;
  return c == 0x81 && i + 1 < static_cast<int>(row.size()) &&
         static_cast<unsigned char>(row[i + 1]) == 0x40;
}

}  // namespace qv
