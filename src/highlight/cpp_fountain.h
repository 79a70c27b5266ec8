// The C and C++ lexer: fountain TQvBccFountain and parser TQvBccFountainParser.
// Knows line comments, "/*" block comments (its one bracket), quoted literals
// with backslash escapes, "0x" numbers, preprocessor lines and the
// "property ... ;" declaration context of the C++ dialect with its extended
// keywords.
#pragma once

#include <memory>

#include "highlight/fountain.h"
#include "highlight/fountain_parser.h"

namespace qv {

inline constexpr TTokenKind ttPreProcessor = 51;  // "#" to the end of the row

class TQvBccFountain : public TFountain {
 public:
  TQvBccFountain();

  TFountainColor& Ank() { return ank_; }
  TFountainColor& Comment() { return comment_; }
  TFountainColor& DBCS() { return dbcs_; }
  TFountainColor& Int() { return int_; }
  TFountainColor& Str() { return str_; }
  TFountainColor& Symbol() { return symbol_; }
  TFountainColor& PreProcessor() { return preProcessor_; }

  std::unique_ptr<TFountainParser> CreateParser() override;
  void ForEachColor(const TColorVisitor& visit) override;

 protected:
  void InitFileExtList() override;
  void InitBracketItems() override;
  void InitReserveWordList() override;

 private:
  TFountainColor ank_, comment_, dbcs_, int_, str_, symbol_, preProcessor_;
};

class TQvBccFountainParser : public TFountainParser {
 public:
  explicit TQvBccFountainParser(TQvBccFountain* fountain);
  const TFountainColor* TokenToFountainColor() override;

 protected:
  static void InitMethodTable(TMethodTable& table);
  static const TMethodTable& CppMethodTable();

  void SemicolonProc();
  void QuoteProc();
  void SlashProc();
  void PreProcessorProc();
  void CIdentProc();

 private:
  bool PropertyWordAt();
  TQvBccFountain* cpp_;
};

}  // namespace qv
