/*
 * Two formatters that throw EConvertError on bad input. FormatDirectives copies the format text,
 * parses each % directive into a Directive, converts the chosen argument with Convert and pads it
 * to its width with spaces. FormatFloatPattern picks a ';' section by the value's sign and by
 * whether it is zero. ApplySection then splits that section into prefix, digit counts and suffix,
 * and renders the number through FixedText or an exponent form.
 */
#include "format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "exceptions.h"
#include "operators.h"

namespace qv {

namespace {

struct Directive {
  std::string text;  // the directive as written, for error messages
  bool left = false;
  int width = -1;
  int precision = -1;
  char type = 0;
};

[[noreturn]] void Invalid(const Directive& d) {
  throw EJThrow("EConvertError", "Format '" + d.text + "' invalid or incompatible with argument");
}

[[noreturn]] void Missing(const Directive& d) {
  throw EJThrow("EConvertError", "No argument for format '" + d.text + "'");
}

// Takes digits only, with no sign: for "1234567" (n = 7), commas go before i = 1 and i = 4, giving
// "1,234,567".
std::string GroupThousands(const std::string& digits) {
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string FixedText(double v, int prec, bool thousands) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", prec, v);
  std::string s = buf;
  if (!thousands) return s;
  // The sign is kept out of grouping, so -1234.5 at two decimals gives -1,234.50.
  const bool neg = !s.empty() && s[0] == '-';
  std::string body = neg ? s.substr(1) : s;
  const auto dot = body.find('.');
  std::string ip = dot == std::string::npos ? body : body.substr(0, dot);
  std::string rest = dot == std::string::npos ? std::string() : body.substr(dot);
  return (neg ? "-" : "") + GroupThousands(ip) + rest;
}

std::string ScientificText(double v, int prec) {
  if (prec < 0) prec = 15;
  char buf[512];
  // Precision counts all mantissa digits, so one fewer decimal is asked for, and the exponent is
  // padded to three digits. Example: 1234.5 at precision 3 prints 1.23E+03 and returns 1.23E+003.
  std::snprintf(buf, sizeof buf, "%.*E", std::max(prec - 1, 0), v);
  std::string s = buf;
  const auto e = s.find('E');
  std::string mant = s.substr(0, e);
  const char sign = s[e + 1];
  std::string exp = s.substr(e + 2);
  while (exp.size() < 3) exp.insert(exp.begin(), '0');
  return mant + "E" + sign + exp;
}

std::string Convert(const Directive& d, const TJValue& arg) {
  const char t = static_cast<char>(std::tolower(static_cast<unsigned char>(d.type)));
  switch (t) {
    case 'd':
    case 'u':
    case 'x':
    case 'p': {
      if (arg.kind() != vtInteger) Invalid(d);
      char buf[64];
      if (t == 'd') std::snprintf(buf, sizeof buf, "%d", arg.asInt());
      // u, x and p show the 32-bit pattern as unsigned, and p always gives at least eight hex
      // digits.
      if (t == 'u') std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(arg.asInt()));
      if (t == 'x') std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(arg.asInt()));
      if (t == 'p') std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(arg.asInt()));
      std::string s = buf;
      const bool neg = s[0] == '-';
      std::string digits = neg ? s.substr(1) : s;
      // Precision is a minimum digit count, with zeros placed after the sign: -42 at precision 5
      // gives -00042.
      if (d.precision > 0 && static_cast<int>(digits.size()) < d.precision)
        digits.insert(0, static_cast<size_t>(d.precision) - digits.size(), '0');
      return (neg ? "-" : "") + digits;
    }
    case 'e':
    case 'f':
    case 'g':
    case 'n':
    case 'm': {
      if (arg.kind() != vtDouble) Invalid(d);
      const double v = arg.asDouble();
      if (t == 'e') return ScientificText(v, d.precision);
      // f, n and m default to two decimals, n and m add thousands commas, and g ignores precision.
      if (t == 'f') return FixedText(v, d.precision < 0 ? 2 : d.precision, false);
      if (t == 'n' || t == 'm') return FixedText(v, d.precision < 0 ? 2 : d.precision, true);
      return FormatDouble(v);
    }
    case 's': {
      // Numbers are refused here, and precision cuts the text to that many characters.
      if (arg.kind() == vtInteger || arg.kind() == vtDouble) Invalid(d);
      std::string s = ToString(arg);
      if (d.precision >= 0 && static_cast<size_t>(d.precision) < s.size()) s.resize(static_cast<size_t>(d.precision));
      return s;
    }
    default: Invalid(d);
  }
}

}  // namespace

std::string FormatDirectives(std::string_view format, const TJValueList& args, int firstArg) {
  std::string out;
  int next = firstArg;
  size_t i = 0;
  // Reads either a '*', which takes the next argument as the number, or a run of digits into
  // target; when it returns false, target and i are unchanged.
  auto number = [&](Directive& d, int& target) {
    if (i < format.size() && format[i] == '*') {
      ++i;
      if (next >= args.count()) Missing(d);
      target = ToInteger(args[next++]);
      return true;
    }
    const size_t start = i;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    if (i == start) return false;
    target = std::atoi(std::string(format.substr(start, i - start)).c_str());
    return true;
  };
  while (i < format.size()) {
    const char c = format[i];
    if (c != '%') {
      out.push_back(c);
      ++i;
      continue;
    }
    const size_t start = i++;
    if (i < format.size() && format[i] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    Directive d;
    int value = -1;
    const bool hasNumber = number(d, value);
    if (hasNumber && i < format.size() && format[i] == ':') {
      ++i;
      // An index moves the argument cursor, so later directives continue after it: with firstArg
      // 0, "%1:s %s" uses args[1] and then args[2].
      next = firstArg + value;
      value = -1;
    } else if (hasNumber) {
      d.width = value;
    }
    // A '-' and a width are read only when no width came first, so "%-5d" sets left and width 5,
    // while "%5d" skips this step.
    if (!hasNumber || d.width < 0) {
      if (i < format.size() && format[i] == '-') {
        d.left = true;
        ++i;
      }
      number(d, d.width);
    }
    if (i < format.size() && format[i] == '.') {
      ++i;
      number(d, d.precision);
    }
    if (i >= format.size()) {
      d.text = std::string(format.substr(start));
      Invalid(d);
    }
    d.type = format[i++];
    d.text = std::string(format.substr(start, i - start));
    if (next >= args.count()) Missing(d);
    std::string piece = Convert(d, args[next++]);
    if (d.width > 0 && static_cast<int>(piece.size()) < d.width) {
      const std::string pad(static_cast<size_t>(d.width) - piece.size(), ' ');
      piece = d.left ? piece + pad : pad + piece;
    }
    out += piece;
  }
  return out;
}

namespace {

// One section of a number pattern applied to a non-negative value.
std::string ApplySection(std::string_view pattern, double value) {
  std::string lit;  // literal text around the number is kept in order
  int intZeros = 0, fracZeros = 0, fracHashes = 0;
  bool seenDot = false, thousands = false, sci = false, sciPlus = false;
  int expDigits = 0;
  std::string prefix, suffix;
  bool numberStarted = false, numberEnded = false;
  // Quoted text is copied without its quotes, and an unclosed quote runs to the end. Text before
  // the first digit mark is prefix, and text after it goes to suffix.
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    std::string& text = numberStarted ? suffix : prefix;
    if (c == '\'' || c == '"') {
      const size_t end = pattern.find(c, i + 1);
      const size_t stop = end == std::string_view::npos ? pattern.size() : end;
      text.append(pattern.substr(i + 1, stop - i - 1));
      i = stop;
      continue;
    }
    // Digit marks count as exponent, fraction or integer places by where they fall. An integer '#'
    // adds no count, so it only allows digits to appear.
    if (!numberEnded && (c == '0' || c == '#')) {
      numberStarted = true;
      if (sci) {
        ++expDigits;
      } else if (seenDot) {
        (c == '0' ? fracZeros : fracHashes)++;
      } else if (c == '0') {
        ++intZeros;
      }
      continue;
    }
    if (!numberEnded && numberStarted && c == '.' && !seenDot && !sci) {
      seenDot = true;
      continue;
    }
    if (!numberEnded && c == ',' && !sci) {
      thousands = true;
      continue;
    }
    if (!numberEnded && numberStarted && (c == 'E' || c == 'e') && i + 1 < pattern.size() &&
        (pattern[i + 1] == '+' || pattern[i + 1] == '-')) {
      sci = true;
      sciPlus = pattern[i + 1] == '+';
      ++i;
      continue;
    }
    if (numberStarted) numberEnded = true;
    text.push_back(c);
  }
  (void)lit;
  if (!numberStarted) return prefix;
  const int decimals = fracZeros + fracHashes;
  std::string body;
  if (sci) {
    // The exponent leaves max(intZeros, 1) integer digits. Example: 12345 with "00.0E+00" gives
    // exp 4 - 1 = 3 and mantissa 12.345, shown as 12.3, for 12.3E+03.
    int exp = value == 0 ? 0 : static_cast<int>(std::floor(std::log10(value)));
    const int intDigits = std::max(intZeros, 1);
    exp -= intDigits - 1;
    double mant = value / std::pow(10.0, exp);
    body = FixedText(mant, decimals, false);
    std::string e = std::to_string(std::abs(exp));
    while (static_cast<int>(e.size()) < expDigits) e.insert(e.begin(), '0');
    body += "E";
    if (exp < 0) body += "-";
    else if (sciPlus) body += "+";
    body += e;
  } else {
    body = FixedText(value, decimals, false);
    auto dot = body.find('.');
    std::string ip = dot == std::string::npos ? body : body.substr(0, dot);
    std::string fp = dot == std::string::npos ? std::string() : body.substr(dot + 1);
    while (static_cast<int>(fp.size()) > fracZeros && !fp.empty() && fp.back() == '0') fp.pop_back();
    // A lone 0 integer part is dropped when the pattern has no integer '0', so "#.0" with 0.5
    // gives .5.
    if (ip == "0" && intZeros == 0) ip.clear();
    while (static_cast<int>(ip.size()) < intZeros) ip.insert(ip.begin(), '0');
    if (thousands) ip = GroupThousands(ip);
    body = ip + (fp.empty() ? std::string() : "." + fp);
  }
  return prefix + body + suffix;
}

}  // namespace

std::string FormatFloatPattern(std::string_view pattern, double value) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  for (size_t i = 0; i <= pattern.size(); ++i) {
    if (i == pattern.size() || pattern[i] == ';') {
      sections.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  // A negative or zero section gets the magnitude with no sign added: "0.00;(0.00)" with -3.5
  // gives (3.50). Otherwise the first section formats the magnitude, and '-' goes in front of its
  // prefix.
  if (value < 0 && sections.size() >= 2 && !sections[1].empty()) return ApplySection(sections[1], -value);
  if (value == 0 && sections.size() >= 3 && !sections[2].empty()) return ApplySection(sections[2], 0);
  std::string s = ApplySection(sections[0], std::fabs(value));
  if (value < 0) s.insert(s.begin(), '-');
  return s;
}

}  // namespace qv
