/*
 * Backs the settings dialogs with data models that check edited values into a list of (field id,
 * message) errors, save them, and copy them into the live settings. Item lists such as tools,
 * browsers, help, macros, tag jumps, colour patterns and brackets are described by TItemListSpec
 * field lists. They are stored as rows of string cells and converted to and from typed records by
 * position. The environment models run Validate and then Save inside Accept, and leave the live
 * settings to ApplyTo, which copies only what each dialog owns. The editor model edits copies of a
 * mode's props and language settings, writes them back in Accept, saves the mode file, and
 * restores the old values if saving throws.
 */
#include "app/settings_dialog_model.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <utility>

#include "app/comma_text.h"
#include "app/edit_mode_convert.h"
#include "app/edit_mode_files.h"
#include "search/bregexp.h"
#include "search/text_search.h"
#include "textio/unicode.h"

namespace qv {
namespace {

// Appends a dot and the decimal index; nesting gives item-cell ids, e.g. Numbered(Numbered("Tool",
// 2), 3) is "Tool.2.3", the id that errors are keyed to.
std::string Numbered(std::string_view prefix, std::size_t i) {
  return std::string(prefix) + "." + std::to_string(i);
}

// Both bounds are inclusive: with low 1 and high 100, the value 100 passes and 0 adds one error
// whose text is built from the two bounds.
void CheckRange(TFieldErrors& errors, std::string field, int value, int low, int high) {
  if (value >= low && value <= high) return;
  errors.push_back({std::move(field), std::to_string(low) + " から " + std::to_string(high) +
                                          " までの数を入力してください。"});
}

// The editor's tab widths: 2, 4, 6 or 8 columns.
void CheckTabWidth(TFieldErrors& errors, std::string field, int value) {
  // Only even values from 2 to 8 pass; 3 fails on parity, 10 fails on range, and each failing
  // field adds a single error.
  if (value >= 2 && value <= 8 && value % 2 == 0) return;
  errors.push_back({std::move(field), "タブ幅は 2、4、6、8 のどれかです。"});
}

// Only spaces count as blank, so "   " fails while a lone tab passes; `what` is the noun placed in
// front of the fixed message suffix.
void CheckNotEmpty(TFieldErrors& errors, std::string field, std::string_view value, std::string_view what) {
  if (value.find_first_not_of(' ') != std::string_view::npos) return;
  errors.push_back({std::move(field), std::string(what) + "を入力してください。"});
}

void CheckPattern(TFieldErrors& errors, std::string field, std::string_view pattern) {
  // An empty pattern gets its own message and is never handed to RegexpProblem.
  if (pattern.empty()) {
    errors.push_back({std::move(field), "正規表現を入力してください。"});
    return;
  }
  // Any non-empty problem text from the regexp engine is appended after the fixed prefix.
  const std::string problem = RegexpProblem(pattern);
  if (!problem.empty()) errors.push_back({std::move(field), "正規表現が正しくありません: " + problem});
}

// The canonical text of a shortcut; nothing for no key or text that is not
// a shortcut.
std::optional<std::string> CanonicalShortcut(std::string_view text) {
  // Drops both text that fails to parse and a parse with an empty Key, so blank cells never take
  // part in conflict checks; callers compare the formatted text, not the raw input.
  const std::optional<TShortcutText> parsed = ParseShortcutText(text);
  if (!parsed || parsed->Key.empty()) return std::nullopt;
  return FormatShortcutText(*parsed);
}

// Any text that parses counts here, including a parse whose Key is empty, which CanonicalShortcut
// drops; this is the check used for reporting bad shortcut text.
bool IsShortcutText(std::string_view text) {
  const std::optional<TShortcutText> parsed = ParseShortcutText(text);
  return parsed.has_value();
}

std::string BadShortcutMessage(std::string_view text) {
  // The shortcut text goes through Cp932ToUtf8 before being put in the message, as item titles do
  // in ItemLabel.
  return "ショートカット「" + Cp932ToUtf8(text) + "」は使えません。";
}

// The label of a list item for messages and conflict warnings.
std::string ItemLabel(const TItemListSpec& spec, const std::vector<std::string>& item) {
  // Cell 0 is the title; an item with no cells yields an empty title inside the brackets instead
  // of an out-of-range read.
  const std::string title = item.empty() ? std::string() : Cp932ToUtf8(item[0]);
  return std::string(spec.Caption) + "「" + title + "」";
}

std::string_view MenuName(TCommandGroup group) {
  // Gives the menu name shown beside a command in the shortcut rows; a group value not listed
  // falls through to an empty name.
  switch (group) {
    case cgFile: return "ファイル";
    case cgEdit: return "編集";
    case cgSearch: return "検索";
    case cgView: return "表示";
    case cgTool: return "ツール";
    case cgWindow: return "ウインドウ";
    case cgHelp: return "ヘルプ";
    case cgPane: return "パネル";
  }
  return "";
}

// A key holder seen while checking for keys taken twice.
struct TKeyHolder {
  // Error id of the first place the key was seen; a later visit with the same id is not a
  // conflict.
  std::string Field;
  // Text shown as the earlier holder in the conflict message.
  std::string Label;
};

// Calls `visit(canonical key, field, label)` for every key of the commands
// and of the list items, in the order of the pages.
template <class Visit>
void ForEachKey(const TEnvironment2Model& model, Visit visit) {
  // Commands come first, in ShortcutRows order, and only those with an entry in the ShortCut map;
  // each of a command's shortcut texts is visited separately.
  for (const TEnvironment2Model::TShortcutRow& row : TEnvironment2Model::ShortcutRows()) {
    const auto it = model.Values().ShortCut.find(row.Name);
    if (it == model.Values().ShortCut.end()) continue;
    for (const std::string& text : it->second) {
      // Texts with no canonical form are skipped here; Validate reports bad text in its own pass.
      if (auto key = CanonicalShortcut(text)) visit(*key, "ShortCut." + row.Name, row.Label);
    }
  }
  // Then the list items, in MenuListSpecs order, looking only at cells whose field kind is
  // ifShortcut.
  for (const TItemListSpec& spec : MenuListSpecs()) {
    const TMenuItemList& items = model.List(spec.Section);
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Bounded by both the spec's field count and the row's length, so short rows are read safely
      // and extra cells are ignored.
      for (std::size_t f = 0; f < spec.Fields.size() && f < items[i].size(); ++f) {
        if (spec.Fields[f].Kind != ifShortcut) continue;
        if (auto key = CanonicalShortcut(items[i][f])) {
          // The id has the form section.item.cell, e.g. "Macro.0.3" for the shortcut cell of the
          // first macro.
          visit(*key, Numbered(Numbered(spec.Section, i), f), ItemLabel(spec, items[i]));
        }
      }
    }
  }
}

void CheckPane(TFieldErrors& errors, std::string_view section, const TPanelLook& look) {
  // Each pane's font name and size are checked under ids such as "GrepPanel.FontName" and
  // "GrepPanel.FontSize".
  const std::string s(section);
  CheckNotEmpty(errors, s + ".FontName", look.FontName, "フォント名");
  CheckRange(errors, s + ".FontSize", look.FontSize, 1, 100);
}

// The Japanese names of the colour classes of the property sets and lexers.
std::string TokenLabel(std::string_view name) {
  // Built once on first call; names not in the map are shown unchanged.
  static const std::map<std::string_view, std::string_view> kLabels = {
      {"Reserve", "予約語"},
      {"Comment", "コメント"},
      {"Str", "文字列"},
      {"Int", "数値"},
      {"Symbol", "記号"},
      {"PreProcessor", "プリプロセッサ"},
      {"AsmBlock", "アセンブラ"},
      {"Mail", "メールアドレス"},
      {"Url", "URL"},
      {"Hit", "検索で見つかった文字列"},
      {"Select", "選択範囲"},
      {"ClassVar", "クラス変数"},
      {"Constant", "定数"},
      {"Definition", "定義"},
      {"GlobalVar", "グローバル変数"},
      {"InstanceVar", "インスタンス変数"},
      {"Regexp", "正規表現"},
      {"RubySymbol", "シンボル"},
      {"UserKeyWord", "ユーザキーワード"},
      {"Ampersand", "& で始まる語"},
      {"BackQuotation", "` で囲んだ文字列"},
      {"DoubleQuotation", "\" で囲んだ文字列"},
      {"SingleQuotation", "' で囲んだ文字列"},
      {"LiteralQuotation", "q で始まる文字列"},
      {"Here", "ヒアドキュメント"},
      {"Pattern", "パターン"},
      {"PerlVar", "変数"},
      {"Tag", "タグ"},
      {"TagElement", "タグの要素名"},
      {"TagAttribute", "タグの属性"},
      {"TagAttributeValue", "タグの属性値"},
  };
  const auto it = kLabels.find(name);
  return it == kLabels.end() ? std::string(name) : std::string(it->second);
}

bool ValidExtension(std::string_view ext) {
  // Rejects an empty extension and any containing a dot, slash, backslash, wildcard, double quote,
  // space or tab; "txt" passes, "*.txt" fails.
  return !ext.empty() && ext.find_first_of("./\\*?\" \t") == std::string_view::npos;
}

void CheckExtensions(TFieldErrors& errors, const std::vector<std::string>& exts, bool required) {
  // A required but empty list gives one error; otherwise only the first bad extension is reported,
  // e.g. {"txt", "c?"} gives one error naming "c?".
  if (exts.empty() && required) {
    errors.push_back({"FileExt", "拡張子を1つ以上入力してください。"});
    return;
  }
  for (const std::string& ext : exts) {
    if (!ValidExtension(ext)) {
      errors.push_back({"FileExt", "拡張子「" + Cp932ToUtf8(ext) + "」は使えません。"});
      return;
    }
  }
}

void CheckGuideColumns(TFieldErrors& errors, std::string_view text) {
  // Each comma-separated item must parse as an integer from 1 to 1000; the first bad one ("80,0"
  // fails on 0) adds a single error and ends the check.
  for (const std::string& item : SplitCommaText(text)) {
    const std::optional<int> column = ParseSettingsInt(item);
    if (!column || *column < 1 || *column > 1000) {
      errors.push_back({"VerticalLinePosition", "基準線の桁は 1 から 1000 までの数をカンマで区切って入力してください。"});
      return;
    }
  }
}

void CheckBrackets(TFieldErrors& errors, const std::vector<TBracketItem>& items) {
  // The count limit and the per-row checks are independent, so a list that is too long and has a
  // blank side produces both kinds of error.
  if (items.size() > static_cast<std::size_t>(TFountainBracketCollection::kMaxBrackets)) {
    errors.push_back({"Brackets", "括弧は " + std::to_string(TFountainBracketCollection::kMaxBrackets) +
                                      " 組までです。"});
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].Left.empty() || items[i].Right.empty()) {
      // Either side missing is an error on that row, with an id such as "Brackets.4".
      errors.push_back({Numbered("Brackets", i), "開き括弧と閉じ括弧を入力してください。"});
    }
  }
}

void CheckPatterns(TFieldErrors& errors, const std::vector<TColorPattern>& patterns) {
  // Over the limit gives one list error, and every pattern is still checked by CheckPattern, so
  // empty patterns are reported too.
  if (patterns.size() > static_cast<std::size_t>(TQvRegExpCollection::kMaxItems)) {
    errors.push_back({"Patterns", "正規表現の色分けは " + std::to_string(TQvRegExpCollection::kMaxItems) +
                                      " 個までです。"});
  }
  for (std::size_t i = 0; i < patterns.size(); ++i) CheckPattern(errors, Numbered("Patterns", i), patterns[i].Pattern);
}

}  // namespace

std::string RegexpProblem(std::string_view pattern) {
  // Checks the pattern by matching it against an empty string: no throw means an empty result; an
  // EBRegExpError's text is converted and returned, and any other exception passes to the caller.
  try {
    TBRegExp regexp;
    regexp.Match(MatchCommand(pattern, true), "");
    return {};
  } catch (const EBRegExpError& e) {
    return Cp932ToUtf8(e.what());
  }
}

// --- Item lists ---------------------------------------------------------------

const std::vector<TItemListSpec>& MenuListSpecs() {
  // Each spec gives the section name (the prefix of field ids and the key used by List), the
  // caption used in ItemLabel, and the cells' label, kind and required flag. The field order is
  // the cell order of every stored row, so ForEachKey and ValidateItems read cells by position.
  static const std::vector<TItemListSpec> specs = {
      {"Tool",
       "ツール",
       {{"タイトル", ifText, true},
        {"プログラム", ifFile, true},
        {"引数", ifArguments, false},
        {"ショートカット", ifShortcut, false},
        {"実行前に上書き保存する", ifFlag, false}}},
      {"Browser",
       "ブラウザ",
       {{"タイトル", ifText, true}, {"プログラム", ifFile, true}, {"ショートカット", ifShortcut, false}}},
      {"Help",
       "ヘルプ",
       {{"タイトル", ifText, true}, {"ファイル", ifFile, true}, {"ショートカット", ifShortcut, false}}},
      {"Macro",
       "マクロ",
       {{"タイトル", ifText, true},
        {"マクロファイル", ifFile, true},
        {"引数", ifText, false},
        {"ショートカット", ifShortcut, false},
        {"編集マクロにも表示する", ifFlag, false}}},
  };
  return specs;
}

const TItemListSpec& TagJumpListSpec() {
  // This flag field names its own flag texts; PaddedItem fills an empty flag cell with the field's
  // Off text.
  static const TItemListSpec spec = {
      "TagJump",
      "タグジャンプ",
      {{"パターン", ifPattern, true}, {"大文字と小文字を区別する", ifFlag, false, "True", "False"}}};
  return spec;
}

namespace {

const std::vector<TItemField>& ColorFields() {
  // The five colour cells go after a list's own fields, in the same order that PutColorFields
  // writes and ColorFieldsOf reads: text colour, background, bold, italic, underline.
  static const std::vector<TItemField> fields = {{"文字色", ifColor},
                                                 {"背景色", ifColor},
                                                 {"太字", ifFlag},
                                                 {"斜体", ifFlag},
                                                 {"下線", ifFlag}};
  return fields;
}

TItemListSpec WithColorFields(std::string_view section, std::string_view caption, std::vector<TItemField> fields) {
  // The shared fields go at the end, so a pattern row has 2 own cells plus 5 colour cells, and
  // readers call ColorFieldsOf with first set to 2.
  fields.insert(fields.end(), ColorFields().begin(), ColorFields().end());
  return {section, caption, std::move(fields)};
}

void PutColorFields(std::vector<std::string>& item, const TTokenColors& c) {
  // Must push in the same order as ColorFields, or cells would be read into the wrong members.
  item.push_back(FormatSettingsColor(c.Color));
  item.push_back(FormatSettingsColor(c.BkColor));
  item.push_back(FormatSettingsBool(c.Style.Bold));
  item.push_back(FormatSettingsBool(c.Style.Italic));
  item.push_back(FormatSettingsBool(c.Style.Underline));
}

// The colour fields from `first` on.
TTokenColors ColorFieldsOf(const std::vector<std::string>& item, std::size_t first) {
  // Missing cells read as empty text, so a short row gives kColorNone colours and no styles
  // instead of an out-of-range read.
  auto text = [&](std::size_t i) { return i < item.size() ? item[i] : std::string(); };
  TTokenColors c;
  // A colour cell that does not parse becomes kColorNone.
  c.Color = ParseSettingsColor(text(first)).value_or(kColorNone);
  c.BkColor = ParseSettingsColor(text(first + 1)).value_or(kColorNone);
  // A style is on only when its cell is exactly "1"; any other text, empty included, leaves it
  // off.
  c.Style = {text(first + 2) == "1", text(first + 3) == "1", text(first + 4) == "1"};
  return c;
}

}  // namespace

const TItemListSpec& ColorPatternListSpec() {
  // Built once on first call; the row is pattern, match-case flag, then the colour cells.
  static const TItemListSpec spec =
      WithColorFields("Patterns", "正規表現", {{"正規表現", ifPattern, true}, {"大文字と小文字を区別する", ifFlag}});
  return spec;
}

const TItemListSpec& BracketListSpec() {
  // Built once on first call; the row is left bracket, right bracket, then the colour cells.
  static const TItemListSpec spec =
      WithColorFields("Brackets", "括弧", {{"開き括弧", ifText, true}, {"閉じ括弧", ifText, true}});
  return spec;
}

std::vector<std::vector<std::string>> ColorPatternItems(const std::vector<TColorPattern>& patterns) {
  std::vector<std::vector<std::string>> items;
  for (const TColorPattern& p : patterns) {
    // Each row has seven cells: pattern, match-case flag, and the five colour cells.
    std::vector<std::string> item = {p.Pattern, FormatSettingsBool(p.MatchCase)};
    PutColorFields(item, p.Colors);
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<TColorPattern> ColorPatternsOf(const std::vector<std::vector<std::string>>& items) {
  std::vector<TColorPattern> patterns;
  for (const std::vector<std::string>& item : items) {
    TColorPattern p;
    // The inverse of ColorPatternItems: a missing pattern cell gives an empty pattern, and
    // MatchCase is true only for "1".
    p.Pattern = item.empty() ? std::string() : item[0];
    p.MatchCase = item.size() > 1 && item[1] == "1";
    p.Colors = ColorFieldsOf(item, 2);
    patterns.push_back(std::move(p));
  }
  return patterns;
}

std::vector<std::vector<std::string>> BracketItems(const std::vector<TBracketItem>& brackets) {
  std::vector<std::vector<std::string>> items;
  for (const TBracketItem& b : brackets) {
    std::vector<std::string> item = {b.Left, b.Right};
    PutColorFields(item, b.Colors);
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<TBracketItem> BracketsOf(const std::vector<std::vector<std::string>>& items) {
  std::vector<TBracketItem> brackets;
  for (const std::vector<std::string>& item : items) {
    TBracketItem b;
    // Missing cells give empty bracket text, which CheckBrackets then reports.
    b.Left = item.empty() ? std::string() : item[0];
    b.Right = item.size() > 1 ? item[1] : std::string();
    b.Colors = ColorFieldsOf(item, 2);
    brackets.push_back(std::move(b));
  }
  return brackets;
}

std::vector<std::string> PaddedItem(const TItemListSpec& spec, std::vector<std::string> item) {
  // Grows a short row to the spec's field count but never shrinks a longer one; e.g. the Browser
  // spec turns {"X"} into {"X", "", ""}.
  if (item.size() < spec.Fields.size()) item.resize(spec.Fields.size());
  for (std::size_t f = 0; f < spec.Fields.size(); ++f) {
    // Blank flag cells take the field's Off text and blank colour cells the formatted kColorNone;
    // blank text and shortcut cells stay empty.
    if (spec.Fields[f].Kind == ifFlag && item[f].empty()) item[f] = std::string(spec.Fields[f].Off);
    if (spec.Fields[f].Kind == ifColor && item[f].empty()) item[f] = FormatSettingsColor(kColorNone);
  }
  return item;
}

void ValidateItems(const TItemListSpec& spec, const std::vector<std::vector<std::string>>& items,
                   TFieldErrors& errors) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Every spec field of every row is checked, and missing cells count as empty.
    for (std::size_t f = 0; f < spec.Fields.size(); ++f) {
      const TItemField& field = spec.Fields[f];
      const std::string value = f < items[i].size() ? items[i][f] : std::string();
      const std::string id = Numbered(Numbered(spec.Section, i), f);
      // Pattern cells always go through CheckPattern, so even an optional pattern cell must hold a
      // valid regexp; other cells are checked only when required.
      if (field.Kind == ifPattern) {
        CheckPattern(errors, id, value);
      } else if (field.Required) {
        CheckNotEmpty(errors, id, value, field.Label);
      }
      // Shortcut cells are also checked for parseability, on top of any blank check above.
      if (field.Kind == ifShortcut && !IsShortcutText(value)) errors.push_back({id, BadShortcutMessage(value)});
    }
  }
}

// --- Environment dialogs ------------------------------------------------------

TEnvironmentModel::TEnvironmentModel(const TMainSettings& current, std::string mainSettingsFile)
    : values_(current), file_(std::move(mainSettingsFile)) {}

bool TEnvironmentModel::Accept() {
  // Nothing is saved while errors remain; the live settings are not touched here either, since
  // copying them is ApplyTo's job.
  errors_ = Validate();
  if (!errors_.empty()) return false;
  try {
    Save(file_);
  } catch (const std::exception& e) {
    // A save failure replaces the errors with one entry whose field id is empty, and Accept
    // returns false.
    errors_ = {{"", e.what()}};
    return false;
  }
  return true;
}

TFieldErrors TEnvironment1Model::Validate() const {
  // Every check runs, so the dialog gets all bad fields at once instead of stopping at the first.
  TFieldErrors errors;
  const TMainSettings& v = Values();
  CheckNotEmpty(errors, "General.BasicFontName", v.General.BasicFontName, "フォント名");
  CheckRange(errors, "General.BasicFontSize", v.General.BasicFontSize, 1, 100);
  // The history count may be 0, unlike most counts here.
  CheckRange(errors, "General.HistoryNum", v.General.HistoryNum, 0, kMaxHistoryNum);
  CheckRange(errors, "General.MouseWheelScrollLine", v.General.MouseWheelScrollLine, 1, 100);
  CheckPane(errors, "BrowserPanel", v.BrowserPanel.Look);
  CheckRange(errors, "BrowserPanel.Interval", v.BrowserPanel.Interval, 1, 3600);
  CheckPane(errors, "FavPanel", v.FavPanel.Look);
  CheckPane(errors, "FilePanel", v.FilePanel.Look);
  CheckPane(errors, "OutputPanel", v.OutputPanel.Look);
  CheckTabWidth(errors, "OutputPanel.TabSpaceCount", v.OutputPanel.TabSpaceCount);
  CheckPane(errors, "GrepPanel", v.GrepPanel.Look);
  CheckTabWidth(errors, "GrepPanel.TabSpaceCount", v.GrepPanel.TabSpaceCount);
  CheckRange(errors, "FindInfo.FindMaxHistory", v.FindInfo.FindMaxHistory, 0, 1000);
  CheckRange(errors, "FindInfo.ReplaceMaxHistory", v.FindInfo.ReplaceMaxHistory, 0, 1000);
  // Tag jump rows are checked with ids like "TagJump.0.0".
  ValidateItems(TagJumpListSpec(), v.TagJump, errors);
  return errors;
}

void TEnvironment1Model::Save(const std::string& file) const { SaveEnvironment1(file, Values()); }

void TEnvironment1Model::ApplyTo(TMainSettings& settings) const {
  // The window's layout (position, panes, bars, open files) is the window's
  // own; this dialog changes the options around it.
  TGeneralInfo general = Values().General;
  // The fields copied from `settings` keep the window's current values; everything else in General
  // comes from the dialog.
  const TGeneralInfo& layout = settings.General;
  general.HotKey = layout.HotKey;
  general.Top = layout.Top;
  general.Left = layout.Left;
  general.Width = layout.Width;
  general.Height = layout.Height;
  general.WindowState = layout.WindowState;
  general.LeftPanelWidth = layout.LeftPanelWidth;
  general.ShowLeftPanel = layout.ShowLeftPanel;
  general.LeftPanelActiveIndex = layout.LeftPanelActiveIndex;
  general.BottomPanelHeight = layout.BottomPanelHeight;
  general.ShowBottomPanel = layout.ShowBottomPanel;
  general.BottomPanelActiveIndex = layout.BottomPanelActiveIndex;
  general.ShowControlBar = layout.ShowControlBar;
  general.ShowStatusBar = layout.ShowStatusBar;
  general.ShowToolBar = layout.ShowToolBar;
  general.ToolBarPlace = layout.ToolBarPlace;
  general.LastFileName = layout.LastFileName;
  general.LastFileIndex = layout.LastFileIndex;
  settings.General = std::move(general);

  // The same merge for the file panel: the active tab, tree height, last folder and last mask stay
  // as the window has them.
  TFilePanelInfo filePanel = Values().FilePanel;
  filePanel.ActiveIndex = settings.FilePanel.ActiveIndex;
  filePanel.TreeViewHeight = settings.FilePanel.TreeViewHeight;
  filePanel.LastDir = settings.FilePanel.LastDir;
  filePanel.LastMask = settings.FilePanel.LastMask;
  settings.FilePanel = std::move(filePanel);

  // These sections belong wholly to this dialog and are replaced outright.
  settings.BrowserPanel = Values().BrowserPanel;
  settings.FavPanel = Values().FavPanel;
  settings.OutputPanel = Values().OutputPanel;
  settings.GrepPanel = Values().GrepPanel;
  settings.MenuInfo = Values().MenuInfo;
  settings.ToolTipInfo = Values().ToolTipInfo;
  settings.FindInfo = Values().FindInfo;
  // An empty list means the default pattern, as it does when read back.
  settings.TagJump = Values().TagJump.empty() ? DefaultTagJumpItems() : Values().TagJump;
}

const std::vector<TEnvironment2Model::TShortcutRow>& TEnvironment2Model::ShortcutRows() {
  // Built once on first call; a command that FindCommand does not know keeps its name as the label
  // and has an empty menu.
  static const std::vector<TShortcutRow> rows = [] {
    std::vector<TShortcutRow> out;
    for (std::string_view name : kShortcutCommands) {
      TShortcutRow row;
      row.Name = std::string(name);
      row.Label = row.Name;
      if (const TCommandInfo* info = FindCommand(name)) {
        row.Label = CommandLabel(*info);
        row.Menu = std::string(MenuName(info->Group));
      }
      out.push_back(std::move(row));
    }
    return out;
  }();
  return rows;
}

std::vector<std::string> TEnvironment2Model::Owners(std::string_view shortcut, std::string_view except) const {
  std::vector<std::string> owners;
  // Lists the label of every holder of the shortcut, once per label, in ForEachKey order; text
  // with no canonical form gives an empty list.
  const std::optional<std::string> wanted = CanonicalShortcut(shortcut);
  if (!wanted) return owners;
  // With an empty `except` the skip id is empty, which matches no visited field, so nothing is
  // skipped; only a command id is ever skipped, never a list cell.
  const std::string skip = except.empty() ? std::string() : "ShortCut." + std::string(except);
  ForEachKey(*this, [&](const std::string& key, const std::string& field, const std::string& label) {
    if (key != *wanted || field == skip) return;
    if (std::find(owners.begin(), owners.end(), label) == owners.end()) owners.push_back(label);
  });
  return owners;
}

TMenuItemList& TEnvironment2Model::List(std::string_view section) {
  // Delegates to the const overload so the section-to-list mapping lives in one place.
  return const_cast<TMenuItemList&>(std::as_const(*this).List(section));
}

const TMenuItemList& TEnvironment2Model::List(std::string_view section) const {
  // Any other section name, "Tool" included, gives the Tool list, so an unknown name never fails.
  if (section == "Browser") return Values().Browser;
  if (section == "Help") return Values().Help;
  if (section == "Macro") return Values().Macro;
  return Values().Tool;
}

TFieldErrors TEnvironment2Model::Validate() const {
  TFieldErrors errors;
  // First pass: every stored shortcut text must parse, reported under "ShortCut.<command>".
  for (const auto& [name, texts] : Values().ShortCut) {
    for (const std::string& text : texts) {
      if (!IsShortcutText(text)) errors.push_back({"ShortCut." + name, BadShortcutMessage(text)});
    }
  }
  for (const TItemListSpec& spec : MenuListSpecs()) ValidateItems(spec, List(spec.Section), errors);
  // Conflict pass: the first holder of each key in ForEachKey order is recorded, and each later
  // holder with a different id gets an error naming that first label. If a command and Tool item 0
  // share a key, the error goes under "Tool.0.3".
  std::map<std::string, TKeyHolder> holders;
  ForEachKey(*this, [&](const std::string& key, const std::string& field, const std::string& label) {
    const auto [it, added] = holders.emplace(key, TKeyHolder{field, label});
    // The same id seen again (one command listing a key twice) is not treated as a conflict.
    if (added || it->second.Field == field) return;
    errors.push_back({field, Cp932ToUtf8(key) + " は「" + it->second.Label + "」にも割り当てられています。"});
  });
  return errors;
}

void TEnvironment2Model::Save(const std::string& file) const { SaveEnvironment2(file, Values()); }

void TEnvironment2Model::ApplyTo(TMainSettings& settings) const {
  // Only the shortcut map and the four item lists belong to this dialog.
  settings.ShortCut = Values().ShortCut;
  settings.Help = Values().Help;
  settings.Browser = Values().Browser;
  settings.Tool = Values().Tool;
  settings.Macro = Values().Macro;
}

std::string CommandLabel(const TCommandInfo& info) {
  std::string caption(info.Caption);
  // A "ToolEdit<mode>" command with no caption is matched against mode names from emStd to
  // emPLSQL, and its label is built from that mode file's title.
  if (caption.empty() && info.Name.substr(0, 8) == "ToolEdit") {
    for (int number = emStd; number <= emPLSQL; ++number) {
      if (info.Name.substr(8) == EditModeName(number)) {
        return "エディタ設定: " + Cp932ToUtf8(EditModeTitle(EditModeFileOf(number)));
      }
    }
  }
  // With no caption and no matching mode, the command name is used as it is.
  if (caption.empty()) return std::string(info.Name);
  // The ellipsis is removed before the accelerator, so "Open(&O)..." becomes "Open(&O)" and then
  // "Open" once the trailing "(&O)" is cut.
  if (caption.size() >= 3 && caption.compare(caption.size() - 3, 3, "...") == 0) caption.resize(caption.size() - 3);
  const std::size_t open = caption.rfind("(&");
  if (open != std::string::npos && caption.back() == ')') caption.resize(open);
  return caption;
}

// --- Editor settings ------------------------------------------------------------

std::vector<std::string> OrderEditorFonts(std::vector<TFontFace> faces) {
  // Rank 0 is fixed-pitch Japanese, then fixed pitch, then Japanese, then the rest; ties sort by
  // name.
  auto rank = [](const TFontFace& f) { return f.FixedPitch && f.Japanese ? 0 : f.FixedPitch ? 1 : f.Japanese ? 2 : 3; };
  std::stable_sort(faces.begin(), faces.end(), [&](const TFontFace& a, const TFontFace& b) {
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    return a.Name < b.Name;
  });
  std::vector<std::string> names;
  for (const TFontFace& f : faces) {
    // Only a name equal to the one just before it is dropped, so a face listed twice with the same
    // rank is kept once.
    if (names.empty() || names.back() != f.Name) names.push_back(f.Name);
  }
  return names;
}

std::vector<std::string> ParseExtensionList(std::string_view text) {
  // Splits on commas, spaces, tabs and semicolons and strips leading dots; empty pieces are
  // dropped, so ".txt; .c,,h" gives {"txt", "c", "h"}.
  std::vector<std::string> exts;
  std::string item;
  auto flush = [&] {
    const std::size_t first = item.find_first_not_of('.');
    if (first != std::string::npos) exts.push_back(item.substr(first));
    item.clear();
  };
  for (char c : text) {
    if (c == ',' || c == ' ' || c == '\t' || c == ';') flush();
    else item += c;
  }
  // The last piece has no separator after it and is only added here.
  flush();
  return exts;
}

std::string FormatExtensionList(const std::vector<std::string>& exts) {
  // Joins with bare commas; ParseExtensionList reads the text back into the same list when no
  // entry holds a separator.
  std::string text;
  for (const std::string& ext : exts) {
    if (!text.empty()) text += ",";
    text += ext;
  }
  return text;
}

std::string PreviewSample(int number) {
  // Gives the preview sample for a mode, passed through Cp932; any mode not listed gets the
  // general prose sample.
  switch (number) {
    case emCpp:
      return Cp932(
          "#include <stdio.h>\n\n/* 挨拶を表示する */\nint main(void)\n{\n"
          "\tint count = 0x1F;  // 回数\n\tprintf(\"こんにちは、世界 %d\\n\", count);\n\treturn 0;\n}\n");
    case emDelphi:
      return Cp932(
          "program Hello;\n{ 挨拶を表示する }\nvar\n  Count: Integer;\nbegin\n"
          "  Count := $1F; // 回数\n  WriteLn('こんにちは、世界');\nend.\n");
    case emJava:
      return Cp932(
          "/** 挨拶を表示する */\npublic class Hello {\n  public static void main(String[] args) {\n"
          "    int count = 31;  // 回数\n    System.out.println(\"こんにちは、世界\");\n  }\n}\n");
    case emRuby:
      return Cp932(
          "# 挨拶を表示する\nclass Greeter\n  @@count = 0\n  def hello(name)\n"
          "    @name = name\n    puts \"こんにちは、#{name}\" if name =~ /世界/\n    :done\n  end\nend\n");
    case emPerl:
      return Cp932(
          "#!/usr/bin/perl\n# 挨拶を表示する\nmy $count = 31;\nmy @names = ('世界', \"日本\");\n"
          "print \"こんにちは、$names[0]\\n\" if $count =~ /\\d+/;\nsub hello { return `date`; }\n");
    case emPython:
      return Cp932(
          "# 挨拶を表示する\ndef hello(name):\n    count = 31\n    print(\"こんにちは、\" + name)\n"
          "    return 'done'\n\nhello(\"世界\")\n");
    case emVBScript:
      return Cp932(
          "' 挨拶を表示する\nDim count\ncount = 31\nIf count > 0 Then\n"
          "  MsgBox \"こんにちは、世界\"\nEnd If\n");
    case emJScript:
      return Cp932(
          "// 挨拶を表示する\nfunction hello(name) {\n  var count = 31;\n"
          "  /* 出力 */\n  println(\"こんにちは、\" + name);\n}\nhello('世界');\n");
    case emHTML:
      return Cp932(
          "<html>\n<!-- 挨拶のページ -->\n<body bgcolor=\"#FFFFFF\">\n"
          "<p class=\"greeting\">こんにちは、世界&nbsp;!</p>\n"
          "<a href=\"https://example.com/\">リンク</a> user@example.com\n</body>\n</html>\n");
    case emPLSQL:
      return Cp932(
          "-- 挨拶を表示する\nDECLARE\n  cnt NUMBER := 31;\nBEGIN\n"
          "  SELECT name INTO v_name FROM users WHERE id = 1;\n"
          "  DBMS_OUTPUT.PUT_LINE('こんにちは、世界');\nEND;\n");
    default:
      return Cp932(
          "■ 吾輩は猫である。名前はまだ無い。\n"
          "\tどこで生れたかとんと見当がつかぬ。　何でも薄暗いじめじめした所で\n"
          "ニャーニャー泣いていた事だけは記憶している。(1905年)\n"
          "連絡先: neko@example.com  https://example.com/neko/\n");
  }
}

TEditorSettingsModel::TEditorSettingsModel(TEditModes& modes, TSettingsLocation where)
    : modes_(modes), where_(std::move(where)) {}

// Loads a copy of the mode's props; language settings are filled only when the mode has a lexer,
// starting from the defaults for its mode file and overlaid with the lexer's current values.
TEditorSettingsModel::TEditorSettingsModel(TEditModes& modes, TSettingsLocation where, int number)
    : TEditorSettingsModel(modes, std::move(where)) {
  number_ = number;
  props_ = SetToEditModeProps(modes_.Props(number));  // throws for a mode that does not exist
  if (const TFountain* lexer = modes_.Fountain(number)) {
    language_ = DefaultLanguageSettings(EditModeFileOf(number));
    FountainToLanguageSettings(*lexer, language_);
  }
}

std::unique_ptr<TEditorSettingsModel> TEditorSettingsModel::NewUserMode(TEditModes& modes, TSettingsLocation where,
                                                                        const TEditModeProps& templateProps) {
  // Built with the base constructor, so no mode number or language settings are set; the props
  // come from the template with only the title replaced.
  std::unique_ptr<TEditorSettingsModel> model(new TEditorSettingsModel(modes, std::move(where)));
  model->props_ = templateProps;
  model->props_.Title = EditModeTitle(emfUser);
  return model;
}

std::vector<std::string>& TEditorSettingsModel::Extensions() {
  // Returns a reference into whichever set Validate and Commit read: the language settings when
  // there are any, otherwise the props.
  return HasLanguage() ? language_.FileExt : props_.FileExt;
}

std::vector<std::string>& TEditorSettingsModel::ReserveWords() {
  return HasLanguage() ? language_.ReserveWord : props_.ReserveWord;
}

std::vector<TBracketItem>& TEditorSettingsModel::Brackets() {
  return HasLanguage() ? language_.Brackets : props_.Brackets;
}

std::vector<TColorEntry> TEditorSettingsModel::ColorEntries() {
  // Each entry points into props_ or language_, so the entries are only usable while this model
  // lives.
  TEditModeProps& p = props_;
  std::vector<TColorEntry> entries;
  entries.push_back({"テキスト", &p.FontColor, &p.Color, nullptr, false});
  // Token classes come from the language when there is one, otherwise from the view classes.
  if (HasLanguage()) {
    for (auto& [name, colors] : language_.Colors) {
      entries.push_back({TokenLabel(name), &colors.Color, &colors.BkColor, &colors.Style, true});
    }
  } else {
    for (int i = 0; i < kViewClassCount; ++i) {
      const std::string_view name = kViewClassNames[static_cast<std::size_t>(i)];
      // Hit and Select are skipped here so that both branches add them together after the token
      // classes.
      if (name == "Hit" || name == "Select") continue;
      TTokenColors& c = p.ViewColors[static_cast<std::size_t>(i)];
      entries.push_back({TokenLabel(name), &c.Color, &c.BkColor, &c.Style, true});
    }
  }
  // Hit and Select are always added, with or without a language.
  for (int i = 0; i < kViewClassCount; ++i) {
    const std::string_view name = kViewClassNames[static_cast<std::size_t>(i)];
    if (name != "Hit" && name != "Select") continue;
    TTokenColors& c = p.ViewColors[static_cast<std::size_t>(i)];
    entries.push_back({TokenLabel(name), &c.Color, &c.BkColor, &c.Style, true});
  }
  // The remaining entries are fixed; a null pointer marks a colour the entry lacks, and the last
  // value is true only where a style pointer is given.
  entries.push_back({"検索文字列の強調表示", &p.MarkExFindColor, &p.MarkExFindBkColor, &p.MarkExFindStyle, true});
  entries.push_back({"行番号", &p.LeftBarColor, &p.LeftBarBkColor, nullptr, false});
  entries.push_back({"ルーラ", &p.RulerColor, &p.RulerBkColor, nullptr, false});
  entries.push_back({"ルーラのキャレット位置", &p.RulerMarkColor, nullptr, nullptr, false});
  entries.push_back({"基準線", &p.VerticalLineColor, nullptr, nullptr, false});
  entries.push_back({"改行記号", &p.MarkRetColor, nullptr, nullptr, false});
  entries.push_back({"EOF記号", &p.MarkEofColor, nullptr, nullptr, false});
  entries.push_back({"折り返し記号", &p.MarkWrapColor, nullptr, nullptr, false});
  entries.push_back({"キャレット行のアンダーライン", &p.MarkUnderlineColor, nullptr, nullptr, false});
  entries.push_back({"TAB記号", &p.MarkExTabColor, nullptr, nullptr, false});
  entries.push_back({"半角空白記号", &p.MarkExSpaceColor, nullptr, nullptr, false});
  entries.push_back({"全角空白記号", &p.MarkExDBSpaceColor, nullptr, nullptr, false});
  return entries;
}

TFieldErrors TEditorSettingsModel::Validate() const {
  TFieldErrors errors;
  const TEditModeProps& p = props_;
  CheckNotEmpty(errors, "Title", p.Title, "タイトル");
  // Extensions are required for modes with a language, the emNone mode, and user modes; other
  // built-in modes may have none.
  const bool needsExtensions = HasLanguage() || number_ == emNone || number_ >= emUserBase;
  CheckExtensions(errors, HasLanguage() ? language_.FileExt : p.FileExt, needsExtensions);
  CheckNotEmpty(errors, "FontName", p.FontName, "フォント名");
  CheckRange(errors, "FontSize", p.FontSize, 1, 100);
  CheckTabWidth(errors, "CaretTabCount", p.CaretTabCount);
  CheckRange(errors, "WrapOptionWrapByte", p.WrapOptionWrapByte, TEditorWrapOption::kMinWrapByte,
             TEditorWrapOption::kMaxWrapByte);
  CheckRange(errors, "MarginTop", p.MarginTop, 0, 100);
  CheckRange(errors, "MarginLeft", p.MarginLeft, 0, 100);
  CheckRange(errors, "MarginChar", p.MarginChar, 0, 20);
  CheckRange(errors, "MarginLine", p.MarginLine, 0, 20);
  CheckRange(errors, "LeftBarColumn", p.LeftBarColumn, 1, 10);
  CheckRange(errors, "RulerGaugeRange", p.RulerGaugeRange, 2, 100);
  CheckGuideColumns(errors, p.VerticalLinePosition);
  // The outline pattern is checked only when its first entry is non-empty, so unlike the patterns
  // checked by CheckPattern it may be left blank.
  if (!p.RegExp.empty() && !p.RegExp[0].empty()) {
    const std::string problem = RegexpProblem(p.RegExp[0]);
    if (!problem.empty()) errors.push_back({"OutlinePattern", "正規表現が正しくありません: " + problem});
  }
  CheckBrackets(errors, HasLanguage() ? language_.Brackets : p.Brackets);
  CheckPatterns(errors, p.Patterns);
  return errors;
}

void TEditorSettingsModel::Commit(int number) const {
  // Writes the props into the mode's set and, when the mode has a lexer, the language settings
  // into it.
  EditModePropsToSet(props_, modes_.Props(number));
  if (TFountain* lexer = modes_.Fountain(number)) LanguageSettingsToFountain(language_, *lexer);
}

bool TEditorSettingsModel::Accept() {
  errors_ = Validate();
  if (!errors_.empty()) return false;
  // A new user mode goes to AcceptNew, since it has no existing mode to commit into.
  if (IsNewUserMode()) return AcceptNew();
  TQvEditorProp old;
  // Snapshots the mode's live set before Commit overwrites it.
  old.Assign(modes_.Props(number_));
  TFountain* lexer = modes_.Fountain(number_);
  TLanguageSettings oldLanguage = language_;
  // oldLanguage only serves when a lexer exists, and then it is overwritten with the lexer's live
  // values before Commit.
  if (lexer != nullptr) FountainToLanguageSettings(*lexer, oldLanguage);
  Commit(number_);
  try {
    SaveEditModeFile(modes_, number_, where_);
  } catch (const std::exception& e) {
    // Restoring both the set and the lexer keeps memory in step with the file that failed to save.
    modes_.Props(number_).Assign(old);
    if (lexer != nullptr) LanguageSettingsToFountain(oldLanguage, *lexer);
    errors_ = {{"", e.what()}};
    return false;
  }
  return true;
}

bool TEditorSettingsModel::AcceptNew() {
  // Checked before adding anything, so a full list leaves the modes unchanged.
  if (!modes_.CanAddUserMode()) {
    errors_ = {{"", "ユーザ設定は " + std::to_string(TEditModes::kMaxUserModes) + " 個までです。"}};
    return false;
  }
  TQvEditorProp set;
  EditModePropsToSet(props_, set);
  const int number = modes_.AddUserMode(set);
  try {
    SaveEditModeFile(modes_, number, where_);
  } catch (const std::exception& e) {
    // If saving fails, the just-added mode is removed by its user index, number minus emUserBase.
    modes_.DeleteUserModes({number - emUserBase});
    errors_ = {{"", e.what()}};
    return false;
  }
  // number_ is updated only after saving succeeds.
  number_ = number;
  return true;
}

std::unique_ptr<TQvEditorProp> TEditorSettingsModel::PreviewSet() const {
  auto set = std::make_unique<TQvEditorProp>();
  // An existing mode starts from its live set so the preview has its other values; a new mode
  // starts from a blank set, and props_ is then applied on top.
  if (!IsNewUserMode()) set->Assign(modes_.Props(number_));
  EditModePropsToSet(props_, *set);
  return set;
}

std::unique_ptr<TFountain> TEditorSettingsModel::PreviewLexer() const {
  // Builds a fresh lexer, or null when the mode has none, and applies the unsaved language
  // settings without touching modes_.
  std::unique_ptr<TFountain> lexer = NewModeLexer(number_);
  if (lexer != nullptr) LanguageSettingsToFountain(language_, *lexer);
  return lexer;
}

bool DeleteUserModes(TEditModes& modes, const TSettingsLocation& where, const std::vector<int>& indexes,
                     std::string* error) {
  // Snapshots every user mode's set, in order, before deleting any.
  std::vector<std::unique_ptr<TQvEditorProp>> kept;
  for (int k = 0; k < modes.UserModeCount(); ++k) {
    kept.push_back(std::make_unique<TQvEditorProp>());
    kept.back()->Assign(modes.Props(emUserBase + k));
  }
  modes.DeleteUserModes(indexes);
  try {
    // The user modes are saved through the emUserBase mode number.
    SaveEditModeFile(modes, emUserBase, where);
  } catch (const std::exception& e) {
    // If saving fails, the user modes are rebuilt from the snapshots in their old order; the
    // message goes to `error` when one is given, and the function returns false.
    modes.ClearUserModes();
    for (const auto& set : kept) modes.AddUserMode(*set);
    if (error != nullptr) *error = e.what();
    return false;
  }
  return true;
}

}  // namespace qv
