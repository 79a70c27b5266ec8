// The Delphi (Object Pascal) lexer: TDelphiFountain and its parser. Knows
// "{ }" and "(* *)" comments (its two brackets), "//" comments, character
// codes such as #13 and #$0D, "$" hexadecimal numbers, the "property ... ;"
// declaration context and inline assembler blocks ("asm" to "end"), whose
// tokens get a colour of their own.
#pragma once

#include <memory>

#include "highlight/fountain.h"
#include "highlight/fountain_parser.h"

namespace qv {

inline constexpr TTokenKind ttDecCharCode = 50;  // "#" and decimal digits
inline constexpr TTokenKind ttHexCharCode = 51;  // "#$" and hexadecimal digits
inline constexpr TTokenKind ttAsm = 52;          // any token inside an asm block

class TDelphiFountain : public TFountain {
 public:
  TDelphiFountain();

  TFountainColor& Ank() { return ank_; }
  TFountainColor& AsmBlock() { return asmBlock_; }
  TFountainColor& Comment() { return comment_; }
  TFountainColor& DBCS() { return dbcs_; }
  TFountainColor& Int() { return int_; }
  TFountainColor& Str() { return str_; }
  TFountainColor& Symbol() { return symbol_; }

  std::unique_ptr<TFountainParser> CreateParser() override;
  void ForEachColor(const TColorVisitor& visit) override;

 protected:
  void InitFileExtList() override;
  void InitBracketItems() override;
  void InitReserveWordList() override;

 private:
  TFountainColor ank_, asmBlock_, comment_, dbcs_, int_, str_, symbol_;
};

// Element index: 0 normally, 1 inside a property declaration, 2 inside an
// asm block; it is carried from row to row.
class TDelphiFountainParser : public TFountainParser {
 public:
  static constexpr int kInProperty = 1;
  static constexpr int kInAsm = 2;

  explicit TDelphiFountainParser(TDelphiFountain* fountain);
  const TFountainColor* TokenToFountainColor() override;

 protected:
  static void InitMethodTable(TMethodTable& table);
  static const TMethodTable& DelphiMethodTable();

  bool IsReserveWord() override;
  void NumberProc() override;  // kind 52 inside an asm block
  void SymbolProc() override;  // kind 52 inside an asm block

  void SharpProc();
  void DollarProc();
  void SemicolonProc();
  void SlashProc();
  void PascalIdentProc();
  void DecCharCodeProc();
  void HexCharCodeProc();
  void AsmIdentProc();

 private:
  bool ContextStartAt();
  bool PropertyEndAt();
  TDelphiFountain* delphi_;
};

}  // namespace qv
