/*
 * Parses and formats the text values of the settings files. Integers, booleans and colours share
 * ParseBits: decimal text is range-checked as a 64-bit value, and text after "$" is read as up to
 * eight hex digits. The result is always a 32-bit pattern, which each caller then reads as signed,
 * unsigned or non-zero. Shortcut text is parsed by stripping modifier prefixes in any order and
 * reducing the rest to a canonical key name; FormatShortcutText writes the modifiers back in the
 * fixed Shift, Ctrl, Alt order.
 */
#include "app/settings_values.h"

#include <array>
#include <cstdio>

namespace qv {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "$" and 1 to 8 hexadecimal digits, as a 32-bit pattern.
std::optional<std::uint32_t> ParseHex(std::string_view digits) {
  // At most eight digits, so the shifts never overflow 32 bits; "$" alone leaves no digits and
  // gives nothing. For example "$1F" gives 31.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(d);
  }
  return value;
}

// Optional sign and decimal digits, within [-2^31, 2^32).
std::optional<long long> ParseDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A bare sign is rejected here. With at most ten digits the value stays below 10^10, which fits
  // a long long before the range check. For example "-1" passes, and "4294967296" is rejected by
  // that check.
  if (text.empty() || text.size() > 10) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value < -2147483648LL || value > 4294967295LL) return std::nullopt;
  return value;
}

// The number as a 32-bit pattern and whether it was written in decimal.
std::optional<std::uint32_t> ParseBits(std::string_view text, bool& decimal) {
  text = TrimBlanks(text);
  // Empty text counts as decimal and then fails in ParseDecimal, so it gives nothing.
  decimal = text.empty() || text.front() != '$';
  if (!decimal) return ParseHex(text.substr(1));
  const std::optional<long long> value = ParseDecimal(text);
  if (!value) return std::nullopt;
  // A negative value wraps into the pattern: "-1" becomes 0xFFFFFFFF.
  return static_cast<std::uint32_t>(*value);
}

bool NeedsQuotes(std::string_view item) {
  if (item.empty()) return true;
  for (char c : item) {
    // The unsigned cast keeps bytes of 0x80 and above, such as UTF-8 sequences, from counting as
    // control bytes.
    if (static_cast<unsigned char>(c) <= 0x20 || c == ',' || c == '"') return true;
  }
  return false;
}

constexpr std::array<std::string_view, 15> kNamedKeys = {
    "BkSp", "Tab",  "Esc",  "Enter", "Space", "PgUp", "PgDn", "End",
    "Home", "Left", "Up",   "Right", "Down",  "Ins",  "Del"};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters are folded; every other byte must match exactly.
    const auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

bool StartsNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// Removes a modifier prefix not seen yet (a key name must follow it).
bool TakeModifier(std::string_view& text, std::string_view prefix, bool& seen) {
  // The length test requires at least one byte after the prefix, so "Ctrl+" alone is left for
  // CanonicalKeyName and rejected. `seen` stops a repeated prefix: in "Shift+Shift+A" the second
  // "Shift+" is not taken, and "Shift+A" is then not a key name.
  if (seen || text.size() <= prefix.size() || !StartsNoCase(text, prefix)) return false;
  seen = true;
  text.remove_prefix(prefix.size());
  return true;
}

// The canonical spelling of a key name, or empty when it is none.
std::string CanonicalKeyName(std::string_view name) {
  // One byte is a digit or a letter; letters are upper-cased, and any other single character is
  // not a key.
  if (name.size() == 1) {
    const char c = name[0];
    if (c >= '0' && c <= '9') return std::string(1, c);
    if (c >= 'A' && c <= 'Z') return std::string(1, c);
    if (c >= 'a' && c <= 'z') return std::string(1, char(c - 32));
    return {};
  }
  for (std::string_view key : kNamedKeys) {
    if (EqualsNoCase(name, key)) return std::string(key);
  }
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    const std::optional<long long> n = ParseDecimal(name.substr(1));
    // ParseDecimal accepts a sign and leading zeros, so the second byte is checked too. "f10"
    // gives "F10", while "F01", "F+1" and "F13" give nothing.
    if (n && *n >= 1 && *n <= 12 && name[1] != '+' && name[1] != '-' && name[1] != '0') {
      std::string key(1, 'F');
      key += std::to_string(*n);
      return key;
    }
  }
  return {};
}

}  // namespace

std::optional<int> ParseSettingsInt(std::string_view text) {
  bool decimal = true;
  const std::optional<std::uint32_t> bits = ParseBits(text, decimal);
  if (!bits) return std::nullopt;
  // Decimal text must fit a signed 32-bit integer; hexadecimal is a pattern.
  if (decimal) {
    // ParseBits has already accepted the same trimmed text, so `v` holds a value. This second
    // parse is needed because the 32-bit pattern can no longer show whether decimal text passed
    // the signed maximum. For example "4294967295" gives nothing, while "$FFFFFFFF" and "-1" both
    // give -1.
    const std::optional<long long> v = ParseDecimal(TrimBlanks(text));
    if (*v > 2147483647LL) return std::nullopt;
  }
  return static_cast<int>(*bits);
}

std::optional<TColorValue> ParseSettingsColor(std::string_view text) {
  bool decimal = true;
  // No signed limit applies here: "4294967295", "$FFFFFFFF" and "-1" all give 0xFFFFFFFF.
  return ParseBits(text, decimal);
}

std::string FormatSettingsColor(TColorValue color) {
  char buf[16];
  // The zero padding always gives nine characters, for example 255 gives "$000000FF". The 16-byte
  // buffer leaves room for the terminator.
  std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(color));
  return buf;
}

std::optional<bool> ParseSettingsBool(std::string_view text) {
  // "$0" gives false and "2" gives true; "yes" is not an integer and gives nothing.
  const std::optional<int> value = ParseSettingsInt(text);
  if (!value) return std::nullopt;
  return *value != 0;
}

std::string JoinCommaText(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    // For example {"a b", "", "x"} gives "\"a b\",\"\",x", and an item written as say "hi" becomes
    // "say ""hi""".
    if (!NeedsQuotes(items[i])) {
      out += items[i];
      continue;
    }
    out += '"';
    for (char c : items[i]) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

std::optional<TShortcutText> ParseShortcutText(std::string_view text) {
  TShortcutText shortcut;
  text = TrimBlanks(text);
  // Blank text is not an error: it gives a shortcut with no key, which FormatShortcutText writes
  // back as empty text.
  if (text.empty()) return shortcut;
  // Modifiers are written Shift, Ctrl, Alt; hand-edited files may have them
  // in another order, which is accepted (each at most once).
  while (TakeModifier(text, "Shift+", shortcut.Shift) || TakeModifier(text, "Ctrl+", shortcut.Ctrl) ||
         TakeModifier(text, "Alt+", shortcut.Alt)) {
  }
  // Whatever remains after the modifiers must be exactly a key name, with no inner blanks.
  // "ctrl+shift+f3" gives Shift and Ctrl with Key "F3", while "Ctrl+ A" gives nothing.
  shortcut.Key = CanonicalKeyName(text);
  if (shortcut.Key.empty()) return std::nullopt;
  return shortcut;
}

std::string FormatShortcutText(const TShortcutText& shortcut) {
  // With no key the modifiers are dropped as well, so such a shortcut always formats as empty
  // text.
  if (shortcut.Key.empty()) return {};
  std::string out;
  if (shortcut.Shift) out += "Shift+";
  if (shortcut.Ctrl) out += "Ctrl+";
  if (shortcut.Alt) out += "Alt+";
  return out + shortcut.Key;
}

}  // namespace qv
