/*
 * Copies editor settings from a control into a property set, from one set into another, and from a
 * set onto a control. Colours may be stored as system-colour references, a top byte of 0x80 with
 * an index, and are turned into palette values only on the way to a control. Each Assign or
 * AssignTo catches std::exception and returns false, so the fields copied before a throw stay
 * copied. The selection and hit paint colours are taken from the fountain's colour set, not from
 * fields of their own.
 */
#include "editor/propset_editor.h"

#include <array>
#include <exception>

namespace qv {
namespace {

// A light desktop palette for the system colour indexes 0..30 (0x00BBGGRR).
constexpr std::array<TColor, 31> kSystemPalette = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0xF0F0F0, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xD77800, 0xF0F0F0};

std::string_view WithoutDot(std::string_view ext) {
  // Only one leading dot is removed.
  if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
  return ext;
}

void ResolveMark(TEditorMark& mark) { mark.Color = ResolveSystemColor(mark.Color); }

TEditorMarks Resolved(TEditorMarks m) {
  for (TEditorMark* mark : {&m.EofMark, &m.RetMark, &m.WrapMark, &m.HideMark, &m.Underline}) {
    ResolveMark(*mark);
  }
  return m;
}

TEditorLeftbar Resolved(TEditorLeftbar bar) {
  bar.BkColor = ResolveSystemColor(bar.BkColor);
  bar.Color = ResolveSystemColor(bar.Color);
  return bar;
}

TEditorRuler Resolved(TEditorRuler ruler) {
  ruler.BkColor = ResolveSystemColor(ruler.BkColor);
  ruler.Color = ResolveSystemColor(ruler.Color);
  ruler.MarkColor = ResolveSystemColor(ruler.MarkColor);
  return ruler;
}

TColorTriple PaintColors(const TFountainColor& c) {
  return {ResolveSystemColor(c.BkColor()), ResolveSystemColor(c.Color()), c.Style()};
}

}  // namespace

TColor ResolveSystemColor(TColor color) {
  // Colours whose top byte is not 0x80 pass through unchanged.
  if ((color & 0xFF000000u) != 0x80000000u) return color;
  const TColor index = color & 0x00FFFFFFu;
  // For example, 0x80000005 gives entry 5, while 0x80000040 lies past the 31 entries and is
  // returned unchanged.
  return index < kSystemPalette.size() ? kSystemPalette[index] : color;
}

void CopyWrapPair(bool wordWrap, const std::function<void()>& copyWrapOption,
                  const std::function<void(bool)>& setWordWrap) {
  // Wrapping is switched on only after the new option is in place, and the option changes only
  // after wrapping is off.
  if (wordWrap) {
    copyWrapOption();
    setWordWrap(true);
  } else {
    setWordWrap(false);
    copyWrapOption();
  }
}

void AssignViewInfo(TEditorFountain& dest, const TEditorFountain& source) {
  if (&dest == &source) return;
  // The fountain's getters of its colours and brackets are not const.
  auto& src = const_cast<TEditorFountain&>(source);
  // The eight changes are bracketed as one update of the destination.
  dest.BeginUpdate();
  dest.Colors().Assign(src.Colors());
  dest.EditorBrackets().Assign(src.EditorBrackets());
  dest.SetCommenter(src.Commenter());
  dest.SetControlCode(src.ControlCode());
  dest.SetHexPrefix(src.HexPrefix());
  dest.SetMail(src.Mail());
  dest.SetQuotation(src.Quotation());
  dest.SetUrl(src.Url());
  dest.EndUpdate();
}

bool ExtensionListHas(const TSortedWordList& list, std::string_view ext) {
  ext = WithoutDot(ext);
  // Lists may hold the extension with or without its dot. For example, ".cpp" is looked up as
  // "cpp" and then as ".cpp". An empty extension or a lone "." matches nothing.
  if (ext.empty()) return false;
  return list.Contains(ext) || list.Contains("." + std::string(ext));
}

bool TFileExtComponent::HasExtension(std::string_view ext) const {
  return ExtensionListHas(fileExtList_, ext);
}

TEditorProp::TEditorProp() {
  Font.Color = clWindowText;
  InitFileExtList();
}

bool TEditorProp::Assign(const TEditorControl& source) {
  try {
    CopyFromControl(source);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool TEditorProp::Assign(const TEditorProp& source) {
  // Self-assignment succeeds without copying.
  if (&source == this) return true;
  try {
    CopyFromSet(source);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool TEditorProp::AssignTo(TEditorControl& dest) const {
  try {
    CopyToControl(dest);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void TEditorProp::CopyFromControl(const TEditorControl& c) {
  Color = c.Paint.Color;
  Caret = c.Editor.Caret();
  Font = c.Font;
  // The font's colour and style come from the paint settings and replace those in c.Font.
  Font.Color = c.Paint.FontColor;
  Font.Style = c.Paint.FontStyle;
  HitStyle = c.Editor.HitStyle();
  Imagebar = c.Paint.Imagebar;
  Leftbar = c.Paint.Leftbar;
  Margin = c.Paint.Margin;
  Marks = c.Paint.Marks;
  ReserveWordList().Assign(c.View.ReserveWordList());
  Ruler = c.Paint.Ruler;
  ScrollBars = c.ScrollBars;
  Speed = c.Editor.Speed();
  AssignViewInfo(view_, c.View);
  WordWrap = c.Editor.WordWrap();
  wrapOption_.Assign(c.Editor.WrapOption());
}

void TEditorProp::CopyFromSet(const TEditorProp& s) {
  Color = s.Color;
  Caret = s.Caret;
  Font = s.Font;
  HitStyle = s.HitStyle;
  Imagebar = s.Imagebar;
  Leftbar = s.Leftbar;
  Margin = s.Margin;
  Marks = s.Marks;
  ReserveWordList().Assign(s.ReserveWordList());
  Ruler = s.Ruler;
  ScrollBars = s.ScrollBars;
  Speed = s.Speed;
  AssignViewInfo(view_, s.view_);
  WordWrap = s.WordWrap;
  wrapOption_.Assign(s.wrapOption_);
  // Only a set-to-set copy carries the extension list; the control copies leave it alone.
  FileExtList().Assign(s.FileExtList());
}

void TEditorProp::CopyToControl(TEditorControl& c) const {
  // Colours are resolved here, so the control holds palette values while the set keeps references.
  c.Paint.Color = ResolveSystemColor(Color);
  c.Editor.Caret() = Caret;
  // The tab width is also applied through its own setter, besides the caret copy.
  c.Editor.SetTabSpaceCount(Caret.TabSpaceCount());
  c.Font = Font;
  c.Paint.FontColor = ResolveSystemColor(Font.Color);
  c.Paint.FontStyle = Font.Style;
  c.Editor.SetHitStyle(HitStyle);
  c.Paint.Imagebar = Imagebar;
  c.Paint.Leftbar = Resolved(Leftbar);
  c.Paint.Margin = Margin;
  c.Paint.Marks = Resolved(Marks);
  c.View.ReserveWordList().Assign(ReserveWordList());
  c.Paint.Ruler = Resolved(Ruler);
  c.ScrollBars = ScrollBars;
  c.Editor.Speed() = Speed;
  AssignViewInfo(c.View, view_);
  auto& colors = const_cast<TEditorFountain&>(view_).Colors();
  // Select and Hit are derived from view_'s colours after they were copied to the control.
  c.Paint.Select = PaintColors(colors.Select());
  c.Paint.Hit = PaintColors(colors.Hit());
  CopyWrapPair(
      WordWrap, [&] { c.Editor.WrapOption().Assign(wrapOption_); },
      [&](bool on) { c.Editor.SetWordWrap(on); });
}

}  // namespace qv
