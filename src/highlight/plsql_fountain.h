// The PL/SQL lexer: TPLSQLFountain and its parser. Strings in single quotes
// may span rows (the element index says the row starts inside one), "--"
// starts a comment, "/*" to "*/" is the one bracket, and identifiers may hold
// "#", "$" and Japanese characters.
#pragma once

#include <memory>

#include "highlight/fountain.h"
#include "highlight/fountain_parser.h"

namespace qv {

// Double-byte text has no colour of its own here: it is coloured Ank.
class TPLSQLFountain : public TFountain {
 public:
  TPLSQLFountain();

  TFountainColor& Ank() { return ank_; }
  TFountainColor& Comment() { return comment_; }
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
  TFountainColor ank_, comment_, int_, str_, symbol_;
};

// Element index: 0 normally, 1 inside a single-quoted string.
class TPLSQLFountainParser : public TFountainParser {
 public:
  static constexpr int kInString = 1;

  explicit TPLSQLFountainParser(TPLSQLFountain* fountain);
  const TFountainColor* TokenToFountainColor() override;

 protected:
  static void InitMethodTable(TMethodTable& table);
  static const TMethodTable& PLSQLMethodTable();

  bool IsReserveWord() override;
  void NormalTokenProc() override;
  void SymbolProc() override;  // the string scan inside an open string

  void StringProc();
  void MinusProc();
  void SqlIdentProc();

 private:
  TPLSQLFountain* plsql_;
};

}  // namespace qv
