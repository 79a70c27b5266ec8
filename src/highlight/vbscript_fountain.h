// The VBScript lexer: fountain TQvVBScriptFountain and its parser. A single
// quote starts a comment, "&H" and "&O" start hexadecimal and octal numbers,
// double-quoted strings double their quotes, and reserved words are found
// without regard to letter case.
#pragma once

#include <memory>

#include "highlight/fountain.h"
#include "highlight/fountain_parser.h"

namespace qv {

inline constexpr TTokenKind ttOctal = 50;  // "&O" and octal digits

class TQvVBScriptFountain : public TFountain {
 public:
  TQvVBScriptFountain();

  TFountainColor& Ank() { return ank_; }
  TFountainColor& Comment() { return comment_; }
  TFountainColor& DBCS() { return dbcs_; }
  TFountainColor& Int() { return int_; }
  TFountainColor& Str() { return str_; }
  TFountainColor& Symbol() { return symbol_; }

  std::unique_ptr<TFountainParser> CreateParser() override;
  void ForEachColor(const TColorVisitor& visit) override;

 protected:
  void InitFileExtList() override;
  void InitReserveWordList() override;

 private:
  TFountainColor ank_, comment_, dbcs_, int_, str_, symbol_;
};

class TQvVBScriptFountainParser : public TFountainParser {
 public:
  explicit TQvVBScriptFountainParser(TQvVBScriptFountain* fountain);
  const TFountainColor* TokenToFountainColor() override;

 protected:
  static void InitMethodTable(TMethodTable& table);
  static const TMethodTable& VBScriptMethodTable();

  void AmpersandProc();
  void OctalProc();

 private:
  TQvVBScriptFountain* vbs_;
};

}  // namespace qv
