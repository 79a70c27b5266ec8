// The Perl lexer: fountain TPerlFountain and its parser. Besides the base
// token classes it knows variables, double-quoted strings, back-quoted
// commands, quote-like operators and patterns with any punctuation delimiter
// (q, qq, qw, qx, qr, m, s, tr, y and a bare /.../) that may span lines and
// nest bracket delimiters, here-documents whose body may be coloured as HTML,
// and embedded documentation blocks. The open construct is carried from row
// to row in the element index, remain and data string of the row state.
#pragma once

#include <memory>

#include "highlight/fountain.h"
#include "highlight/fountain_parser.h"
#include "highlight/html_fountain.h"

namespace qv {

inline constexpr TTokenKind ttPerlScalar = 60;        // a "$" variable
inline constexpr TTokenKind ttPerlArray = 61;         // an "@" variable
inline constexpr TTokenKind ttPerlHash = 62;          // a "%" variable
inline constexpr TTokenKind ttBackQuote = 63;         // a back-quoted command
inline constexpr TTokenKind ttEscape = 64;            // a backslash escape
inline constexpr TTokenKind ttQuoteLike = 65;         // q, qq, qw or qx
inline constexpr TTokenKind ttMatch = 66;             // m, qr or a bare /.../
inline constexpr TTokenKind ttSubstPattern = 67;      // the first part of s
inline constexpr TTokenKind ttSubstReplacement = 68;  // the second part of s, with options
inline constexpr TTokenKind ttTransFrom = 69;         // the first part of tr or y
inline constexpr TTokenKind ttTransTo = 70;           // the second part of tr or y
inline constexpr TTokenKind ttHereDocument = 71;      // a here-document's start and body

class TPerlFountain : public TFountain {
 public:
  TPerlFountain();

  TFountainColor& Ampersand() { return ampersand_; }
  TFountainColor& Ank() { return ank_; }
  TFountainColor& BackQuotation() { return backQuotation_; }
  TFountainColor& Comment() { return comment_; }
  TFountainColor& DBCS() { return dbcs_; }
  TFountainColor& DoubleQuotation() { return doubleQuotation_; }
  TFountainColor& Here() { return here_; }
  TFountainColor& Int() { return int_; }
  TFountainColor& LiteralQuotation() { return literalQuotation_; }
  TFountainColor& Pattern() { return pattern_; }
  TFountainColor& PerlVar() { return perlVar_; }
  TFountainColor& SingleQuotation() { return singleQuotation_; }
  TFountainColor& Symbol() { return symbol_; }
  TFountainColor& TagAttribute() { return tagAttribute_; }
  TFountainColor& TagAttributeValue() { return tagAttributeValue_; }
  TFountainColor& TagColor() { return tagColor_; }
  TFountainColor& TagElement() { return tagElement_; }

  // When true (the default) a here-document's body is scanned as HTML markup.
  bool HereHtml() const { return hereHtml_; }
  void SetHereHtml(bool value);

  std::unique_ptr<TFountainParser> CreateParser() override;
  void ForEachColor(const TColorVisitor& visit) override;

 protected:
  void InitFileExtList() override;
  void InitReserveWordList() override;

 private:
  TFountainColor ampersand_, ank_, backQuotation_, comment_, dbcs_, doubleQuotation_, here_,
      int_, literalQuotation_, pattern_, perlVar_, singleQuotation_, symbol_, tagAttribute_,
      tagAttributeValue_, tagColor_, tagElement_;
  bool hereHtml_ = true;
};

class TPerlFountainParser : public TFountainParser {
 public:
  explicit TPerlFountainParser(TPerlFountain* fountain);
  void NewData(std::string_view text, const TRowAttributeData& state) override;
  void AdvanceRowState(int row, const TParserRowList& rows, TRowAttributeData& state) override;
  bool LexesInPieces() const override { return false; }
  TTokenKind NextToken() override;
  const TFountainColor* TokenToFountainColor() override;

 protected:
  static void InitMethodTable(TMethodTable& table);
  static const TMethodTable& PerlMethodTable();

  void NormalTokenProc() override;
  void SymbolProc() override;
  bool IsReserveWord() override;
  const TKindSet& ContinuedKinds() const override;

  void AmpersandProc();
  void LessThanProc();
  void AtProc();
  void BackQuoteProc();
  void BackslashProc();
  void DollarProc();
  void QProc();
  void MProc();
  void PercentProc();
  void SlashProc();
  void SProc();
  void EqualProc();
  void AttributeContinueProc();
  void AttributeValueProc();
  void ElementContinueProc();
  void GreaterThanProc();
  void TProc();
  void YProc();
  void ZeroProc();
  void HashProc();
  void SingleQuoteProc();
  void DoubleQuoteProc();
  void ContinueDoubleQuote();

 private:
  bool InHereTag() const;
  void AdjustKind();
  void OpenConstruct(TTokenKind kind, unsigned char delimiter);
  void CloseConstruct(unsigned char delimiter);
  void SigilProc(TTokenKind kind);
  void QuotedRun(TTokenKind kind, unsigned char quote);
  bool HereDocumentStart();
  void LineStartEqual();

  TPerlFountain* perl_;

  // What AdvanceRowState needs beyond the base scan: the parser's remain and
  // data string after the last token starting within the row, and the kind of
  // the scan's last token.
  struct TAdvanceTrack {
    bool active = false;
    bool scanned = false;
    std::size_t rowLength = 0;
    int remain = 0;
    std::string dataStr;
    TTokenKind lastKind = ttEnd;
    bool crossed = false;  // a token started within the row and ended beyond it
  } track_;
};

}  // namespace qv
