/*
 * Maps edit-mode settings records to and from INI sections. Each Bind* template lists a record's
 * keys once. The same templates run with SectionReader and with SectionWriter, so reading and
 * writing share one key list and one order. Bracket and pattern lists live in sections of numbered
 * keys ("Bracket0", "RegExp0", ...) with a Count key and seven fields per item. They are merged in
 * through ForEachItem and PutAt on read and erased and rewritten on write. Language modes take
 * their section name, colour classes and default extensions from a static table, and user modes
 * are numbered "Editor<n>" sections capped at kMaxUserModes.
 */
#include "app/settings_mode.h"

#include <algorithm>

#include "app/comma_text.h"
#include "app/settings_binder.h"
#include "textio/unicode.h"

namespace qv {
namespace {

using detail::Key;
using detail::SectionReader;
using detail::SectionWriter;

// Binds the three keys of one colour class, each built with Key from the prefix and a suffix;
// Colors is a template parameter, so a const record works with the writer.
template <class Io, class Colors>
void BindColors(Io& io, std::string_view prefix, Colors& colors) {
  io.Color(Key(prefix, "Color"), colors.Color);
  io.Color(Key(prefix, "BkColor"), colors.BkColor);
  io.Style(Key(prefix, "Style"), colors.Style);
}

template <class Io, class P>
void BindLook(Io& io, P& p) {
  io.Color("Color", p.Color);
  io.Text("FontName", p.FontName);
  io.Int("FontSize", p.FontSize);
  io.Color("FontColor", p.FontColor);
  io.Bool("MarkRet", p.MarkRet);
  io.Color("MarkRetColor", p.MarkRetColor);
  io.Bool("MarkEof", p.MarkEof);
  io.Color("MarkEofColor", p.MarkEofColor);
  io.Bool("MarkWrap", p.MarkWrap);
  io.Color("MarkWrapColor", p.MarkWrapColor);
  io.Bool("MarkUnderline", p.MarkUnderline);
  io.Color("MarkUnderlineColor", p.MarkUnderlineColor);
  io.Bool("MarkExTab", p.MarkExTab);
  io.Color("MarkExTabColor", p.MarkExTabColor);
  io.Bool("MarkExSpace", p.MarkExSpace);
  io.Color("MarkExSpaceColor", p.MarkExSpaceColor);
  io.Bool("MarkExDBSpace", p.MarkExDBSpace);
  io.Color("MarkExDBSpaceColor", p.MarkExDBSpaceColor);
  io.Bool("MarkExFindShow", p.MarkExFindShow);
  io.Color("MarkExFindColor", p.MarkExFindColor);
  io.Color("MarkExFindBkColor", p.MarkExFindBkColor);
  io.Style("MarkExFindStyle", p.MarkExFindStyle);
  io.Bool("VerticalLine", p.VerticalLine);
  io.Color("VerticalLineColor", p.VerticalLineColor);
  io.Text("VerticalLinePosition", p.VerticalLinePosition);
}

template <class Io, class P>
void BindLayout(Io& io, P& p) {
  io.Int("MarginTop", p.MarginTop);
  io.Int("MarginLeft", p.MarginLeft);
  io.Int("MarginChar", p.MarginChar);
  io.Int("MarginLine", p.MarginLine);
  io.Int("ScrollBars", p.ScrollBars);
  io.Bool("Ruler", p.Ruler);
  io.Color("RulerColor", p.RulerColor);
  io.Color("RulerBkColor", p.RulerBkColor);
  io.Color("RulerMarkColor", p.RulerMarkColor);
  io.Int("RulerGaugeRange", p.RulerGaugeRange);
  io.Bool("LeftBar", p.LeftBar);
  io.Color("LeftBarColor", p.LeftBarColor);
  io.Color("LeftBarBkColor", p.LeftBarBkColor);
  io.Int("LeftBarColumn", p.LeftBarColumn);
}

template <class Io, class P>
void BindWrap(Io& io, P& p) {
  io.Int("WordWrap", p.WordWrap);
  io.Int("WrapOptionWrapByte", p.WrapOptionWrapByte);
  io.Bool("WrapOptionFollowRetMark", p.WrapOptionFollowRetMark);
  io.Bool("WrapOptionFollowPunctuation", p.WrapOptionFollowPunctuation);
  io.Bool("WrapOptionLeading", p.WrapOptionLeading);
  io.Bool("WrapOptionWordBreak", p.WrapOptionWordBreak);
  io.Text("WrapOptionFollowStr", p.WrapOptionFollowStr);
  io.Text("WrapOptionLeadStr", p.WrapOptionLeadStr);
  io.Text("WrapOptionPunctuationStr", p.WrapOptionPunctuationStr);
}

template <class Io, class P>
void BindView(Io& io, P& p) {
  io.TextList("ReserveWord", p.ReserveWord);
  io.Text("ViewCommenter", p.ViewCommenter);
  io.Text("ViewHexPrefix", p.ViewHexPrefix);
  io.Text("ViewQuotation", p.ViewQuotation);
  io.Bool("ViewMail", p.ViewMail);
  io.Bool("ViewUrl", p.ViewUrl);
  // ViewColors is indexed in kViewClassNames order, so index i pairs each class name, used with
  // "View" as key prefix, with its colours.
  for (int i = 0; i < kViewClassCount; ++i) BindColors(io, Key("View", kViewClassNames[i]), p.ViewColors[i]);
}

template <class Io, class P>
void BindBehaviour(Io& io, P& p) {
  io.Bool("CaretAutoIndent", p.CaretAutoIndent);
  io.Bool("CaretFreeCaret", p.CaretFreeCaret);
  io.Bool("CaretNextLine", p.CaretNextLine);
  io.Bool("CaretSelMove", p.CaretSelMove);
  io.Bool("CaretRowSelect", p.CaretRowSelect);
  io.Bool("CaretKeepCaret", p.CaretKeepCaret);
  io.Bool("CaretLockScroll", p.CaretLockScroll);
  io.Bool("CaretBackspaceUnindent", p.CaretBackspaceUnindent);
  io.Bool("CaretSoftTab", p.CaretSoftTab);
  io.Int("CaretTabCount", p.CaretTabCount);
  io.Int("CaretStyle", p.CaretStyle);
  io.Bool("ExUrlLink", p.ExUrlLink);
  io.Bool("ExMailLink", p.ExMailLink);
  io.Bool("ExLineIndent", p.ExLineIndent);
  io.Bool("ExLineUnindent", p.ExLineUnindent);
  io.Bool("ExSmartIndent", p.ExSmartIndent);
  io.Text("Title", p.Title);
  io.TextList("FileExt", p.FileExt);
  io.TextList("RegExp", p.RegExp);
}

// Runs the five key groups in a fixed order over one record; P is const TEditModeProps when called
// from WriteEditModeProps and non-const from ReadEditModeProps.
template <class Io, class P>
void BindProps(Io& io, P& p) {
  BindLook(io, p);
  BindLayout(io, p);
  BindWrap(io, p);
  BindView(io, p);
  BindBehaviour(io, p);
}

// Appends the decimal index to the prefix: ("Bracket", 3) gives "Bracket3" and ("Editor", 0) gives
// "Editor0".
std::string Numbered(std::string_view prefix, std::size_t i) {
  std::string key(prefix);
  key += std::to_string(i);
  return key;
}

// Bracket and pattern items: bold, italic and underline are true unless "0";
// a colour that is not a number means no colour.
TTokenColors ParseItemColors(const std::vector<std::string>& f) {
  TTokenColors c;
  // Indexes 2 to 6 are in range only because ForEachItem passes lists of at least 7 fields; fields
  // 0 and 1 belong to the caller.
  c.Color = ParseSettingsColor(f[2]).value_or(kColorNone);
  c.BkColor = ParseSettingsColor(f[3]).value_or(kColorNone);
  // The flags are bold, italic and underline; any text other than "0", an empty field included,
  // turns a flag on.
  c.Style = {f[4] != "0", f[5] != "0", f[6] != "0"};
  return c;
}

// Appends five fields in the order ParseItemColors reads them at indexes 2 to 6, after the
// caller's two leading fields.
void AppendItemColors(std::vector<std::string>& f, const TTokenColors& c) {
  f.push_back(FormatSettingsColor(c.Color));
  f.push_back(FormatSettingsColor(c.BkColor));
  f.push_back(FormatSettingsBool(c.Style.Bold));
  f.push_back(FormatSettingsBool(c.Style.Italic));
  f.push_back(FormatSettingsBool(c.Style.Underline));
}

// Calls `take(index, fields)` for every item of a numbered list section that
// has at least 7 fields (already converted to code page 932).
template <class Take>
void ForEachItem(const TIniFile& ini, std::string_view section, std::string_view prefix, Take take) {
  // Starts at -1, so if ReadInt leaves it unchanged the limit below is negative and no item is
  // read.
  int count = -1;
  ini.ReadInt(section, "Count", count);
  // The key count includes Count itself (and Used for patterns). With Count=10 and keys Count,
  // Bracket0 and Bracket1, the limit is 3, so only indexes 0 to 2 are tried.
  const int limit = std::min<int>(count, static_cast<int>(ini.KeyNames(section).size()));
  for (int i = 0; i < limit; ++i) {
    // A fresh vector per index keeps one item's fields from carrying into the next.
    std::vector<std::string> fields;
    ini.ReadTextList(section, Numbered(prefix, static_cast<std::size_t>(i)), fields);
    // The index passed is the key number, not a count of accepted items.
    if (fields.size() >= 7) take(static_cast<std::size_t>(i), fields);
  }
}

// An item of the same index is overwritten; further items are added.
template <class T>
void PutAt(std::vector<T>& list, std::size_t index, T item) {
  // Skipped items leave no gap, so an index past the end lands at the current end: with 2 items,
  // index 5 becomes item 2.
  if (index < list.size()) {
    list[index] = std::move(item);
  } else {
    list.push_back(std::move(item));
  }
}

// Merges into the existing list rather than clearing it, so entries beyond those read from the
// section stay as they were.
void ReadBrackets(const TIniFile& ini, std::string_view section, std::vector<TBracketItem>& list) {
  ForEachItem(ini, section, "Bracket", [&](std::size_t i, const std::vector<std::string>& f) {
    PutAt(list, i, TBracketItem{f[0], f[1], ParseItemColors(f)});
  });
}

void WriteBrackets(TIniFile& ini, std::string_view section, const std::vector<TBracketItem>& list) {
  // Erasing first drops numbered keys left over from a longer earlier list.
  ini.EraseSection(section);
  ini.WriteInt(section, "Count", static_cast<int>(list.size()));
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Left and right fill fields 0 and 1, the positions ReadBrackets takes them from.
    std::vector<std::string> f = {list[i].Left, list[i].Right};
    AppendItemColors(f, list[i].Colors);
    ini.WriteTextList(section, Numbered("Bracket", i), f);
  }
}

void ReadPatterns(const TIniFile& ini, std::string_view section, TEditModeProps& p) {
  // Used is read apart from the items, so it applies even when the section has no valid item.
  ini.ReadBool(section, "Used", p.RegExpUsed);
  ForEachItem(ini, section, "RegExp", [&](std::size_t i, const std::vector<std::string>& f) {
    // Field 1 is the match-case flag, with any text but "0" meaning true.
    PutAt(p.Patterns, i, TColorPattern{f[0], f[1] != "0", ParseItemColors(f)});
  });
}

void WritePatterns(TIniFile& ini, std::string_view section, const TEditModeProps& p) {
  // Erased first like the bracket section; Used and Count then precede the numbered RegExp items.
  ini.EraseSection(section);
  ini.WriteBool(section, "Used", p.RegExpUsed);
  ini.WriteInt(section, "Count", static_cast<int>(p.Patterns.size()));
  for (std::size_t i = 0; i < p.Patterns.size(); ++i) {
    std::vector<std::string> f = {p.Patterns[i].Pattern, FormatSettingsBool(p.Patterns[i].MatchCase)};
    AppendItemColors(f, p.Patterns[i].Colors);
    ini.WriteTextList(section, Numbered("RegExp", i), f);
  }
}

template <class Io, class L>
void BindLanguage(Io& io, L& lang) {
  // Only the class names already in lang.Colors are bound, each as the prefix of its three colour
  // keys, so the class list from DefaultLanguageSettings decides which keys exist.
  for (auto& [name, colors] : lang.Colors) BindColors(io, name, colors);
  io.TextList("FileExt", lang.FileExt);
  io.TextList("ReserveWord", lang.ReserveWord);
  // HasUserKeyWord is set only for Ruby by DefaultLanguageSettings, so other languages neither
  // read nor write a UserKeyWord key.
  if (lang.HasUserKeyWord) io.TextList("UserKeyWord", lang.UserKeyWord);
}

// One row of the built-in language table: the mode, its INI section name, its colour class names
// in binding order and its default extensions.
struct LanguageTable {
  TEditModeFile mode;
  std::string_view section;
  std::vector<std::string_view> classes;
  std::vector<std::string_view> extensions;
};

// Built once on first call as a function-local static; kCommon serves the languages that use only
// the five basic classes, and an extension may appear in more than one row ("cgi" for Perl and
// Ruby).
const std::vector<LanguageTable>& Languages() {
  using V = std::vector<std::string_view>;
  static const V kCommon = {"Reserve", "Comment", "Str", "Int", "Symbol"};
  static const std::vector<LanguageTable> table = {
      {emfCpp, "C++", {"Reserve", "Comment", "Str", "Int", "Symbol", "PreProcessor"},
       {"c", "cpp", "h", "hpp", "hxx"}},
      {emfDelphi, "Delphi", {"Reserve", "Comment", "Str", "Int", "Symbol", "AsmBlock"},
       {"dpr", "inc", "pas"}},
      {emfJava, "Java", kCommon, {"class", "java"}},
      {emfPython, "Python", kCommon, {"py"}},
      {emfPerl, "Perl",
       {"Ampersand", "BackQuotation", "Comment", "DoubleQuotation", "Here", "Int",
        "LiteralQuotation", "Pattern", "PerlVar", "Reserve", "SingleQuotation", "Symbol",
        "TagAttribute", "TagAttributeValue", "Tag", "TagElement"},
       {"cgi", "pl", "pm", "pod"}},
      {emfRuby, "Ruby",
       {"ClassVar", "Comment", "Constant", "Definition", "GlobalVar", "InstanceVar", "Int",
        "Regexp", "Reserve", "RubySymbol", "Str", "Symbol", "UserKeyWord"},
       {"cgi", "rb", "wrb"}},
      {emfJScript, "JScript", kCommon, {"krs", "js"}},
      {emfVBScript, "VBScript", kCommon, {"vbs"}},
      {emfHTML, "HTML",
       {"Ampersand", "Mail", "Reserve", "Str", "TagAttribute", "TagAttributeValue", "Tag",
        "TagElement", "Url"},
       {"htm", "html"}},
      {emfPLSQL, "PLSQL", kCommon, {"sql"}},
  };
  return table;
}

}  // namespace

// Every class starts at the default TTokenColors and four are set by index; the indexes follow
// kViewClassNames (2 Mail, 6 Url, 7 Hit, 8 Select), so reordering that array means changing these.
std::array<TTokenColors, kViewClassCount> TEditModeProps::DefaultViewColors() {
  std::array<TTokenColors, kViewClassCount> colors{};
  // Link colours: blue text, no background, underline only.
  const TTokenColors link{kColorBlue, kColorNone, {false, false, true}};
  colors[2] = link;                                          // Mail
  colors[6] = link;                                          // Url
  colors[7] = {kColorBlack, kColorYellow, {}};               // Hit
  colors[8] = {kColorHighlightText, kColorHighlight, {}};    // Select
  return colors;
}

std::string EditModeTitle(TEditModeFile mode) {
  static const char* const kTitles[kEditModeFileCount] = {
      "標準設定",     "C/C++設定",  "Delphi設定",   "Java設定", "Python設定",  "Perl設定",
      "Ruby設定",     "JScript設定", "VBScript設定", "HTML設定", "PL/SQL設定", "ユーザ設定"};
  const int i = static_cast<int>(mode);
  // Any value outside the enum range gets the user-mode title, the same fallback EditModeFileName
  // uses; the literal goes through Cp932 like the other texts of these records.
  return Cp932(kTitles[i >= 0 && i < kEditModeFileCount ? i : emfUser]);
}

// Depends on enum order: the modes strictly between emfStd and emfUser, Cpp through PLSQL.
bool IsLanguageMode(TEditModeFile mode) { return mode > emfStd && mode < emfUser; }

TLanguageSettings DefaultLanguageSettings(TEditModeFile mode) {
  TLanguageSettings lang;
  // Each mode has at most one row, so Std and User match none and come back with an empty Section,
  // which the language read and write functions treat as nothing to do.
  for (const LanguageTable& t : Languages()) {
    if (t.mode != mode) continue;
    lang.Section = t.section;
    for (std::string_view c : t.classes) lang.Colors.emplace_back(std::string(c), TTokenColors{});
    for (std::string_view e : t.extensions) lang.FileExt.emplace_back(e);
    // Ruby is also the one row whose class list names UserKeyWord.
    lang.HasUserKeyWord = mode == emfRuby;
  }
  return lang;
}

void ReadEditModeProps(const TIniFile& ini, std::string_view base, TEditModeProps& props) {
  // Property keys are read from the base section itself, then the bracket and pattern sections
  // built from it, such as "Editor1Bracket" and "Editor1RegExp".
  SectionReader io(ini, base);
  BindProps(io, props);
  ReadBrackets(ini, Key(base, "Bracket"), props.Brackets);
  ReadPatterns(ini, Key(base, "RegExp"), props);
}

void WriteEditModeProps(TIniFile& ini, std::string_view base, const TEditModeProps& props) {
  // Unlike WriteLanguageSettings, the property section is not erased, so keys that BindProps does
  // not list survive the rewrite.
  SectionWriter io(ini, base);
  BindProps(io, props);
  WriteBrackets(ini, Key(base, "Bracket"), props.Brackets);
  WritePatterns(ini, Key(base, "RegExp"), props);
}

void ReadLanguageSettings(const TIniFile& ini, TLanguageSettings& lang) {
  // An empty Section, as DefaultLanguageSettings gives Std and User, means the mode has no lexer
  // section.
  if (lang.Section.empty()) return;
  SectionReader io(ini, lang.Section);
  BindLanguage(io, lang);
  ReadBrackets(ini, Key(lang.Section, "Bracket"), lang.Brackets);
}

void WriteLanguageSettings(TIniFile& ini, const TLanguageSettings& lang) {
  if (lang.Section.empty()) return;
  // Erasing first means a class or list dropped from the record leaves no old key behind.
  ini.EraseSection(lang.Section);
  SectionWriter io(ini, lang.Section);
  BindLanguage(io, lang);
  WriteBrackets(ini, Key(lang.Section, "Bracket"), lang.Brackets);
}

void ReadUserModes(const TIniFile& ini, const TEditModeProps& templateProps,
                   std::vector<TEditModeProps>& modes) {
  int count = -1;
  ini.ReadInt("Editor", "Count", count);
  // Count still -1 leaves modes untouched; Count 0 empties it.
  if (count < 0) return;
  modes.clear();
  // Stored counts above kMaxUserModes are cut: Count 20 reads Editor0 to Editor15.
  for (int n = 0; n < std::min(count, kMaxUserModes); ++n) {
    TEditModeProps props = templateProps;
    // The user title is set before reading, so a stored Title key replaces it and a missing one
    // leaves the built-in user title.
    props.Title = EditModeTitle(emfUser);
    ReadEditModeProps(ini, Numbered("Editor", static_cast<std::size_t>(n)), props);
    modes.push_back(std::move(props));
  }
}

void WriteUserModes(TIniFile& ini, const std::vector<TEditModeProps>& modes) {
  // Clearing the whole file first removes the Editor<n> sections of modes no longer in the list.
  ini.Clear();
  // Modes beyond kMaxUserModes are not written, the same cap ReadUserModes applies.
  const std::size_t n = std::min<std::size_t>(modes.size(), kMaxUserModes);
  ini.WriteInt("Editor", "Count", static_cast<int>(n));
  for (std::size_t i = 0; i < n; ++i) WriteEditModeProps(ini, Numbered("Editor", i), modes[i]);
}

}  // namespace qv
