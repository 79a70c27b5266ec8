// The generic, configurable lexer.
#include "highlight/editor_fountain.h"

namespace qv {

namespace {

// Only A to Z are folded. Bytes of 0x80 and above pass through unchanged, so double-byte text is
// never altered.
unsigned char AsciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---- colours -----------------------------------------------------------------

TEditorColors::TEditorColors(TFountain& owner) : owner_(owner), reserve_(owner.Reserve()) {
  // Each of the ten own colours reports to Changed, which reaches OnChange only outside an update.
  // Reserve is not hooked here because it is the owner's colour and the owner already wired it.
  for (TEditorColor* c :
       {&ank_, &comment_, &dbcs_, &hit_, &int_, &mail_, &select_, &str_, &symbol_, &url_})
    c->OnChange = [this] { Changed(); };
  // Only Select gets initial values. The other colours keep their defaults.
  select_.SetBkColor(0x800000);
  select_.SetColor(0xFFFFFF);
}

// The eleven colours are always visited in this order. Assign depends on source and target
// producing the same sequence.
void TEditorColors::ForEach(const TColorVisitor& visit) {
  visit("Ank", ank_);
  visit("Comment", comment_);
  visit("DBCS", dbcs_);
  visit("Hit", hit_);
  visit("Int", int_);
  visit("Mail", mail_);
  visit("Reserve", reserve_);
  visit("Select", select_);
  visit("Str", str_);
  visit("Symbol", symbol_);
  visit("Url", url_);
}

void TEditorColors::Assign(TEditorColors& source) {
  if (&source == this) return;
  std::vector<TFountainColor*> from;
  // Pointers are collected first and then paired by position, so the i-th colour of the source
  // goes into the i-th colour of this object.
  source.ForEach([&](std::string_view, TFountainColor& c) { from.push_back(&c); });
  owner_.BeginUpdate();
  // Both updates are opened so that each colour's notice is deferred, including Reserve's, which
  // goes straight to the owner. This EndUpdate fires one Changed, which the still-updating owner
  // marks as pending. The owner's EndUpdate then tells listeners once.
  BeginUpdate();
  std::size_t i = 0;
  ForEach([&](std::string_view, TFountainColor& c) { c.Assign(*from[i++]); });
  EndUpdate();
  owner_.EndUpdate();
}

void TEditorBracketCollection::SetBkColor(TColor value) {
  // The items' colour notices collapse into one Changed at EndUpdate. That notice is sent even
  // when the collection is empty, because TNotifier::EndUpdate always calls Changed.
  BeginUpdate();
  for (int i = 0; i < Count(); ++i) Items(i).ItemColor().SetBkColor(value);
  EndUpdate();
}

void TEditorBracketCollection::SetColor(TColor value) {
  BeginUpdate();
  for (int i = 0; i < Count(); ++i) Items(i).ItemColor().SetColor(value);
  EndUpdate();
}

void TEditorBracketCollection::SetStyle(TFontStyles value) {
  BeginUpdate();
  for (int i = 0; i < Count(); ++i) Items(i).ItemColor().SetStyle(value);
  EndUpdate();
}

// ---- fountain ----------------------------------------------------------------

TEditorFountain::TEditorFountain()
    : TFountain(std::make_unique<TEditorBracketCollection>()), colors_(*this) {
  // Every colour change reaches listeners through this hook. NotifyListeners defers while an
  // update is open and stays silent while loading.
  colors_.OnChange = [this] { NotifyListeners(); };
  LoadDefaults();
}

TEditorBracketCollection& TEditorFountain::EditorBrackets() {
  // The cast holds because the constructor gives the base a TEditorBracketCollection as its
  // bracket collection.
  return static_cast<TEditorBracketCollection&>(Brackets());
}

template <class T>
void TEditorFountain::SetOption(T& field, T value) {
  // An equal value is neither assigned nor reported.
  if (field == value) return;
  field = std::move(value);
  NotifyListeners();
}

void TEditorFountain::SetCommenter(std::string value) { SetOption(commenter_, std::move(value)); }
void TEditorFountain::SetControlCode(bool value) { SetOption(controlCode_, value); }
void TEditorFountain::SetHexPrefix(std::string value) { SetOption(hexPrefix_, std::move(value)); }
void TEditorFountain::SetMail(bool value) { SetOption(mail_, value); }
void TEditorFountain::SetQuotation(std::string value) { SetOption(quotation_, std::move(value)); }
void TEditorFountain::SetUrl(bool value) { SetOption(url_, value); }

void TEditorFountain::ForEachTokenColor(const std::function<void(TFountainColor&)>& apply) {
  // The update makes each colour's notice pending, so listeners hear once at EndUpdate.
  BeginUpdate();
  colors_.ForEach([&](std::string_view name, TFountainColor& c) {
    // Select and Hit are skipped by name. Reserve is included.
    if (name != "Select" && name != "Hit") apply(c);
  });
  EndUpdate();
}

void TEditorFountain::SetColorsBkColor(TColor value) {
  ForEachTokenColor([value](TFountainColor& c) { c.SetBkColor(value); });
}

void TEditorFountain::SetColorsColor(TColor value) {
  ForEachTokenColor([value](TFountainColor& c) { c.SetColor(value); });
}

void TEditorFountain::SetColorsStyle(TFontStyles value) {
  ForEachTokenColor([value](TFountainColor& c) { c.SetStyle(value); });
}

std::unique_ptr<TFountainParser> TEditorFountain::CreateParser() {
  return std::make_unique<TEditorFountainParser>(this);
}

// colors_.ForEach already visits Reserve, so the base version is not called; calling it would
// visit Reserve twice.
void TEditorFountain::ForEachColor(const TColorVisitor& visit) { colors_.ForEach(visit); }

// ---- parser ------------------------------------------------------------------

TEditorFountainParser::TEditorFountainParser(TEditorFountain* fountain)
    : TFountainParser(fountain, EditorMethodTable()), editor_(fountain) {}

void TEditorFountainParser::InitMethodTable(TMethodTable& t) {
  TFountainParser::InitMethodTable(t);
  t.Continuation[ttQuotation] = Proc(&TEditorFountainParser::QuotationProc);
  t.Continuation[ttDecCode] = Proc(&TEditorFountainParser::DecCodeProc);
  t.Continuation[ttHexCode] = Proc(&TEditorFountainParser::HexCodeProc);
}

const TFountainParser::TMethodTable& TEditorFountainParser::EditorMethodTable() {
  static const TMethodTable table = [] {
    TMethodTable t;
    InitMethodTable(t);
    return t;
  }();
  return table;
}

const TKindSet& TEditorFountainParser::ContinuedKinds() const {
  static const TKindSet set = [] {
    TKindSet s;
    // Only these kinds may stay open at a row end and continue on the next row.
    for (int k : {ttComment, ttSingleQuote, ttDoubleQuote, ttQuotation}) s.set(k);
    return s;
  }();
  return set;
}

bool TEditorFountainParser::TextAtCursorIs(std::string_view text, bool ignoreCase) const {
  // An empty pattern never matches, so an empty Commenter or HexPrefix setting turns that check
  // off.
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char a = At(cur_ + i), b = static_cast<unsigned char>(text[i]);
    // A zero byte from At ends the comparison, so a pattern longer than the remaining text fails.
    if (a == 0) return false;
    // With ignoreCase, a HexPrefix of "0x" matches "0X1F" as well as "0x1f".
    if (ignoreCase) a = AsciiLower(a), b = AsciiLower(b);
    if (a != b) return false;
  }
  return true;
}

void TEditorFountainParser::NormalTokenProc() {
  const TEditorFountain& f = *editor_;
  const unsigned char c = Cur();
  // The order of these tests sets priority. A bracket is tried only when not already inside one,
  // then mail and URL if enabled, the commenter, the quotation character, "#$" before "#" so
  // "#$1B" is not read as a decimal code, and the hex prefix. Anything else goes to the per-byte
  // table.
  if (bracketIndex_ == kBracketNone && IsBracketStart()) {
    BracketProc();
  } else if (f.Mail() && IsMailStart()) {
    MailProc();
  } else if (f.Url() && IsUrlStart()) {
    UrlProc();
  } else if (TextAtCursorIs(f.Commenter(), false)) {
    cur_ += f.Commenter().size();
    CommentProc();
  } else if (!f.Quotation().empty() && c == static_cast<unsigned char>(f.Quotation()[0])) {
    ++cur_;
    QuotationProc();
  } else if (f.ControlCode() && c == '#' && At(cur_ + 1) == '$') {
    cur_ += 2;
    HexCodeProc();
  } else if (f.ControlCode() && c == '#') {
    ++cur_;
    DecCodeProc();
  } else if (TextAtCursorIs(f.HexPrefix(), true)) {
    cur_ += f.HexPrefix().size();
    HexProc();
  } else {
    RunFirstByte();
  }
}

// The opening quote is already consumed (or the string continues a wrap).
void TEditorFountainParser::QuotationProc() {
  const std::string& q = editor_->Quotation();
  if (q.empty()) {
    // The empty case arises only when a wrapped quotation continues after the setting has been
    // cleared, because NormalTokenProc enters only with a non-empty Quotation. The token then gets
    // the end kind.
    kind_ = ttEnd;
    return;
  }
  kind_ = ttQuotation;
  ScanToClosingQuote(static_cast<unsigned char>(q[0]));
}

void TEditorFountainParser::DecCodeProc() {
  kind_ = ttDecCode;
  while (IsDigit(Cur())) ++cur_;
}

void TEditorFountainParser::HexCodeProc() {
  kind_ = ttHexCode;
  ScanHexDigits();
}

const TFountainColor* TEditorFountainParser::TokenToFountainColor() {
  TEditorColors& c = editor_->Colors();
  if (IsReserveWord()) return &c.Reserve();
  switch (kind_) {
    case ttSymbol: return &c.Symbol();
    case ttInteger: case ttFloat: case ttHex: return &c.Int();
    case ttBracket:
      return tokenBracket_ >= 0 && tokenBracket_ < editor_->Brackets().Count()
                 ? &editor_->Brackets().Items(tokenBracket_).ItemColor()
                 : nullptr;
    case ttComment: return &c.Comment();
    case ttReserve: return &c.Reserve();
    case ttIdent: return &c.Ank();
    case ttDBSymbol: case ttDBDigit: case ttDBLatin: case ttDBHira: case ttDBKata:
    case ttDBKanji: case ttKanaSymbol: case ttKana:
      return &c.DBCS();
    case ttUrl: return &c.Url();
    case ttMail: return &c.Mail();
    // Character codes share the string colour, as quotations do.
    case ttQuotation: case ttDecCode: case ttHexCode: return &c.Str();
    default: return nullptr;
  }
}

}  // namespace qv
