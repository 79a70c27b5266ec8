#include "operators.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exceptions.h"
#include "function.h"
#include "object.h"

namespace qv {

namespace {

// Only space, tab, CR and LF count as blanks; a form feed or vertical tab stays in the text and
// makes a parse fail.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view t) {
  while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
  return t;
}

// Returns 0 to 15 for any hex digit whatever the base, so callers must reject digits at or above
// their own base.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void ThrowType(std::string message) { throw EJThrow("ETypeError", std::move(message)); }
// The ENameError carries an empty message because the operand's name is not known at this level.
[[noreturn]] void ThrowUndefinedOperand() { throw EJThrow("ENameError", std::string()); }

bool IsErrorOperand(const TJValue& v) {
  return v.kind() == vtFunction || v.kind() == vtInfinity || v.kind() == vtNaN;
}

void CheckOperands(const TJValue& l, const TJValue& r) {
  if (l.isUndefined() || r.isUndefined()) ThrowUndefinedOperand();
  // The message is the two type names joined by " - ", left operand first.
  if (IsErrorOperand(l) || IsErrorOperand(r))
    ThrowType(std::string(TJValueTypeName(l.kind())) + " - " + TJValueTypeName(r.kind()));
}

bool IsNeg(double d) { return d < 0; }

}  // namespace

// ---- text conversions ----

bool ParseIntegerText(std::string_view text, int32_t& out) {
  std::string_view t = Trim(text);
  bool neg = false;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    neg = t[0] == '-';
    t.remove_prefix(1);
  }
  int base = 10;
  if (!t.empty() && t[0] == '$') {
    base = 16;
    t.remove_prefix(1);
  } else if (t.size() > 1 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    t.remove_prefix(2);
  }
  // A bare sign or prefix ("-", "$", "0x") has no digits and fails here.
  if (t.empty()) return false;
  int64_t v = 0;
  for (char c : t) {
    int d = HexDigit(c);
    if (d < 0 || d >= base) return false;
    v = v * base + d;
    // The limit allows 2147483648 so that "-2147483648" parses; a positive decimal that large is
    // rejected after the sign is applied. Checking inside the loop keeps v far below int64
    // overflow.
    if (v > (base == 16 ? 0xFFFFFFFFLL : 2147483648LL)) return false;
  }
  if (neg) v = -v;
  if (base == 10 && v > 2147483647LL) return false;
  // Hex wraps modulo 2^32: "$FFFFFFFF" gives -1, and "-$FFFFFFFF" gives -4294967295, which wraps
  // to 1.
  out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
  return true;
}

bool ParseFloatText(std::string_view text, double& out) {
  std::string_view t = Trim(text);
  if (t.empty()) return false;
  // Digits, one point, an optional exponent; no hexadecimal, no inf/nan words.
  size_t i = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  size_t digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  // Accepts ".5" and "5." but not "." alone; a digitless mantissa fails before the exponent is
  // looked at.
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j, ++expDigits;
    // "1e" and "1e+" are rejected rather than read as 1.
    if (expDigits == 0) return false;
    i = j;
  }
  if (i != t.size()) return false;
  // strtod needs a NUL-terminated string, which a string_view does not promise, so the trimmed
  // text is copied first.
  std::string copy(t);
  out = std::strtod(copy.c_str(), nullptr);
  return true;
}

int32_t RoundToInt32(double d) {
  if (!std::isfinite(d)) return 0;
  double r = std::nearbyint(d);  // default rounding: ties to even
  double m = std::fmod(r, 4294967296.0);
  // fmod keeps the sign of the dividend, so negatives are lifted into 0..2^32-1: -1.0 gives
  // 4294967295, which casts to -1; 3e9 comes out as -1294967296; 2.5 rounds to 2.
  if (m < 0) m += 4294967296.0;
  return static_cast<int32_t>(static_cast<uint32_t>(m));
}

std::string FormatDouble(double d) {
  // Both +0 and -0 print as "0".
  if (d == 0) return "0";
  // A whole number below 10^15 has at most 15 digits: its text is the
  // plain integer.
  if (std::fabs(d) < 1e15 && d == std::trunc(d)) return std::to_string(static_cast<long long>(d));
  // One byte is held back from to_chars so the NUL can always be written after its output.
  char buf[64];
  // The same text as printf's "%.14e" (to_chars promises that), without
  // the printf machinery: [-]d.ddddddddddddddde[+-]xx
  const auto end = std::to_chars(buf, buf + sizeof buf - 1, d, std::chars_format::scientific, 14).ptr;
  *end = '\0';
  char* e = std::strchr(buf, 'e');
  int exp = 0;
  // from_chars accepts a leading '-' but not a '+', so a '+' after the 'e' is skipped.
  std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exp);
  std::string mant(buf, static_cast<size_t>(e - buf));
  bool neg = mant[0] == '-';
  if (neg) mant.erase(0, 1);
  std::string digits;
  for (char c : mant)
    if (c != '.') digits.push_back(c);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out;
  if (neg) out.push_back('-');
  // Large or tiny magnitudes keep exponent form with an upper-case E: 1e20 gives "1E20" and 1e-6
  // gives "1E-6".
  if (exp >= 15 || std::fabs(d) < 1e-5) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits, 1, std::string::npos);
    }
    out.push_back('E');
    out.append(std::to_string(exp));
    return out;
  }
  // Leading zeros after the point come from the exponent: 0.1 has exp -1 and digits "1", so no
  // zeros are added and the text is "0.1".
  if (exp < 0) {
    out.append("0.");
    out.append(static_cast<size_t>(-exp - 1), '0');
    out.append(digits);
    return out;
  }
  // intLen is the number of digits before the point: with exp 2 and digits "123456", the text
  // becomes "123.456".
  const size_t intLen = static_cast<size_t>(exp) + 1;
  if (digits.size() <= intLen) {
    out.append(digits);
    out.append(intLen - digits.size(), '0');
  } else {
    out.append(digits, 0, intLen);
    out.push_back('.');
    out.append(digits, intLen, std::string::npos);
  }
  return out;
}

// ---- conversions ----

int32_t ToInteger(const TJValue& v) {
  switch (v.kind()) {
    case vtInteger: return v.asInt();
    case vtDouble: return RoundToInt32(v.asDouble());
    case vtString: {
      int32_t i = 0;
      // Only integer text converts, so "3.7" gives 0 here, not 3 or 4. Unparsable text also gives
      // 0.
      return ParseIntegerText(v.str(), i) ? i : 0;
    }
    case vtObject: return v.object() ? RoundToInt32(v.object()->ToNumber()) : 0;
    case vtBool: return v.asBool() ? 1 : 0;
    default: return 0;
  }
}

double ToDouble(const TJValue& v) {
  switch (v.kind()) {
    case vtInteger: return v.asInt();
    case vtDouble: return v.asDouble();
    case vtString: {
      double d = 0;
      // The float parser is tried first. Hex text such as "0x10" or "$10" fails it and falls back
      // to the integer parser, giving 16.
      if (ParseFloatText(v.str(), d)) return d;
      int32_t i = 0;
      return ParseIntegerText(v.str(), i) ? i : 0;
    }
    case vtObject: return v.object() ? v.object()->ToNumber() : 0;
    case vtBool: return v.asBool() ? 1 : 0;
    default: return 0;
  }
}

bool ToBoolean(const TJValue& v) {
  switch (v.kind()) {
    case vtInteger: return v.asInt() != 0;
    // Doubles are rounded before the test: 0.4 and 0.5 (ties to even) are false, and 0.6 is true.
    case vtDouble: return std::nearbyint(v.asDouble()) != 0;
    case vtString: return !v.str().empty();
    case vtObject: return v.object() && v.object()->ToBoolean();
    case vtBool: return v.asBool();
    case vtFunction:
    case vtInfinity:
    case vtNaN: return true;
    case vtDispatch: return v.handle() != nullptr;
    default: return false;
  }
}

// Strings and integers are appended directly; every other kind goes through ToString and its
// temporary string.
void AppendString(std::string& out, const TJValue& v) {
  switch (v.kind()) {
    case vtString: out.append(v.str()); break;
    case vtInteger: out += std::to_string(v.asInt()); break;
    default: out += ToString(v); break;
  }
}

std::string ToString(const TJValue& v) {
  switch (v.kind()) {
    case vtUndefined: return "undefined";
    case vtNull: return "null";
    case vtInteger: return std::to_string(v.asInt());
    case vtDouble: return FormatDouble(v.asDouble());
    case vtString: return std::string(v.str());
    case vtObject: return v.object() ? v.object()->ToString(nullptr) : std::string();
    case vtBool: return v.asBool() ? "true" : "false";
    case vtFunction: return "function " + v.function()->name();
    case vtInfinity: return v.negative() ? "-infinity" : "infinity";
    case vtNaN: return "NaN";
    case vtDispatch: {
      char buf[40];
      // The text after "dispatch" is the handle as %p prints it, which depends on the C library.
      std::snprintf(buf, sizeof buf, "dispatch%p", v.handle());
      return buf;
    }
    default: return std::string();
  }
}

bool IsNumberLike(const TJValue& v) {
  switch (v.kind()) {
    case vtInteger:
    case vtDouble:
    case vtBool: return true;
    case vtString: {
      double d;
      int32_t i;
      // Number-like text is anything either parser accepts, including surrounding blanks and hex
      // forms: " 12 ", "1e3" and "$1F" all qualify.
      return ParseFloatText(v.str(), d) || ParseIntegerText(v.str(), i);
    }
    case vtObject: return v.object() && v.object()->IsNumberLike();
    default: return false;
  }
}

bool IsStringLike(const TJValue& v) {
  if (v.kind() == vtString) return true;
  return v.isObject() && v.object()->IsStringLike();
}

std::string_view TypeOfName(const TJValue& v) {
  switch (v.kind()) {
    case vtInteger:
    case vtDouble:
    case vtNaN: return "number";
    case vtObject: return "object";
    case vtString: return "string";
    case vtBool: return "boolean";
    case vtFunction: return "function";
    case vtUndefined: return "undefined";
    case vtNull: return "null";
    case vtDispatch: return "dispatch";
    default: return "";
  }
}

// ---- arithmetic ----

namespace {

TJValue SignedInfinity(bool negative) { return TJValue::Infinity(negative); }

TJValue AddValues(const TJValue& l, const TJValue& r) {
  // When either side is string-like the operator concatenates: "1" + 2 gives "12", and so does 1 +
  // "2".
  if (IsStringLike(l) || IsStringLike(r)) {
    if (l.kind() == vtString) {
      // A string left operand is copied and extended in place, so only the right side is converted
      // to text.
      TJValue joined = l;
      std::string piece;
      AppendString(piece, r);
      joined.appendString(piece);
      return joined;
    }
    std::string s = ToString(l);
    AppendString(s, r);
    return TJValue::String(std::move(s));
  }
  double a = ToDouble(l), b = ToDouble(r), sum = a + b;
  // A sum beyond the double range becomes an infinity signed by the left operand: 1e308 + 1e308
  // gives +infinity.
  if (!std::isfinite(sum)) return SignedInfinity(IsNeg(a));
  return TJValue::Double(sum);
}

TJValue SubValues(double a, double b) {
  double d = a - b;
  // The sign of an overflowed difference follows the left operand: -1e308 - 1e308 gives -infinity.
  if (!std::isfinite(d)) return SignedInfinity(IsNeg(a));
  return TJValue::Double(d);
}

TJValue MulValues(double a, double b) {
  double d = a * b;
  if (!std::isfinite(d)) return SignedInfinity(IsNeg(a) != IsNeg(b));
  return TJValue::Double(d);
}

TJValue DivValues(double a, double b) {
  // Zero over zero gives NaN, and any other value over zero gives an infinity signed by the
  // operands' signs: -5 / 0 gives -infinity. A -0.0 divisor counts as positive, because
  // IsNeg(-0.0) is false.
  if (b == 0) {
    if (a == 0) return TJValue::NaN();
    return SignedInfinity(IsNeg(a) != IsNeg(b));
  }
  double d = a / b;
  if (!std::isfinite(d)) return SignedInfinity(IsNeg(a) != IsNeg(b));
  return TJValue::Double(d);
}

TJValue ModValues(int32_t a, int32_t b) {
  if (b == 0) return TJValue::NaN();
  // A divisor of -1 always leaves remainder 0; returning early avoids INT_MIN % -1, which
  // overflows in C++. Other remainders truncate toward zero and take the dividend's sign: -7 % 3
  // gives -1.
  if (b == -1) return TJValue::Integer(0);
  return TJValue::Integer(a % b);
}

TJValue IntDivValues(int32_t a, int32_t b) {
  if (b == 0) return a == 0 ? TJValue::NaN() : SignedInfinity((a < 0) != (b < 0));
  // Widening to 64 bits keeps INT_MIN / -1 from overflowing during the division; the quotient
  // 2147483648 then wraps back to -2147483648.
  return TJValue::Integer(static_cast<int32_t>(static_cast<int64_t>(a) / b));
}

TJValue ShiftOrBits(int kind, int32_t a, int32_t b) {
  const uint32_t ua = static_cast<uint32_t>(a);
  // Only the low five bits of the shift count are used, so a shift by 33 acts as a shift by 1.
  // Shifting the unsigned copy keeps left shifts of negative values defined.
  const uint32_t sh = static_cast<uint32_t>(b) & 31u;
  switch (kind) {
    case boShl: return TJValue::Integer(static_cast<int32_t>(ua << sh));
    case boShr:
    case boUShr: return TJValue::Integer(static_cast<int32_t>(ua >> sh));
    case boBitAnd: return TJValue::Integer(a & b);
    case boBitXor: return TJValue::Integer(a ^ b);
    default: return TJValue::Integer(a | b);
  }
}

}  // namespace

TJValue Arithmetic(int kind, const TJValue& left, const TJValue& right) {
  // Any undefined, function, infinity or NaN operand throws before conversion, so the helpers
  // below never receive an infinity or NaN as input. Mod and integer division round their operands
  // first: 7.9 % 2 becomes 8 % 2, which is 0.
  CheckOperands(left, right);
  switch (kind) {
    case boAdd: return AddValues(left, right);
    case boSub: return SubValues(ToDouble(left), ToDouble(right));
    case boMul: return MulValues(ToDouble(left), ToDouble(right));
    case boDiv: return DivValues(ToDouble(left), ToDouble(right));
    case boMod: return ModValues(ToInteger(left), ToInteger(right));
    case boIntDiv: return IntDivValues(ToInteger(left), ToInteger(right));
    default: return ShiftOrBits(kind, ToInteger(left), ToInteger(right));
  }
}

// ---- comparison ----

namespace {

bool CompareResult(int kind, int c) {
  switch (kind) {
    case boLess: return c < 0;
    case boGreater: return c > 0;
    case boLessEq: return c <= 0;
    // The default case answers greater-or-equal.
    default: return c >= 0;
  }
}

template <class T>
int Cmp(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Called only when the left operand is an infinity. Against a finite number, the answer depends
// only on the infinity's sign. Against another infinity, equal signs satisfy <= and >=: -infinity
// <= -infinity is true.
bool InfinityLeft(int kind, const TJValue& l, const TJValue& r) {
  const bool lneg = l.negative();
  if (r.kind() != vtInfinity) {
    return (kind == boLess || kind == boLessEq) ? lneg : !lneg;
  }
  const bool rneg = r.negative();
  switch (kind) {
    case boLess: return lneg && !rneg;
    case boGreater: return !lneg && rneg;
    case boLessEq: return lneg;
    default: return rneg;
  }
}

}  // namespace

bool Relational(int kind, const TJValue& l, const TJValue& r) {
  // Same-kind integers and doubles skip the conversions.
  if (l.kind() == r.kind() && l.kind() == vtInteger) return CompareResult(kind, Cmp(l.asInt(), r.asInt()));
  if (l.kind() == r.kind() && l.kind() == vtDouble)
    return CompareResult(kind, Cmp(l.asDouble(), r.asDouble()));
  const bool lnum = IsNumberLike(l) || l.kind() == vtInfinity;
  const bool rnum = IsNumberLike(r) || r.kind() == vtInfinity;
  if (!lnum || !rnum) {
    if (l.kind() == vtNaN && r.kind() == vtNaN) ThrowType("cannot compare \"NaN\"");
    // When either side is not number-like, the values are compared as text, byte by byte: "abc"
    // against 1 compares "abc" with "1". Two NaNs cannot be ordered and throw; a NaN against
    // anything else is compared as the text "NaN".
    return CompareResult(kind, ToString(l).compare(ToString(r)));
  }
  if (l.kind() == vtInfinity) return InfinityLeft(kind, l, r);
  if (r.kind() == vtInfinity) {
    const bool rneg = r.negative();
    // A finite left operand is below +infinity and above -infinity.
    return (kind == boLess || kind == boLessEq) ? !rneg : rneg;
  }
  // Number-like strings compare by value here, so "10" > "9" is true.
  return CompareResult(kind, Cmp(ToDouble(l), ToDouble(r)));
}

namespace {

bool SameKindEquals(const TJValue& l, const TJValue& r) {
  switch (l.kind()) {
    case vtUndefined:
    case vtNull: return true;
    case vtInteger: return l.asInt() == r.asInt();
    case vtDouble: return l.asDouble() == r.asDouble();
    case vtString: return l.str() == r.str();
    case vtObject:
      if (l.object() == r.object()) return true;
      // Distinct objects compare through the left object's Equals; a null left object equals only
      // a null right one.
      return l.object() && l.object()->Equals(r.object());
    case vtBool: return l.asBool() == r.asBool();
    case vtFunction: return l.function() == r.function();
    case vtInfinity: return l.negative() == r.negative();
    // NaN never equals NaN, even itself.
    case vtNaN: return false;
    case vtRegExp: return l.str() == r.str() && l.regexpFlags() == r.regexpFlags();
    default: return l.handle() == r.handle();
  }
}

}  // namespace

bool LooseEquals(const TJValue& l, const TJValue& r) {
  // The checks are ordered: same kind first, then text, then number. 1 == 1.0 and true == "1"
  // compare as numbers, and null == undefined is true.
  if (l.kind() == r.kind()) return SameKindEquals(l, r);
  if (IsStringLike(l) && IsStringLike(r)) return ToString(l) == ToString(r);
  if (IsNumberLike(l) && IsNumberLike(r)) return ToDouble(l) == ToDouble(r);
  const bool lnil = l.isNull() || l.isUndefined();
  const bool rnil = r.isNull() || r.isUndefined();
  if (lnil && rnil) return true;
  if (l.kind() == vtNaN || r.kind() == vtNaN) return false;
  // Any other mixed pair, such as a function and a string, is compared through its text.
  return ToString(l) == ToString(r);
}

bool StrictEquals(const TJValue& l, const TJValue& r) {
  // No conversion happens here: integer 1 and double 1.0 are strictly unequal.
  return l.kind() == r.kind() && SameKindEquals(l, r);
}

// ---- dispatch by node kind ----

bool IsBinaryOpKind(int kind) {
  return (kind >= 2 && kind <= 7) || (kind >= 41 && kind <= 58);
}

bool IsUnaryOpKind(int kind) { return kind == 22 || kind == 23 || kind == 40 || kind == 59; }

TJValue BinaryOp(int kind, const TJValue& left, const TJValue& right) {
  switch (kind) {
    case boOr:
    // Both operands are already evaluated, and the result is always a boolean, never one of the
    // operands.
    case boOrAll: return TJValue::Bool(ToBoolean(left) || ToBoolean(right));
    case boAnd:
    case boAndAll: return TJValue::Bool(ToBoolean(left) && ToBoolean(right));
    case boLess:
    case boGreater:
    case boLessEq:
    case boGreaterEq: return TJValue::Bool(Relational(kind, left, right));
    case boEq: return TJValue::Bool(LooseEquals(left, right));
    case boNotEq: return TJValue::Bool(!LooseEquals(left, right));
    case boStrictEq: return TJValue::Bool(StrictEquals(left, right));
    case boStrictNotEq: return TJValue::Bool(!StrictEquals(left, right));
    // Every remaining kind goes to Arithmetic, including the shifts and bitwise operators, so
    // these also reject undefined and error operands.
    default: return Arithmetic(kind, left, right);
  }
}

TJValue UnaryOp(int kind, const TJValue& v) {
  // Logical not accepts every value, undefined included; all other unary operators check their
  // operand first.
  if (kind == uoNot) return TJValue::Bool(!ToBoolean(v));
  if (v.isUndefined()) ThrowUndefinedOperand();
  if (v.kind() == vtFunction || v.kind() == vtNaN) ThrowType(TJValueTypeName(v.kind()));
  switch (kind) {
    case uoPlus:
      if (v.kind() == vtDouble || v.kind() == vtInfinity) return v;
      // Unary plus leaves doubles and infinities as they are and makes everything else an integer:
      // +"3.7" gives 0, because ToInteger reads only integer text.
      return TJValue::Integer(ToInteger(v));
    case uoMinus:
      if (v.kind() == vtDouble) return TJValue::Double(-v.asDouble());
      if (v.kind() == vtInfinity) return TJValue::Infinity(!v.negative());
      // Negating through unsigned arithmetic avoids signed overflow: -INT_MIN stays INT_MIN.
      return TJValue::Integer(static_cast<int32_t>(0u - static_cast<uint32_t>(ToInteger(v))));
    default:
      if (v.kind() == vtInfinity) ThrowType(TJValueTypeName(v.kind()));
      // Bitwise not works on the rounded integer: ~5.2 gives -6. An infinity has no integer value,
      // so it throws just above.
      return TJValue::Integer(~ToInteger(v));
  }
}

}  // namespace qv
