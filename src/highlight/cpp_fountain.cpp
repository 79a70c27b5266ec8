// The C and C++ lexer.
#include "highlight/cpp_fountain.h"

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "textio/cp932.h"

namespace qv {

namespace {

// TSortedWordList::Assign sorts this table and drops duplicates, so its entries may be in any
// order. Because the constructor makes the list case-sensitive, "Int" or "BOOL" does not match a
// keyword.
constexpr std::string_view kReservedWords[] = {
    "__asm", "_asm", "asm", "auto", "__automated", "bool", "break", "case", "catch",
    "__cdecl", "_cdecl", "cdecl", "char", "class", "__classid", "__closure", "const",
    "const_cast", "continue", "__declspec", "default", "delete", "__dspid", "do", "double",
    "dynamic_cast", "else", "enum", "__except", "explicit", "__export", "_export", "export",
    "extern", "false", "__fastcall", "_fastcall", "__finally", "float", "for", "friend",
    "goto", "if", "__import", "_import", "inline", "__inline", "int", "__int8", "__int16",
    "__int32", "__int64", "long", "__msfastcall", "__msreturn", "mutable", "namespace", "new",
    "operator", "__pascal", "_pascal", "pascal", "private", "__property", "protected",
    "public", "__published", "register", "reinterpret_cast", "return", "short", "signed",
    "sizeof", "static", "static_cast", "__stdcall", "_stdcall", "struct", "switch",
    "template", "this", "__thread", "throw", "true", "__try", "try", "typedef", "typeid",
    "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t",
    "while"};

}  // namespace

// ---- fountain ----------------------------------------------------------------

TQvBccFountain::TQvBccFountain() {
  // CreateFountainColor wires each colour so that any later change to it is passed on to the
  // fountain's listeners.
  for (TFountainColor* c : {&ank_, &comment_, &dbcs_, &int_, &str_, &symbol_, &preProcessor_})
    CreateFountainColor(*c);
  // These three literals are the default foregrounds for comments, strings and preprocessor lines.
  // The other token colours keep their initial values.
  comment_.SetColor(0x008000);
  str_.SetColor(0x000080);
  preProcessor_.SetColor(0x808000);
  Reserve().SetColor(0xFF0000);
  // This is set before LoadDefaults so that the keyword list is sorted and indexed under the
  // case-sensitive compare from the start. Changing it later would re-sort the whole list.
  ReserveWordList().SetCaseSensitive(true);
  // LoadDefaults clears and refills the extensions, brackets and keywords through the virtual Init
  // methods. Because it is called from the derived constructor, the overrides below are the ones
  // that run. Its loading flag keeps the refill from notifying listeners.
  LoadDefaults();
}

void TQvBccFountain::InitFileExtList() {
  for (const char* ext : {".cpp", ".c", ".hpp", ".hxx", ".h"}) FileExtList().Add(ext);
}

// Block comments are the only bracket. "//" comments are found by SlashProc instead.
void TQvBccFountain::InitBracketItems() { Brackets().Add("/*", "*/"); }

void TQvBccFountain::InitReserveWordList() {
  ReserveWordList().Assign(std::vector<std::string>(std::begin(kReservedWords), std::end(kReservedWords)));
}

std::unique_ptr<TFountainParser> TQvBccFountain::CreateParser() {
  return std::make_unique<TQvBccFountainParser>(this);
}

// The names and their order define how the colours are listed. The base call adds Reserve last.
// HasItalic and SetColorsFrom reach every colour through this walk.
void TQvBccFountain::ForEachColor(const TColorVisitor& visit) {
  visit("Ank", ank_);
  visit("Comment", comment_);
  visit("DBCS", dbcs_);
  visit("Int", int_);
  visit("Str", str_);
  visit("Symbol", symbol_);
  visit("PreProcessor", preProcessor_);
  TFountain::ForEachColor(visit);
}

// ---- parser ------------------------------------------------------------------

TQvBccFountainParser::TQvBccFountainParser(TQvBccFountain* fountain)
    : TFountainParser(fountain, CppMethodTable()), cpp_(fountain) {}

// The base table is filled first and the entries below overwrite it. Letters, '_', '0', quotes,
// '/', '#' and ';' go to the C handlers, and every other byte keeps its base handler. Continuation
// entries pick the scan that resumes a token of that kind when the previous row cut it off.
void TQvBccFountainParser::InitMethodTable(TMethodTable& t) {
  TFountainParser::InitMethodTable(t);
  t.FirstByte['0'] = &TQvBccFountainParser::CZeroProc;
  t.FirstByte[';'] = Proc(&TQvBccFountainParser::SemicolonProc);
  t.FirstByte['\''] = t.FirstByte['"'] = Proc(&TQvBccFountainParser::QuoteProc);
  t.FirstByte['/'] = Proc(&TQvBccFountainParser::SlashProc);
  t.FirstByte['#'] = Proc(&TQvBccFountainParser::PreProcessorProc);
  for (int c = 'A'; c <= 'Z'; ++c) t.FirstByte[c] = Proc(&TQvBccFountainParser::CIdentProc);
  for (int c = 'a'; c <= 'z'; ++c) t.FirstByte[c] = Proc(&TQvBccFountainParser::CIdentProc);
  t.FirstByte['_'] = Proc(&TQvBccFountainParser::CIdentProc);
  t.Continuation[ttCHex] = &TQvBccFountainParser::CHexProc;
  t.Continuation[ttPreProcessor] = Proc(&TQvBccFountainParser::PreProcessorProc);
  // Both quotes give kind 25, so a wrapped literal continues with the C scan.
  t.Continuation[ttDoubleQuote] = Proc(&TQvBccFountainParser::QuoteProc);
}

// The table is a function-local static built on the first call. Every parser instance shares it
// through the base-class constructor.
const TFountainParser::TMethodTable& TQvBccFountainParser::CppMethodTable() {
  static const TMethodTable table = [] {
    TMethodTable t;
    InitMethodTable(t);
    return t;
  }();
  return table;
}

void TQvBccFountainParser::SemicolonProc() {
  // A ';' ends a "property" declaration (context 1) and is then drawn as an ordinary symbol. For
  // example, in "property int X = {read=FX, write=SetX};" the word "property" sets context 1,
  // "read" and "write" come out reserved, and the final ';' returns the context to 0.
  if (elementIndex_ == 1) elementIndex_ = 0;
  SymbolProc();
}

// A character or string literal; a backslash passes over the next whole
// character (so the trail byte of a double-byte character after it is never
// taken for a backslash of its own). When continuing a wrapped literal the
// closing quote is the double quote.
void TQvBccFountainParser::QuoteProc() {
  // The kind is set before scanning, so an unterminated literal that stops at the row end keeps
  // this kind. It then resumes here on the next row.
  kind_ = ttDoubleQuote;
  unsigned char quote = '"';
  // A new literal uses its own opening character as the closer, so in 'a"b' the double quote does
  // not end it. A continued literal has no opening quote in this row.
  if (!continuing_) quote = At(cur_++);
  for (;;) {
    const unsigned char c = Cur();
    if (IsRowEnd(c)) return;
    if (c == '\\') {
      ++cur_;
      // A backslash at the very end of the row consumes only itself, so the literal stays open
      // into the next row.
      if (!IsRowEnd(Cur())) StepChar();
    } else if (c == quote) {
      ++cur_;
      return;
    } else {
      StepChar();
    }
  }
}

void TQvBccFountainParser::SlashProc() {
  if (At(cur_ + 1) == '/') {
    CommentProc();
  } else {
    SymbolProc();
  }
}

// "#" to the end of the row, stopping before a comment that follows it.
void TQvBccFountainParser::PreProcessorProc() {
  kind_ = ttPreProcessor;
  const std::size_t start = cur_;
  // A new directive steps over its '#'. A continued directive has no '#' in this row, so cur_ can
  // still equal start after the loop.
  if (!continuing_) ++cur_;
  const std::size_t n = text_.size();
  while (cur_ < n) {
    const unsigned char c = static_cast<unsigned char>(text_[cur_]);
    if (IsRowEnd(c)) break;
    // Stopping here leaves the comment to be scanned as its own token. For example, in "#include
    // <x> // note" the note takes the comment colour.
    if (c == '/' && (At(cur_ + 1) == '*' || At(cur_ + 1) == '/')) break;
    // A lead byte followed by a valid trail byte is consumed as one character. Its second byte is
    // therefore never tested as '/' or as a row end.
    cur_ += (IsLeadByte(c) && IsTrailByte(At(cur_ + 1))) ? 2 : 1;
  }
  // A wrapped directive whose rest starts with a comment leaves nothing of
  // its own in this row: scan the comment as a normal token instead.
  if (cur_ == start) NormalTokenProc();
}

bool TQvBccFountainParser::PropertyWordAt() {
  // OR-ing with 0x20 folds ASCII capitals to lower case. A single switch on the first letter then
  // picks the few words worth testing, and any other letter returns false with no compare.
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

void TQvBccFountainParser::CIdentProc() {
  kind_ = ttIdent;
  const unsigned char c = Cur();
  if (elementIndex_ == 0) {
    // The cheap first-letter test runs before IsKeywordAt. A match switches to context 1 and skips
    // IdentProc.
    if ((c == 'P' || c == 'p') && IsKeywordAt("property")) {
      elementIndex_ = 1;
      return;
    }
  } else if (elementIndex_ == 1) {
    // An access-section or routine word ends the declaration even when no ';' was seen.
    if (PropertyWordAt()) {
      elementIndex_ = 0;
      return;
    }
    // Inside the declaration these three words get ttReserve and so take the Reserve colour, even
    // though they are not in kReservedWords.
    if (IsKeywordAt("index") || IsKeywordAt("read") || IsKeywordAt("write")) {
      kind_ = ttReserve;
      return;
    }
  }
  IdentProc();
}

const TFountainColor* TQvBccFountainParser::TokenToFountainColor() {
  // Reserved words are tested before the kind, so a keyword takes the Reserve colour whatever kind
  // it was scanned as.
  if (IsReserveWord()) return &cpp_->Reserve();
  switch (kind_) {
    case ttSymbol: return &cpp_->Symbol();
    case ttInteger: case ttFloat: case ttHex: case ttCHex: return &cpp_->Int();
    case ttBracket:
      // An index outside the collection yields nullptr rather than calling Items, which would
      // throw.
      return tokenBracket_ >= 0 && tokenBracket_ < cpp_->Brackets().Count()
                 ? &cpp_->Brackets().Items(tokenBracket_).ItemColor()
                 : nullptr;
    case ttComment: return &cpp_->Comment();
    case ttReserve: return &cpp_->Reserve();
    case ttIdent: return &cpp_->Ank();
    case ttDBSymbol: case ttDBDigit: case ttDBLatin: case ttDBHira: case ttDBKata:
    case ttDBKanji: case ttKanaSymbol: case ttKana:
      return &cpp_->DBCS();
    case ttSingleQuote: case ttDoubleQuote: return &cpp_->Str();
    case ttPreProcessor: return &cpp_->PreProcessor();
    default: return nullptr;
  }
}

}  // namespace qv
