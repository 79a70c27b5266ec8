/*
 * Turns UTF-16 script text into tokens one at a time. Next skips blanks and comments, dispatches
 * on the first character to a scanner, and leaves the kind in token_ with its text in text_, an
 * operator code in op_, and numeric values in intValue_ or floatValue_. Scanners read ahead with
 * Take and give characters back with Untake or PushBackChar, which keep pos_, line_ and text_
 * consistent even past the end. previous_ decides whether a slash divides and whether a word after
 * a dot may be a keyword.
 */
#include "lexer.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

namespace qv {

namespace {

const std::unordered_map<std::u16string_view, int>& KeywordTable() {
  // Keywords are case-sensitive: "infinity" is lowercase while "NaN" is mixed.
  static const std::unordered_map<std::u16string_view, int> table = {
      {u"var", tkVar},         {u"function", tkFunction}, {u"if", tkIf},
      {u"else", tkElse},       {u"while", tkWhile},       {u"for", tkFor},
      {u"continue", tkContinue}, {u"break", tkBreak},     {u"return", tkReturn},
      {u"with", tkWith},       {u"this", tkThis},         {u"null", tkNull},
      {u"true", tkTrue},       {u"false", tkFalse},       {u"new", tkNew},
      {u"delete", tkDelete},   {u"void", tkVoid},         {u"typeof", tkTypeof},
      {u"try", tkTry},         {u"catch", tkCatch},       {u"finally", tkFinally},
      {u"throw", tkThrow},     {u"undefined", tkUndefined}, {u"infinity", tkInfinity},
      {u"in", tkIn},           {u"case", tkCase},         {u"class", tkClass},
      {u"const", tkConst},     {u"debugger", tkDebugger}, {u"do", tkDo},
      {u"enum", tkEnum},       {u"export", tkExport},     {u"extends", tkExtends},
      {u"import", tkImport},   {u"super", tkSuper},       {u"switch", tkSwitch},
      {u"default", tkDefault}, {u"static", tkStatic},     {u"global", tkGlobal},
      {u"NaN", tkNaN},
  };
  return table;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool IsHexDigit(char16_t c) {
  return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool IsIdentStart(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$';
}

bool IsIdentChar(char16_t c) { return IsIdentStart(c) || IsDigit(c); }

bool IsPunctuatorStart(char16_t c) {
  // The c < 0x80 check keeps non-ASCII characters out; '#', '\' and '`' pass here, but
  // ScanPunctuator makes no token of them.
  return c < 0x80 && std::u16string_view(u"!#%&()*+,-./:;<=>?@[\\]^`{|}~").find(c) !=
                         std::u16string_view::npos;
}

// Member names that `$` and one more character stand for after a dot.
const char16_t* SpecialMemberName(char16_t c) {
  switch (c) {
    case u'_': return u"input";
    case u'&': return u"lastMatch";
    case u'`': return u"leftContext";
    case u'"': return u"rightContext";
    case u'*': return u"multiline";
    case u'+': return u"lastParen";
    default: return nullptr;
  }
}

std::string Ascii(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  // Non-ASCII characters become '?', which makes the number conversions fail.
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

template <typename T>
bool ParseWhole(const std::string& s, T& out, int base = 10) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out, base);
  // Succeeds only when every character is consumed and the value fits T; an empty string fails.
  return ec == std::errc() && p == end;
}

bool ParseWholeDouble(const std::string& s, double& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && !s.empty();
}

}  // namespace

int LookupKeyword(std::u16string_view word) {
  const auto& table = KeywordTable();
  auto it = table.find(word);
  return it == table.end() ? tkIdentifier : it->second;
}

void TJLex::Clear() {
  token_ = previous_ = tkNone;
  source_.clear();
  text_.clear();
  line_ = 1;
  pos_ = tokenStart_ = 0;
  atEnd_ = true;
  pushBack_ = false;
  intValue_ = 0;
  floatValue_ = 0;
  op_ = 0;
}

void TJLex::SetSource(std::u16string text) {
  Clear();
  source_ = std::move(text);
  atEnd_ = source_.empty();
}

void TJLex::InsertSource(std::u16string_view text) {
  if (text.empty()) return;
  // pos_ may sit past the end after reads past it; clamping keeps insert in range, and the
  // inserted text is what the next Read returns.
  if (pos_ > source_.size()) pos_ = source_.size();
  source_.insert(pos_, text);
  atEnd_ = false;
}

// Reading past the end still advances, so that pushing that read back is
// exact; a line feed counts once however often it is pushed back and re-read.
char16_t TJLex::Read() {
  if (pos_ >= source_.size()) {
    // Example: with a 3-character source and pos_ at 3, Read returns 0 and pos_ becomes 4;
    // PushBackChar returns it to 3 and clears atEnd_.
    ++pos_;
    atEnd_ = true;
    return 0;
  }
  char16_t c = source_[pos_++];
  if (c == u'\n') ++line_;
  return c;
}

void TJLex::PushBackChar() {
  --pos_;
  if (pos_ < source_.size() && source_[pos_] == u'\n') --line_;
  atEnd_ = pos_ > source_.size();
}

char16_t TJLex::Take() {
  char16_t c = Read();
  // Past the end nothing is appended, and Untake then pops nothing, since it checks the same
  // condition before stepping back.
  if (pos_ <= source_.size()) text_.push_back(c);
  return c;
}

void TJLex::Untake() {
  bool appended = pos_ <= source_.size();
  PushBackChar();
  if (appended && !text_.empty()) text_.pop_back();
}

bool TJLex::Next() {
  if (pushBack_) {
    // A pushed-back token is delivered again unchanged, without rescanning or touching previous_.
    pushBack_ = false;
    return Token() != tkNone;
  }
  previous_ = token_;
  int kind = tkNone;
  // Dispatch yields tkNone for blanks, comments and unknown characters, so the loop keeps scanning
  // until a token or the end.
  while (kind == tkNone) {
    text_.clear();
    op_ = 0;
    tokenStart_ = pos_;
    char16_t c = Read();
    if (pos_ > source_.size()) break;
    kind = Dispatch(c);
  }
  token_ = kind;
  if (kind == tkNone) {
    text_.clear();
    return false;
  }
  if (debugHook_) ReportToken();
  return true;
}

void TJLex::ReportToken() {
  std::u16string report;
  // The report is the kind number then the text; for example, kind 5 with text x gives "5( x )".
  for (char c : std::to_string(token_)) report.push_back(static_cast<char16_t>(c));
  debugHook_(report + u"( " + text_ + u" )");
}

int TJLex::Dispatch(char16_t c) {
  // Quotes never enter text_; every other first character does.
  if (c == u'"' || c == u'\'') return ScanString(c);
  text_.push_back(c);
  if (IsIdentStart(c)) return ScanIdentifier();
  if (IsDigit(c)) return ScanNumber();
  if (IsPunctuatorStart(c)) return ScanPunctuator();
  return tkNone;  // blanks, controls and every other character
}

int TJLex::WithOp(int kind, char16_t op) {
  op_ = op;
  return kind;
}

bool TJLex::TakeIf(char16_t want) {
  if (Take() == want) return true;
  Untake();
  return false;
}

int TJLex::ScanPunctuator() {
  char16_t c = text_[0];
  switch (c) {
    case u'(': return tkLParen;
    case u')': return tkRParen;
    case u'{': return tkLBrace;
    case u'}': return tkRBrace;
    case u'[': return tkLBracket;
    case u']': return tkRBracket;
    case u';': return tkSemicolon;
    case u',': return tkComma;
    case u'?': return tkQuestion;
    case u':': return tkColon;
    case u'.': return tkDot;
    case u'@': return tkAt;
    case u'~': return WithOp(tkUnary, c);
    case u'+':
    case u'-': return ScanPlusMinus(c);
    case u'*':
    // op_ keeps the operator character, so *= is tkCompoundAssign with op '*'.
    case u'%': return WithOp(TakeIf(u'=') ? tkCompoundAssign : tkMultiplicative, c);
    case u'/': return ScanSlash();
    case u'<': return ScanLess();
    case u'>': return ScanGreater();
    // Equality codes in op_: == gives '=', === gives '3', != gives '!', !== gives '2'.
    case u'=': return TakeIf(u'=') ? WithOp(tkEquality, TakeIf(u'=') ? u'3' : u'=') : tkAssign;
    case u'!': return TakeIf(u'=') ? WithOp(tkEquality, TakeIf(u'=') ? u'2' : u'!')
                                   : WithOp(tkUnary, c);
    case u'&': return ScanLogical(c, tkLogicalAnd, tkBitAnd);
    case u'|': return ScanLogical(c, tkLogicalOr, tkBitOr);
    case u'^': return TakeIf(u'=') ? WithOp(tkCompoundAssign, c) : tkBitXor;
    default: return tkNone;  // # \ ` form no token
  }
}

int TJLex::ScanPlusMinus(char16_t c) {
  if (TakeIf(c)) return WithOp(tkIncDec, c);
  return WithOp(TakeIf(u'=') ? tkCompoundAssign : tkAdditive, c);
}

int TJLex::ScanLogical(char16_t c, int doubled, int single) {
  if (TakeIf(c)) return doubled;
  return TakeIf(u'=') ? WithOp(tkCompoundAssign, c) : single;
}

int TJLex::ScanLess() {
  // Codes in op_: <, << and <<= give '<', while <= gives '('.
  if (TakeIf(u'<')) return WithOp(TakeIf(u'=') ? tkCompoundAssign : tkShift, u'<');
  return WithOp(tkRelational, TakeIf(u'=') ? u'(' : u'<');
}

int TJLex::ScanGreater() {
  if (TakeIf(u'>')) {
    // >>> and >>>= give '3', >> gives '>', and >= gives ')'.
    char16_t op = TakeIf(u'>') ? u'3' : u'>';
    return WithOp(TakeIf(u'=') ? tkCompoundAssign : tkShift, op);
  }
  return WithOp(tkRelational, TakeIf(u'=') ? u')' : u'>');
}

bool TJLex::SlashIsDivision() const {
  // After a token that ends a value, a slash divides; anywhere else it opens a regular expression,
  // so a / b divides while (/ab/) is a pattern.
  switch (previous_) {
    case tkNull: case tkTrue: case tkFalse: case tkUndefined: case tkInfinity:
    case tkNaN: case tkString: case tkIdentifier: case tkInteger: case tkFloat:
    case tkRegExp: case tkRParen: case tkRBracket:
      return true;
    default:
      return false;
  }
}

int TJLex::ScanSlash() {
  char16_t c = Take();
  if (c == u'/') return ScanComment(true);
  if (c == u'*') return ScanComment(false);
  Untake();
  if (SlashIsDivision()) return WithOp(TakeIf(u'=') ? tkCompoundAssign : tkMultiplicative, u'/');
  return ScanRegExp();
}

// Comments yield no token; an unterminated block comment ends the text.
int TJLex::ScanComment(bool lineComment) {
  for (;;) {
    char16_t c = Read();
    if (atEnd_) return tkNone;
    if (lineComment && c == u'\n') return tkNone;
    if (!lineComment && c == u'*') {
      if (Read() == u'/') return tkNone;
      if (atEnd_) return tkNone;
      PushBackChar();
    }
  }
}

// text_ holds the pattern, a NUL, then the flags: /a\/b/gi gives a/b, NUL, gi. The flag loop takes
// the first non-flag character too, and Untake gives it back.
int TJLex::ScanRegExp() {
  text_.clear();  // the opening slash is not part of the pattern
  for (;;) {
    char16_t c = Read();
    if (atEnd_) return tkNone;
    if (c == u'/') break;
    if (c == u'\\') {
      ScanRegExpEscape();
    } else {
      text_.push_back(c);
    }
  }
  text_.push_back(u'\0');
  for (;;) {
    char16_t f = Take();
    if (f != u'g' && f != u'i' && f != u'm') break;
  }
  Untake();
  return tkRegExp;
}

void TJLex::ScanRegExpEscape() {
  char16_t e = Read();
  if (atEnd_) return;  // a trailing backslash is dropped
  switch (e) {
    case u'/': text_.push_back(u'/'); break;
    case u'b': text_.push_back(u'\b'); break;
    case u'f': text_.push_back(u'\f'); break;
    // \n becomes CR LF in patterns, as in strings.
    case u'n': text_ += u"\r\n"; break;
    case u'r': text_.push_back(u'\r'); break;
    case u't': text_.push_back(u'\t'); break;
    default: text_.push_back(u'\\'); text_.push_back(e); break;
  }
}

int TJLex::ScanString(char16_t quote) {
  for (;;) {
    char16_t c = Read();
    if (atEnd_) return tkNone;  // unterminated
    if (c == quote) return tkString;
    // Only double-quoted strings have escapes: '\n' in single quotes stays a backslash and an n.
    if (c == u'\\' && quote == u'"') {
      char16_t e = Read();
      if (atEnd_) return tkNone;
      AppendEscape(e);
    } else {
      text_.push_back(c);
    }
  }
}

void TJLex::AppendEscape(char16_t e) {
  switch (e) {
    case u'\\': text_.push_back(u'\\'); break;
    case u'b': text_.push_back(u'\b'); break;
    case u'f': text_.push_back(u'\f'); break;
    case u'n': text_ += u"\r\n"; break;
    case u'r': text_.push_back(u'\r'); break;
    case u't': text_.push_back(u'\t'); break;
    case u'"': text_.push_back(u'"'); break;
    default: break;  // unknown escapes vanish
  }
}

int TJLex::ScanIdentifier() {
  bool afterDot = previous_ == tkDot;
  // After a dot, $_ $& $` $" $* $+ read as the named members, and words are never keywords, so
  // obj.class is a member name.
  if (afterDot && text_[0] == u'$' && ScanSpecialMember()) return tkIdentifier;
  while (IsIdentChar(Take())) {
  }
  Untake();
  return afterDot ? tkIdentifier : LookupKeyword(text_);
}

bool TJLex::ScanSpecialMember() {
  // Read, not Take: a mapped name replaces text_ whole, and an unmapped character is pushed back,
  // leaving text_ as "$" before the identifier scan continues.
  const char16_t* name = SpecialMemberName(Read());
  if (name == nullptr) {
    PushBackChar();
    return false;
  }
  text_ = name;
  return true;
}

void TJLex::ScanDigits(bool hex) {
  for (;;) {
    char16_t c = Take();
    if (!(hex ? IsHexDigit(c) : IsDigit(c))) break;
  }
  Untake();
}

int TJLex::ScanNumber() {
  // The first digit is already in text_. For "0x1F" the decimal pass takes 0, then 'x' switches to
  // the hex digits 1F; "1.5e3" goes through ScanFraction.
  ScanDigits(false);
  char16_t c = Take();
  if (c == u'x' || c == u'X') {
    ScanDigits(true);
    return ConvertNumber(false);
  }
  if (c == u'.') {
    if (ScanFraction()) return ConvertNumber(true);
  } else if (c == u'e' || c == u'E') {
    if (ScanExponent()) return ConvertNumber(true);
  } else {
    Untake();
  }
  return ConvertNumber(false);
}

// After a taken '.': digits make the literal floating (with an optional
// exponent); anything else gives both characters back.
bool TJLex::ScanFraction() {
  // So "1.x" yields the integer 1 and then a dot token.
  if (!IsDigit(Take())) {
    Untake();
    Untake();
    return false;
  }
  ScanDigits(false);
  char16_t c = Take();
  if (c == u'e' || c == u'E') {
    // An exponent without sign or digits is given back: "1.5e" is the float 1.5 followed by the
    // identifier e.
    ScanExponent();
  } else {
    Untake();
  }
  return true;
}

// After a taken 'e': a sign or digit makes the literal floating; anything
// else gives both characters back.
bool TJLex::ScanExponent() {
  char16_t c = Take();
  if (c != u'+' && c != u'-' && !IsDigit(c)) {
    Untake();
    Untake();
    return false;
  }
  ScanDigits(false);
  return true;
}

int TJLex::ConvertNumber(bool floating) {
  std::string s = Ascii(text_);
  double d = 0;
  floatValue_ = std::numeric_limits<double>::quiet_NaN();
  // Floating text such as 1.5e3 gives 1500; text that fails to parse gives tkNaN with floatValue_
  // NaN.
  if (floating) return ParseWholeDouble(s, floatValue_) ? tkFloat : tkNaN;
  bool hex = s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  std::string digits = hex ? s.substr(2) : s;
  int32_t i = 0;
  int64_t wide = 0;
  // Integers try 32 bits first, then 64 bits stored as a float: 2147483648 overflows int32 and
  // becomes tkFloat 2147483648.0.
  if (ParseWhole(digits, i, hex ? 16 : 10)) {
    intValue_ = i;
    return tkInteger;
  }
  if (ParseWhole(digits, wide, hex ? 16 : 10)) {
    floatValue_ = static_cast<double>(wide);
    return tkFloat;
  }
  // Longer decimal literals fall back to double; hex has no such fallback, and a bare "0x" leaves
  // no digits, giving tkNaN.
  if (!hex && ParseWholeDouble(digits, d)) {
    floatValue_ = d;
    return tkFloat;
  }
  return tkNaN;
}

}  // namespace qv
