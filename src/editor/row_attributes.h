// Row attributes: how a row ends, the lexer state at its start and its marks,
// packed into the two attribute words of an item.
//
//   Attr  bits 0-1   RowAttribute       Attr2 bits 0-7   WrappedToken
//         bits 2-3   PrevRowAttribute         bits 8-15  PrevChar
//         bits 4-7   BracketIndex + 2         bits 16-31 RowMarks (marks 0-15)
//         bits 8-15  ElementState
//         bits 16-23 WrappedByte
//         bits 24-31 ExtraState
//
// A fresh item therefore reads raCrlf, BracketIndex -2 (not computed), no marks.
#pragma once

#include <cstdint>

#include "editor/string_list.h"
#include "highlight/row_state.h"

namespace qv {

enum TRowAttribute : std::uint8_t {
  raCrlf = 0,     // the logical line ends here with a line break
  raWrapped = 1,  // the line continues on the next row
  raEof = 2,      // last row of the text, no line break after it
  raInvalid = 3,  // no row (undo records, readers past the end)
};

// A set of row marks 0-15; bit k is mark k. Marks 0-9 are unique in a text.
using TRowMarks = std::uint16_t;
inline constexpr int kRowMarkCount = 16;
inline constexpr int kUniqueRowMarks = 10;  // marks 0..9
constexpr TRowMarks RowMarkBit(int mark) { return static_cast<TRowMarks>(1u << mark); }

// Packing and unpacking of the two words (no validation beyond masking).
namespace row_attr {
constexpr TRowAttribute RowAttribute(std::uint32_t attr) {
  return static_cast<TRowAttribute>(attr & 3u);
}
constexpr std::uint32_t WithRowAttribute(std::uint32_t attr, TRowAttribute ra) {
  return (attr & ~3u) | (static_cast<std::uint32_t>(ra) & 3u);
}
constexpr TRowMarks Marks(std::uint32_t attr2) { return static_cast<TRowMarks>(attr2 >> 16); }
constexpr std::uint32_t WithMarks(std::uint32_t attr2, TRowMarks marks) {
  return (attr2 & 0xFFFFu) | (static_cast<std::uint32_t>(marks) << 16);
}
// The lexer fields of both words (everything but RowAttribute and the marks).
void Unpack(std::uint32_t attr, std::uint32_t attr2, TRowAttributeData& data);
// Packs the lexer fields of data; RowAttribute and the marks are taken from
// the given words. Numbers are stored in their byte (values kept 0..255).
void Pack(const TRowAttributeData& data, std::uint32_t& attr, std::uint32_t& attr2);
// Lexer fields of a row whose state is not computed: BracketIndex -2, others 0.
constexpr std::uint32_t kNotComputedAttrBits = 0u;  // (BracketIndex + 2) == 0
constexpr std::uint32_t ClearLexer(std::uint32_t attr) { return attr & 3u; }
constexpr std::uint32_t ClearLexer2(std::uint32_t attr2) { return attr2 & 0xFFFF0000u; }
constexpr int BracketIndex(std::uint32_t attr) { return static_cast<int>((attr >> 4) & 15u) - 2; }
}  // namespace row_attr

class TRowAttributeStringList : public TheStringList {
 public:
  TRowAttributeStringList() = default;

  TRowAttribute RowAttribute(int index) const;
  void SetRowAttribute(int index, TRowAttribute value);
  std::uint8_t PrevRowAttribute(int index) const;
  int BracketIndex(int index) const;
  int ElementState(int index) const;
  int WrappedByte(int index) const;
  int ExtraState(int index) const;
  std::uint8_t WrappedToken(int index) const;
  std::uint8_t PrevChar(int index) const;
  TRowMarks RowMarksAt(int index) const;
  void SetRowMarksAt(int index, TRowMarks marks);

  // The row's lexer state (RowAttribute, the lexer fields and DataStr).
  TRowAttributeData RowData(int index) const;
  // Stores the lexer fields and DataStr of data (not RowAttribute, not marks).
  void SetRowData(int index, const TRowAttributeData& data);
  // Marks the row's lexer state as not computed (BracketIndex -2, fields 0,
  // DataStr empty).
  void ClearRowData(int index);
};

// The control's row list; the row store derives from it.
class TEditorStringList : public TRowAttributeStringList {};

}  // namespace qv
