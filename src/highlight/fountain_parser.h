// Fountain parsers: short-lived scanners that cut one row into tokens, tell
// each token's colour and carry a small state from the end of one row to the
// start of the next (TRowAttributeData, row_state.h).
//
// Painting a row:
//   auto p = fountain.CreateParser();
//   p->NewData(rowText, storedStateOfRow);
//   while (p->NextToken() != ttEnd) { p->TokenPosition(); p->TokenLength();
//                                     p->TokenToFountainColor(); }
// Keeping the stored states valid (state.RowAttribute is the row's own
// attribute; the caller sets PrevRowAttribute for the next row afterwards):
//   p->AdvanceRowState(row, rows, state);   // state of row -> state of row + 1
//   state.PrevRowAttribute = rows.RowAttribute(row);
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "highlight/fountain.h"
#include "highlight/row_state.h"
#include "textio/cp932.h"

namespace qv {

using TTokenKind = std::uint8_t;

// Token kinds of the base parser; a language adds its own from 26 upwards.
inline constexpr TTokenKind ttEnd = 0;
inline constexpr TTokenKind ttSymbol = 1;
inline constexpr TTokenKind ttInteger = 3;
inline constexpr TTokenKind ttFloat = 4;
inline constexpr TTokenKind ttBracket = 6;
inline constexpr TTokenKind ttComment = 7;
inline constexpr TTokenKind ttReserve = 8;
inline constexpr TTokenKind ttTab = 9;
inline constexpr TTokenKind ttIdent = 11;
inline constexpr TTokenKind ttDBSymbol = 12;
inline constexpr TTokenKind ttDBDigit = 14;
inline constexpr TTokenKind ttDBLatin = 15;
inline constexpr TTokenKind ttDBHira = 16;
inline constexpr TTokenKind ttDBKata = 17;
inline constexpr TTokenKind ttDBKanji = 18;
inline constexpr TTokenKind ttKanaSymbol = 19;
inline constexpr TTokenKind ttKana = 20;
inline constexpr TTokenKind ttUrl = 21;
inline constexpr TTokenKind ttMail = 22;
inline constexpr TTokenKind ttHex = 23;
inline constexpr TTokenKind ttSingleQuote = 24;
inline constexpr TTokenKind ttDoubleQuote = 25;
// The first kind a lexer may add; the C-family lexers share one of theirs:
inline constexpr TTokenKind ttCHex = 50;  // "0x" and hexadecimal digits

using TKindSet = std::bitset<256>;

class TFountainParser {
 public:
  // A token procedure: scans from the cursor, sets the token kind, moves the
  // cursor past the token (always by at least one byte unless at the end).
  using TTokenProc = void (TFountainParser::*)();
  // Built once per parser class and shared by all its parsers.
  struct TMethodTable {
    std::array<TTokenProc, 256> FirstByte;     // by the token's first byte
    std::array<TTokenProc, 256> Continuation;  // by the kind of a wrapped token
  };

  // Throws EFountainError("TFountainParser.Create need instance of TFountain")
  // when fountain is null.
  explicit TFountainParser(TFountain* fountain);
  TFountainParser(const TFountainParser&) = delete;
  TFountainParser& operator=(const TFountainParser&) = delete;
  virtual ~TFountainParser() = default;

  // Loads a row (text ends at its end or at a 0x00 byte) and its start state.
  virtual void NewData(std::string_view text, const TRowAttributeData& state);
  // On entry state is the stored state of row; on exit the state of row + 1.
  virtual void AdvanceRowState(int row, const TParserRowList& rows, TRowAttributeData& state);
  // True when lexing a row as pieces wrapped into one another (AdvanceRowState
  // over each piece) gives the state the whole row gives, so that a long row
  // can be re-lexed from a point inside it. Not so for a language whose
  // tokens depend on the start of the line (here-documents, "=begin").
  virtual bool LexesInPieces() const { return true; }
  // Scans the next token; returns its kind, ttEnd (0) at the end of the row.
  virtual TTokenKind NextToken();
  // The colour of the current token, or null for the editor's own colour.
  virtual const TFountainColor* TokenToFountainColor() = 0;

  int TokenPosition() const { return static_cast<int>(tokenStart_); }
  int TokenLength() const { return static_cast<int>(tokenEnd_ - tokenStart_); }
  std::string_view TokenString() const { return text_.substr(tokenStart_, tokenEnd_ - tokenStart_); }
  TTokenKind TokenKind() const { return kind_; }
  // Index of the bracket the current bracket token belongs to (-2 if none).
  int TokenBracketIndex() const { return tokenBracket_; }
  int BracketIndex() const { return bracketIndex_; }
  int ElementIndex() const { return elementIndex_; }
  TFountain* Fountain() const { return fountain_; }

  // True, with the cursor moved past the word, when the bytes at the cursor
  // equal word (ASCII letters without regard to case) and the byte after
  // them is not an ASCII letter, digit or "_".
  bool IsKeywordAt(std::string_view word);

 protected:
  // For subclasses: null fountain allowed only for the fountain-less parser.
  TFountainParser(TFountain* fountain, const TMethodTable& table, bool allowNoFountain = false);

  // Fills the base tables; a language's own InitMethodTable calls this first
  // and then replaces single entries. Tables are built once per class.
  static void InitMethodTable(TMethodTable& table);
  static const TMethodTable& BaseMethodTable();
  template <class Derived>
  static TTokenProc Proc(void (Derived::*proc)()) { return static_cast<TTokenProc>(proc); }

  virtual void SkipSpaces();
  virtual bool IsReserveWord();
  virtual bool IsBracketStart();
  virtual void BracketProc();
  virtual bool IsMailStart();
  virtual void MailProc();
  virtual bool IsUrlStart();
  virtual void UrlProc();
  virtual void ReserveWordProc();
  virtual void NullProc();
  virtual void TabProc();
  virtual void LFProc();
  virtual void CRProc();
  virtual void CommentProc();
  virtual void HexProc();
  virtual void NumberProc();
  virtual void IdentProc();
  virtual void DBSymbolProc();
  virtual void DBProc();
  virtual void KanjiProc();
  virtual void KanaSymbolProc();
  virtual void KanaProc();
  virtual void SymbolProc();
  virtual void SingleQuotationProc();
  virtual void DoubleQuotationProc();
  virtual void WrappedTokenProc();
  virtual void NormalTokenProc();
  virtual TTokenKind ReserveKindOf(TTokenKind kind);
  virtual const TKindSet& ContinuedKinds() const;
  virtual const TKindSet& LineKinds() const;

  // Byte at index i, 0 at or past the end of the text.
  unsigned char At(std::size_t i) const {
    return i < text_.size() ? static_cast<unsigned char>(text_[i]) : 0;
  }
  unsigned char Cur() const { return At(cur_); }
  // True at 0x00, CR or LF (the end of the row's tokens).
  static bool IsRowEnd(unsigned char c) { return c == 0 || c == '\r' || c == '\n'; }
  // Moves past one character: two bytes for a lead byte followed by a valid
  // trail byte, else one; never past the end of the text.
  void StepChar() {
    if (cur_ >= text_.size()) return;
    cur_ += (IsLeadByte(Cur()) && IsTrailByte(At(cur_ + 1))) ? 2 : 1;
  }
  // Moves the cursor over bytes of ASCII words (letters, digits, "_").
  void SkipWordBytes();
  // Runs the table procedure for the byte at the cursor.
  void RunFirstByte() { (this->*table_->FirstByte[Cur()])(); }
  void RunContinuation(TTokenKind kind) { (this->*table_->Continuation[kind])(); }
  // Digits after the mantissa's integer part, shared by NumberProc and
  // languages that start a number elsewhere.
  void ScanNumberTail();
  void ScanQuoted(TTokenKind kind, unsigned char quote);
  // Scans from the cursor to just past the closing quote (two quotes in a
  // row are one escaped quote), or to the end of the row when it is unclosed.
  void ScanToClosingQuote(unsigned char quote);
  void ScanHexDigits();
  // C-style numbers, shared by the C-family lexers: "0x" or "0X" starts a
  // hexadecimal number of kind ttCHex (continued across a wrap by
  // CHexProc); any other "0" starts a decimal number.
  void CZeroProc();
  void CHexProc();

  TFountain* fountain_;
  const TMethodTable* table_;
  std::string_view text_;
  std::size_t cur_ = 0;
  std::size_t tokenStart_ = 0;
  std::size_t tokenEnd_ = 0;
  TTokenKind kind_ = ttEnd;
  int bracketIndex_ = kBracketNone;
  int tokenBracket_ = kBracketNotComputed;
  int elementIndex_ = 0;
  int remain_ = 0;
  std::string dataStr_;
  TTokenKind prevTokenKind_ = 0;
  std::uint8_t rowAttribute_ = kRowEndsLine;
  std::uint8_t prevRowAttribute_ = kRowEndsLine;
  TTokenKind wrappedKind_ = 0;
  int wrappedBytes_ = 0;
  bool continuing_ = false;

 private:
  // First bytes of the brackets' left texts, refreshed by NewData, so that
  // most tokens skip the bracket comparison.
  std::bitset<256> bracketFirst_;

  // The last failed mail test scanned [from, end) without finding an address;
  // every later start inside that stretch fails too, so it is not rescanned.
  std::size_t mailFailFrom_ = 0, mailFailEnd_ = 0;

  struct TAdvanceScan;
  void ScanForAdvance(TAdvanceScan& scan, std::string_view text, std::size_t n,
                      TRowAttributeData& state);
  void FinishAdvance(const TAdvanceScan& scan, std::size_t n, bool nextWraps,
                     TRowAttributeData& state);
};

// The parser used for word selection when no fountain is involved: base rules
// only, never examines brackets or reserved words, gives no colours.
class TFountainlessParser : public TFountainParser {
 public:
  TFountainlessParser();
  void NewData(std::string_view text, const TRowAttributeData& state) override;
  const TFountainColor* TokenToFountainColor() override { return nullptr; }

 protected:
  bool IsReserveWord() override { return false; }
  bool IsBracketStart() override { return false; }
};

}  // namespace qv
