// The Ruby lexer: fountain TRubyFountain and its parser. Besides the base
// token classes it knows global, instance and class variables, constants,
// symbols, the names after def, class and module, strings and regular
// expressions that may span rows, %q, %Q, %x and %r literals, here-documents,
// =begin/=end comment blocks, and a second, user-defined keyword list with a
// colour of its own. The open construct is carried from row to row in the
// element index, previous token kind and data string of the row state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "highlight/fountain.h"
#include "highlight/fountain_parser.h"

namespace qv {

inline constexpr TTokenKind ttGlobalVar = 51;       // "$" variables
inline constexpr TTokenKind ttClassVar = 52;        // "@@" and a name
inline constexpr TTokenKind ttInstanceVar = 53;     // "@" and a name
inline constexpr TTokenKind ttConstant = 54;        // a word starting with an upper-case letter
inline constexpr TTokenKind ttRubySymbol = 55;      // ":" and a name
inline constexpr TTokenKind ttMethodName = 56;      // the name after def
inline constexpr TTokenKind ttClassName = 57;       // the name after class or module
inline constexpr TTokenKind ttString = 58;          // a string literal
// Never a token's kind: as the previous kind it marks a string whose wrap
// fell right after a backslash, so that the next row's first byte is escaped.
inline constexpr TTokenKind ttStringEscaped = 59;
inline constexpr TTokenKind ttRegexp = 60;          // a regular expression with its options
inline constexpr TTokenKind ttRegexpEscaped = 61;   // the same for a regular expression
inline constexpr TTokenKind ttHereBody = 62;        // the text of a here-document
inline constexpr TTokenKind ttUserKeyword = 63;     // a word of UserKeyWordList

class TRubyFountain : public TFountain {
 public:
  TRubyFountain();

  TFountainColor& Ank() { return ank_; }
  TFountainColor& Comment() { return comment_; }
  TFountainColor& Int() { return int_; }
  TFountainColor& Str() { return str_; }
  TFountainColor& Symbol() { return symbol_; }
  TFountainColor& GlobalVar() { return globalVar_; }
  TFountainColor& InstanceVar() { return instanceVar_; }
  TFountainColor& ClassVar() { return classVar_; }
  TFountainColor& Constant() { return constant_; }
  TFountainColor& RubySymbol() { return rubySymbol_; }
  TFountainColor& Regexp() { return regexp_; }
  TFountainColor& Definition() { return definition_; }
  TFountainColor& UserKeyWord() { return userKeyWord_; }

  // Words coloured UserKeyWord in code (case-sensitive); starts empty.
  TSortedWordList& UserKeyWordList() { return userKeyWordList_; }
  const TSortedWordList& UserKeyWordList() const { return userKeyWordList_; }
  void SetUserKeyWordList(const std::vector<std::string>& words) { userKeyWordList_.Assign(words); }

  std::unique_ptr<TFountainParser> CreateParser() override;
  void ForEachColor(const TColorVisitor& visit) override;

 protected:
  void InitFileExtList() override;
  void InitReserveWordList() override;

 private:
  TFountainColor ank_, comment_, int_, str_, symbol_, globalVar_, instanceVar_, classVar_,
      constant_, rubySymbol_, regexp_, definition_, userKeyWord_;
  TSortedWordList userKeyWordList_{true};
};

class TRubyFountainParser : public TFountainParser {
 public:
  explicit TRubyFountainParser(TRubyFountain* fountain);
  void NewData(std::string_view text, const TRowAttributeData& state) override;
  void AdvanceRowState(int row, const TParserRowList& rows, TRowAttributeData& state) override;
  bool LexesInPieces() const override { return false; }
  TTokenKind NextToken() override;
  const TFountainColor* TokenToFountainColor() override;

 protected:
  static void InitMethodTable(TMethodTable& table);
  static const TMethodTable& RubyMethodTable();

  void NormalTokenProc() override;
  bool IsReserveWord() override;
  TTokenKind ReserveKindOf(TTokenKind kind) override;
  const TKindSet& ContinuedKinds() const override;

  void DollarProc();
  void AtProc();
  void ColonProc();
  void EqualProc();
  void PercentProc();
  void QuoteProc();
  void SlashProc();
  void LessThanProc();
  void RubyIdentProc();
  void GlobalVarContinue();
  void ClassVarContinue();
  void InstanceVarContinue();
  void ConstantContinue();
  void SymbolContinue();
  void MethodNameProc();
  void ClassNameProc();
  void StringScan();
  void RegexpScan();
  void HereTextProc();
  void UserKeywordContinue();

 private:
  bool IsWordAt(std::string_view word);
  bool IsUserKeyWord();
  bool AtLineStart() const;
  void OpenLiteral(unsigned char closing);
  void LiteralScan(TTokenKind kind, TTokenKind escapedKind);
  void CommentBlockProc();
  void HereCommentProc();

  TRubyFountain* ruby_;
  unsigned char delimiter_ = 0;  // closing delimiter of the open literal
  bool scanned_ = false;         // AdvanceRowState: the row was scanned
  bool advancing_ = false;
};

}  // namespace qv
