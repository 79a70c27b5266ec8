/*
 * Shared helpers for the script objects: they raise script errors, read arguments as text, and
 * turn values into whole-number indexes. They also compare text without case while keeping
 * double-byte characters intact, build Strings objects from lists of lines, and describe errno
 * values.
 */
#include "script_ext/ext_util.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "script/factory.h"
#include "script/operators.h"
#include "script_ext/strings_object.h"
#include "textio/cp932.h"

namespace qv::ext {

void Fail(std::string errorName, std::string message) {
  throw EJThrow(std::move(errorName), std::move(message));
}

std::string Text(const TJValueList& args, int i) { return Has(args, i) ? ToString(args[i]) : std::string(); }

// Accepts an optional "-" followed by 1 to 18 decimal digits, which cannot overflow a long long;
// "", "-", "+5" and " 5" are refused, and "-42" gives -42.
bool ParseIndex(std::string_view text, long long& out) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  if (i >= text.size() || text.size() - i > 18) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  out = negative ? -v : v;
  return true;
}

bool IndexOf(const TJValue& v, long long& out) {
  switch (v.kind()) {
    case vtInteger:
      out = v.asInt();
      return true;
    case vtDouble:
      // A double counts only when it is whole and at most 1e15 in size: 3.0 gives 3, and 3.5 is
      // refused.
      if (v.asDouble() != std::trunc(v.asDouble()) || std::fabs(v.asDouble()) > 1e15) return false;
      out = static_cast<long long>(v.asDouble());
      return true;
    case vtString:
      return ParseIndex(v.str(), out);
    default:
      return false;
  }
}

namespace {
unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }
}  // namespace

int CompareNoCase(std::string_view a, std::string_view b) {
  size_t i = 0;
  while (i < a.size() && i < b.size()) {
    // Steps by the length of the character starting at i in a, and only single-byte characters are
    // folded. So "ABC" against "abd" gives -1 at "c" < "d", while double-byte characters compare
    // byte for byte.
    const size_t n = CharLengthAt(a, i);
    for (size_t k = 0; k < n && i + k < b.size(); ++k) {
      unsigned char x = static_cast<unsigned char>(a[i + k]), y = static_cast<unsigned char>(b[i + k]);
      if (n == 1) x = Fold(x), y = Fold(y);
      if (x != y) return x < y ? -1 : 1;
    }
    i += n;
  }
  // When one is a prefix of the other, the shorter sorts first.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

TJValue MakeStrings(TJObjectFactory& factory, std::vector<std::string> lines) {
  TJValue v = factory.Create<TJStringsObject>();
  static_cast<TJStringsObject*>(v.object())->lines() = std::move(lines);
  return v;
}

std::string ErrnoText(int error) { return std::strerror(error); }

}  // namespace qv::ext
