// The Python lexer.
#include "highlight/python_fountain.h"

namespace qv {

namespace {

constexpr TColor kMaroon = 0x000080;

}  // namespace

// ---- fountain ----------------------------------------------------------------

TQvPythonFountain::TQvPythonFountain() {
  Comment().SetColor(0x008000);
  Str().SetColor(kMaroon);
  Reserve().SetColor(0xFF0000);
  LoadDefaults();
}

void TQvPythonFountain::InitFileExtList() { FileExtList().Add(".py"); }

// Triple-quoted strings, the only constructs that span rows.
void TQvPythonFountain::InitBracketItems() {
  Brackets().Add("\"\"\"", "\"\"\"").ItemColor().SetColor(kMaroon);
  Brackets().Add("'''", "'''").ItemColor().SetColor(kMaroon);
}

void TQvPythonFountain::InitReserveWordList() {
  ReserveWordList().Assign({
      "and", "assert", "break", "class", "continue", "def", "del", "elif", "else", "except",
      "exec", "finally", "for", "from", "global", "if", "import", "in", "is", "lambda", "not",
      "or", "pass", "print", "raise", "return", "try", "while", "yield"});
}

std::unique_ptr<TFountainParser> TQvPythonFountain::CreateParser() {
  return std::make_unique<TQvPythonFountainParser>(this);
}

// ---- parser ------------------------------------------------------------------

TQvPythonFountainParser::TQvPythonFountainParser(TQvPythonFountain* fountain)
    : TJavaFountainParser(fountain, PythonMethodTable()) {}

void TQvPythonFountainParser::InitMethodTable(TMethodTable& t) {
  TFountainParser::InitMethodTable(t);
  t.FirstByte['0'] = &TQvPythonFountainParser::CZeroProc;
  t.FirstByte['#'] = &TQvPythonFountainParser::CommentProc;
  t.FirstByte['\''] = Proc(&TQvPythonFountainParser::PySingleQuoteProc);
  t.FirstByte['"'] = Proc(&TQvPythonFountainParser::PyDoubleQuoteProc);
  t.Continuation[ttCHex] = &TQvPythonFountainParser::CHexProc;
  t.Continuation[ttSingleQuote] = Proc(&TQvPythonFountainParser::PySingleQuoteProc);
  t.Continuation[ttDoubleQuote] = Proc(&TQvPythonFountainParser::PyDoubleQuoteProc);
}

const TFountainParser::TMethodTable& TQvPythonFountainParser::PythonMethodTable() {
  static const TMethodTable table = [] {
    TMethodTable t;
    InitMethodTable(t);
    return t;
  }();
  return table;
}

void TQvPythonFountainParser::PySingleQuoteProc() { ScanPythonString(ttSingleQuote, '\''); }
void TQvPythonFountainParser::PyDoubleQuoteProc() { ScanPythonString(ttDoubleQuote, '"'); }

// A string ends at the row's end (unclosed) or at its quote. A backslash
// escapes the character after it, so an escaped backslash before the quote
// does not keep the string open, and a trail byte 0x5C is never an escape.
// Two quotes in a row continue the string.
void TQvPythonFountainParser::ScanPythonString(TTokenKind kind, unsigned char quote) {
  kind_ = kind;
  if (!continuing_) ++cur_;
  for (;;) {
    const unsigned char c = Cur();
    if (IsRowEnd(c)) return;
    if (c == '\\') {
      ++cur_;
      if (!IsRowEnd(Cur())) StepChar();
    } else if (c == quote) {
      if (At(cur_ + 1) != quote) {
        ++cur_;
        return;
      }
      cur_ += 2;
    } else {
      StepChar();
    }
  }
}

}  // namespace qv
