// TJLex: the tokenizer of the macro language. Works on UTF-16 code units; the
// parser pulls one token at a time and may splice more text in at the current
// position (textual import).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tokens.h"

namespace qv {

class TJLex {
 public:
  using DebugHook = std::function<void(const std::u16string&)>;

  TJLex() { Clear(); }

  // Token and previous token 0, no source, line 1, at the end.
  void Clear();
  // Clear, then scan `text` from its start.
  void SetSource(std::u16string text);
  // Splices `text` in front of the next unread code unit.
  void InsertSource(std::u16string_view text);

  // Produces the next token; false at the end of the text. After a PushBack
  // the current token is returned once more without reading.
  bool Next();
  void PushBack() { pushBack_ = true; }

  // Kind of the current token; 0 once the text is exhausted.
  int Token() const { return atEnd_ ? tkNone : token_; }
  int PreviousToken() const { return previous_; }
  // Characters of the token; decoded content for literals.
  const std::u16string& TokenText() const { return text_; }
  int32_t IntValue() const { return intValue_; }    // integer literals
  double FloatValue() const { return floatValue_; }  // floating literals
  char16_t Operator() const { return op_; }          // punctuators with a code
  int Line() const { return line_; }
  // Index (0-based) of the first code unit of the current token.
  std::size_t TokenStart() const { return tokenStart_; }
  bool AtEnd() const { return atEnd_; }

  // Reports every produced token as "<kind>( <text> )".
  void SetDebugHook(DebugHook hook) { debugHook_ = std::move(hook); }
  const DebugHook& GetDebugHook() const { return debugHook_; }

 private:
  char16_t Read();
  void PushBackChar();
  char16_t Take();  // Read and append to the token text
  void Untake();    // PushBackChar and drop the appended code unit

  bool TakeIf(char16_t want);
  void ReportToken();
  int ScanPunctuator();
  int ScanPlusMinus(char16_t c);
  int ScanLogical(char16_t c, int doubled, int single);
  int ScanLess();
  int ScanGreater();
  int ScanSlash();
  int ScanComment(bool lineComment);
  int ScanRegExp();
  void ScanRegExpEscape();
  int ScanString(char16_t quote);
  void AppendEscape(char16_t c);
  int ScanIdentifier();
  bool ScanSpecialMember();
  int ScanNumber();
  void ScanDigits(bool hex);
  bool ScanFraction();
  bool ScanExponent();
  int ConvertNumber(bool floating);
  int WithOp(int kind, char16_t op);
  bool SlashIsDivision() const;
  int Dispatch(char16_t c);

  std::u16string source_;
  std::u16string text_;
  std::size_t pos_ = 0;  // next code unit to read
  std::size_t tokenStart_ = 0;
  int token_ = tkNone;
  int previous_ = tkNone;
  int line_ = 1;
  bool atEnd_ = true;
  bool pushBack_ = false;
  int32_t intValue_ = 0;
  double floatValue_ = 0;
  char16_t op_ = 0;
  DebugHook debugHook_;
};

// Kind of a reserved word, or tkIdentifier for any other name.
int LookupKeyword(std::u16string_view word);

}  // namespace qv
