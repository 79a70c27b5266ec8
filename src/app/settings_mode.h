// The edit-mode files (Edit/<mode>.ini): each built-in mode's editor
// property values in section "Editor", its bracket list in "EditorBracket",
// its colouring patterns in "EditorRegExp" and, for the language modes, the
// lexer's settings in a section named after the language with its own
// bracket section. "User.ini" holds every user mode: "Editor" with "Count",
// and "Editor<n>", "Editor<n>Bracket", "Editor<n>RegExp" for mode n.
//
// The records here are plain values; copying them into an editor control or
// a lexer is the window layer's business. Texts are code page 932.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/settings_ini.h"
#include "app/settings_paths.h"
#include "app/settings_values.h"

namespace qv {

// A colour class: text colour, background and font style.
struct TTokenColors {
  TColorValue Color = kColorNone;
  TColorValue BkColor = kColorNone;
  TFontStyle Style;
  bool operator==(const TTokenColors&) const = default;
};

// One bracket pair and its colours.
struct TBracketItem {
  std::string Left;
  std::string Right;
  TTokenColors Colors;
  bool operator==(const TBracketItem&) const = default;
};

// One colouring pattern.
struct TColorPattern {
  std::string Pattern;
  bool MatchCase = false;
  TTokenColors Colors;
  bool operator==(const TColorPattern&) const = default;
};

// The generic colouring classes of a property section ("View" + name).
inline constexpr int kViewClassCount = 9;
inline constexpr std::array<std::string_view, kViewClassCount> kViewClassNames = {
    "Comment", "Int", "Mail", "Reserve", "Str", "Symbol", "Url", "Hit", "Select"};

// The values of an editor property section ("Editor" or "Editor<n>"), the
// mode's bracket list and its colouring patterns. The defaults are those of
// the main window's template editor.
struct TEditModeProps {
  TColorValue Color = kColorWindow;
  std::string FontName = Cp932("ＭＳ ゴシック");
  int FontSize = 11;
  TColorValue FontColor = kColorWindowText;
  bool MarkRet = true;
  TColorValue MarkRetColor = kColorBtnFace;
  bool MarkEof = true;
  TColorValue MarkEofColor = kColorBtnFace;
  bool MarkWrap = false;
  TColorValue MarkWrapColor = kColorBtnFace;
  bool MarkUnderline = false;
  TColorValue MarkUnderlineColor = kColorBtnFace;
  bool MarkExTab = false;
  TColorValue MarkExTabColor = kColorBtnFace;
  bool MarkExSpace = false;
  TColorValue MarkExSpaceColor = kColorBtnFace;
  bool MarkExDBSpace = false;
  TColorValue MarkExDBSpaceColor = kColorBtnFace;
  bool MarkExFindShow = true;
  TColorValue MarkExFindColor = kColorMaroon;
  TColorValue MarkExFindBkColor = kColorNone;
  TFontStyle MarkExFindStyle = {false, false, true};
  bool VerticalLine = true;
  TColorValue VerticalLineColor = kColorBtnFace;
  std::string VerticalLinePosition = "80";
  int MarginTop = 4;
  int MarginLeft = 4;
  int MarginChar = 1;
  int MarginLine = 0;
  int ScrollBars = 3;  // 0 none, 1 horizontal, 2 vertical, 3 both
  bool Ruler = true;
  TColorValue RulerColor = kColorBtnShadow;
  TColorValue RulerBkColor = kColorWindow;
  TColorValue RulerMarkColor = kColorBtnShadow;
  int RulerGaugeRange = 10;
  bool LeftBar = true;
  TColorValue LeftBarColor = kColorBtnShadow;
  TColorValue LeftBarBkColor = kColorWindow;
  int LeftBarColumn = 4;
  int WordWrap = 0;  // 0 none, 1 at WrapOptionWrapByte, 2 at the window width
  int WrapOptionWrapByte = 78;
  bool WrapOptionFollowRetMark = false;
  bool WrapOptionFollowPunctuation = false;
  bool WrapOptionLeading = false;
  bool WrapOptionWordBreak = false;
  std::string WrapOptionFollowStr = Cp932("、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､･ｰﾞﾟ");
  std::string WrapOptionLeadStr = Cp932("（［｛「『([{｢");
  std::string WrapOptionPunctuationStr = Cp932("、。，．,.｡､");
  std::vector<std::string> ReserveWord;
  std::string ViewCommenter;
  std::string ViewHexPrefix;
  std::string ViewQuotation;
  bool ViewMail = true;
  bool ViewUrl = true;
  // In the order of kViewClassNames.
  std::array<TTokenColors, kViewClassCount> ViewColors = DefaultViewColors();
  bool CaretAutoIndent = true;
  bool CaretFreeCaret = true;
  bool CaretNextLine = false;
  bool CaretSelMove = true;
  bool CaretRowSelect = true;
  bool CaretKeepCaret = true;
  bool CaretLockScroll = false;
  bool CaretBackspaceUnindent = true;
  bool CaretSoftTab = false;
  int CaretTabCount = 8;
  int CaretStyle = 0;  // 0 default, 1 brief
  bool ExUrlLink = true;
  bool ExMailLink = true;
  bool ExLineIndent = true;
  bool ExLineUnindent = false;
  bool ExSmartIndent = false;
  std::string Title;
  std::vector<std::string> FileExt;
  std::vector<std::string> RegExp = {Cp932("^[■□●○▲△](.)+")};

  // Section "...Bracket".
  std::vector<TBracketItem> Brackets;
  // Section "...RegExp".
  bool RegExpUsed = false;
  std::vector<TColorPattern> Patterns;

  static std::array<TTokenColors, kViewClassCount> DefaultViewColors();
  bool operator==(const TEditModeProps&) const = default;
};

// The built-in title of a mode ("標準設定", "C/C++設定", ...) and of a new
// user mode ("ユーザ設定").
std::string EditModeTitle(TEditModeFile mode);

// A language lexer's settings: its colour classes, extension and keyword
// lists, and its bracket list.
struct TLanguageSettings {
  std::string Section;  // "C++", "Delphi", ...; the bracket section adds "Bracket"
  std::vector<std::pair<std::string, TTokenColors>> Colors;  // class name -> colours
  std::vector<std::string> FileExt;
  std::vector<std::string> ReserveWord;
  bool HasUserKeyWord = false;  // Ruby only
  std::vector<std::string> UserKeyWord;
  std::vector<TBracketItem> Brackets;
  bool operator==(const TLanguageSettings&) const = default;
};

// True for the modes that have a lexer (Cpp ... PLSQL).
bool IsLanguageMode(TEditModeFile mode);
// The section, the colour classes (no colours: the lexer fills its own
// values before reading) and the built-in extension list of a language mode;
// an empty record for Std and User.
TLanguageSettings DefaultLanguageSettings(TEditModeFile mode);

// Property section, bracket and pattern sections under the given base name
// ("Editor" or "Editor<n>"). Reading keeps the record's value for missing or
// bad keys; bracket and pattern items overwrite the item of the same index
// and further items are added; items with fewer than 7 fields are skipped.
void ReadEditModeProps(const TIniFile& ini, std::string_view base, TEditModeProps& props);
// Rewrites the property section's keys; erases and rewrites the bracket and
// pattern sections.
void WriteEditModeProps(TIniFile& ini, std::string_view base, const TEditModeProps& props);

void ReadLanguageSettings(const TIniFile& ini, TLanguageSettings& lang);
// Erases and rewrites the language section and its bracket section.
void WriteLanguageSettings(TIniFile& ini, const TLanguageSettings& lang);

// The user modes of User.ini, at most 16. Each mode starts as a copy of
// `templateProps` and is read from "Editor<n>". A missing "Count" keeps the
// list as it is.
inline constexpr int kMaxUserModes = 16;
void ReadUserModes(const TIniFile& ini, const TEditModeProps& templateProps,
                   std::vector<TEditModeProps>& modes);
// Empties the file and writes every mode.
void WriteUserModes(TIniFile& ini, const std::vector<TEditModeProps>& modes);

}  // namespace qv
