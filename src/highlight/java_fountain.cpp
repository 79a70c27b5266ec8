// The Java lexer and the C-family parser shared with JScript and Python.
#include "highlight/java_fountain.h"

#include "highlight/token_colors.h"

namespace qv {

// ---- fountains ---------------------------------------------------------------

TCFamilyFountain::TCFamilyFountain() {
  // The six colours are created here, while each language's constructor calls LoadDefaults.
  // Reserved words are matched with case, so "If" is not a Java or JScript keyword.
  for (TFountainColor* c : {&ank_, &comment_, &dbcs_, &int_, &str_, &symbol_})
    CreateFountainColor(*c);
  ReserveWordList().SetCaseSensitive(true);
}

void TCFamilyFountain::ForEachColor(const TColorVisitor& visit) {
  visit("Ank", ank_);
  visit("Comment", comment_);
  visit("DBCS", dbcs_);
  visit("Int", int_);
  visit("Str", str_);
  visit("Symbol", symbol_);
  TFountain::ForEachColor(visit);
}

TJavaFountain::TJavaFountain() { LoadDefaults(); }

void TJavaFountain::InitFileExtList() {
  for (const char* ext : {".java", ".class"}) FileExtList().Add(ext);
}

void TJavaFountain::InitBracketItems() { Brackets().Add("/*", "*/"); }

void TJavaFountain::InitReserveWordList() {
  ReserveWordList().Assign({
      "abstract", "boolean", "break", "byte", "case", "catch", "char", "class", "const",
      "continue", "default", "do", "double", "else", "extends", "final", "finally", "float",
      "for", "goto", "if", "implements", "import", "instanceof", "int", "interface", "long",
      "native", "new", "package", "private", "protected", "public", "return", "short",
      "static", "super", "switch", "synchronized", "this", "throw", "throws", "transient",
      "try", "void", "volatile", "while"});
}

std::unique_ptr<TFountainParser> TJavaFountain::CreateParser() {
  return std::make_unique<TJavaFountainParser>(this);
}

// ---- parser ------------------------------------------------------------------

TJavaFountainParser::TJavaFountainParser(TCFamilyFountain* fountain)
    : TJavaFountainParser(fountain, JavaMethodTable()) {}

// A subclass can pass its own method table; the public constructor passes the Java one.
TJavaFountainParser::TJavaFountainParser(TCFamilyFountain* fountain, const TMethodTable& table)
    : TFountainParser(fountain, table), family_(fountain) {}

void TJavaFountainParser::InitMethodTable(TMethodTable& t) {
  TFountainParser::InitMethodTable(t);
  // CZeroProc and CHexProc are members of the base parser, so their pointers need no Proc cast.
  t.FirstByte['0'] = &TJavaFountainParser::CZeroProc;
  t.FirstByte['\''] = t.FirstByte['"'] = Proc(&TJavaFountainParser::QuoteProc);
  t.FirstByte['/'] = Proc(&TJavaFountainParser::SlashProc);
  t.Continuation[ttCHex] = &TJavaFountainParser::CHexProc;
  // Only ttDoubleQuote needs a continuation, because QuoteProc gives that kind to literals of both
  // quotes.
  t.Continuation[ttDoubleQuote] = Proc(&TJavaFountainParser::QuoteProc);
}

const TFountainParser::TMethodTable& TJavaFountainParser::JavaMethodTable() {
  static const TMethodTable table = [] {
    TMethodTable t;
    InitMethodTable(t);
    return t;
  }();
  return table;
}

// Every token but a single-quoted literal leaves the element index at 0.
void TJavaFountainParser::NormalTokenProc() {
  // Because of this reset, kAfterSingleQuoted is left set only by the QuoteProc that scanned a
  // single-quoted literal.
  elementIndex_ = 0;
  TFountainParser::NormalTokenProc();
}

void TJavaFountainParser::QuoteProc() {
  kind_ = ttDoubleQuote;
  unsigned char quote = elementIndex_ == kAfterSingleQuoted ? '\'' : '"';
  // For example, 'a\'b' reads the opening quote, passes "a", skips "\" with the escaped quote,
  // passes "b" and stops past the closing quote: six bytes, with element index 1. An unclosed
  // literal stops at the row end.
  if (!continuing_) quote = At(cur_++);
  elementIndex_ = quote == '\'' ? kAfterSingleQuoted : 0;
  for (;;) {
    const unsigned char c = Cur();
    if (IsRowEnd(c)) return;
    if (c == '\\') {
      ++cur_;
      // A backslash at the row end is taken alone and the loop then stops at the end.
      if (!IsRowEnd(Cur())) StepChar();  // the escaped character, whole
    } else if (c == quote) {
      ++cur_;
      return;
    } else {
      StepChar();
    }
  }
}

void TJavaFountainParser::SlashProc() {
  // A lone "/" or the "/" of "/=" is one symbol byte.
  if (At(cur_ + 1) == '/') {
    CommentProc();
  } else {
    SymbolProc();
  }
}

// ttCHex tokens from CZeroProc share the Int colour with decimal and other hexadecimal numbers.
const TFountainColor* TJavaFountainParser::TokenToFountainColor() {
  if (IsReserveWord()) return &family_->Reserve();
  switch (kind_) {
    case ttSymbol: return &family_->Symbol();
    case ttInteger: case ttFloat: case ttHex: case ttCHex: return &family_->Int();
    case ttBracket: return BracketItemColor(*family_, tokenBracket_);
    case ttComment: return &family_->Comment();
    case ttReserve: return &family_->Reserve();
    case ttIdent: return &family_->Ank();
    case ttDBSymbol: case ttDBDigit: case ttDBLatin: case ttDBHira: case ttDBKata:
    case ttDBKanji: case ttKanaSymbol: case ttKana:
      return &family_->DBCS();
    case ttSingleQuote: case ttDoubleQuote: return &family_->Str();
    // Any other kind, such as a tab, gets the editor's own colour.
    default: return nullptr;
  }
}

}  // namespace qv
