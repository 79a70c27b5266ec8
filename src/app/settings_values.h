// The value encodings of the settings files: integers, booleans, colours,
// font styles, comma-text lists and shortcut text. Pure functions over
// strings; the INI file class and the section readers build on them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Colour values as the settings files hold them: 0x00BBGGRR for an RGB
// colour, 0x80000000 + index for a system colour, kColorNone for "no colour"
// (the element takes the colour around it).
using TColorValue = std::uint32_t;
inline constexpr TColorValue kColorNone = 0x1FFFFFFF;
inline constexpr TColorValue kColorMenu = 0x80000004;
inline constexpr TColorValue kColorWindow = 0x80000005;
inline constexpr TColorValue kColorWindowText = 0x80000008;
inline constexpr TColorValue kColorHighlight = 0x8000000D;
inline constexpr TColorValue kColorHighlightText = 0x8000000E;
inline constexpr TColorValue kColorBtnFace = 0x8000000F;
inline constexpr TColorValue kColorBtnShadow = 0x80000010;
inline constexpr TColorValue kColorInfoBk = 0x80000018;
inline constexpr TColorValue kColorBlack = 0x00000000;
inline constexpr TColorValue kColorMaroon = 0x00000080;
inline constexpr TColorValue kColorBlue = 0x00FF0000;
inline constexpr TColorValue kColorYellow = 0x0000FFFF;

// True for a system colour (0x80000000 plus an index).
constexpr bool IsSystemColor(TColorValue c) { return (c & 0xFF000000u) == 0x80000000u; }

// A font style, stored as three boolean keys (name + "Bold", "Italic",
// "Underline").
struct TFontStyle {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool operator==(const TFontStyle&) const = default;
};

// Decimal (with an optional sign) or "$" followed by hexadecimal digits;
// blanks around the number are allowed. Values outside 32 bits, and any other
// text, give nothing. "$FFFFFFFF" is -1, as a 32-bit pattern.
std::optional<int> ParseSettingsInt(std::string_view text);
// The same rules, read as an unsigned 32-bit colour value.
std::optional<TColorValue> ParseSettingsColor(std::string_view text);
// "$" and eight upper-case hexadecimal digits.
std::string FormatSettingsColor(TColorValue color);
// Booleans are integers: non-zero is true; text that is not a number gives
// nothing.
std::optional<bool> ParseSettingsBool(std::string_view text);
inline std::string FormatSettingsBool(bool value) { return value ? "1" : "0"; }

// Joins items as comma text: an item that is empty or holds a blank (or any
// control byte), a comma or a double quote is enclosed in double quotes with
// inner quotes doubled, so SplitCommaText (app/comma_text.h) gives the items
// back unchanged.
std::string JoinCommaText(const std::vector<std::string>& items);

// Shortcut text: optional "Shift+", "Ctrl+", "Alt+" in that order, then a
// key name: a letter or digit, "F1" to "F12", or one of "BkSp", "Tab", "Esc",
// "Enter", "Space", "PgUp", "PgDn", "End", "Home", "Left", "Up", "Right",
// "Down", "Ins", "Del".
struct TShortcutText {
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
  std::string Key;  // the key name as listed above; a letter is upper case
  bool operator==(const TShortcutText&) const = default;
};
// Parses one shortcut text; letter case of the prefixes and names is not
// significant, and the modifiers are accepted in any order (once each). Empty text gives a shortcut with an empty Key (none); text that
// is not a shortcut gives nothing.
std::optional<TShortcutText> ParseShortcutText(std::string_view text);
// The canonical text ("Shift+Ctrl+F3"); empty for no shortcut.
std::string FormatShortcutText(const TShortcutText& shortcut);

}  // namespace qv
