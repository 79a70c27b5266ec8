// The Perl lexer.
#include "highlight/perl_fountain.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

namespace {

constexpr std::string_view kReservedWords[] = {
    "cmp", "do", "else", "elsif", "eq", "for", "foreach", "ge", "gt", "if", "le",
    "lt", "ne", "package", "require", "return", "sub", "unless", "until", "use", "while"};

// Element indexes besides the delimiter bytes.
constexpr int kCode = 0;
constexpr int kBetweenParts = 2;  // s, tr or y with brackets: the second part's opener is due
constexpr int kHereDocument = 3;
constexpr int kPod = 4;
constexpr int kMaxRemain = 255;  // the row store keeps remain in one byte

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsWordByte(unsigned char c) { return IsAlpha(c) || IsDigit(c) || c == '_'; }

// Every printable ASCII byte that is not a letter, a digit or "_".
bool IsDelimiter(int c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '^') ||
         c == '`' || (c >= '{' && c <= '~');
}

bool IsBracketDelimiter(int c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
         c == '}';
}

// The other half of a bracket delimiter; any other byte is its own closer.
unsigned char ClosingDelimiter(unsigned char c) {
  switch (c) {
    case '(': return ')';
    case ')': return '(';
    case '<': return '>';
    case '>': return '<';
    case '[': return ']';
    case ']': return '[';
    case '{': return '}';
    case '}': return '{';
    default: return c;
  }
}

bool IsQuoteKind(TTokenKind k) {
  return k == ttDoubleQuote || (k >= ttQuoteLike && k <= ttTransTo);
}

TKindSet MakeKindSet(std::initializer_list<int> kinds) {
  TKindSet set;
  for (int k : kinds) set.set(static_cast<std::size_t>(k));
  return set;
}

}  // namespace

// ---- fountain ----------------------------------------------------------------

TPerlFountain::TPerlFountain() {
  for (TFountainColor* c :
       {&ampersand_, &ank_, &backQuotation_, &comment_, &dbcs_, &doubleQuotation_, &here_, &int_,
        &literalQuotation_, &pattern_, &perlVar_, &singleQuotation_, &symbol_, &tagAttribute_,
        &tagAttributeValue_, &tagColor_, &tagElement_})
    CreateFountainColor(*c);
  LoadDefaults();
}

void TPerlFountain::SetHereHtml(bool value) {
  if (hereHtml_ == value) return;
  hereHtml_ = value;
  NotifyListeners();
}

void TPerlFountain::InitFileExtList() {
  for (const char* ext : {".cgi", ".pl", ".pm", ".pod"}) FileExtList().Add(ext);
}

void TPerlFountain::InitReserveWordList() {
  ReserveWordList().Assign(
      std::vector<std::string>(std::begin(kReservedWords), std::end(kReservedWords)));
}

std::unique_ptr<TFountainParser> TPerlFountain::CreateParser() {
  return std::make_unique<TPerlFountainParser>(this);
}

void TPerlFountain::ForEachColor(const TColorVisitor& visit) {
  visit("Ampersand", ampersand_);
  visit("Ank", ank_);
  visit("BackQuotation", backQuotation_);
  visit("Comment", comment_);
  visit("DBCS", dbcs_);
  visit("DoubleQuotation", doubleQuotation_);
  visit("Here", here_);
  visit("Int", int_);
  visit("LiteralQuotation", literalQuotation_);
  visit("Pattern", pattern_);
  visit("PerlVar", perlVar_);
  visit("SingleQuotation", singleQuotation_);
  visit("Symbol", symbol_);
  visit("TagAttribute", tagAttribute_);
  visit("TagAttributeValue", tagAttributeValue_);
  visit("TagColor", tagColor_);
  visit("TagElement", tagElement_);
  TFountain::ForEachColor(visit);
}

// ---- parser: tables and token iteration ---------------------------------------

TPerlFountainParser::TPerlFountainParser(TPerlFountain* fountain)
    : TFountainParser(fountain, PerlMethodTable()), perl_(fountain) {}

void TPerlFountainParser::InitMethodTable(TMethodTable& t) {
  using P = TPerlFountainParser;
  TFountainParser::InitMethodTable(t);
  auto& f = t.FirstByte;
  f['&'] = Proc(&P::AmpersandProc);
  f['<'] = Proc(&P::LessThanProc);
  f['@'] = Proc(&P::AtProc);
  f['`'] = Proc(&P::BackQuoteProc);
  f['\\'] = Proc(&P::BackslashProc);
  f['$'] = Proc(&P::DollarProc);
  f['q'] = Proc(&P::QProc);
  f['m'] = Proc(&P::MProc);
  f['%'] = Proc(&P::PercentProc);
  f['/'] = Proc(&P::SlashProc);
  f['s'] = Proc(&P::SProc);
  f['='] = Proc(&P::EqualProc);
  f['>'] = Proc(&P::GreaterThanProc);
  f['t'] = Proc(&P::TProc);
  f['y'] = Proc(&P::YProc);
  f['0'] = Proc(&P::ZeroProc);
  f['#'] = Proc(&P::HashProc);
  f['\''] = Proc(&P::SingleQuoteProc);
  f['"'] = Proc(&P::DoubleQuoteProc);
  auto& k = t.Continuation;
  k[ttTagElement] = Proc(&P::ElementContinueProc);
  k[ttTagAttribute] = Proc(&P::AttributeContinueProc);
  k[ttTagValue] = Proc(&P::AttributeValueProc);
  k[ttEntity] = Proc(&P::AmpersandProc);
  k[ttBackQuote] = Proc(&P::BackQuoteProc);
  // Single quotes are not doubled in Perl: a wrapped string goes on to its quote.
  k[ttSingleQuote] = Proc(&P::SingleQuoteProc);
  k[ttDoubleQuote] = Proc(&P::ContinueDoubleQuote);
}

const TFountainParser::TMethodTable& TPerlFountainParser::PerlMethodTable() {
  static const TMethodTable table = [] {
    TMethodTable t;
    InitMethodTable(t);
    return t;
  }();
  return table;
}

void TPerlFountainParser::NewData(std::string_view text, const TRowAttributeData& state) {
  TFountainParser::NewData(text, state);
  if (track_.active) {
    track_.scanned = true;
    track_.remain = remain_;
    track_.dataStr = dataStr_;
  }
}

TTokenKind TPerlFountainParser::NextToken() {
  TFountainParser::NextToken();
  if (kind_ == ttEnd) return kind_;
  AdjustKind();
  prevTokenKind_ = kind_;
  if (track_.active) {
    track_.lastKind = kind_;
    if (tokenStart_ < track_.rowLength) {
      track_.remain = remain_;
      track_.dataStr = dataStr_;
      track_.crossed = tokenEnd_ > track_.rowLength;
    }
  }
  return kind_;
}

bool TPerlFountainParser::InHereTag() const {
  return elementIndex_ == kHereDocument && remain_ == 1 && perl_->HereHtml();
}

// Tokens inside a construct take the construct's kind; inside a tag of a
// here-document the kind follows from the token before, as in HTML; the rest
// of a here-document is its body, and documentation is a comment.
void TPerlFountainParser::AdjustKind() {
  const int e = elementIndex_;
  const TTokenKind prev = prevTokenKind_;
  if (e == kBetweenParts || IsDelimiter(e)) {
    if (!IsQuoteKind(kind_) && IsQuoteKind(prev)) kind_ = prev;
  } else if (InHereTag()) {
    if (prev == ttTagElement || prev == ttSingleQuote || prev == ttDoubleQuote ||
        prev == ttTagValue || (prev == ttTagAttribute && kind_ != ttTagEqual)) {
      kind_ = ttTagAttribute;
    } else if (prev == ttTagOpen && kind_ == ttIdent) {
      kind_ = ttTagElement;
    }
  } else if (e == kHereDocument) {
    if (kind_ != ttTagClose && kind_ != ttEntity) kind_ = ttHereDocument;
  } else if (e == kPod) {
    kind_ = ttComment;
  }
}

void TPerlFountainParser::NormalTokenProc() {
  if (bracketIndex_ == kBracketNone && IsBracketStart()) {
    BracketProc();
  } else if (InHereTag() && prevTokenKind_ == ttTagEqual) {
    AttributeValueProc();
  } else {
    RunFirstByte();
  }
}

bool TPerlFountainParser::IsReserveWord() {
  return elementIndex_ == kCode && TFountainParser::IsReserveWord();
}

const TKindSet& TPerlFountainParser::ContinuedKinds() const {
  static const TKindSet code = MakeKindSet({ttComment, ttSingleQuote, ttBackQuote});
  // A quoted value in a tag of a here-document is rescanned to its quote.
  static const TKindSet tag = MakeKindSet({ttComment, ttSingleQuote, ttBackQuote, ttDoubleQuote});
  return InHereTag() ? tag : code;
}

// ---- constructs with delimiters -------------------------------------------------

void TPerlFountainParser::OpenConstruct(TTokenKind kind, unsigned char delimiter) {
  kind_ = kind;
  elementIndex_ = ClosingDelimiter(delimiter);
  remain_ = 1;
}

// A symbol, unless it opens, nests or closes the construct the scan is in.
void TPerlFountainParser::SymbolProc() {
  const int e = elementIndex_;
  const unsigned char c = Cur();
  if (e == kBetweenParts && (c == '(' || c == '<' || c == '[' || c == '{')) {
    ++cur_;
    elementIndex_ = ClosingDelimiter(c);
    remain_ = 1;
    kind_ = prevTokenKind_ != ttEnd ? prevTokenKind_ : ttSymbol;
    return;
  }
  if (IsDelimiter(e) && !IsRowEnd(c)) {
    if (IsBracketDelimiter(e) && c == ClosingDelimiter(static_cast<unsigned char>(e))) {
      remain_ = std::min(remain_ + 1, kMaxRemain);
    } else if (c == e && --remain_ <= 0) {
      CloseConstruct(c);
      return;
    }
  }
  TFountainParser::SymbolProc();
}

// The closing delimiter: a first part of s, tr or y hands over to the second
// part; anything else ends with its option letters.
void TPerlFountainParser::CloseConstruct(unsigned char delimiter) {
  ++cur_;
  const TTokenKind p = prevTokenKind_;
  if (p == ttSubstPattern || p == ttTransFrom) {
    kind_ = p + 1;
    remain_ = 1;
    if (IsBracketDelimiter(delimiter)) elementIndex_ = kBetweenParts;
    return;
  }
  elementIndex_ = kCode;
  remain_ = 0;
  kind_ = p != ttEnd ? p : ttSymbol;
  std::string_view options;
  if (p == ttSubstReplacement) options = "egimosx";
  else if (p == ttTransTo) options = "cds";
  else if (p == ttMatch) options = "imosx";
  while (Cur() != 0 && options.find(static_cast<char>(Cur())) != std::string_view::npos) ++cur_;
}

void TPerlFountainParser::MProc() {
  if (elementIndex_ == kCode && IsDelimiter(At(cur_ + 1))) {
    const unsigned char d = At(cur_ + 1);
    cur_ += 2;
    OpenConstruct(ttMatch, d);
  } else {
    IdentProc();
  }
}

void TPerlFountainParser::SProc() {
  if (elementIndex_ == kCode && IsDelimiter(At(cur_ + 1))) {
    const unsigned char d = At(cur_ + 1);
    cur_ += 2;
    OpenConstruct(ttSubstPattern, d);
  } else {
    IdentProc();
  }
}

void TPerlFountainParser::YProc() {
  if (elementIndex_ == kCode && IsDelimiter(At(cur_ + 1))) {
    const unsigned char d = At(cur_ + 1);
    cur_ += 2;
    OpenConstruct(ttTransFrom, d);
  } else {
    IdentProc();
  }
}

void TPerlFountainParser::TProc() {
  if (elementIndex_ == kCode && At(cur_ + 1) == 'r' && IsDelimiter(At(cur_ + 2))) {
    const unsigned char d = At(cur_ + 2);
    cur_ += 3;
    OpenConstruct(ttTransFrom, d);
  } else {
    IdentProc();
  }
}

// q, qq, qw, qx and qr followed by their delimiter.
void TPerlFountainParser::QProc() {
  if (elementIndex_ == kCode) {
    const unsigned char n = At(cur_ + 1);
    if (IsDelimiter(n)) {
      cur_ += 2;
      OpenConstruct(ttQuoteLike, n);
      return;
    }
    const unsigned char d = At(cur_ + 2);
    if ((n == 'q' || n == 'r' || n == 'w' || n == 'x') && IsDelimiter(d)) {
      cur_ += 3;
      OpenConstruct(n == 'r' ? ttMatch : ttQuoteLike, d);
      return;
    }
  }
  IdentProc();
}

// A bare pattern, or "</name" in a tag of a here-document.
void TPerlFountainParser::SlashProc() {
  if (elementIndex_ == kCode && At(cur_ + 1) != ' ') {
    ++cur_;
    OpenConstruct(ttMatch, '/');
  } else if (InHereTag() && prevTokenKind_ == ttTagOpen) {
    kind_ = ttTagElement;
    cur_ = html::NameEnd(text_, cur_ + 1);
  } else {
    SymbolProc();
  }
}

// A double-quoted string opens with its quote alone; what follows is scanned
// token by token and takes the string's kind.
void TPerlFountainParser::DoubleQuoteProc() {
  if (elementIndex_ == kCode) {
    ++cur_;
    OpenConstruct(ttDoubleQuote, '"');
  } else if (InHereTag()) {
    QuotedRun(ttDoubleQuote, '"');
  } else {
    SymbolProc();
  }
}

void TPerlFountainParser::ContinueDoubleQuote() {
  if (InHereTag()) {
    QuotedRun(ttDoubleQuote, '"');
  } else {
    continuing_ = false;  // a piece of a string: scan it as a token of its own
    RunFirstByte();
  }
}

// ---- quotes, variables, escapes, numbers, comments -----------------------------

// From the opening quote (already passed when continuing) to the same quote
// or the row end; backslashes protect nothing here.
void TPerlFountainParser::QuotedRun(TTokenKind kind, unsigned char quote) {
  kind_ = kind;
  if (!continuing_) ++cur_;
  cur_ = html::QuotedEnd(text_, cur_, quote);
}

void TPerlFountainParser::SingleQuoteProc() {
  if (continuing_ || elementIndex_ == kCode || InHereTag()) {
    QuotedRun(ttSingleQuote, '\'');
  } else {
    SymbolProc();
  }
}

void TPerlFountainParser::BackQuoteProc() {
  if (continuing_ || elementIndex_ == kCode) {
    QuotedRun(ttBackQuote, '`');
  } else {
    SymbolProc();
  }
}

// "$", "@" or "%" with a name: digits after a digit, else a word.
void TPerlFountainParser::SigilProc(TTokenKind kind) {
  const unsigned char n = At(cur_ + 1);
  if (elementIndex_ != kCode || !IsWordByte(n)) {
    SymbolProc();
    return;
  }
  kind_ = kind;
  ++cur_;
  if (IsDigit(n)) {
    while (IsDigit(Cur())) ++cur_;
  } else {
    SkipWordBytes();
  }
}

void TPerlFountainParser::DollarProc() {
  const unsigned char n = At(cur_ + 1);
  if (elementIndex_ == kCode && IsDelimiter(n) && n != '{' && n != '}') {
    kind_ = ttPerlScalar;
    cur_ += 2;
  } else {
    SigilProc(ttPerlScalar);
  }
}

void TPerlFountainParser::AtProc() { SigilProc(ttPerlArray); }
void TPerlFountainParser::PercentProc() { SigilProc(ttPerlHash); }

// An entity in a here-document coloured as HTML; elsewhere "&" and a name
// (a subroutine call) is a word.
void TPerlFountainParser::AmpersandProc() {
  if ((continuing_ && kind_ == ttEntity) ||
      (elementIndex_ == kHereDocument && perl_->HereHtml())) {
    kind_ = ttEntity;
    if (!continuing_) ++cur_;
    cur_ = html::EntityEnd(text_, cur_);
  } else if (IsWordByte(At(cur_ + 1))) {
    kind_ = ttIdent;
    ++cur_;
    SkipWordBytes();
    if (Cur() == '\'') ++cur_;
  } else {
    SymbolProc();
  }
}

void TPerlFountainParser::BackslashProc() {
  const unsigned char n = At(cur_ + 1);
  if (n < 0x21 || n > 0x7E) {
    SymbolProc();
    return;
  }
  kind_ = ttEscape;
  cur_ += 2;
  if (n == '0') {
    while (Cur() >= '0' && Cur() <= '7') ++cur_;
  } else if (n == 'x') {
    ScanHexDigits();
  }
}

void TPerlFountainParser::HashProc() {
  if (elementIndex_ == kCode) {
    CommentProc();
  } else {
    SymbolProc();
  }
}

// "0x" (lower-case x) and hexadecimal digits; any other "0" starts a number.
void TPerlFountainParser::ZeroProc() {
  if (At(cur_ + 1) == 'x') {
    kind_ = ttHex;
    cur_ += 2;
    ScanHexDigits();
  } else {
    ++cur_;
    NumberProc();  // the token still starts at the "0"
  }
}

// ---- here-documents and documentation -------------------------------------------

void TPerlFountainParser::LessThanProc() {
  if (elementIndex_ == kCode && At(cur_ + 1) == '<' && HereDocumentStart()) return;
  if (elementIndex_ == kHereDocument && perl_->HereHtml()) {
    kind_ = ttTagOpen;
    ++cur_;
    remain_ = 1;
  } else {
    SymbolProc();
  }
}

// "<<" starts a here-document when a terminator byte follows and the row ends
// with a ";" after it; the token runs to that ";". The terminator is the word
// after any quotes (empty after a space: the body then ends at an empty line).
bool TPerlFountainParser::HereDocumentStart() {
  const std::size_t q = cur_ + 2;
  if (IsRowEnd(At(q)) || At(q) == '<') return false;
  std::size_t end = q;
  while (!IsRowEnd(At(end))) ++end;
  if (end - 1 <= q || At(end - 1) != ';') return false;
  std::size_t word = q;
  while (At(word) == '"' || At(word) == '\'' || At(word) == '`') ++word;
  std::size_t wordEnd = word;
  while (IsWordByte(At(wordEnd))) ++wordEnd;
  dataStr_.assign(text_.substr(word, wordEnd - word));
  kind_ = ttHereDocument;
  cur_ = end;
  elementIndex_ = kHereDocument;
  remain_ = 0;
  return true;
}

void TPerlFountainParser::GreaterThanProc() {
  if (InHereTag()) {
    kind_ = ttTagClose;
    ++cur_;
    remain_ = 0;
  } else {
    SymbolProc();
  }
}

void TPerlFountainParser::EqualProc() {
  if (InHereTag() && prevTokenKind_ == ttTagAttribute) {
    kind_ = ttTagEqual;
    ++cur_;
  } else if (tokenStart_ == 0 && prevRowAttribute_ != kRowWrapped) {
    LineStartEqual();
  } else {
    SymbolProc();
  }
}

// "=" at the start of a line opens documentation with one of its commands,
// and "=cut" closes it (that line is still documentation).
void TPerlFountainParser::LineStartEqual() {
  ++cur_;
  kind_ = ttSymbol;
  if (elementIndex_ == kCode) {
    const unsigned char c = Cur();
    if (std::string_view("befhiop").find(static_cast<char>(c)) == std::string_view::npos) return;
    for (std::string_view word : {"head1", "head2", "over", "item", "back", "for", "begin", "end",
                                  "pod"}) {
      if (IsKeywordAt(word)) {
        kind_ = ttComment;
        elementIndex_ = kPod;
        return;
      }
    }
  } else if (elementIndex_ == kPod && IsKeywordAt("cut")) {
    elementIndex_ = kCode;
    CommentProc();
  }
}

// ---- HTML inside a here-document ---------------------------------------------------

void TPerlFountainParser::AttributeValueProc() {
  const unsigned char c = Cur();
  if (!continuing_ && (c == '"' || c == '\'')) {
    QuotedRun(c == '"' ? ttDoubleQuote : ttSingleQuote, c);
    return;
  }
  const std::size_t end = html::UnquotedValueEnd(text_, cur_);
  if (end == cur_) {  // no value: a TAB or ">" is scanned as usual
    RunFirstByte();
    return;
  }
  kind_ = ttTagValue;
  cur_ = end;
}

void TPerlFountainParser::ElementContinueProc() {
  IdentProc();
  kind_ = ttTagElement;
}

void TPerlFountainParser::AttributeContinueProc() {
  IdentProc();
  kind_ = ttTagAttribute;
}

// ---- row state ---------------------------------------------------------------------

void TPerlFountainParser::AdvanceRowState(int row, const TParserRowList& rows,
                                          TRowAttributeData& state) {
  if (row < 0 || row >= rows.RowCount()) return;
  const bool wholeLine =
      rows.RowAttribute(row) == kRowEndsLine && state.PrevRowAttribute == kRowEndsLine;
  // The terminator row ends a here-document (it is itself coloured as one).
  if (state.ElementState == kHereDocument && wholeLine && rows.RowText(row) == state.DataStr) {
    state.ElementState = kCode;
    state.DataStr.clear();
    return;
  }
  track_ = TAdvanceTrack{};
  track_.active = true;
  track_.rowLength = rows.RowText(row).size();
  TFountainParser::AdvanceRowState(row, rows, state);
  track_.active = false;
  if (!track_.scanned) return;
  if (track_.crossed) state.ExtraState = track_.remain;
  state.DataStr = track_.dataStr;
  // A double-quoted string goes on over a wrap but not past the end of a line.
  if (track_.lastKind == ttDoubleQuote && state.ElementState == '"' &&
      rows.RowAttribute(row) == kRowEndsLine) {
    state.ElementState = kCode;
    state.ExtraState = 0;
  }
}

const TFountainColor* TPerlFountainParser::TokenToFountainColor() {
  TPerlFountain& f = *perl_;
  if (IsReserveWord()) return &f.Reserve();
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
    case ttDBSymbol: case ttDBDigit: case ttDBLatin: case ttDBHira: case ttDBKata:
    case ttDBKanji: case ttKanaSymbol: case ttKana:
      return &f.DBCS();
    case ttSingleQuote: return &f.SingleQuotation();
    case ttDoubleQuote: return &f.DoubleQuotation();
    case ttTagOpen: case ttTagClose: case ttTagEqual: return &f.TagColor();
    case ttTagElement: return &f.TagElement();
    case ttTagAttribute: return &f.TagAttribute();
    case ttTagValue: return &f.TagAttributeValue();
    case ttEntity: return &f.Ampersand();
    case ttPerlScalar: case ttPerlArray: case ttPerlHash: return &f.PerlVar();
    case ttBackQuote: return &f.BackQuotation();
    case ttQuoteLike: return &f.LiteralQuotation();
    case ttMatch: case ttSubstPattern: case ttSubstReplacement: case ttTransFrom:
    case ttTransTo:
      return &f.Pattern();
    case ttHereDocument: return &f.Here();
    default: return nullptr;
  }
}

}  // namespace qv
