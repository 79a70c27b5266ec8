// The Ruby lexer.
#include "highlight/ruby_fountain.h"

#include <iterator>
#include <string_view>

#include "textio/cp932.h"

namespace qv {

namespace {

// Listed with their case because the reserved-word list is made case-sensitive in the constructor,
// so "BEGIN" and "begin" are separate entries.
constexpr std::string_view kReservedWords[] = {
    "alias", "and", "begin", "BEGIN", "break", "case", "class", "def", "defined", "do",
    "else", "elsif", "end", "END", "ensure", "false", "for", "if", "in", "module", "next",
    "nil", "not", "or", "redo", "rescue", "retry", "return", "self", "super", "then",
    "true", "undef", "unless", "until", "when", "while", "yield"};

// Element indexes; 10 and above hold the closing delimiter of an open literal.
constexpr int kCode = 0;
// An element index at or above kFirstDelimiter is itself the closing byte of an open literal, so
// ')' (0x29) or '"' (0x22) can stand there and bytes below 10 cannot.
constexpr int kCommentBlock = 1;
constexpr int kAfterDef = 2;
constexpr int kAfterClass = 3;
constexpr int kHere = 4;
constexpr int kHereIndented = 5;
// HereTextProc adds 2 to kHere or kHereIndented on meeting a comment, and HereCommentProc
// subtracts 2 again, so 4 becomes 6 and returns to 4, and 5 becomes 7 and returns to 5.
constexpr int kHereComment = 6;          // 7 for the indented variant
constexpr int kFirstDelimiter = 10;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNameByte(unsigned char c) { return IsAlpha(c) || IsDigit(c) || c == '_'; }
bool IsUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }

// Zero is never a member, whatever the set holds.
bool InSet(std::string_view set, unsigned char c) {
  return c != 0 && set.find(static_cast<char>(c)) != std::string_view::npos;
}

// Bytes that make "$" and one of them a special variable.
bool IsSpecialVarByte(unsigned char c) { return InSet("!$&'*+,./:;<=>?@\\~\"`", c); }

// Bytes of a method name after def; symbols also take "@".
bool IsMethodNameByte(unsigned char c) { return IsNameByte(c) || InSet("!$%&*+-/<=>?|", c); }
bool IsSymbolByte(unsigned char c) { return IsMethodNameByte(c) || c == '@'; }

// Bracket openers close with their partner, so "%q(" ends at ")"; any other byte closes itself, so
// "%q|" ends at "|".
unsigned char MatchingClose(unsigned char c) {
  switch (c) {
    case '(': return ')';
    case '<': return '>';
    case '[': return ']';
    case '{': return '}';
    default: return c;
  }
}

TKindSet MakeKindSet(std::initializer_list<int> kinds) {
  TKindSet set;
  for (int k : kinds) set.set(static_cast<std::size_t>(k));
  return set;
}

}  // namespace

// ---- fountain ----------------------------------------------------------------

TRubyFountain::TRubyFountain() {
  // Every Ruby colour is registered before LoadDefaults, and a change to the user keyword list
  // notifies the listeners as a colour change would.
  for (TFountainColor* c : {&ank_, &comment_, &int_, &str_, &symbol_, &globalVar_, &instanceVar_,
                            &classVar_, &constant_, &rubySymbol_, &regexp_, &definition_,
                            &userKeyWord_})
    CreateFountainColor(*c);
  userKeyWordList_.OnChange = [this] { NotifyListeners(); };
  ReserveWordList().SetCaseSensitive(true);
  LoadDefaults();
}

void TRubyFountain::InitFileExtList() {
  for (const char* ext : {".rb", ".wrb", ".cgi"}) FileExtList().Add(ext);
}

void TRubyFountain::InitReserveWordList() {
  ReserveWordList().Assign(
      std::vector<std::string>(std::begin(kReservedWords), std::end(kReservedWords)));
}

std::unique_ptr<TFountainParser> TRubyFountain::CreateParser() {
  return std::make_unique<TRubyFountainParser>(this);
}

// Visits the thirteen Ruby colours under fixed names, then the base colours, so each colour is
// named once.
void TRubyFountain::ForEachColor(const TColorVisitor& visit) {
  visit("Ank", ank_);
  visit("Comment", comment_);
  visit("Int", int_);
  visit("Str", str_);
  visit("Symbol", symbol_);
  visit("GlobalVar", globalVar_);
  visit("InstanceVar", instanceVar_);
  visit("ClassVar", classVar_);
  visit("Constant", constant_);
  visit("RubySymbol", rubySymbol_);
  visit("Regexp", regexp_);
  visit("Definition", definition_);
  visit("UserKeyWord", userKeyWord_);
  TFountain::ForEachColor(visit);
}

// ---- parser: tables, token iteration, keywords ----------------------------------

TRubyFountainParser::TRubyFountainParser(TRubyFountain* fountain)
    : TFountainParser(fountain, RubyMethodTable()), ruby_(fountain) {}

// FirstByte picks the procedure for a token by its first byte; Continuation picks the procedure
// that resumes a token of that kind cut by a wrap.
void TRubyFountainParser::InitMethodTable(TMethodTable& t) {
  using P = TRubyFountainParser;
  TFountainParser::InitMethodTable(t);
  auto& f = t.FirstByte;
  f['#'] = &P::CommentProc;
  f['$'] = Proc(&P::DollarProc);
  f['@'] = Proc(&P::AtProc);
  f[':'] = Proc(&P::ColonProc);
  f['='] = Proc(&P::EqualProc);
  f['%'] = Proc(&P::PercentProc);
  // Both quotes share one procedure, which takes the closing byte from the quote it starts at.
  f['\''] = f['"'] = Proc(&P::QuoteProc);
  f['/'] = Proc(&P::SlashProc);
  f['<'] = Proc(&P::LessThanProc);
  // Only letters and "_" go to RubyIdentProc; digits keep the base number procedures.
  for (int c = 'A'; c <= 'Z'; ++c) f[c] = Proc(&P::RubyIdentProc);
  for (int c = 'a'; c <= 'z'; ++c) f[c] = Proc(&P::RubyIdentProc);
  f['_'] = Proc(&P::RubyIdentProc);
  auto& k = t.Continuation;
  k[ttGlobalVar] = Proc(&P::GlobalVarContinue);
  k[ttClassVar] = Proc(&P::ClassVarContinue);
  k[ttInstanceVar] = Proc(&P::InstanceVarContinue);
  k[ttConstant] = Proc(&P::ConstantContinue);
  k[ttRubySymbol] = Proc(&P::SymbolContinue);
  k[ttMethodName] = Proc(&P::MethodNameProc);
  k[ttClassName] = Proc(&P::ClassNameProc);
  // The escaped kinds share the plain scanners; the escape itself is applied in LiteralScan
  // through the previous token kind.
  k[ttString] = k[ttStringEscaped] = Proc(&P::StringScan);
  k[ttRegexp] = k[ttRegexpEscaped] = Proc(&P::RegexpScan);
  k[ttHereBody] = Proc(&P::HereTextProc);
  k[ttUserKeyword] = Proc(&P::UserKeywordContinue);
}

// Built once on first use and shared by every Ruby parser.
const TFountainParser::TMethodTable& TRubyFountainParser::RubyMethodTable() {
  static const TMethodTable table = [] {
    TMethodTable t;
    InitMethodTable(t);
    return t;
  }();
  return table;
}

// Restores the closing byte of a literal left open by the row before. scanned_ is set only while
// AdvanceRowState runs, so it shows that the base reached the scan.
void TRubyFountainParser::NewData(std::string_view text, const TRowAttributeData& state) {
  TFountainParser::NewData(text, state);
  delimiter_ = elementIndex_ >= kFirstDelimiter ? static_cast<unsigned char>(elementIndex_) : 0;
  if (advancing_) scanned_ = true;
}

// Keeps the kind of the last real token, which NormalTokenProc and LiteralScan read, and which the
// row advance stores as PrevChar.
TTokenKind TRubyFountainParser::NextToken() {
  TFountainParser::NextToken();
  if (kind_ != ttEnd) prevTokenKind_ = kind_;
  return kind_;
}

// The element index chooses how a token starts.
void TRubyFountainParser::NormalTokenProc() {
  // The open construct from earlier tokens or rows decides the scanner before the first byte is
  // looked at.
  const int e = elementIndex_;
  if (e == kCommentBlock) {
    CommentBlockProc();
  } else if (e == kAfterDef) {
    MethodNameProc();
  } else if (e == kAfterClass) {
    ClassNameProc();
  } else if (e == kHere || e == kHereIndented) {
    HereTextProc();
  } else if (e == kHereComment || e == kHereComment + 1) {
    HereCommentProc();
  } else if (e >= kFirstDelimiter) {
    // The element index holds only the closing byte, so the previous token kind is what tells a
    // regular expression from a string.
    if (prevTokenKind_ == ttRegexp || prevTokenKind_ == ttRegexpEscaped) {
      RegexpScan();
    } else {
      StringScan();
    }
  } else {
    TFountainParser::NormalTokenProc();
  }
}

// Advances past word only on a whole-word match; "define" does not match "def" because a name byte
// follows. The min keeps substr from throwing when cur_ lies past the text.
bool TRubyFountainParser::IsWordAt(std::string_view word) {
  if (text_.substr(std::min(cur_, text_.size())).substr(0, word.size()) != word) return false;
  if (IsNameByte(At(cur_ + word.size()))) return false;
  cur_ += word.size();
  return true;
}

// True only for a token at byte 0 of a row that begins a line rather than continuing a wrapped
// one.
bool TRubyFountainParser::AtLineStart() const {
  return tokenStart_ == 0 && prevRowAttribute_ != kRowWrapped;
}

bool TRubyFountainParser::IsReserveWord() {
  return elementIndex_ == kCode && TFountainParser::IsReserveWord();
}

// Tokens resumed over a wrap, tokens outside code, and ends, brackets and comments are never user
// keywords.
bool TRubyFountainParser::IsUserKeyWord() {
  if (continuing_ || elementIndex_ != kCode) return false;
  if (kind_ == ttEnd || kind_ == ttBracket || kind_ == ttComment) return false;
  return ruby_->UserKeyWordList().Contains(TokenString());
}

TTokenKind TRubyFountainParser::ReserveKindOf(TTokenKind kind) {
  if (IsReserveWord()) return ttReserve;
  return IsUserKeyWord() ? ttUserKeyword : kind;
}

// For these kinds the row advance stores no wrapped byte count, so the next row resumes them
// through their continuation procedure.
const TKindSet& TRubyFountainParser::ContinuedKinds() const {
  static const TKindSet set = MakeKindSet(
      {ttComment, ttSingleQuote, ttDoubleQuote, ttString, ttRegexp, ttHereBody});
  return set;
}

// ---- variables, symbols, names ---------------------------------------------------

void TRubyFountainParser::DollarProc() {
  // "$name" is a global variable. "$" and a special byte is one only when a blank, ")", ".", "=",
  // "[" or the row end follows, else those two bytes are a symbol. "$-w" and similar are
  // three-byte globals.
  const unsigned char n = At(cur_ + 1);
  if (IsNameByte(n)) {
    kind_ = ttGlobalVar;
    ++cur_;
    SkipWordBytes();
  } else if (IsSpecialVarByte(n)) {
    const unsigned char after = At(cur_ + 2);
    kind_ = (IsRowEnd(after) || InSet(" ).=[", after)) ? ttGlobalVar : ttSymbol;
    cur_ += 2;
  } else if (n == '-' && InSet("FIOadipvw", At(cur_ + 2))) {
    kind_ = ttGlobalVar;
    cur_ += 3;
  } else {
    SymbolProc();
  }
}

void TRubyFountainParser::AtProc() {
  if (At(cur_ + 1) == '@') {
    kind_ = ttClassVar;
    cur_ += 2;
  } else {
    kind_ = ttInstanceVar;
    ++cur_;
  }
  SkipWordBytes();
}

// "::" is a plain symbol. ":name" takes method-name bytes too, so ":empty?" is one token of 7
// bytes.
void TRubyFountainParser::ColonProc() {
  if (At(cur_ + 1) == ':') {
    kind_ = ttSymbol;
    cur_ += 2;
  } else if (IsNameByte(At(cur_ + 1))) {
    kind_ = ttRubySymbol;
    ++cur_;
    while (IsSymbolByte(Cur())) ++cur_;
  } else {
    SymbolProc();
  }
}

// Upper case starts a constant; def, class and module announce a name.
void TRubyFountainParser::RubyIdentProc() {
  // Setting kAfterDef or kAfterClass makes NormalTokenProc hand the next token to MethodNameProc
  // or ClassNameProc.
  const unsigned char c = Cur();
  if (IsUpper(c)) {
    kind_ = ttConstant;
    SkipWordBytes();
  } else if (c == 'd' && IsWordAt("def")) {
    kind_ = ttReserve;
    elementIndex_ = kAfterDef;
  } else if ((c == 'c' && IsWordAt("class")) || (c == 'm' && IsWordAt("module"))) {
    kind_ = ttReserve;
    elementIndex_ = kAfterClass;
  } else {
    IdentProc();
  }
}

// The name after def. Where none stands the token is scanned as in code.
void TRubyFountainParser::MethodNameProc() {
  // Code resumes first, so at most one token after def is taken as the name. With no name byte,
  // the token is rescanned as fresh code, not as a continuation.
  elementIndex_ = kCode;
  kind_ = ttMethodName;
  const std::size_t start = cur_;
  while (IsMethodNameByte(Cur())) ++cur_;
  if (cur_ == start) {
    continuing_ = false;
    TFountainParser::NormalTokenProc();
  }
}

// The name after class or module; "<<" (a singleton class) and the blanks
// after it are a symbol when no constant follows.
void TRubyFountainParser::ClassNameProc() {
  // "class Foo" gives a class name. In "class << self" the "<<" and the blanks after it become a
  // symbol and "self" is scanned as code.
  elementIndex_ = kCode;
  if (continuing_) {
    kind_ = ttClassName;
    SkipWordBytes();
    return;
  }
  const std::size_t start = cur_;
  if (Cur() == '<' && At(cur_ + 1) == '<') {
    cur_ += 2;
    SkipSpaces();
  }
  if (IsUpper(Cur())) {
    kind_ = ttClassName;
    SkipWordBytes();
  } else if (cur_ > start) {
    kind_ = ttSymbol;
  } else {
    TFountainParser::NormalTokenProc();
  }
}

// A wrapped global that resumes on "$" is scanned again from the dollar.
void TRubyFountainParser::GlobalVarContinue() {
  if (Cur() == '$') {
    DollarProc();
    return;
  }
  kind_ = ttGlobalVar;
  SkipWordBytes();
}

void TRubyFountainParser::ClassVarContinue() {
  kind_ = ttClassVar;
  while (Cur() == '@') ++cur_;
  SkipWordBytes();
}

void TRubyFountainParser::InstanceVarContinue() {
  kind_ = ttInstanceVar;
  if (Cur() == '@') ++cur_;
  SkipWordBytes();
}

void TRubyFountainParser::ConstantContinue() {
  kind_ = ttConstant;
  SkipWordBytes();
}

void TRubyFountainParser::SymbolContinue() {
  if (Cur() == ':') {
    ColonProc();
    return;
  }
  kind_ = ttRubySymbol;
  while (IsSymbolByte(Cur())) ++cur_;
}

// Scans the piece as its first byte dictates, then keeps the user keyword colour across the wrap.
void TRubyFountainParser::UserKeywordContinue() {
  RunFirstByte();
  kind_ = ttUserKeyword;
}

// ---- comments ----------------------------------------------------------------------

void TRubyFountainParser::EqualProc() {
  // "=begin" opens a block only at the start of a line; elsewhere "=" is a symbol.
  if (AtLineStart() && IsWordAt("=begin")) {
    kind_ = ttComment;
    elementIndex_ = kCommentBlock;
  } else {
    SymbolProc();
  }
}

// Inside =begin ... =end every row is a comment; "=end" at a line's start ends it.
void TRubyFountainParser::CommentBlockProc() {
  // The "=end" row itself is still coloured as a comment; only the rows after it return to code.
  if (AtLineStart() && IsWordAt("=end")) elementIndex_ = kCode;
  CommentProc();
}

void TRubyFountainParser::HereCommentProc() {
  CommentProc();
  elementIndex_ -= 2;
}

// ---- literals ----------------------------------------------------------------------

void TRubyFountainParser::OpenLiteral(unsigned char closing) {
  delimiter_ = closing;
  elementIndex_ = closing;
}

// %q, %Q and %x strings and %r regular expressions with any opening byte. A
// delimiter must be able to stand as the element index of an open literal
// (10 and above) and a single byte (no lead byte).
void TRubyFountainParser::PercentProc() {
  // The byte after the letter is the opening delimiter; a lead byte, the row end or a byte below
  // 10 cannot be one. "%Q<a>" closes at ">", and with no nesting "%q(a(b))" ends at the first ")".
  const unsigned char n = At(cur_ + 1), d = At(cur_ + 2);
  const bool usable = d >= kFirstDelimiter && !IsRowEnd(d) && !IsLeadByte(d);
  if ((n == 'q' || n == 'Q' || n == 'x') && usable) {
    OpenLiteral(MatchingClose(d));
    cur_ += 3;
    StringScan();
  } else if (n == 'r' && usable && !IsAlpha(d) && !IsDigit(d)) {
    OpenLiteral(MatchingClose(d));
    cur_ += 3;
    RegexpScan();
  } else {
    SymbolProc();
  }
}

void TRubyFountainParser::QuoteProc() {
  OpenLiteral(Cur());
  if (!continuing_) ++cur_;
  StringScan();
}

// "/" opens a regular expression unless a blank or the row end follows.
void TRubyFountainParser::SlashProc() {
  const unsigned char n = At(cur_ + 1);
  // "a / b" and a "/" at the row end are division, scanned as a symbol.
  if (!continuing_ && (IsRowEnd(n) || n == ' ')) {
    SymbolProc();
    return;
  }
  OpenLiteral('/');
  if (!continuing_) ++cur_;
  RegexpScan();
}

void TRubyFountainParser::StringScan() { LiteralScan(ttString, ttStringEscaped); }

void TRubyFountainParser::RegexpScan() {
  // Option letters follow only when the literal closed on this row, as "im" in "/ab/im".
  LiteralScan(ttRegexp, ttRegexpEscaped);
  if (elementIndex_ != kCode) return;
  while (InSet("eimnosux", Cur())) ++cur_;
}

// To the closing delimiter (the literal then ends) or the row end (it stays
// open). Backslashes protect the next character; delimiters do not nest.
void TRubyFountainParser::LiteralScan(TTokenKind kind, TTokenKind escapedKind) {
  // A lead byte and its trail are stepped over together, so a trail byte equal to the delimiter or
  // a backslash does nothing. A delimiter at the start of a token whose previous kind is escaped
  // was escaped by a backslash at the end of the row before.
  kind_ = kind;
  for (;;) {
    const unsigned char c = Cur();
    if (IsRowEnd(c)) return;
    if (IsLeadByte(c) && IsTrailByte(At(cur_ + 1))) {
      cur_ += 2;
    } else if (c == '\\') {
      ++cur_;
      if (!IsRowEnd(Cur())) StepChar();
    } else if (c == delimiter_ && !(cur_ == tokenStart_ && prevTokenKind_ == escapedKind)) {
      ++cur_;
      elementIndex_ = kCode;
      return;
    } else {
      ++cur_;
    }
  }
}

// ---- here-documents ------------------------------------------------------------------

// "<<" (or "<<-" for an indented terminator) and a terminator word or quoted
// text; the rest of the row is already part of the here-document.
void TRubyFountainParser::LessThanProc() {
  // "<<" at the row end, "<<<", or "<<" before a byte that is neither a quote, a letter nor a
  // digit is an operator, as in "a << b". A quoted terminator needs its closing quote and at least
  // one byte.
  const unsigned char third = At(cur_ + 2);
  if (At(cur_ + 1) != '<' || IsRowEnd(third) || third == '<') {
    SymbolProc();
    return;
  }
  std::size_t p = cur_ + 2;
  const bool indented = At(p) == '-';
  if (indented) ++p;
  const unsigned char q = At(p);
  std::size_t begin = p, end = p;
  if (q == '"' || q == '\'' || q == '`') {
    begin = end = p + 1;
    while (!IsRowEnd(At(end)) && At(end) != q) ++end;
    if (At(end) != q || end == begin) {
      SymbolProc();
      return;
    }
    p = end + 1;
  } else if (IsAlpha(q) || IsDigit(q)) {
    while (IsNameByte(At(end))) ++end;
    p = end;
  } else {
    SymbolProc();
    return;
  }
  // The terminator is kept in the data string, which AdvanceRowState copies into the row state so
  // that later rows can compare it.
  dataStr_.assign(text_.substr(begin, end - begin));
  elementIndex_ = indented ? kHereIndented : kHere;
  cur_ = p;
  HereTextProc();
}

// Text of a here-document up to the row end; a "#" that does not start an
// interpolation ("#$", "#@", "#{") starts a comment to the end of the row.
void TRubyFountainParser::HereTextProc() {
  // A "#" inside the body ends the body token there and raises the element to 6 or 7, so the next
  // token is the comment; when the "#" opens the token, the comment is the token.
  kind_ = ttHereBody;
  for (;;) {
    const unsigned char c = Cur();
    if (IsRowEnd(c)) return;
    if (c == '#' && !InSet("$@{", At(cur_ + 1))) {
      if (elementIndex_ == kHere || elementIndex_ == kHereIndented) elementIndex_ += 2;
      if (cur_ == tokenStart_) HereCommentProc();  // the comment is the token
      return;
    }
    StepChar();
  }
}

// ---- row state ---------------------------------------------------------------------

namespace {

// Skips bytes 1 to 0x20, so "  EOS" becomes "EOS" for an indented terminator.
std::string_view TrimLeadingBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= 0x20 && s[i] != 0) ++i;
  return s.substr(i);
}

}  // namespace

// A row equal to the terminator closes the here-document without being scanned: with DataStr
// "EOS", "EOS" closes kHere and "  EOS" closes kHereIndented.
void TRubyFountainParser::AdvanceRowState(int row, const TParserRowList& rows,
                                          TRowAttributeData& state) {
  if (row < 0 || row >= rows.RowCount()) return;
  const std::string_view text = rows.RowText(row);
  const int attribute = rows.RowAttribute(row);
  // A terminator row ends the here-document; it must be a whole line, not
  // the last piece of a wrapped one.
  if (attribute == kRowEndsLine && state.PrevRowAttribute != kRowWrapped &&
      ((state.ElementState == kHere && text == state.DataStr) ||
       (state.ElementState == kHereIndented && TrimLeadingBlanks(text) == state.DataStr))) {
    state.ElementState = kCode;
    state.DataStr.clear();
    return;
  }
  // When scanned_ stays false the base returned before scanning, on a blank row or a comment
  // carried over a wrap, and nothing here needs fixing.
  scanned_ = false;
  advancing_ = true;
  TFountainParser::AdvanceRowState(row, rows, state);
  advancing_ = false;
  if (!scanned_) return;
  // The data string is copied only while a here-document is open, elements 4 to 7.
  if (elementIndex_ >= kHere && elementIndex_ <= kHereComment + 1) state.DataStr = dataStr_;
  // A literal cut by the wrap goes on in the next row, where its first byte
  // is taken as escaped when this row ends with a backslash.
  const bool literal = state.WrappedToken == ttString || state.WrappedToken == ttRegexp;
  if (literal && attribute == kRowWrapped) {
    // The base stores the element after the cut token, which is kCode when the literal closes in
    // the next row; the delimiter is put back so that row resumes inside the literal.
    if (state.ElementState == kCode) state.ElementState = delimiter_;
    if (!text.empty() && text.back() == '\\')
      state.PrevChar = state.WrappedToken == ttString ? ttStringEscaped : ttRegexpEscaped;
  }
}

// Reserved and user keywords override the token kind; a bracket index out of range yields no
// colour.
const TFountainColor* TRubyFountainParser::TokenToFountainColor() {
  TRubyFountain& f = *ruby_;
  if (IsReserveWord()) return &f.Reserve();
  if (IsUserKeyWord()) return &f.UserKeyWord();
  switch (kind_) {
    case ttSymbol: return &f.Symbol();
    case ttInteger: case ttFloat: case ttHex: return &f.Int();
    case ttBracket:
      return tokenBracket_ >= 0 && tokenBracket_ < f.Brackets().Count()
                 ? &f.Brackets().Items(tokenBracket_).ItemColor()
                 : nullptr;
    case ttComment: return &f.Comment();
    case ttReserve: return &f.Reserve();
    case ttIdent: return &f.Ank();
    case ttGlobalVar: return &f.GlobalVar();
    case ttClassVar: return &f.ClassVar();
    case ttInstanceVar: return &f.InstanceVar();
    case ttConstant: return &f.Constant();
    case ttRubySymbol: return &f.RubySymbol();
    case ttMethodName: case ttClassName: return &f.Definition();
    case ttString: case ttHereBody: return &f.Str();
    case ttRegexp: return &f.Regexp();
    case ttUserKeyword: return &f.UserKeyWord();
    // Kinds without a Ruby colour give nullptr.
    default: return nullptr;
  }
}

}  // namespace qv
