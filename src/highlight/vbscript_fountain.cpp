// The VBScript lexer.
#include "highlight/vbscript_fountain.h"

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

namespace {

// Copied into the fountain's reserved-word list by InitReserveWordList.
constexpr std::string_view kReservedWords[] = {
    "And", "As", "Base", "Boolean", "Byte", "Call", "Case", "Const", "Currency", "Date",
    "Dim", "Do", "Double", "Each", "Else", "ElseIf", "End", "Eqv", "Exit", "False", "For",
    "Function", "GoSub", "GoTo", "If", "Imp", "In", "Integer", "Is", "Like", "Long", "Loop",
    "Mod", "New", "Next", "Not", "Nothing", "Object", "On", "Option", "Or", "Private",
    "Property", "Public", "Return", "Select", "Set", "Single", "Static", "Step", "Stop",
    "String", "Sub", "Then", "To", "True", "Until", "Variant", "Wend", "While", "With", "Xor"};

}  // namespace

// ---- fountain ----------------------------------------------------------------

TQvVBScriptFountain::TQvVBScriptFountain() {
  // Each of the six own colours is created before any gets a value; only comment, string and the
  // inherited reserved-word colour get a starting colour here, and LoadDefaults runs last.
  for (TFountainColor* c : {&ank_, &comment_, &dbcs_, &int_, &str_, &symbol_})
    CreateFountainColor(*c);
  comment_.SetColor(0x008000);
  str_.SetColor(0x000080);
  Reserve().SetColor(0xFF0000);
  LoadDefaults();
}

void TQvVBScriptFountain::InitFileExtList() { FileExtList().Add(".vbs"); }

void TQvVBScriptFountain::InitReserveWordList() {
  ReserveWordList().Assign(
      std::vector<std::string>(std::begin(kReservedWords), std::end(kReservedWords)));
}

std::unique_ptr<TFountainParser> TQvVBScriptFountain::CreateParser() {
  return std::make_unique<TQvVBScriptFountainParser>(this);
}

// Own colours are visited under their names first, then the base class visits the colours it
// keeps.
void TQvVBScriptFountain::ForEachColor(const TColorVisitor& visit) {
  visit("Ank", ank_);
  visit("Comment", comment_);
  visit("DBCS", dbcs_);
  visit("Int", int_);
  visit("Str", str_);
  visit("Symbol", symbol_);
  TFountain::ForEachColor(visit);
}

// ---- parser ------------------------------------------------------------------

TQvVBScriptFountainParser::TQvVBScriptFountainParser(TQvVBScriptFountain* fountain)
    : TFountainParser(fountain, VBScriptMethodTable()), vbs_(fountain) {}

// The base entries are filled first, so these assignments replace them for the three starting
// characters and for the octal continuation.
void TQvVBScriptFountainParser::InitMethodTable(TMethodTable& t) {
  TFountainParser::InitMethodTable(t);
  t.FirstByte['\''] = &TQvVBScriptFountainParser::CommentProc;
  t.FirstByte['"'] = &TQvVBScriptFountainParser::DoubleQuotationProc;
  t.FirstByte['&'] = Proc(&TQvVBScriptFountainParser::AmpersandProc);
  t.Continuation[ttOctal] = Proc(&TQvVBScriptFountainParser::OctalProc);
}

const TFountainParser::TMethodTable& TQvVBScriptFountainParser::VBScriptMethodTable() {
  // Built once, on the first call, and shared by every parser; the constructor hands it to the
  // base class.
  static const TMethodTable table = [] {
    TMethodTable t;
    InitMethodTable(t);
    return t;
  }();
  return table;
}

// "&H" starts a hexadecimal number, "&O" an octal one; any other "&" is a
// symbol together with the character after it.
void TQvVBScriptFountainParser::AmpersandProc() {
  // Step over '&'; for "&H1F" the next step leaves cur_ on "1F" for HexProc, and for "&O17" on
  // "17" for OctalProc.
  ++cur_;
  const unsigned char c = Cur();
  if (c == 'H' || c == 'h') {
    ++cur_;
    HexProc();
  } else if (c == 'O' || c == 'o') {
    ++cur_;
    OctalProc();
  } else {
    kind_ = ttSymbol;
    if (!IsRowEnd(c)) StepChar();  // a double-byte character is kept whole
  }
}

// Octal digits only: "&O178" ends before the 8, and "&O" followed by no digit is still an octal
// token.
void TQvVBScriptFountainParser::OctalProc() {
  kind_ = ttOctal;
  while (Cur() >= '0' && Cur() <= '7') ++cur_;
}

// A reserved word wins over its token kind; kinds with no case below give null.
const TFountainColor* TQvVBScriptFountainParser::TokenToFountainColor() {
  if (IsReserveWord()) return &vbs_->Reserve();
  switch (kind_) {
    case ttSymbol: return &vbs_->Symbol();
    case ttInteger: case ttFloat: case ttHex: case ttOctal: return &vbs_->Int();
    // A bracket index outside the fountain's current bracket list gives null, the same check
    // BracketItemColor makes.
    case ttBracket:
      return tokenBracket_ >= 0 && tokenBracket_ < vbs_->Brackets().Count()
                 ? &vbs_->Brackets().Items(tokenBracket_).ItemColor()
                 : nullptr;
    // Single-quote tokens take the comment colour along with comments.
    case ttComment: case ttSingleQuote: return &vbs_->Comment();
    case ttReserve: return &vbs_->Reserve();
    case ttIdent: return &vbs_->Ank();
    case ttDBSymbol: case ttDBDigit: case ttDBLatin: case ttDBHira: case ttDBKata:
    case ttDBKanji: case ttKanaSymbol: case ttKana:
      return &vbs_->DBCS();
    case ttDoubleQuote: return &vbs_->Str();
    default: return nullptr;
  }
}

}  // namespace qv
