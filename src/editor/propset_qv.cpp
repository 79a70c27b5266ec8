/*
 * Copies the TQvEditor settings between property sets and controls on top of TEditorProp's copy.
 * Each override runs the base copy first and returns false if it failed. It returns true, with
 * only the base settings copied, when the other side is no TQvEditor or TQvEditorProp. Otherwise
 * it copies the extra fields inside Guarded, so a thrown std::exception yields false with the
 * earlier fields already copied. Copies into a control turn system colours into RGB; the set keeps
 * its own values.
 */
#include "editor/propset_qv.h"

#include <exception>

namespace qv {
namespace {

// A copy of the mark with its system colour turned into RGB; RGB and clNone pass through
// unchanged.
TQvMark Resolved(TQvMark mark) {
  mark.Color = ResolveSystemColor(mark.Color);
  return mark;
}

TQvColor Resolved(TQvColor color) {
  color.BkColor = ResolveSystemColor(color.BkColor);
  color.Color = ResolveSystemColor(color.Color);
  return color;
}

// The extra marks with their colours in RGB, for a control.
void CopyResolvedMarks(TQvEditorMarks& dest, const TQvEditorMarks& source) {
  // The resolving happens on a temporary, so the set's marks keep their system colours and only
  // the control gets RGB.
  TQvEditorMarks resolved;
  resolved.Assign(source);
  resolved.SetTabMark(Resolved(source.TabMark()));
  resolved.SetSpaceMark(Resolved(source.SpaceMark()));
  resolved.SetDBSpaceMark(Resolved(source.DBSpaceMark()));
  resolved.SetFindMark(Resolved(source.FindMark()));
  dest.Assign(resolved);
}

void CopyResolvedLine(TVerticalLine& dest, const TVerticalLine& source) {
  TVerticalLine resolved;
  resolved.Assign(source);
  resolved.SetColor(ResolveSystemColor(source.Color()));
  dest.Assign(resolved);
}

std::vector<TQvRegExpItem> ResolvedItems(std::vector<TQvRegExpItem> items) {
  for (TQvRegExpItem& item : items) item.ItemColor = Resolved(item.ItemColor);
  return items;
}

// Only std::exception is turned into false; any other thrown type propagates to the caller.
template <class Fn>
bool Guarded(Fn fn) {
  try {
    fn();
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace

bool TQvEditorProp::Assign(const TEditorControl& source) {
  if (!TEditorProp::Assign(source)) return false;
  const auto* qv = dynamic_cast<const TQvEditor*>(&source.Editor);
  if (qv == nullptr) return true;
  return Guarded([&] {
    ExMarks.Assign(qv->ExMarks());
    VerticalLine.Assign(qv->VerticalLine());
    DblClkLine = qv->DblClkLine;
    UrlLink = qv->UrlLink;
    MailLink = qv->MailLink;
    WrapOption2 = qv->WrapOption2();
    WrapByte2 = qv->WrapByte2();
    LineIndent = qv->LineIndent;
    LineUnindent = qv->LineUnindent;
    SmartIndent = qv->SmartIndent;
    DateTimeFormat = qv->DateTimeFormat;
    DateFormat = qv->DateFormat;
    TimeFormat = qv->TimeFormat;
  });
}

bool TQvEditorProp::Assign(const TEditorProp& source) {
  // Copying a set onto itself copies nothing and reports success.
  if (&source == this) return true;
  if (!TEditorProp::Assign(source)) return false;
  const auto* s = dynamic_cast<const TQvEditorProp*>(&source);
  // A plain TEditorProp source leaves every TQvEditor field of this set unchanged.
  if (s == nullptr) return true;
  return Guarded([&] {
    ExMarks.Assign(s->ExMarks);
    VerticalLine.Assign(s->VerticalLine);
    DblClkLine = s->DblClkLine;
    MailLink = s->MailLink;
    UrlLink = s->UrlLink;
    WrapByte2 = s->WrapByte2;
    WrapOption2 = s->WrapOption2;
    LineIndent = s->LineIndent;
    LineUnindent = s->LineUnindent;
    SmartIndent = s->SmartIndent;
    DateTimeFormat = s->DateTimeFormat;
    DateFormat = s->DateFormat;
    TimeFormat = s->TimeFormat;
    Title = s->Title;
    TagStr = s->TagStr;
    RegExpUsed = s->RegExpUsed;
    RegExp.Assign(s->RegExp);
  });
}

bool TQvEditorProp::AssignTo(TEditorControl& dest) const {
  if (!TEditorProp::AssignTo(dest)) return false;
  auto* qv = dynamic_cast<TQvEditor*>(&dest.Editor);
  if (qv == nullptr) return true;
  return Guarded([&] {
    qv->Title = Title;
    qv->TagStr = TagStr;
    CopyResolvedMarks(qv->ExMarks(), ExMarks);
    CopyResolvedLine(qv->VerticalLine(), VerticalLine);
    qv->DblClkLine = DblClkLine;
    qv->UrlLink = UrlLink;
    qv->MailLink = MailLink;
    // Goes through the control's writers, byte width before mode, so that the wrap mode is applied
    // last.
    qv->SetWrapByte2(WrapByte2);
    qv->SetWrapOption2(WrapOption2);
    qv->LineIndent = LineIndent;
    qv->LineUnindent = LineUnindent;
    qv->SmartIndent = SmartIndent;
    qv->DateTimeFormat = DateTimeFormat;
    qv->DateFormat = DateFormat;
    qv->TimeFormat = TimeFormat;
    qv->SetRegExpUsed(RegExpUsed);
    // The control's colouring items receive a copy with each item's colours in RGB.
    qv->RegExp().Assign(ResolvedItems(RegExp.List()));
  });
}

}  // namespace qv
