// The lexer state kept with every screen row, and the row list through which
// a parser reads the rows it advances over.
//
// The row store keeps one TRowAttributeData per row: the state at the START of
// that row. A parser is loaded from it (TFountainParser::NewData) and computes
// the state of the next row (TFountainParser::AdvanceRowState).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// Row-end values as the parser sees them (the row store names them raCrlf,
// raWrapped and raEof): 0 the line ends here, 1 the line continues on the next
// row (wrapped), 2 the last row of the text, with no line break after it.
inline constexpr std::uint8_t kRowEndsLine = 0;
inline constexpr std::uint8_t kRowWrapped = 1;
inline constexpr std::uint8_t kRowEndOfText = 2;

// BracketIndex values besides 0..13 (the index of an open bracket).
inline constexpr std::int32_t kBracketNotComputed = -2;  // row store: not lexed yet
inline constexpr std::int32_t kBracketNone = -1;         // no construct open

struct TRowAttributeData {
  std::uint8_t RowAttribute = kRowEndsLine;
  std::uint8_t PrevRowAttribute = kRowEndsLine;
  std::int32_t BracketIndex = kBracketNone;
  std::int32_t ElementState = 0;  // element index of the lexer (kept 0..255)
  std::int32_t WrappedByte = 0;   // bytes of a wrapped token at the row start (0..255)
  std::int32_t ExtraState = 0;    // "remain" of the lexer (kept 0..255)
  std::uint8_t WrappedToken = 0;  // token kind cut by the wrap
  std::uint8_t PrevChar = 0;      // previous token kind a lexer may keep
  std::string DataStr;            // text a lexer may keep (for example a terminator)

  // Full equality, every field including RowAttribute.
  friend bool operator==(const TRowAttributeData&, const TRowAttributeData&) = default;
};

// The state of the first row of a text: attributes 0, bracket index -1,
// everything else 0 or empty. (A default-constructed record is the same.)
inline TRowAttributeData InitialRowAttributeData() { return TRowAttributeData{}; }

// The re-lex stop rule of the row store: true when two states agree in every
// field the lexer reads (all but RowAttribute, which belongs to the row itself).
inline bool SameLexerState(const TRowAttributeData& a, const TRowAttributeData& b) {
  return a.PrevRowAttribute == b.PrevRowAttribute && a.BracketIndex == b.BracketIndex &&
         a.ElementState == b.ElementState && a.WrappedByte == b.WrappedByte &&
         a.ExtraState == b.ExtraState && a.WrappedToken == b.WrappedToken &&
         a.PrevChar == b.PrevChar && a.DataStr == b.DataStr;
}

// The three questions AdvanceRowState asks about the rows. The parser keeps no
// reference to the list or its texts after the call; a view returned by RowText
// must stay valid while the rows do not change.
class TParserRowList {
 public:
  virtual ~TParserRowList() = default;
  virtual int RowCount() const = 0;
  virtual std::string_view RowText(int row) const = 0;
  // 0 line ends here, 1 wrapped, 2 last row without a line break.
  virtual int RowAttribute(int row) const = 0;
};

}  // namespace qv
