// The base fountain parser: dispatch tables, base token procedures, bracket
// scanning and the per-row state advance.
#include "highlight/fountain_parser.h"

#include <algorithm>

#include "textio/cp932.h"

namespace qv {

namespace {

// Byte classes are ASCII only, so any byte of 0x80 or above is never a digit, letter or word byte,
// and a double-byte lead byte always ends an identifier or number.
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsWordByte(unsigned char c) { return IsAlpha(c) || IsDigit(c) || c == '_'; }
bool IsHexDigit(unsigned char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// Only A to Z are lowered and every other byte is returned unchanged, so IsKeywordAt ignores ASCII
// case and nothing more.
unsigned char AsciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// These are the bytes UrlProc keeps after a prefix: ':', '/', '?', '#', '&' and '=' keep a URL
// running through its path and query, while a space or a quote ends it.
bool IsUrlByte(unsigned char c) {
  switch (c) {
    case '#': case '%': case '&': case '+': case '-': case '.': case '/':
    case ':': case '=': case '?': case '_': case '~':
      return true;
    default:
      return IsAlpha(c) || IsDigit(c);
  }
}

// '@' and '.' are mail bytes here, and IsMailStart depends on that to find the '@' and then a
// later '.'.
bool IsMailByte(unsigned char c) {
  switch (c) {
    case '!': case '$': case '%': case '&': case '*': case ',': case '-': case '.':
    case '/': case ';': case '=': case '?': case '@': case '^': case '_': case '~':
      return true;
    default:
      return IsAlpha(c) || IsDigit(c);
  }
}

// These are the same two lead ranges that InitMethodTable sends to KanjiProc, so KanjiProc uses
// this test to keep extending its run.
bool IsKanjiLead(unsigned char c) { return (c >= 0x88 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Sets one bit per listed kind value; it builds the static sets returned by ContinuedKinds and
// LineKinds.
TKindSet MakeKindSet(std::initializer_list<int> kinds) {
  TKindSet set;
  for (int k : kinds) set.set(static_cast<std::size_t>(k));
  return set;
}

}  // namespace

// ---- construction and tables ------------------------------------------------

TFountainParser::TFountainParser(TFountain* fountain)
    : TFountainParser(fountain, BaseMethodTable()) {}

// Derived parsers pass their own table here, and allowNoFountain is true only for
// TFountainlessParser; the other methods still test fountain_ for null before using it.
TFountainParser::TFountainParser(TFountain* fountain, const TMethodTable& table,
                                 bool allowNoFountain)
    : fountain_(fountain), table_(&table) {
  if (!fountain && !allowNoFountain)
    throw EFountainError("TFountainParser.Create need instance of TFountain");
}

// FirstByte chooses the procedure for a new token by its first byte, and Continuation chooses one
// by token kind for a token resumed from a wrapped state; both are filled with SymbolProc first,
// so an unlisted byte or kind becomes a one-byte symbol.
void TFountainParser::InitMethodTable(TMethodTable& t) {
  t.FirstByte.fill(&TFountainParser::SymbolProc);
  t.FirstByte[0x00] = &TFountainParser::NullProc;
  t.FirstByte['\t'] = &TFountainParser::TabProc;
  t.FirstByte['\n'] = &TFountainParser::LFProc;
  t.FirstByte['\r'] = &TFountainParser::CRProc;
  for (int c = '0'; c <= '9'; ++c) t.FirstByte[c] = &TFountainParser::NumberProc;
  for (int c = 'A'; c <= 'Z'; ++c) t.FirstByte[c] = &TFountainParser::IdentProc;
  for (int c = 'a'; c <= 'z'; ++c) t.FirstByte[c] = &TFountainParser::IdentProc;
  t.FirstByte['_'] = &TFountainParser::IdentProc;
  // The leads 0x81 and 0x84 to 0x87 give single double-byte symbols, 0x82 and 0x83 go to DBProc,
  // which sorts runs by trail byte, and the kanji lead ranges go to KanjiProc.
  t.FirstByte[0x81] = &TFountainParser::DBSymbolProc;
  for (int c = 0x84; c <= 0x87; ++c) t.FirstByte[c] = &TFountainParser::DBSymbolProc;
  t.FirstByte[0x82] = t.FirstByte[0x83] = &TFountainParser::DBProc;
  for (int c = 0x88; c <= 0x9F; ++c) t.FirstByte[c] = &TFountainParser::KanjiProc;
  for (int c = 0xE0; c <= 0xFC; ++c) t.FirstByte[c] = &TFountainParser::KanjiProc;
  // The single bytes 0xA1 to 0xA5 are one-byte kana symbols, and 0xA6 to 0xDF start kana runs.
  for (int c = 0xA1; c <= 0xA5; ++c) t.FirstByte[c] = &TFountainParser::KanaSymbolProc;
  for (int c = 0xA6; c <= 0xDF; ++c) t.FirstByte[c] = &TFountainParser::KanaProc;

  auto& k = t.Continuation;
  k.fill(&TFountainParser::SymbolProc);
  k[ttInteger] = k[ttFloat] = &TFountainParser::NumberProc;
  k[ttBracket] = &TFountainParser::BracketProc;
  k[ttComment] = &TFountainParser::CommentProc;
  k[ttReserve] = &TFountainParser::ReserveWordProc;
  k[ttIdent] = &TFountainParser::IdentProc;
  k[ttDBSymbol] = &TFountainParser::DBSymbolProc;
  // The loop covers every kind numbered from ttDBDigit to ttDBKata, so those kinds must stay
  // consecutive for each one to reach DBProc.
  for (int i = ttDBDigit; i <= ttDBKata; ++i) k[i] = &TFountainParser::DBProc;
  k[ttDBKanji] = &TFountainParser::KanjiProc;
  k[ttKanaSymbol] = &TFountainParser::KanaSymbolProc;
  k[ttKana] = &TFountainParser::KanaProc;
  k[ttUrl] = &TFountainParser::UrlProc;
  k[ttMail] = &TFountainParser::MailProc;
  k[ttHex] = &TFountainParser::HexProc;
  k[ttSingleQuote] = &TFountainParser::SingleQuotationProc;
  k[ttDoubleQuote] = &TFountainParser::DoubleQuotationProc;
}

// The function-local static is built once, on the first call, and is shared by every parser that
// uses the base table; the reference stays valid for the whole program.
const TFountainParser::TMethodTable& TFountainParser::BaseMethodTable() {
  static const TMethodTable table = [] {
    TMethodTable t;
    InitMethodTable(t);
    return t;
  }();
  return table;
}

// ---- row loading and token iteration ---------------------------------------

void TFountainParser::NewData(std::string_view text, const TRowAttributeData& state) {
  text_ = text;
  cur_ = tokenStart_ = tokenEnd_ = 0;
  kind_ = ttEnd;
  tokenBracket_ = kBracketNotComputed;
  rowAttribute_ = state.RowAttribute;
  prevRowAttribute_ = state.PrevRowAttribute;
  bracketIndex_ = state.BracketIndex;
  // A state stored before the bracket list shrank names no bracket any more.
  const int count = fountain_ ? fountain_->Brackets().Count() : 0;
  // Example: a stored index of 5 with three brackets becomes kBracketNone, so BracketProc is never
  // entered with an index past the list.
  if (bracketIndex_ >= count || bracketIndex_ < kBracketNotComputed) bracketIndex_ = kBracketNone;
  elementIndex_ = state.ElementState;
  wrappedBytes_ = state.WrappedByte;
  remain_ = state.ExtraState;
  wrappedKind_ = state.WrappedToken;
  prevTokenKind_ = state.PrevChar;
  dataStr_ = state.DataStr;
  continuing_ = false;
  // The mail failure range is valid only inside one row, so each new row clears it.
  mailFailFrom_ = mailFailEnd_ = 0;
  bracketFirst_.reset();
  for (int i = 0; i < count; ++i) {
    const std::string& left = fountain_->Brackets().Items(i).LeftBracket();
    if (!left.empty()) bracketFirst_.set(static_cast<unsigned char>(left[0]));
  }
}

// Each call resumes at the previous token's end, then chooses in this order: row end gives ttEnd,
// a wrapped token resumes, a negative bracket index takes the normal path, and an open bracket
// keeps scanning.
TTokenKind TFountainParser::NextToken() {
  cur_ = tokenEnd_;
  SkipSpaces();
  tokenStart_ = cur_;
  // WrappedTokenProc clears wrappedKind_, so only the row's first token is treated as a
  // continuation.
  continuing_ = wrappedKind_ != 0;
  if (IsRowEnd(Cur())) {
    kind_ = ttEnd;
  } else if (wrappedKind_ != 0) {
    WrappedTokenProc();
  } else if (bracketIndex_ < 0) {
    NormalTokenProc();
  } else {
    BracketProc();
  }
  // Every token other than the end takes at least one byte, whatever a
  // procedure did with malformed text or a stale state.
  if (kind_ != ttEnd && cur_ <= tokenStart_) {
    // Restarting from the token start and taking one StepChar means the caller's token loop can
    // never stall on the same position.
    cur_ = tokenStart_;
    StepChar();
  }
  // Clamping keeps tokenEnd_, and so the next call's start, inside the row.
  if (cur_ > text_.size()) cur_ = text_.size();
  tokenEnd_ = cur_;
  return kind_;
}

void TFountainParser::NormalTokenProc() {
  // Only exactly kBracketNone tries the brackets; any other negative value, such as
  // kBracketNotComputed, goes straight to the first-byte table.
  if (bracketIndex_ == kBracketNone && IsBracketStart()) {
    BracketProc();
  } else {
    RunFirstByte();
  }
}

void TFountainParser::WrappedTokenProc() {
  // With a known byte count, the stored kind covers exactly that many bytes, clamped to the row;
  // with no count, the kind's continuation procedure scans on.
  if (wrappedBytes_ > 0) {
    kind_ = wrappedKind_;
    cur_ = std::min(text_.size(), cur_ + static_cast<std::size_t>(wrappedBytes_));
    if (kind_ == ttBracket) {
      // A counted bracket token is reported with its bracket index and leaves no bracket open
      // afterwards.
      tokenBracket_ = bracketIndex_;
      bracketIndex_ = kBracketNone;
    }
  } else {
    kind_ = wrappedKind_;
    RunContinuation(wrappedKind_);
  }
  wrappedKind_ = 0;
  wrappedBytes_ = 0;
}

void TFountainParser::SkipSpaces() {
  for (;;) {
    const unsigned char c = Cur();
    // Only NUL, tab or a byte above 0x20 stops the skip, so a tab becomes its own token while
    // space, CR, LF and other control bytes are passed over.
    if (c == 0 || c == '\t' || c > 0x20) return;
    ++cur_;
  }
}

void TFountainParser::SkipWordBytes() {
  const std::size_t n = text_.size();
  while (cur_ < n && IsWordByte(static_cast<unsigned char>(text_[cur_]))) ++cur_;
}

// The match ignores ASCII case and needs a non-word byte after the word: "if" matches "IF(" but
// not "iffy". cur_ moves only on a match.
bool TFountainParser::IsKeywordAt(std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (AsciiLower(At(cur_ + i)) != AsciiLower(static_cast<unsigned char>(word[i]))) return false;
  }
  if (IsWordByte(At(cur_ + word.size()))) return false;
  cur_ += word.size();
  return true;
}

// ---- reserved words and brackets --------------------------------------------

bool TFountainParser::IsReserveWord() {
  // A continuation, a missing fountain, or an end, bracket or comment token is never reserved;
  // otherwise the token text is looked up under the list's own case rule.
  if (continuing_ || !fountain_) return false;
  if (kind_ == ttEnd || kind_ == ttBracket || kind_ == ttComment) return false;
  return fountain_->ReserveWordList().Contains(TokenString());
}

TTokenKind TFountainParser::ReserveKindOf(TTokenKind kind) {
  // A procedure can set kind_ to ReserveKindOf(ttIdent) so that reserved identifiers come out as
  // ttReserve.
  return IsReserveWord() ? ttReserve : kind;
}

bool TFountainParser::IsBracketStart() {
  if (!fountain_ || !bracketFirst_.test(Cur())) return false;
  const TFountainBracketCollection& brackets = fountain_->Brackets();
  const std::string_view rest = text_.substr(std::min(cur_, text_.size()));
  // Brackets are tried in collection order and the first match wins: if "(" comes before "(*",
  // then "(*" never matches. cur_ moves past the left text only on a match.
  for (int i = 0; i < brackets.Count(); ++i) {
    const std::string& left = brackets.Items(i).LeftBracket();
    if (!left.empty() && rest.starts_with(left)) {
      bracketIndex_ = i;
      cur_ += left.size();
      return true;
    }
  }
  return false;
}

// The scan stops at the first occurrence of the right text; if the row ends first, bracketIndex_
// stays set and the bracket remains open.
void TFountainParser::BracketProc() {
  const TFountainBracketCollection* brackets = fountain_ ? &fountain_->Brackets() : nullptr;
  if (!brackets || bracketIndex_ < 0 || bracketIndex_ >= brackets->Count() ||
      brackets->Items(bracketIndex_).RightBracket().empty()) {
    // No closing text: the row's tokens end here, and the following rows
    // start outside the bracket instead of being swallowed to the end.
    kind_ = ttEnd;
    bracketIndex_ = kBracketNone;
    cur_ = text_.size();
    return;
  }
  kind_ = ttBracket;
  tokenBracket_ = bracketIndex_;
  const std::string& right = brackets->Items(bracketIndex_).RightBracket();
  for (;;) {
    const unsigned char c = Cur();
    if (IsRowEnd(c)) return;
    // The first-byte comparison avoids building a substring at most positions.
    if (c == static_cast<unsigned char>(right[0]) && text_.substr(cur_).starts_with(right)) {
      cur_ += right.size();
      bracketIndex_ = kBracketNone;
      return;
    }
    StepChar();
  }
}

// ---- mail and URL ----------------------------------------------------------

bool TFountainParser::IsMailStart() {
  const unsigned char first = Cur();
  if (!IsMailByte(first) || first == '@') return false;
  // After a scan from p fails at byte e, any start strictly between them sees only part of the
  // same bytes and would fail too, so long runs are scanned once rather than once per start.
  if (cur_ > mailFailFrom_ && cur_ < mailFailEnd_) return false;
  bool seenAt = false;
  for (std::size_t i = cur_ + 1;; ++i) {
    const unsigned char c = At(i);
    if (!IsMailByte(c)) {
      mailFailFrom_ = cur_;
      mailFailEnd_ = i;
      return false;
    }
    if (c == '@') seenAt = true;
    if (c == '.' && seenAt) {
      cur_ = i + 1;
      return true;
    }
  }
}

void TFountainParser::MailProc() {
  kind_ = ttMail;
  while (IsMailByte(Cur())) ++cur_;
}

bool TFountainParser::IsUrlStart() {
  // The prefixes match case-sensitively; "http:" cannot match "https:" because 's' differs from
  // ':'.
  static constexpr std::string_view kPrefixes[] = {"ftp:", "http:", "https:", "www."};
  const std::string_view rest = text_.substr(std::min(cur_, text_.size()));
  for (std::string_view p : kPrefixes) {
    if (rest.starts_with(p)) {
      cur_ += p.size();
      return true;
    }
  }
  return false;
}

void TFountainParser::UrlProc() {
  kind_ = ttUrl;
  while (IsUrlByte(Cur())) ++cur_;
}

// ---- base token procedures ---------------------------------------------------

void TFountainParser::ReserveWordProc() {
  // The current byte's first-byte procedure finds the word's extent, then the kind is forced to
  // ttReserve.
  RunFirstByte();
  kind_ = ttReserve;
}

void TFountainParser::NullProc() { kind_ = ttEnd; }

void TFountainParser::TabProc() {
  kind_ = ttTab;
  ++cur_;
}

void TFountainParser::LFProc() {
  kind_ = ttEnd;
  if (Cur() == '\n') ++cur_;
}

// CR followed by LF is consumed as one end token.
void TFountainParser::CRProc() {
  kind_ = ttEnd;
  if (Cur() == '\r') ++cur_;
  if (Cur() == '\n') ++cur_;
}

void TFountainParser::CommentProc() {
  kind_ = ttComment;
  // The explicit length 3 puts NUL into the set; built from a plain literal, the view would end at
  // NUL. std::max keeps cur_ from moving back.
  const std::size_t end = text_.find_first_of(std::string_view("\0\r\n", 3), cur_);
  cur_ = end == std::string_view::npos ? std::max(cur_, text_.size()) : end;
}

void TFountainParser::ScanHexDigits() {
  while (IsHexDigit(Cur())) ++cur_;
}

// "0x1F" skips "0x" and gives a ttCHex token covering "0x1F"; "0.5" steps past the "0" and
// NumberProc makes "0.5" a ttFloat.
void TFountainParser::CZeroProc() {
  const unsigned char next = At(cur_ + 1);
  if (next == 'x' || next == 'X') {
    cur_ += 2;
    CHexProc();
    return;
  }
  ++cur_;
  NumberProc();  // the token still starts at the "0"
}

void TFountainParser::CHexProc() {
  kind_ = ttCHex;
  ScanHexDigits();
}

void TFountainParser::HexProc() {
  // No prefix is read here; this is the continuation entry for ttHex.
  kind_ = ttHex;
  ScanHexDigits();
}

void TFountainParser::NumberProc() {
  kind_ = ttInteger;
  while (IsDigit(Cur())) ++cur_;
  ScanNumberTail();
}

// After the integer digits: a fraction and/or an exponent make a float.
void TFountainParser::ScanNumberTail() {
  auto exponent = [this] {
    ++cur_;  // the E or e
    if (Cur() == '+' || Cur() == '-') ++cur_;
    while (IsDigit(Cur())) ++cur_;
  };
  const unsigned char c = Cur();
  if (c == '.') {
    kind_ = ttFloat;
    const unsigned char next = At(cur_ + 1);
    if (IsDigit(next)) {
      ++cur_;
      while (IsDigit(Cur())) ++cur_;
      if (Cur() == 'E' || Cur() == 'e') exponent();
    } else if (next == 'E' || next == 'e') {
      ++cur_;
      exponent();
    }
  } else if (c == 'E' || c == 'e') {
    kind_ = ttFloat;
    exponent();
  }
}

void TFountainParser::IdentProc() {
  kind_ = ttIdent;
  SkipWordBytes();
}

void TFountainParser::SymbolProc() {
  kind_ = ttSymbol;
  ++cur_;
}

// Quoted text ending at the same quote; two quotes in a row are one escaped quote.
void TFountainParser::ScanQuoted(TTokenKind kind, unsigned char quote) {
  kind_ = kind;
  // A continued quote starts the row already inside the text, so there is no opening quote to
  // skip.
  if (!continuing_) ++cur_;
  ScanToClosingQuote(quote);
}

// Example 'it''s': the doubled quote is skipped as a pair and the scan ends after the last quote;
// at row end the token stays unclosed.
void TFountainParser::ScanToClosingQuote(unsigned char quote) {
  for (;;) {
    const unsigned char c = Cur();
    if (IsRowEnd(c)) return;
    if (c == quote) {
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

void TFountainParser::SingleQuotationProc() { ScanQuoted(ttSingleQuote, '\''); }
void TFountainParser::DoubleQuotationProc() { ScanQuoted(ttDoubleQuote, '"'); }

// ---- double-byte and kana ----------------------------------------------------

void TFountainParser::DBSymbolProc() {
  kind_ = ttDBSymbol;
  // One character is taken through StepChar, whatever its width.
  StepChar();
}

namespace {

// The run a 0x82/0x83 character starts: its kind, or ttDBSymbol for none.
TTokenKind DBRunKind(unsigned char lead, unsigned char trail) {
  // Within lead 0x82 the trail ranges give digit, Latin and hiragana runs, and within lead 0x83 a
  // katakana run; anything else is a single symbol.
  if (lead == 0x82) {
    if (trail >= 0x4F && trail <= 0x58) return ttDBDigit;
    if ((trail >= 0x60 && trail <= 0x79) || (trail >= 0x81 && trail <= 0x9A)) return ttDBLatin;
    if (trail >= 0x9F && trail <= 0xF1) return ttDBHira;
  } else if (lead == 0x83 && trail >= 0x40 && trail <= 0x96) {
    return ttDBKata;
  }
  return ttDBSymbol;
}

// Whether the character lead/trail continues a run of the given kind.
bool ContinuesRun(TTokenKind kind, unsigned char lead, unsigned char trail) {
  // Besides same-kind characters, a digit run also takes lead 0x81 with trail 0x43 or 0x44, and a
  // hiragana or katakana run takes 0x81 with trail 0x5B or 0x7C, so those marks join the run
  // instead of splitting it.
  if (DBRunKind(lead, trail) == kind) return true;
  if (lead != 0x81) return false;
  if (kind == ttDBDigit) return trail == 0x43 || trail == 0x44;
  if (kind == ttDBHira || kind == ttDBKata) return trail == 0x5B || trail == 0x7C;
  return false;
}

}  // namespace

void TFountainParser::DBProc() {
  const unsigned char lead = Cur(), trail = At(cur_ + 1);
  // A lead byte with no valid trail becomes a one-byte ttDBSymbol.
  if (!IsTrailByte(trail)) {
    kind_ = ttDBSymbol;
    ++cur_;
    return;
  }
  kind_ = DBRunKind(lead, trail);
  cur_ += 2;
  if (kind_ == ttDBSymbol) return;
  while (IsTrailByte(At(cur_ + 1)) && ContinuesRun(kind_, Cur(), At(cur_ + 1))) cur_ += 2;
}

// If even the first character fails the test, nothing is consumed, and NextToken's guard steps one
// character.
void TFountainParser::KanjiProc() {
  kind_ = ttDBKanji;
  while (IsKanjiLead(Cur()) && IsTrailByte(At(cur_ + 1))) cur_ += 2;
}

void TFountainParser::KanaSymbolProc() {
  kind_ = ttKanaSymbol;
  ++cur_;
}

void TFountainParser::KanaProc() {
  kind_ = ttKana;
  while (Cur() >= 0xA6 && Cur() <= 0xDF) ++cur_;
}

// ---- kind sets ---------------------------------------------------------------

const TKindSet& TFountainParser::ContinuedKinds() const {
  // Comments and both quote kinds make up this set; like LineKinds, the static is built on first
  // call and shared.
  static const TKindSet set = MakeKindSet({ttComment, ttSingleQuote, ttDoubleQuote});
  return set;
}

const TKindSet& TFountainParser::LineKinds() const {
  static const TKindSet set = MakeKindSet({ttComment});
  return set;
}

// ---- fountain-less parser ----------------------------------------------------

TFountainlessParser::TFountainlessParser()
    : TFountainParser(nullptr, BaseMethodTable(), /*allowNoFountain=*/true) {}

void TFountainlessParser::NewData(std::string_view text, const TRowAttributeData& state) {
  TFountainParser::NewData(text, state);
  // Set after the base call, this value keeps NormalTokenProc from ever calling IsBracketStart,
  // because a fountain-less parser has no bracket list.
  bracketIndex_ = kBracketNotComputed;  // brackets are never examined
}

}  // namespace qv
