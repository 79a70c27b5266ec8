// Number, Boolean and Math objects.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "builtins.h"
#include "engine.h"
#include "operators.h"

namespace qv {

std::string FormatFixed(double value, int digits) {
  digits = std::clamp(digits, 0, 20);
  // Fixed notation is not used from 1e15 upward in magnitude; such values, and infinities, go to
  // FormatDouble unchanged.
  if (std::fabs(value) >= 1e15) return FormatDouble(value);
  // At most 15 significant digits.
  const int intDigits = value == 0 ? 1 : std::max(1, static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1);
  // Decimals printed by snprintf are limited so integer digits plus decimals stay within 15; for
  // 123.456 with 20 digits, intDigits is 3 and keep is 12, so "%.12f" prints 123.456000000000 and
  // the 8 missing places are padded next.
  const int keep = std::max(0, std::min(digits, 15 - intDigits));
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.*f", keep, value);
  std::string s = buf;
  // With keep 0, "%.0f" prints no decimal point, so one is added before the padding zeros; 1e14
  // with 2 digits has intDigits 15 and becomes "100000000000000" then ".00".
  if (keep < digits) s += (keep == 0 ? "." : "") + std::string(static_cast<size_t>(digits - keep), '0');
  return s;
}

// Clamps digits to 0..20, prints with "%.*E", then strips leading zeros from the exponent while
// keeping at least one digit; 1234.5 with 2 digits gives "1.23E+03", which becomes "1.23E+3".
std::string FormatExponential(double value, int digits) {
  digits = std::clamp(digits, 0, 20);
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.*E", digits, value);
  std::string s = buf;
  const auto e = s.find('E');
  // The offset e + 2 skips the 'E' and the exponent sign, so only the exponent digits are trimmed.
  std::string exp = s.substr(e + 2);
  while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
  return s.substr(0, e + 2) + exp;
}

namespace {

// Precondition: the object really is a TJNumberObject; the cast is unchecked.
TJNumberObject& N(TJObject& o) { return static_cast<TJNumberObject&>(o); }

// Radix 16 gives eight upper-case hex digits of the value truncated to 32 bits, so -1 gives
// "FFFFFFFF". Radix 2 gives binary without leading zeros: 5 builds "1", "01", "101" by inserting
// each low bit at the front, and 0 gives "0". Any other radix, or none, gives the decimal
// ToString.
void MToString(TJObject& self, const TJValueList& args, TJValue& r) {
  const int radix = args.empty() ? 10 : ToInteger(args[0]);
  const uint32_t bits = static_cast<uint32_t>(ToInteger(N(self).value()));
  if (radix == 16) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", bits);
    r = TJValue::String(buf);
  } else if (radix == 2) {
    std::string s;
    for (uint32_t b = bits; b; b >>= 1) s.insert(s.begin(), static_cast<char>('0' + (b & 1)));
    r = TJValue::String(s.empty() ? "0" : s);
  } else {
    r = TJValue::String(ToString(N(self).value()));
  }
}

// The digit count defaults to 0; toPrecision is registered to this same handler.
void MToFixed(TJObject& self, const TJValueList& a, TJValue& r) {
  r = TJValue::String(FormatFixed(ToDouble(N(self).value()), a.empty() ? 0 : ToInteger(a[0])));
}

// The digit count after the point defaults to 1.
void MToExponential(TJObject& self, const TJValueList& a, TJValue& r) {
  r = TJValue::String(FormatExponential(ToDouble(N(self).value()), a.empty() ? 1 : ToInteger(a[0])));
}

// Only the low byte of the integer value is kept, so 321 becomes 65 and the result is a
// one-character string.
void MToChar(TJObject& self, const TJValueList&, TJValue& r) {
  r = TJValue::String(std::string(1, static_cast<char>(ToInteger(N(self).value()) & 0xFF)));
}

// The "number" property reads and writes the value as a Double, so assigning it turns an integer
// value into a double.
TJValue PNumber(TJObject& s) { return TJValue::Double(ToDouble(N(s).value())); }
void SetNumber(TJObject& s, const TJValue& v) { N(s).setValue(TJValue::Double(ToDouble(v))); }
// The "int" property converts with ToInteger on both read and write, so writing it drops any
// fraction from the stored value.
TJValue PInt(TJObject& s) { return TJValue::Integer(ToInteger(N(s).value())); }
void SetInt(TJObject& s, const TJValue& v) { N(s).setValue(TJValue::Integer(ToInteger(v))); }

TJValue PBool(TJObject& s) { return TJValue::Bool(static_cast<TJBooleanObject&>(s).value()); }
void SetBool(TJObject& s, const TJValue& v) { static_cast<TJBooleanObject&>(s).setValue(ToBoolean(v)); }

}  // namespace

TJNumberObject::TJNumberObject(TJObjectFactory* factory) : TJObject(factory) { setClassName("Number"); }

// The base members are registered first; the tables are function statics, built once and shared by
// every Number object.
void TJNumberObject::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{{"toString", MToString}, {"toFixed", MToFixed}, {"toPrecision", MToFixed},
                                     {"toExponential", MToExponential}, {"toChar", MToChar}};
  static const TJPropertyTable props{{"number", PNumber, SetNumber}, {"int", PInt, SetInt}};
  AddMethods(methods);
  SetProperties(props);
}

// The constants are stored as plain member values rather than getter properties.
void TJNumberObject::RegisterMoreMembers() {
  members().set("NaN", TJValue::NaN());
  members().set("MAX_VALUE", TJValue::Double(1.7e308));
  members().set("MIN_VALUE", TJValue::Double(5e-324));
  members().set("POSITIVE_INFINITY", TJValue::Infinity(false));
  members().set("NEGATIVE_INFINITY", TJValue::Infinity(true));
}

// A first argument that is not number-like leaves value_ as it was. Integers and doubles are
// copied, another Number object is unwrapped, and a bool becomes 0 or 1. Anything else is
// converted to text: "42" becomes Integer 42, while "4.5", which ParseIntegerText rejects, becomes
// Double 4.5.
void TJNumberObject::Construct(const TJValueList& args) {
  if (args.empty() || !qv::IsNumberLike(args[0])) return;
  const TJValue& v = args[0];
  if (v.kind() == vtInteger || v.kind() == vtDouble) {
    value_ = v;
  } else if (v.isObject() && v.object()->className() == "Number") {
    value_ = static_cast<TJNumberObject*>(v.object())->value();
  } else if (v.kind() == vtBool) {
    value_ = TJValue::Integer(v.asBool() ? 1 : 0);
  } else {
    int32_t i;
    value_ = ParseIntegerText(qv::ToString(v), i) ? TJValue::Integer(i) : TJValue::Double(ToDouble(v));
  }
}

std::string TJNumberObject::ToString(const TJValue*) { return qv::ToString(value_); }
double TJNumberObject::ToNumber() { return ToDouble(value_); }
bool TJNumberObject::ToBoolean() { return qv::ToBoolean(value_); }
int TJNumberObject::ToChar() { return ToInteger(value_); }

TJBooleanObject::TJBooleanObject(TJObjectFactory* factory) : TJObject(factory) { setClassName("Boolean"); }

void TJBooleanObject::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJPropertyTable props{{"bool", PBool, SetBool}};
  SetProperties(props);
}

// With no argument the value is false; otherwise the first argument's truth value.
void TJBooleanObject::Construct(const TJValueList& args) { value_ = !args.empty() && qv::ToBoolean(args[0]); }

// ---- Math ----

namespace {

// One function-static generator serves every Math object; each TJMathObject constructor reseeds
// it.
std::mt19937& Generator() {
  static std::mt19937 gen;
  return gen;
}

using Fn1 = double (*)(double);

// With no argument r is left untouched; the argument is converted to double before F is applied.
template <Fn1 F>
void Unary(TJObject&, const TJValueList& a, TJValue& r) {
  if (!a.empty()) r = TJValue::Double(F(ToDouble(a[0])));
}

// The std functions are overloaded, so these wrappers give each one a single address of type Fn1
// that the Unary template can take.
double Exp(double x) { return std::exp(x); }
double Log(double x) { return std::log(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double Asin(double x) { return std::asin(x); }
double Acos(double x) { return std::acos(x); }
double Atan(double x) { return std::atan(x); }

// A double argument keeps its type; anything else is made an integer and negated in unsigned
// arithmetic, which has defined behaviour for every 32-bit input.
void MAbs(TJObject&, const TJValueList& a, TJValue& r) {
  if (a.empty()) return;
  if (a[0].kind() == vtDouble) {
    r = TJValue::Double(std::fabs(a[0].asDouble()));
  } else {
    const int32_t i = ToInteger(a[0]);
    r = TJValue::Integer(static_cast<int32_t>(i < 0 ? 0u - static_cast<uint32_t>(i) : static_cast<uint32_t>(i)));
  }
}

// The results of ceil, floor and round are integers produced by RoundToInt32, and round uses
// RoundToInt32's own rounding rule.
void MCeil(TJObject&, const TJValueList& a, TJValue& r) {
  if (!a.empty()) r = TJValue::Integer(RoundToInt32(std::ceil(ToDouble(a[0]))));
}
void MFloor(TJObject&, const TJValueList& a, TJValue& r) {
  if (!a.empty()) r = TJValue::Integer(RoundToInt32(std::floor(ToDouble(a[0]))));
}
void MRound(TJObject&, const TJValueList& a, TJValue& r) {
  if (!a.empty()) r = TJValue::Integer(RoundToInt32(ToDouble(a[0])));
}
// atan2, max, min and pow need two arguments, ignore any more, leave r untouched with fewer, and
// always return a Double, even for two integers.
void MAtan2(TJObject&, const TJValueList& a, TJValue& r) {
  if (a.count() >= 2) r = TJValue::Double(std::atan2(ToDouble(a[0]), ToDouble(a[1])));
}
void MMax(TJObject&, const TJValueList& a, TJValue& r) {
  if (a.count() >= 2) r = TJValue::Double(std::max(ToDouble(a[0]), ToDouble(a[1])));
}
void MMin(TJObject&, const TJValueList& a, TJValue& r) {
  if (a.count() >= 2) r = TJValue::Double(std::min(ToDouble(a[0]), ToDouble(a[1])));
}
void MPow(TJObject&, const TJValueList& a, TJValue& r) {
  if (a.count() >= 2) r = TJValue::Double(std::pow(ToDouble(a[0]), ToDouble(a[1])));
}

// With no argument the result is a double in [0, 1); with n it is an integer from 0 to n - 1, so
// random(6) gives 0..5, and a non-positive n gives 0.
void MRandom(TJObject&, const TJValueList& a, TJValue& r) {
  if (a.empty()) {
    r = TJValue::Double(std::uniform_real_distribution<double>(0.0, 1.0)(Generator()));
    return;
  }
  const int n = ToInteger(a[0]);
  if (n <= 0) {
    r = TJValue::Integer(0);
    return;
  }
  r = TJValue::Integer(std::uniform_int_distribution<int>(0, n - 1)(Generator()));
}

// Each constant is a read-only property: its setter is null.
TJValue PE(TJObject&) { return TJValue::Double(M_E); }
TJValue PLN2(TJObject&) { return TJValue::Double(M_LN2); }
TJValue PLN10(TJObject&) { return TJValue::Double(M_LN10); }
TJValue PLOG2E(TJObject&) { return TJValue::Double(M_LOG2E); }
TJValue PLOG10E(TJObject&) { return TJValue::Double(M_LOG10E); }
TJValue PPI(TJObject&) { return TJValue::Double(M_PI); }
TJValue PSQRT1_2(TJObject&) { return TJValue::Double(M_SQRT1_2); }
TJValue PSQRT2(TJObject&) { return TJValue::Double(M_SQRT2); }

}  // namespace

// Every construction reseeds the shared generator from the steady clock's tick count.
TJMathObject::TJMathObject(TJObjectFactory* factory) : TJObject(factory) {
  setClassName("Math");
  Generator().seed(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

void TJMathObject::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{
      {"abs", MAbs},           {"ceil", MCeil},         {"floor", MFloor},       {"round", MRound},
      {"exp", Unary<Exp>},     {"log", Unary<Log>},     {"sqrt", Unary<Sqrt>},   {"sin", Unary<Sin>},
      {"cos", Unary<Cos>},     {"tan", Unary<Tan>},     {"asin", Unary<Asin>},   {"acos", Unary<Acos>},
      {"atan", Unary<Atan>},   {"atan2", MAtan2},       {"max", MMax},           {"min", MMin},
      {"pow", MPow},           {"random", MRandom},
  };
  static const TJPropertyTable props{
      {"E", PE, nullptr},         {"LN2", PLN2, nullptr}, {"LN10", PLN10, nullptr},       {"LOG2E", PLOG2E, nullptr},
      {"LOG10E", PLOG10E, nullptr}, {"PI", PPI, nullptr}, {"SQRT1_2", PSQRT1_2, nullptr}, {"SQRT2", PSQRT2, nullptr},
  };
  AddMethods(methods);
  SetProperties(props);
}

// Maps each script class name to a factory that creates its instances; Date also passes extra
// registration arguments.
void RegisterBuiltinClasses(TJEngine& engine) {
  engine.RegisterClass("Object", &TJCreateInstance<TJObject>);
  engine.RegisterClass("Global", &TJCreateInstance<TJGlobalObject>);
  engine.RegisterClass("Array", &TJCreateInstance<TJArrayObject>);
  engine.RegisterClass("String", &TJCreateInstance<TJStringObject>);
  engine.RegisterClass("Number", &TJCreateInstance<TJNumberObject>);
  engine.RegisterClass("Boolean", &TJCreateInstance<TJBooleanObject>);
  engine.RegisterClass("RegExp", &TJCreateInstance<TJRegExpObject>);
  engine.RegisterClass("Math", &TJCreateInstance<TJMathObject>);
  // The global Date holds the time its module started.
  engine.RegisterClass("Date", &TJCreateInstance<TJDateObject>, true, TJInstanceTime::kFirstUse, &TJDateObject::Now);
}

}  // namespace qv
