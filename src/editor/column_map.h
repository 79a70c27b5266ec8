// Display columns of one row of code-page-932 text.
//
// Every position the caret can take is a display column: a single-byte
// character takes one, a double-byte character two (lead and trail half), a
// tab runs to the next tab stop (and, when rows are wrapped, never past the
// next multiple of the wrap width). The map gives one code per column and
// converts between columns and byte indexes of the row.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qv {

// Codes of the column map.
enum TColumnCode : std::uint8_t {
  ccNone = 0,       // past the end of the map
  ccSingle = 1,     // a single-byte character (a tab's own column too)
  ccDelimiter = 2,  // a single-byte word delimiter (wrapping only)
  ccTabFill = 3,    // a fill column of a tab
  ccLead = 4,       // lead half of a double-byte character
  ccTrail = 5,      // trail half of a double-byte character
};

// The caret column is kept within 0..kMaxCol (kMaxCol + 1 only when a
// double-byte character covers the columns kMaxCol - 1 and kMaxCol).
inline constexpr int kMaxCol = 1000;

struct TColumnRules {
  int TabSize = 8;    // tab stops every TabSize columns
  int WrapWidth = 0;  // wrap width in columns; 0 when rows are not wrapped
};

// Fill columns that follow a tab standing at column c (its own column excluded).
int TabFillAt(int c, const TColumnRules& rules);

class TColumnMap {
 public:
  TColumnMap(std::string_view row, const TColumnRules& rules);

  // Display width of the row (the length of the map).
  int Width() const { return static_cast<int>(codes_.size()); }
  // Bytes of the row that the map covers (all of them unless the row is
  // longer than the map's limit).
  int CoveredBytes() const { return static_cast<int>(byteCol_.size()) - 1; }
  std::uint8_t Code(int col) const;

  // Byte index for a column: the column less the tab fill columns at or
  // before it. A fill column gives the tab, a trail half the trail byte;
  // past the end, the covered bytes plus the distance from the end.
  int ByteOfCol(int col) const;
  // Column at which byte b starts; past the covered bytes, the width plus the
  // distance from the end.
  int ColOfByte(int b) const;

  // The first column of the character that covers col (col itself past the end).
  int CharStart(int col) const;
  // The column after the character that starts at or covers col.
  int CharEnd(int col) const;

  // Moves col off a trail half and (unless inTab) off tab fill columns, in
  // direction d (+1 or -1). Columns past the end are returned unchanged.
  int StepOff(int col, int d, bool inTab) const;

 private:
  std::vector<std::uint8_t> codes_;
  std::vector<int> byteCol_;  // column of every covered byte, plus the end
};

// Display width of the leading run of spaces, full-width spaces and tabs;
// -1 for an empty row.
int IndentWidth(std::string_view row, int tabSize);

// True for a space, a tab or the full-width space 0x81 0x40 at byte i.
bool IsBlankAt(std::string_view row, int i);

}  // namespace qv
