/*
 * Copies an edit mode's settings record into the editor's property set and back, and a language's
 * settings into a lexer and back. Each direction is split into matching Put and Get helpers per
 * area (look, layout, wrap, view, behaviour, patterns), with small converters for font styles and
 * colour triples. Lexer and collection changes are wrapped in BeginUpdate and EndUpdate. A round
 * trip is not exact in every case: scroll and wrap modes are clamped, bracket and pattern lists
 * are cut to their collection limits, and TabIndent is derived from SoftTab but never read back.
 */
#include "app/edit_mode_convert.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/comma_text.h"
#include "highlight/ruby_fountain.h"

namespace qv {
namespace {

// Each flag adds its own bit; Bold and Underline give fsBold | fsUnderline.
TFontStyles ToStyles(const TFontStyle& s) {
  return static_cast<TFontStyles>((s.Bold ? fsBold : 0) | (s.Italic ? fsItalic : 0) |
                                  (s.Underline ? fsUnderline : 0));
}

// Only the three bits tested here are carried over.
TFontStyle ToStyle(TFontStyles s) {
  return {(s & fsBold) != 0, (s & fsItalic) != 0, (s & fsUnderline) != 0};
}

void PutColors(TFountainColor& dest, const TTokenColors& c) {
  dest.BeginUpdate();
  dest.SetColor(c.Color);
  dest.SetBkColor(c.BkColor);
  dest.SetStyle(ToStyles(c.Style));
  dest.EndUpdate();
}

TTokenColors GetColors(const TFountainColor& c) {
  return {c.Color(), c.BkColor(), ToStyle(c.Style())};
}

// TQvColor's braces take the background first, while TTokenColors takes the foreground first.
// FromQvColor reads the fields by name.
TQvColor ToQvColor(const TTokenColors& c) { return {c.BkColor, c.Color, ToStyles(c.Style)}; }
TTokenColors FromQvColor(const TQvColor& c) { return {c.Color, c.BkColor, ToStyle(c.Style)}; }

void PutBrackets(TFountainBracketCollection& dest, const std::vector<TBracketItem>& items) {
  dest.BeginUpdate();
  // Cleared first so the collection holds exactly the given list. Items past kMaxBrackets are
  // dropped, so a later read returns fewer items.
  dest.Clear();
  const std::size_t n = std::min<std::size_t>(items.size(), TFountainBracketCollection::kMaxBrackets);
  for (std::size_t i = 0; i < n; ++i) {
    PutColors(dest.Add(items[i].Left, items[i].Right).ItemColor(), items[i].Colors);
  }
  dest.EndUpdate();
}

std::vector<TBracketItem> GetBrackets(const TFountainBracketCollection& list) {
  std::vector<TBracketItem> items;
  for (int i = 0; i < list.Count(); ++i) {
    const TFountainBracketItem& b = list.Items(i);
    // Reads every bracket in collection order, with no limit applied.
    items.push_back({b.LeftBracket(), b.RightBracket(), GetColors(b.ItemColor())});
  }
  return items;
}

// The generic lexer's colour of a view class ("Comment", ... "Select").
TFountainColor& ViewColor(TEditorFountain& view, std::string_view name) {
  TEditorColors& c = view.Colors();
  if (name == "Comment") return c.Comment();
  if (name == "Int") return c.Int();
  if (name == "Mail") return c.Mail();
  if (name == "Reserve") return c.Reserve();
  if (name == "Str") return c.Str();
  if (name == "Symbol") return c.Symbol();
  if (name == "Url") return c.Url();
  if (name == "Hit") return c.Hit();
  // Any name not tested above, "Select" included, gives the Select colour.
  return c.Select();
}

// The mark's braces take the colour before the visibility flag.
void PutMark(TEditorMark& mark, bool visible, TColorValue color) { mark = {color, visible}; }

TScrollStyle ToScrollStyle(int value) {
  // Stored values out of range are clamped: 7 gives 3 and -1 gives 0.
  return static_cast<TScrollStyle>(std::clamp(value, 0, 3));
}

TQvWrapOption2 ToWrapMode(int value) {
  // Clamps to the three wrap modes: 5 gives 2.
  return static_cast<TQvWrapOption2>(std::clamp(value, 0, 2));
}

void PutLook(const TEditModeProps& p, TQvEditorProp& s) {
  s.Color = p.Color;
  s.Font.Name = p.FontName;
  s.Font.Size = p.FontSize;
  s.Font.Color = p.FontColor;
  PutMark(s.Marks.RetMark, p.MarkRet, p.MarkRetColor);
  PutMark(s.Marks.EofMark, p.MarkEof, p.MarkEofColor);
  PutMark(s.Marks.WrapMark, p.MarkWrap, p.MarkWrapColor);
  PutMark(s.Marks.Underline, p.MarkUnderline, p.MarkUnderlineColor);
  // The extra marks are set through setters. The find mark takes background, foreground and style,
  // in that order.
  s.ExMarks.SetTabMark({p.MarkExTabColor, p.MarkExTab});
  s.ExMarks.SetSpaceMark({p.MarkExSpaceColor, p.MarkExSpace});
  s.ExMarks.SetDBSpaceMark({p.MarkExDBSpaceColor, p.MarkExDBSpace});
  s.ExMarks.SetFindShow(p.MarkExFindShow);
  s.ExMarks.SetFindMark({p.MarkExFindBkColor, p.MarkExFindColor, ToStyles(p.MarkExFindStyle)});
  s.VerticalLine.SetVisible(p.VerticalLine);
  s.VerticalLine.SetColor(p.VerticalLineColor);
  s.VerticalLine.SetPosition(p.VerticalLinePosition);
}

void PutLayout(const TEditModeProps& p, TQvEditorProp& s) {
  s.Margin.Top = p.MarginTop;
  s.Margin.Left = p.MarginLeft;
  s.Margin.Character = p.MarginChar;
  s.Margin.Line = p.MarginLine;
  s.ScrollBars = ToScrollStyle(p.ScrollBars);
  s.Ruler.Visible = p.Ruler;
  s.Ruler.Color = p.RulerColor;
  s.Ruler.BkColor = p.RulerBkColor;
  s.Ruler.MarkColor = p.RulerMarkColor;
  s.Ruler.GaugeRange = p.RulerGaugeRange;
  s.Leftbar.Visible = p.LeftBar;
  s.Leftbar.Color = p.LeftBarColor;
  s.Leftbar.BkColor = p.LeftBarBkColor;
  s.Leftbar.Column = p.LeftBarColumn;
}

// WordWrap holds the wrap mode; WrapOptionWrapByte is the column of the
// column mode and the option object's width.
void PutWrap(const TEditModeProps& p, TQvEditorProp& s) {
  s.WrapOption2 = ToWrapMode(p.WordWrap);
  // Every wrap mode except qvwoNoWrap turns WordWrap on. The same column goes to WrapByte2 and to
  // the option object, so GetWrap reads it back from either place.
  s.WordWrap = s.WrapOption2 != qvwoNoWrap;
  s.WrapByte2 = p.WrapOptionWrapByte;
  TEditorWrapOption& w = s.WrapOption();
  w.SetWrapByte(p.WrapOptionWrapByte);
  w.SetFollowRetMark(p.WrapOptionFollowRetMark);
  w.SetFollowPunctuation(p.WrapOptionFollowPunctuation);
  w.SetLeading(p.WrapOptionLeading);
  w.SetWordBreak(p.WrapOptionWordBreak);
  w.SetFollowStr(p.WrapOptionFollowStr);
  w.SetLeadStr(p.WrapOptionLeadStr);
  w.SetPunctuationStr(p.WrapOptionPunctuationStr);
}

void PutView(const TEditModeProps& p, TQvEditorProp& s) {
  // The reserve words are assigned outside the lexer's update bracket; colours and brackets are
  // inside it.
  s.ReserveWordList().Assign(p.ReserveWord);
  TEditorFountain& v = s.View();
  v.BeginUpdate();
  v.SetCommenter(p.ViewCommenter);
  v.SetHexPrefix(p.ViewHexPrefix);
  v.SetQuotation(p.ViewQuotation);
  v.SetMail(p.ViewMail);
  v.SetUrl(p.ViewUrl);
  for (int i = 0; i < kViewClassCount; ++i) {
    // ViewColors[i] is matched to the lexer colour named by kViewClassNames[i], so both arrays
    // must keep the same order.
    PutColors(ViewColor(v, kViewClassNames[i]), p.ViewColors[i]);
  }
  PutBrackets(v.EditorBrackets(), p.Brackets);
  v.EndUpdate();
}

void PutBehaviour(const TEditModeProps& p, TQvEditorProp& s) {
  TEditorCaret& c = s.Caret;
  c.AutoIndent = p.CaretAutoIndent;
  c.FreeCaret = p.CaretFreeCaret;
  c.NextLine = p.CaretNextLine;
  c.SelMove = p.CaretSelMove;
  c.RowSelect = p.CaretRowSelect;
  c.KeepCaret = p.CaretKeepCaret;
  c.LockScroll = p.CaretLockScroll;
  c.BackSpaceUnIndent = p.CaretBackspaceUnindent;
  c.SoftTab = p.CaretSoftTab;
  // TabIndent is always the opposite of SoftTab and is not stored in the settings.
  c.TabIndent = !p.CaretSoftTab;
  c.SetTabSpaceCount(p.CaretTabCount);
  // Only 1 selects the brief caret; any other value gives the default caret.
  c.Style = p.CaretStyle == 1 ? csBrief : csDefault;
  s.UrlLink = p.ExUrlLink;
  s.MailLink = p.ExMailLink;
  s.LineIndent = p.ExLineIndent;
  s.LineUnindent = p.ExLineUnindent;
  s.SmartIndent = p.ExSmartIndent;
  s.Title = p.Title;
  s.SetFileExtList(p.FileExt);
  // The tag expressions are kept as one comma text; GetBehaviour splits it back.
  s.TagStr = JoinCommaText(p.RegExp);
}

void PutPatterns(const TEditModeProps& p, TQvEditorProp& s) {
  s.RegExpUsed = p.RegExpUsed;
  std::vector<TQvRegExpItem> items;
  for (const TColorPattern& pattern : p.Patterns) {
    // Patterns past kMaxItems are dropped; Assign replaces the whole collection.
    if (items.size() == TQvRegExpCollection::kMaxItems) break;
    items.push_back({ToQvColor(pattern.Colors), pattern.Pattern, pattern.MatchCase});
  }
  s.RegExp.Assign(items);
}

void GetLook(const TQvEditorProp& s, TEditModeProps& p) {
  p.Color = s.Color;
  p.FontName = s.Font.Name;
  p.FontSize = s.Font.Size;
  p.FontColor = s.Font.Color;
  p.MarkRet = s.Marks.RetMark.Visible;
  p.MarkRetColor = s.Marks.RetMark.Color;
  p.MarkEof = s.Marks.EofMark.Visible;
  p.MarkEofColor = s.Marks.EofMark.Color;
  p.MarkWrap = s.Marks.WrapMark.Visible;
  p.MarkWrapColor = s.Marks.WrapMark.Color;
  p.MarkUnderline = s.Marks.Underline.Visible;
  p.MarkUnderlineColor = s.Marks.Underline.Color;
  p.MarkExTab = s.ExMarks.TabMark().Visible;
  p.MarkExTabColor = s.ExMarks.TabMark().Color;
  p.MarkExSpace = s.ExMarks.SpaceMark().Visible;
  p.MarkExSpaceColor = s.ExMarks.SpaceMark().Color;
  p.MarkExDBSpace = s.ExMarks.DBSpaceMark().Visible;
  p.MarkExDBSpaceColor = s.ExMarks.DBSpaceMark().Color;
  p.MarkExFindShow = s.ExMarks.FindShow();
  p.MarkExFindColor = s.ExMarks.FindMark().Color;
  p.MarkExFindBkColor = s.ExMarks.FindMark().BkColor;
  p.MarkExFindStyle = ToStyle(s.ExMarks.FindMark().Style);
  p.VerticalLine = s.VerticalLine.Visible();
  p.VerticalLineColor = s.VerticalLine.Color();
  p.VerticalLinePosition = s.VerticalLine.Position();
}

void GetLayout(const TQvEditorProp& s, TEditModeProps& p) {
  p.MarginTop = s.Margin.Top;
  p.MarginLeft = s.Margin.Left;
  p.MarginChar = s.Margin.Character;
  p.MarginLine = s.Margin.Line;
  // Written back without a range check, since PutLayout clamped the value on the way in.
  p.ScrollBars = static_cast<int>(s.ScrollBars);
  p.Ruler = s.Ruler.Visible;
  p.RulerColor = s.Ruler.Color;
  p.RulerBkColor = s.Ruler.BkColor;
  p.RulerMarkColor = s.Ruler.MarkColor;
  p.RulerGaugeRange = s.Ruler.GaugeRange;
  p.LeftBar = s.Leftbar.Visible;
  p.LeftBarColor = s.Leftbar.Color;
  p.LeftBarBkColor = s.Leftbar.BkColor;
  p.LeftBarColumn = s.Leftbar.Column;
}

void GetWrap(const TQvEditorProp& s, TEditModeProps& p) {
  // The wrap mode comes from WrapOption2; WordWrap is not read.
  p.WordWrap = static_cast<int>(s.WrapOption2);
  const TEditorWrapOption& w = s.WrapOption();
  // A set that never had a column of its own (WrapByte2 0) keeps the
  // option object's width.
  p.WrapOptionWrapByte = s.WrapByte2 > 0 ? s.WrapByte2 : w.WrapByte();
  p.WrapOptionFollowRetMark = w.FollowRetMark();
  p.WrapOptionFollowPunctuation = w.FollowPunctuation();
  p.WrapOptionLeading = w.Leading();
  p.WrapOptionWordBreak = w.WordBreak();
  p.WrapOptionFollowStr = w.FollowStr();
  p.WrapOptionLeadStr = w.LeadStr();
  p.WrapOptionPunctuationStr = w.PunctuationStr();
}

void GetView(const TQvEditorProp& s, TEditModeProps& p) {
  p.ReserveWord = s.ReserveWordList().Words();
  // The generic lexer's getters of colours and brackets are not const.
  auto& v = const_cast<TEditorFountain&>(s.View());
  p.ViewCommenter = v.Commenter();
  p.ViewHexPrefix = v.HexPrefix();
  p.ViewQuotation = v.Quotation();
  p.ViewMail = v.Mail();
  p.ViewUrl = v.Url();
  for (int i = 0; i < kViewClassCount; ++i) {
    p.ViewColors[i] = GetColors(ViewColor(v, kViewClassNames[i]));
  }
  // Reads the brackets through Brackets(), while PutView wrote them through EditorBrackets().
  p.Brackets = GetBrackets(v.Brackets());
}

void GetBehaviour(const TQvEditorProp& s, TEditModeProps& p) {
  const TEditorCaret& c = s.Caret;
  p.CaretAutoIndent = c.AutoIndent;
  p.CaretFreeCaret = c.FreeCaret;
  p.CaretNextLine = c.NextLine;
  p.CaretSelMove = c.SelMove;
  p.CaretRowSelect = c.RowSelect;
  p.CaretKeepCaret = c.KeepCaret;
  p.CaretLockScroll = c.LockScroll;
  p.CaretBackspaceUnindent = c.BackSpaceUnIndent;
  p.CaretSoftTab = c.SoftTab;
  p.CaretTabCount = c.TabSpaceCount();
  // csBrief gives 1, and every other caret style gives 0.
  p.CaretStyle = c.Style == csBrief ? 1 : 0;
  p.ExUrlLink = s.UrlLink;
  p.ExMailLink = s.MailLink;
  p.ExLineIndent = s.LineIndent;
  p.ExLineUnindent = s.LineUnindent;
  p.ExSmartIndent = s.SmartIndent;
  p.Title = s.Title;
  p.FileExt = s.FileExtList().Words();
  p.RegExp = SplitCommaText(s.TagStr);
  p.RegExpUsed = s.RegExpUsed;
  // Cleared so that the collection replaces any patterns the record already held, rather than
  // being appended to them.
  p.Patterns.clear();
  for (const TQvRegExpItem& item : s.RegExp.List()) {
    p.Patterns.push_back({item.RegExp, item.MatchCase, FromQvColor(item.ItemColor)});
  }
}

std::string_view FountainColorName(std::string_view settingsName) {
  // The settings key "Tag" names the lexer colour "TagColor"; every other key is the same on both
  // sides.
  return settingsName == "Tag" ? std::string_view("TagColor") : settingsName;
}

// "c" gives ".c", and ".c" is kept. The settings store extensions without a dot, and the lexers
// store them with one.
std::string WithDot(const std::string& ext) { return ext.starts_with('.') ? ext : "." + ext; }
std::string WithoutDot(const std::string& ext) {
  return ext.starts_with('.') ? ext.substr(1) : ext;
}

}  // namespace

// Applies every area, patterns included, to the same set; any value the props leave unset stays as
// it was in the set.
void EditModePropsToSet(const TEditModeProps& props, TQvEditorProp& set) {
  PutLook(props, set);
  PutLayout(props, set);
  PutWrap(props, set);
  PutView(props, set);
  PutBehaviour(props, set);
  PutPatterns(props, set);
}

// Starts from a new record, so any field that no Get helper fills keeps its default.
TEditModeProps SetToEditModeProps(const TQvEditorProp& set) {
  TEditModeProps props;
  GetLook(set, props);
  GetLayout(set, props);
  GetWrap(set, props);
  GetView(set, props);
  GetBehaviour(set, props);
  return props;
}

void LanguageSettingsToFountain(const TLanguageSettings& lang, TFountain& fountain) {
  fountain.BeginUpdate();
  // Named references, not a structured binding: a lambda may capture those
  // only from C++20 compilers on (clang 16), and the fuzz build uses clang 14.
  for (const auto& entry : lang.Colors) {
    const auto& colors = entry.second;
    const std::string_view wanted = FountainColorName(entry.first);
    // Every lexer colour is visited for each settings colour. A name the lexer lacks changes
    // nothing, and a name occurring twice gets the same colours.
    fountain.ForEachColor([&](std::string_view n, TFountainColor& c) {
      if (n == wanted) PutColors(c, colors);
    });
  }
  std::vector<std::string> exts;
  for (const std::string& e : lang.FileExt) exts.push_back(WithDot(e));
  fountain.SetFileExtList(exts);
  fountain.ReserveWordList().Assign(lang.ReserveWord);
  // User keywords are written only to the Ruby lexer, and only when the settings carry them.
  if (auto* ruby = dynamic_cast<TRubyFountain*>(&fountain); ruby && lang.HasUserKeyWord) {
    ruby->SetUserKeyWordList(lang.UserKeyWord);
  }
  PutBrackets(fountain.Brackets(), lang.Brackets);
  fountain.EndUpdate();
}

void FountainToLanguageSettings(const TFountain& fountain, TLanguageSettings& lang) {
  // ForEachColor visits mutable colours; it is only read here.
  auto& f = const_cast<TFountain&>(fountain);
  // Only colours already keyed in the settings are filled; a key the lexer lacks keeps its old
  // value.
  for (auto& entry : lang.Colors) {
    auto& colors = entry.second;
    const std::string_view wanted = FountainColorName(entry.first);
    f.ForEachColor([&](std::string_view n, TFountainColor& c) {
      if (n == wanted) colors = GetColors(c);
    });
  }
  lang.FileExt.clear();
  for (const std::string& e : fountain.FileExtList().Words()) lang.FileExt.push_back(WithoutDot(e));
  lang.ReserveWord = fountain.ReserveWordList().Words();
  // As on the way in, only the Ruby lexer's user keywords are read, and only when the settings
  // carry that key.
  if (const auto* ruby = dynamic_cast<const TRubyFountain*>(&fountain); ruby && lang.HasUserKeyWord) {
    lang.UserKeyWord = ruby->UserKeyWordList().Words();
  }
  lang.Brackets = GetBrackets(fountain.Brackets());
}

}  // namespace qv
