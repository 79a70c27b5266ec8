// The HTML lexer: fountain THTMLFountain and its parser. Only markup is
// coloured: tags with their element names, attributes and attribute values,
// character entities, "<!--" comments (the fountain's one bracket), URLs and
// mail addresses. Whether the scan is inside a tag, and the kind of the
// previous token, are carried from row to row.
//
// The markup scans are also offered as plain functions (namespace html) for
// lexers that colour HTML embedded in their own text.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "highlight/fountain.h"
#include "highlight/fountain_parser.h"

namespace qv {

inline constexpr TTokenKind ttTagOpen = 50;       // "<"
inline constexpr TTokenKind ttTagClose = 51;      // ">"
inline constexpr TTokenKind ttTagElement = 52;    // the element name, or "/" and the name
inline constexpr TTokenKind ttTagAttribute = 53;  // an attribute name
inline constexpr TTokenKind ttTagEqual = 54;      // "=" after an attribute name
inline constexpr TTokenKind ttTagValue = 55;      // an unquoted attribute value
inline constexpr TTokenKind ttEntity = 56;        // "&", a run of "#", digits, letters, and ";"

namespace html {

// Each returns the offset just past what it scans from pos; the row's tokens
// end at 0x00, CR or LF.

// The rest of an entity after its "&": "#", digits and ASCII letters, then
// one ";" right after them.
std::size_t EntityEnd(std::string_view text, std::size_t pos);
// The rest of a quoted value after its opening quote: up to and including the
// same quote, or to the row end. No escapes; double-byte characters are
// passed over whole.
std::size_t QuotedEnd(std::string_view text, std::size_t pos, unsigned char quote);
// An unquoted attribute value: up to a 0x00, TAB, LF, CR, space or ">".
std::size_t UnquotedValueEnd(std::string_view text, std::size_t pos);
// A run of ASCII letters and digits (the element name after "</").
std::size_t NameEnd(std::string_view text, std::size_t pos);

}  // namespace html

class THTMLFountain : public TFountain {
 public:
  THTMLFountain();

  TFountainColor& Ampersand() { return ampersand_; }
  TFountainColor& Mail() { return mail_; }
  TFountainColor& Str() { return str_; }
  TFountainColor& TagAttribute() { return tagAttribute_; }
  TFountainColor& TagAttributeValue() { return tagAttributeValue_; }
  TFountainColor& TagColor() { return tagColor_; }
  TFountainColor& TagElement() { return tagElement_; }
  TFountainColor& Url() { return url_; }

  std::unique_ptr<TFountainParser> CreateParser() override;
  void ForEachColor(const TColorVisitor& visit) override;

 protected:
  void InitFileExtList() override;
  void InitBracketItems() override;

 private:
  TFountainColor ampersand_, mail_, str_, tagAttribute_, tagAttributeValue_, tagColor_,
      tagElement_, url_;
};

class THTMLFountainParser : public TFountainParser {
 public:
  explicit THTMLFountainParser(THTMLFountain* fountain);
  TTokenKind NextToken() override;
  const TFountainColor* TokenToFountainColor() override;

 protected:
  static void InitMethodTable(TMethodTable& table);
  static const TMethodTable& HTMLMethodTable();
  void NormalTokenProc() override;

  void TagOpenProc();
  void TagCloseProc();
  void EqualProc();
  void SlashProc();
  void EntityProc();
  void QuoteProc();
  void ContinueQuote();
  void AttributeValueProc();
  void ElementContinueProc();
  void AttributeContinueProc();

 private:
  bool InTag() const { return elementIndex_ == 1; }
  void AdjustKindInTag();
  THTMLFountain* html_;
};

}  // namespace qv
