// The Delphi lexer.
#include "highlight/delphi_fountain.h"

#include "highlight/token_colors.h"

namespace qv {

namespace {

// Only ASCII digits count. Any other byte, including one of a double-byte character, ends the
// number.
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---- fountain ----------------------------------------------------------------

TDelphiFountain::TDelphiFountain() {
  for (TFountainColor* c : {&ank_, &asmBlock_, &comment_, &dbcs_, &int_, &str_, &symbol_})
    CreateFountainColor(*c);
  // Unlike the C++ fountain, no default colours are set here and the keyword list's case
  // sensitivity is left unchanged.
  LoadDefaults();
}

void TDelphiFountain::InitFileExtList() {
  for (const char* ext : {".pas", ".dpr", ".inc"}) FileExtList().Add(ext);
}

void TDelphiFountain::InitBracketItems() {
  Brackets().Add("{", "}");
  // Both "{" and "(*" open comments through the bracket mechanism. "//" is left to SlashProc.
  Brackets().Add("(*", "*)");
}

void TDelphiFountain::InitReserveWordList() {
  // Assign sorts this list and removes duplicates, so its order does not matter.
  ReserveWordList().Assign({
      "absolute", "abstract", "and", "array", "as", "asm", "assembler", "automated",
      "begin", "case", "cdecl", "class", "const", "constructor", "default", "destructor",
      "dispid", "dispinterface", "div", "do", "downto", "dynamic", "else", "end", "except",
      "export", "exports", "external", "far", "file", "finalization", "finally", "for",
      "forward", "function", "goto", "if", "implementation", "in", "inherited",
      "initialization", "inline", "interface", "is", "label", "library", "message", "mod",
      "near", "nil", "nodefault", "not", "object", "of", "or", "out", "overload",
      "override", "packed", "pascal", "private", "procedure", "program", "property",
      "protected", "public", "published", "raise", "readonly", "record", "register",
      "repeat", "resident", "resourcestring", "safecall", "set", "shl", "shr", "stdcall",
      "stored", "string", "then", "threadvar", "to", "try", "type", "unit", "until", "uses",
      "var", "virtual", "while", "with", "writeonly", "xor"});
}

std::unique_ptr<TFountainParser> TDelphiFountain::CreateParser() {
  return std::make_unique<TDelphiFountainParser>(this);
}

void TDelphiFountain::ForEachColor(const TColorVisitor& visit) {
  visit("Ank", ank_);
  visit("AsmBlock", asmBlock_);
  visit("Comment", comment_);
  visit("DBCS", dbcs_);
  visit("Int", int_);
  visit("Str", str_);
  visit("Symbol", symbol_);
  TFountain::ForEachColor(visit);
}

// ---- parser ------------------------------------------------------------------

TDelphiFountainParser::TDelphiFountainParser(TDelphiFountain* fountain)
    : TFountainParser(fountain, DelphiMethodTable()), delphi_(fountain) {}

// This follows the same overwrite pattern as the base table. The continuation entries let a
// character code or asm word split by a wrap resume with the same scan and kind.
void TDelphiFountainParser::InitMethodTable(TMethodTable& t) {
  TFountainParser::InitMethodTable(t);
  t.FirstByte['#'] = Proc(&TDelphiFountainParser::SharpProc);
  t.FirstByte['$'] = Proc(&TDelphiFountainParser::DollarProc);
  t.FirstByte[';'] = Proc(&TDelphiFountainParser::SemicolonProc);
  t.FirstByte['\''] = &TDelphiFountainParser::SingleQuotationProc;
  t.FirstByte['/'] = Proc(&TDelphiFountainParser::SlashProc);
  for (int c = 'A'; c <= 'Z'; ++c) t.FirstByte[c] = Proc(&TDelphiFountainParser::PascalIdentProc);
  for (int c = 'a'; c <= 'z'; ++c) t.FirstByte[c] = Proc(&TDelphiFountainParser::PascalIdentProc);
  t.FirstByte['_'] = Proc(&TDelphiFountainParser::PascalIdentProc);
  t.Continuation[ttDecCharCode] = Proc(&TDelphiFountainParser::DecCharCodeProc);
  t.Continuation[ttHexCharCode] = Proc(&TDelphiFountainParser::HexCharCodeProc);
  t.Continuation[ttAsm] = Proc(&TDelphiFountainParser::AsmIdentProc);
}

const TFountainParser::TMethodTable& TDelphiFountainParser::DelphiMethodTable() {
  static const TMethodTable table = [] {
    TMethodTable t;
    InitMethodTable(t);
    return t;
  }();
  return table;
}

// "#$" and hexadecimal digits, or "#" and decimal digits.
void TDelphiFountainParser::SharpProc() {
  // "#$0D" steps over both bytes and scans hexadecimal digits. "#13" steps over '#' and scans
  // decimal digits. A bare "#" still becomes a decimal character-code token with no digits.
  if (At(cur_ + 1) == '$') {
    cur_ += 2;
    HexCharCodeProc();
  } else {
    ++cur_;
    DecCharCodeProc();
  }
}

void TDelphiFountainParser::DecCharCodeProc() {
  kind_ = ttDecCharCode;
  while (IsDigit(Cur())) ++cur_;
}

void TDelphiFountainParser::HexCharCodeProc() {
  kind_ = ttHexCharCode;
  ScanHexDigits();
}

void TDelphiFountainParser::DollarProc() {
  ++cur_;
  ScanHexDigits();
  // The kind is chosen after the scan. "$FF" is a hex number in normal text but an asm token
  // inside an asm block, where it takes the AsmBlock colour.
  kind_ = elementIndex_ == kInAsm ? ttAsm : ttHex;
}

void TDelphiFountainParser::NumberProc() {
  // The base scan runs first and its kind is then replaced inside an asm block. This way every
  // number in asm code shares one colour.
  TFountainParser::NumberProc();
  if (elementIndex_ == kInAsm) kind_ = ttAsm;
}

void TDelphiFountainParser::SymbolProc() {
  TFountainParser::SymbolProc();
  if (elementIndex_ == kInAsm) kind_ = ttAsm;
}

void TDelphiFountainParser::SemicolonProc() {
  // A ';' closes only a property declaration. An asm block ignores it and lasts until "end".
  if (elementIndex_ == kInProperty) elementIndex_ = 0;
  SymbolProc();
}

void TDelphiFountainParser::SlashProc() {
  if (At(cur_ + 1) == '/') {
    CommentProc();
  } else {
    SymbolProc();
  }
}

// "asm" opens an asm block, "property" a property declaration.
bool TDelphiFountainParser::ContextStartAt() {
  // Only words starting with 'a' or 'p', in either case, can open a context. PascalIdentProc calls
  // this only in context 0, so contexts never nest.
  const unsigned char c = Cur() | 0x20;
  if (c == 'a' && IsKeywordAt("asm")) {
    elementIndex_ = kInAsm;
    return true;
  }
  if (c == 'p' && IsKeywordAt("property")) {
    elementIndex_ = kInProperty;
    return true;
  }
  return false;
}

// The words that end a property declaration, chosen by the first letter.
bool TDelphiFountainParser::PropertyEndAt() {
  switch (Cur() | 0x20) {
    case 'e':
      return IsKeywordAt("end");
    case 'f':
      return IsKeywordAt("function");
    case 'p':
      return IsKeywordAt("private") || IsKeywordAt("procedure") || IsKeywordAt("protected") ||
             IsKeywordAt("public") || IsKeywordAt("published");
    default:
      return false;
  }
}

void TDelphiFountainParser::PascalIdentProc() {
  kind_ = ttIdent;
  if (elementIndex_ == 0) {
    if (ContextStartAt()) return;
  } else if (elementIndex_ == kInProperty) {
    // For example, in "property Count: Integer read FCount write SetCount;" the words "read" and
    // "write" become reserved and the ';' resets the context. A following "procedure" would also
    // reset it.
    if (PropertyEndAt()) {
      elementIndex_ = 0;
      return;
    }
    if (IsKeywordAt("index") || IsKeywordAt("read") || IsKeywordAt("write")) {
      kind_ = ttReserve;
      return;
    }
  } else if (elementIndex_ == kInAsm) {
    // Inside an asm block only "end" leaves it. Every other word, whatever it spells, becomes an
    // asm token through AsmIdentProc.
    if ((Cur() | 0x20) == 'e' && IsKeywordAt("end")) {
      elementIndex_ = 0;
      return;
    }
    AsmIdentProc();
    return;
  }
  IdentProc();
}

// The rest of an asm identifier: never a keyword, even when it is "end"
// cut by a wrap.
void TDelphiFountainParser::AsmIdentProc() {
  kind_ = ttAsm;
  SkipWordBytes();
}

bool TDelphiFountainParser::IsReserveWord() {
  // Asm tokens never take the Reserve colour. So "and" or "shl" inside an asm block is coloured as
  // asm, even though both words are in the keyword list.
  return kind_ != ttAsm && TFountainParser::IsReserveWord();
}

const TFountainColor* TDelphiFountainParser::TokenToFountainColor() {
  if (IsReserveWord()) return &delphi_->Reserve();
  switch (kind_) {
    case ttSymbol: return &delphi_->Symbol();
    case ttInteger: case ttFloat: case ttHex: return &delphi_->Int();
    // BracketItemColor turns the bracket index into that item's colour.
    case ttBracket: return BracketItemColor(*delphi_, tokenBracket_);
    case ttComment: return &delphi_->Comment();
    case ttReserve: return &delphi_->Reserve();
    case ttIdent: return &delphi_->Ank();
    case ttDBSymbol: case ttDBDigit: case ttDBLatin: case ttDBHira: case ttDBKata:
    case ttDBKanji: case ttKanaSymbol: case ttKana:
      return &delphi_->DBCS();
    // Character codes such as #13 share the string colour.
    case ttSingleQuote: case ttDecCharCode: case ttHexCharCode: return &delphi_->Str();
    case ttAsm: return &delphi_->AsmBlock();
    default: return nullptr;
  }
}

}  // namespace qv
