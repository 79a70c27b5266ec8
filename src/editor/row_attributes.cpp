/*
 * Turns a row's two packed attribute words into named fields and back, for a string list whose
 * items carry those words. The single-field getters each mask one bit range of Attr or Attr2
 * directly. RowData unpacks every lexer field and adds the row's DataStr. SetRowData packs them
 * back, keeping the stored RowAttribute and marks. ClearRowData zeroes the lexer bits, so
 * BracketIndex then reads -2.
 */
#include "editor/row_attributes.h"

namespace qv {

namespace row_attr {

void Unpack(std::uint32_t attr, std::uint32_t attr2, TRowAttributeData& data) {
  data.RowAttribute = static_cast<std::uint8_t>(attr & 3u);
  data.PrevRowAttribute = static_cast<std::uint8_t>((attr >> 2) & 3u);
  // The nibble holds BracketIndex + 2: a stored 0 reads -2, a stored 3 reads 1.
  data.BracketIndex = BracketIndex(attr);
  data.ElementState = static_cast<int>((attr >> 8) & 0xFFu);
  data.WrappedByte = static_cast<int>((attr >> 16) & 0xFFu);
  data.ExtraState = static_cast<int>((attr >> 24) & 0xFFu);
  data.WrappedToken = static_cast<std::uint8_t>(attr2 & 0xFFu);
  data.PrevChar = static_cast<std::uint8_t>((attr2 >> 8) & 0xFFu);
}

void Pack(const TRowAttributeData& data, std::uint32_t& attr, std::uint32_t& attr2) {
  // Keeps only the low byte: -1 is stored as 255 and reads back as 255, not -1.
  const auto byte = [](int v) { return static_cast<std::uint32_t>(v) & 0xFFu; };
  // Bits 0-1 come from the incoming attr. A BracketIndex outside -2..13 wraps in its nibble: 14
  // gives 16 & 15 = 0, which reads back as -2.
  attr = (attr & 3u) | ((static_cast<std::uint32_t>(data.PrevRowAttribute) & 3u) << 2) |
         ((static_cast<std::uint32_t>(data.BracketIndex + 2) & 15u) << 4) |
         (byte(data.ElementState) << 8) | (byte(data.WrappedByte) << 16) |
         (byte(data.ExtraState) << 24);
  // The upper half, which holds the row marks, passes through unchanged.
  attr2 = (attr2 & 0xFFFF0000u) | byte(data.WrappedToken) | (byte(data.PrevChar) << 8);
}

}  // namespace row_attr

TRowAttribute TRowAttributeStringList::RowAttribute(int index) const {
  return row_attr::RowAttribute(Attr(index));
}

void TRowAttributeStringList::SetRowAttribute(int index, TRowAttribute value) {
  SetAttr(index, row_attr::WithRowAttribute(Attr(index), value));
}

std::uint8_t TRowAttributeStringList::PrevRowAttribute(int index) const {
  return static_cast<std::uint8_t>((Attr(index) >> 2) & 3u);
}

int TRowAttributeStringList::BracketIndex(int index) const {
  return row_attr::BracketIndex(Attr(index));
}

int TRowAttributeStringList::ElementState(int index) const {
  return static_cast<int>((Attr(index) >> 8) & 0xFFu);
}

int TRowAttributeStringList::WrappedByte(int index) const {
  return static_cast<int>((Attr(index) >> 16) & 0xFFu);
}

int TRowAttributeStringList::ExtraState(int index) const {
  return static_cast<int>((Attr(index) >> 24) & 0xFFu);
}

std::uint8_t TRowAttributeStringList::WrappedToken(int index) const {
  return static_cast<std::uint8_t>(Attr2(index) & 0xFFu);
}

std::uint8_t TRowAttributeStringList::PrevChar(int index) const {
  return static_cast<std::uint8_t>((Attr2(index) >> 8) & 0xFFu);
}

TRowMarks TRowAttributeStringList::RowMarksAt(int index) const {
  return row_attr::Marks(Attr2(index));
}

void TRowAttributeStringList::SetRowMarksAt(int index, TRowMarks marks) {
  SetAttr2(index, row_attr::WithMarks(Attr2(index), marks));
}

TRowAttributeData TRowAttributeStringList::RowData(int index) const {
  TRowAttributeData data;
  row_attr::Unpack(Attr(index), Attr2(index), data);
  // DataStr lives beside the words, not in them, so it is fetched separately.
  data.DataStr = DataStr(index);
  return data;
}

void TRowAttributeStringList::SetRowData(int index, const TRowAttributeData& data) {
  // Pack keeps RowAttribute and marks from the words it is given, so the current words must be
  // loaded first.
  std::uint32_t attr = Attr(index);
  std::uint32_t attr2 = Attr2(index);
  row_attr::Pack(data, attr, attr2);
  SetAttr(index, attr);
  SetAttr2(index, attr2);
  SetDataStr(index, data.DataStr);
}

void TRowAttributeStringList::ClearRowData(int index) {
  // Keeps RowAttribute in Attr and the marks in Attr2.
  SetAttr(index, row_attr::ClearLexer(Attr(index)));
  SetAttr2(index, row_attr::ClearLexer2(Attr2(index)));
  SetDataStr(index, {});
}

}  // namespace qv
