// The HTML lexer.
#include "highlight/html_fountain.h"

#include "textio/cp932.h"

namespace qv {

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsRowEndByte(unsigned char c) { return c == 0 || c == '\r' || c == '\n'; }

// Returns 0 at or past the end of the text, so every scan below stops at the end of the text just
// as it stops at a 0x00 byte, without a separate bounds check.
unsigned char ByteAt(std::string_view text, std::size_t i) {
  return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}

}  // namespace

// ---- markup scans ------------------------------------------------------------

namespace html {

// The run may hold "#" anywhere, not only first, and at most one ";" is taken, only right after
// the run. For example, "&amp;x" scanned from 1 passes "amp" to 4 and the ";" to 5; "&lt x" stops
// at 3 with no ";".
std::size_t EntityEnd(std::string_view text, std::size_t pos) {
  for (unsigned char c = ByteAt(text, pos); c == '#' || IsDigit(c) || IsAlpha(c);
       c = ByteAt(text, pos))
    ++pos;
  if (ByteAt(text, pos) == ';') ++pos;
  return pos;
}

// An unclosed value returns the offset of the 0x00, CR or LF itself, not past it, so the wrapped
// token ends at the row end. A lead byte with a valid trail byte moves two bytes, so the trail
// byte is never compared with the quote; an unpaired lead byte moves one.
std::size_t QuotedEnd(std::string_view text, std::size_t pos, unsigned char quote) {
  for (;;) {
    const unsigned char c = ByteAt(text, pos);
    if (IsRowEndByte(c)) return pos;
    if (c == quote) return pos + 1;
    pos += (IsLeadByte(c) && IsTrailByte(ByteAt(text, pos + 1))) ? 2 : 1;
  }
}

// May return pos itself when the first byte already stops the run, and AttributeValueProc takes
// that as "no value here".
std::size_t UnquotedValueEnd(std::string_view text, std::size_t pos) {
  for (unsigned char c = ByteAt(text, pos);
       !IsRowEndByte(c) && c != '\t' && c != ' ' && c != '>'; c = ByteAt(text, pos))
    ++pos;
  return pos;
}

// For "</h1>", scanned from just after the "/", this passes "h1" and stops at ">"; "_", "-" and
// double-byte characters end the name.
std::size_t NameEnd(std::string_view text, std::size_t pos) {
  while (IsAlpha(ByteAt(text, pos)) || IsDigit(ByteAt(text, pos))) ++pos;
  return pos;
}

}  // namespace html

// ---- fountain ----------------------------------------------------------------

THTMLFountain::THTMLFountain() {
  for (TFountainColor* c : {&ampersand_, &mail_, &str_, &tagAttribute_, &tagAttributeValue_,
                            &tagColor_, &tagElement_, &url_})
    CreateFountainColor(*c);
  LoadDefaults();
}

void THTMLFountain::InitFileExtList() {
  for (const char* ext : {".htm", ".html"}) FileExtList().Add(ext);
}

// The comment pair is the fountain's only bracket, so TokenToFountainColor looks up its colour at
// the bracket index carried by the token.
void THTMLFountain::InitBracketItems() { Brackets().Add("<!--", "-->"); }

std::unique_ptr<TFountainParser> THTMLFountain::CreateParser() {
  return std::make_unique<THTMLFountainParser>(this);
}

void THTMLFountain::ForEachColor(const TColorVisitor& visit) {
  visit("Ampersand", ampersand_);
  visit("Mail", mail_);
  visit("Str", str_);
  visit("TagAttribute", tagAttribute_);
  visit("TagAttributeValue", tagAttributeValue_);
  visit("TagColor", tagColor_);
  visit("TagElement", tagElement_);
  visit("Url", url_);
  TFountain::ForEachColor(visit);
}

// ---- parser ------------------------------------------------------------------

THTMLFountainParser::THTMLFountainParser(THTMLFountain* fountain)
    : TFountainParser(fountain, HTMLMethodTable()), html_(fountain) {}

// The base table is filled first and single entries are then replaced. Each Continuation entry
// resumes a token cut by a wrap, with the kind it had before the wrap.
void THTMLFountainParser::InitMethodTable(TMethodTable& t) {
  TFountainParser::InitMethodTable(t);
  t.FirstByte['<'] = Proc(&THTMLFountainParser::TagOpenProc);
  t.FirstByte['>'] = Proc(&THTMLFountainParser::TagCloseProc);
  t.FirstByte['='] = Proc(&THTMLFountainParser::EqualProc);
  t.FirstByte['/'] = Proc(&THTMLFountainParser::SlashProc);
  t.FirstByte['&'] = Proc(&THTMLFountainParser::EntityProc);
  t.FirstByte['"'] = t.FirstByte['\''] = Proc(&THTMLFountainParser::QuoteProc);
  t.Continuation[ttTagElement] = Proc(&THTMLFountainParser::ElementContinueProc);
  t.Continuation[ttTagAttribute] = Proc(&THTMLFountainParser::AttributeContinueProc);
  t.Continuation[ttTagValue] = Proc(&THTMLFountainParser::AttributeValueProc);
  t.Continuation[ttEntity] = Proc(&THTMLFountainParser::EntityProc);
  // Quoted values have no escapes: a value cut by a wrap goes on to its quote.
  t.Continuation[ttSingleQuote] = t.Continuation[ttDoubleQuote] =
      Proc(&THTMLFountainParser::ContinueQuote);
}

// The table is built on the first call as a function-local static, which the language initialises
// once, and every HTML parser shares it through table_.
const TFountainParser::TMethodTable& THTMLFountainParser::HTMLMethodTable() {
  static const TMethodTable table = [] {
    TMethodTable t;
    InitMethodTable(t);
    return t;
  }();
  return table;
}

// ttEnd is never stored, so prevTokenKind_ keeps the kind of the last real token. The tag
// procedures read it to decide whether a "=", "/" or value belongs to the tag.
TTokenKind THTMLFountainParser::NextToken() {
  TFountainParser::NextToken();
  if (kind_ != ttEnd) {
    // Adjusting after the token's procedure has run means TagCloseProc has already cleared the
    // element index, so a ">" is never adjusted and keeps ttTagClose.
    if (InTag()) AdjustKindInTag();
    prevTokenKind_ = kind_;
  }
  return kind_;
}

// Inside a tag the kind follows from the token before: the word after "<" is
// the element name, and whatever comes after a name or a value is an attribute.
void THTMLFountainParser::AdjustKindInTag() {
  // For <a href=x title>, "a" follows "<" and becomes the element. "href" follows the element and
  // "title" follows the value, so both become attributes. The "=" is left alone because EqualProc
  // already made it ttTagEqual.
  switch (prevTokenKind_) {
    case ttTagOpen:
      if (kind_ == ttIdent) kind_ = ttTagElement;
      break;
    case ttTagAttribute:
      if (kind_ != ttTagEqual) kind_ = ttTagAttribute;
      break;
    case ttTagElement: case ttTagValue: case ttSingleQuote: case ttDoubleQuote:
      kind_ = ttTagAttribute;
      break;
    default:
      break;
  }
}

// A bracket is only tried while none is open, so "<!--" inside a comment opens nothing new. URL
// and mail tests come before the value test, so a URL written unquoted after "=" keeps the URL
// kind.
void THTMLFountainParser::NormalTokenProc() {
  if (bracketIndex_ == kBracketNone && IsBracketStart()) {
    BracketProc();
  } else if (IsUrlStart()) {
    UrlProc();
  } else if (IsMailStart()) {
    MailProc();
  } else if (InTag() && prevTokenKind_ == ttTagEqual) {
    AttributeValueProc();
  } else {
    RunFirstByte();
  }
}

void THTMLFountainParser::TagOpenProc() {
  kind_ = ttTagOpen;
  ++cur_;
  // Element index 1 is exactly what InTag tests.
  elementIndex_ = 1;
}

void THTMLFountainParser::TagCloseProc() {
  kind_ = ttTagClose;
  ++cur_;
  elementIndex_ = 0;
}

// Only a "=" right after an attribute name makes the next token a value; in plain text a "=" stays
// a symbol.
void THTMLFountainParser::EqualProc() {
  if (InTag() && prevTokenKind_ == ttTagAttribute) {
    kind_ = ttTagEqual;
    ++cur_;
  } else {
    SymbolProc();
  }
}

// When no letter or digit follows, the token is the "/" alone, yet it still has the element kind.
void THTMLFountainParser::SlashProc() {
  if (InTag() && prevTokenKind_ == ttTagOpen) {
    kind_ = ttTagElement;
    cur_ = html::NameEnd(text_, cur_ + 1);
  } else {
    SymbolProc();
  }
}

// This also serves as the continuation of a wrapped entity; the cursor is then already past the
// "&", so it is not skipped again.
void THTMLFountainParser::EntityProc() {
  kind_ = ttEntity;
  if (!continuing_) ++cur_;
  cur_ = html::EntityEnd(text_, cur_);
}

// Quotes make a string only inside a tag; text outside tags stays plain.
void THTMLFountainParser::QuoteProc() {
  if (!InTag()) {
    SymbolProc();
    return;
  }
  const unsigned char quote = Cur();
  kind_ = quote == '"' ? ttDoubleQuote : ttSingleQuote;
  cur_ = html::QuotedEnd(text_, cur_ + 1, quote);
}

// kind_ still holds the wrapped token's kind, which picks the quote, and the cursor is already
// past the opening quote.
void THTMLFountainParser::ContinueQuote() {
  const unsigned char quote = kind_ == ttSingleQuote ? '\'' : '"';
  cur_ = html::QuotedEnd(text_, cur_, quote);
}

// The value after "=": a quoted string, or a run up to a blank or ">". Where
// no value stands (a TAB or ">" at once) the byte is scanned as usual, so
// that a ">" still closes the tag.
void THTMLFountainParser::AttributeValueProc() {
  const unsigned char c = Cur();
  // While continuing, a leading quote belongs to an unquoted value cut by the wrap, not to a new
  // string. For href=x>, the value "x" stops at the ">".
  if (!continuing_ && (c == '"' || c == '\'')) {
    QuoteProc();
    return;
  }
  const std::size_t end = html::UnquotedValueEnd(text_, cur_);
  if (end == cur_) {
    RunFirstByte();
    return;
  }
  kind_ = ttTagValue;
  cur_ = end;
}

// IdentProc sets ttIdent, so the kind is set back to keep the element colour.
void THTMLFountainParser::ElementContinueProc() {
  IdentProc();
  kind_ = ttTagElement;
}

void THTMLFountainParser::AttributeContinueProc() {
  IdentProc();
  kind_ = ttTagAttribute;
}

// The reserved-word test comes first, so a listed word takes the Reserve colour whatever kind the
// tag rules gave it.
const TFountainColor* THTMLFountainParser::TokenToFountainColor() {
  THTMLFountain& f = *html_;
  if (IsReserveWord()) return &f.Reserve();
  switch (kind_) {
    case ttBracket:
      // The index is -2 when the token has no bracket; the range check turns that, or any index
      // past the list, into the editor's own colour.
      return tokenBracket_ >= 0 && tokenBracket_ < f.Brackets().Count()
                 ? &f.Brackets().Items(tokenBracket_).ItemColor()
                 : nullptr;
    case ttReserve: return &f.Reserve();
    case ttUrl: return &f.Url();
    case ttMail: return &f.Mail();
    case ttSingleQuote: case ttDoubleQuote: return &f.Str();
    case ttTagOpen: case ttTagClose: case ttTagEqual: return &f.TagColor();
    case ttTagElement: return &f.TagElement();
    case ttTagAttribute: return &f.TagAttribute();
    case ttTagValue: return &f.TagAttributeValue();
    case ttEntity: return &f.Ampersand();
    // Kinds without a case here, such as plain words, tabs and symbols outside tags, return null
    // and so get the editor's own colour.
    default: return nullptr;
  }
}

}  // namespace qv
