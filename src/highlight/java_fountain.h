// The Java lexer (TJavaFountain) and the C-family parser it shares with the
// JScript and Python lexers: line comments after "//", the "/*" block comment
// as the one bracket, quoted literals with backslash escapes and "0x"
// numbers. Unlike the C and C++ lexer it knows no preprocessor lines and no
// property declarations.
#pragma once

#include <memory>

#include "highlight/cpp_fountain.h"  // ttCHex
#include "highlight/fountain.h"
#include "highlight/fountain_parser.h"

namespace qv {

// A fountain with the colour set of the C-family languages: Ank, Comment,
// DBCS, Int, Str, Symbol and the inherited Reserve, published in that order.
class TCFamilyFountain : public TFountain {
 public:
  TFountainColor& Ank() { return ank_; }
  TFountainColor& Comment() { return comment_; }
  TFountainColor& DBCS() { return dbcs_; }
  TFountainColor& Int() { return int_; }
  TFountainColor& Str() { return str_; }
  TFountainColor& Symbol() { return symbol_; }

  void ForEachColor(const TColorVisitor& visit) override;

 protected:
  TCFamilyFountain();

 private:
  TFountainColor ank_, comment_, dbcs_, int_, str_, symbol_;
};

class TJavaFountain : public TCFamilyFountain {
 public:
  TJavaFountain();
  std::unique_ptr<TFountainParser> CreateParser() override;

 protected:
  void InitFileExtList() override;
  void InitBracketItems() override;
  void InitReserveWordList() override;
};

// The C-family parser of the Java and JScript edit modes.
class TJavaFountainParser : public TFountainParser {
 public:
  // Element index after a literal opened by a single quote (else 0).
  static constexpr int kAfterSingleQuoted = 1;

  explicit TJavaFountainParser(TCFamilyFountain* fountain);
  const TFountainColor* TokenToFountainColor() override;

 protected:
  TJavaFountainParser(TCFamilyFountain* fountain, const TMethodTable& table);
  static void InitMethodTable(TMethodTable& table);
  static const TMethodTable& JavaMethodTable();

  // A quoted literal: a backslash passes over the next character; kind 25
  // for both quotes. The element index tells which quote opened the last
  // literal, so that a literal cut by a wrap closes on the next row at the
  // quote that opened it.
  void QuoteProc();
  void NormalTokenProc() override;
  // "//" starts a comment to the end of the row, else one symbol.
  void SlashProc();

  TCFamilyFountain* family_;
};

}  // namespace qv
