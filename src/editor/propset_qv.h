// The property set of the application's editor control: TEditorProp plus
// the TQvEditor settings (extra marks, guide lines, link and indentation
// options, wrap mode, date formats, title, outline pattern, colouring
// patterns).
#pragma once

#include <string>

#include "editor/propset_editor.h"
#include "editor/qv_editor.h"

namespace qv {

class TQvEditorProp : public TEditorProp {
 public:
  TQvEditorMarks ExMarks;
  TVerticalLine VerticalLine;
  bool DblClkLine = false;
  bool MailLink = false;
  bool UrlLink = false;
  int WrapByte2 = 0;
  TQvWrapOption2 WrapOption2 = qvwoNoWrap;
  bool LineIndent = true;
  bool LineUnindent = false;
  bool SmartIndent = false;
  std::string DateTimeFormat = "yyyy/mm/dd hh:nn:ss";
  std::string DateFormat = "yyyy/mm/dd";
  std::string TimeFormat = "hh:nn:ss";
  std::string Title;
  std::string TagStr;
  bool RegExpUsed = false;
  TQvRegExpCollection RegExp;

  using TEditorProp::Assign;
  using TEditorProp::AssignTo;
  // From a control: when it is a TQvEditor its settings too, except Title,
  // TagStr, RegExpUsed and RegExp, which keep the set's values.
  bool Assign(const TEditorControl& source) override;
  // From another set: a TQvEditorProp gives all of its settings.
  bool Assign(const TEditorProp& source) override;
  // Into a control: when it is a TQvEditor its settings too, the wrap mode
  // through the control's writers so that it decides the wrapping last.
  bool AssignTo(TEditorControl& dest) const override;
};

}  // namespace qv
