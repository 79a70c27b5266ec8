// Editor property sets: the configurable settings of an editor control kept
// apart from any control, so that one set per edit mode can be filled,
// edited and copied into every editor of that mode.
//
// TFileExtComponent -> TEditorProp -> TQvEditorProp (propset_qv.h). Copying
// is explicit and complete each time: a set keeps no link to the controls
// it was copied into.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor.h"
#include "highlight/editor_fountain.h"
#include "editor/paint_settings.h"

namespace qv {

// System colours (0x80000000 + index, the settings files' encoding). A set
// may hold them; they are turned into RGB when a set is copied into a
// control, since the painter works in RGB.
inline constexpr TColor clWindow = 0x80000005;
inline constexpr TColor clWindowText = 0x80000008;
inline constexpr TColor clHighlight = 0x8000000D;
inline constexpr TColor clHighlightText = 0x8000000E;
inline constexpr TColor clBtnFace = 0x8000000F;
inline constexpr TColor clBtnShadow = 0x80000010;

// The RGB value of a system colour from a fixed light desktop palette; any
// other value (RGB or clNone) is returned unchanged.
TColor ResolveSystemColor(TColor color);

// The editor font as a plain record; the widget maps it to a real font.
struct TEditorFont {
  std::string Name = "FixedSys";
  int Size = 10;
  TColor Color = clWindowText;
  TFontStyles Style = 0;
  bool operator==(const TEditorFont&) const = default;
};

// Everything of one editor control that a property set reads or writes: the
// control's logic, the view settings its widget paints with, the generic
// lexer the control colours with when it has no language lexer (its `View`),
// and the widget's font and scroll bars.
struct TEditorControl {
  TEditor& Editor;
  TEditorPaintSettings& Paint;
  TEditorFountain& View;
  TEditorFont& Font;
  TScrollStyle& ScrollBars;
};

// Copies the wrap pair so that the text is re-wrapped at most once: with
// word wrap on, the options first and then wrapping switched on; with it
// off, wrapping switched off first and then the options.
void CopyWrapPair(bool wordWrap, const std::function<void()>& copyWrapOption,
                  const std::function<void(bool)>& setWordWrap);

// Copies the generic lexer settings (colours, brackets, commenter, control
// codes, hexadecimal prefix, mail, quotation, URL); not the reserved words.
void AssignViewInfo(TEditorFountain& dest, const TEditorFountain& source);

// A component with a list of file-name extensions (without the dot, such as
// "cpp"): sorted, a second copy is not added, searches ignore letter case.
class TFileExtComponent {
 public:
  TFileExtComponent() = default;
  virtual ~TFileExtComponent() = default;
  TFileExtComponent(const TFileExtComponent&) = delete;
  TFileExtComponent& operator=(const TFileExtComponent&) = delete;

  TSortedWordList& FileExtList() { return fileExtList_; }
  const TSortedWordList& FileExtList() const { return fileExtList_; }
  // Replaces the list by the given entries.
  virtual void SetFileExtList(const std::vector<std::string>& exts) { fileExtList_.Assign(exts); }
  // True when `ext` is in the list; a leading dot on either side is ignored.
  virtual bool HasExtension(std::string_view ext) const;

 protected:
  // Fills the default extensions (none here).
  virtual void InitFileExtList() {}

 private:
  TSortedWordList fileExtList_{false};
};

// True when a sorted extension list holds `ext`, with or without a dot.
bool ExtensionListHas(const TSortedWordList& list, std::string_view ext);

// The settings of TEditor.
class TEditorProp : public TFileExtComponent {
 public:
  TEditorProp();

  TColor Color = clWindow;
  TEditorCaret Caret;
  TEditorFont Font;
  THitStyle HitStyle = hsSelect;
  TEditorImagebar Imagebar;
  TEditorLeftbar Leftbar;
  TEditorMargin Margin;
  TEditorMarks Marks;
  TSortedWordList& ReserveWordList() { return view_.ReserveWordList(); }
  const TSortedWordList& ReserveWordList() const { return view_.ReserveWordList(); }
  TEditorRuler Ruler;
  TScrollStyle ScrollBars = ssNone;
  TEditorSpeed Speed;
  // The generic lexer settings (its reserved words are ReserveWordList).
  TEditorFountain& View() { return view_; }
  const TEditorFountain& View() const { return view_; }
  bool WordWrap = false;
  TEditorWrapOption& WrapOption() { return wrapOption_; }
  const TEditorWrapOption& WrapOption() const { return wrapOption_; }

  // Copies from a control, or from another set (then FileExtList too).
  // Returns false when a copy step failed: the items before it are copied,
  // the rest keep their values.
  virtual bool Assign(const TEditorControl& source);
  virtual bool Assign(const TEditorProp& source);
  // Copies into a control (FileExtList is not copied) or into another set.
  virtual bool AssignTo(TEditorControl& dest) const;
  bool AssignTo(TEditorProp& dest) const { return dest.Assign(*this); }

 protected:
  void CopyFromControl(const TEditorControl& source);
  void CopyFromSet(const TEditorProp& source);
  void CopyToControl(TEditorControl& dest) const;

 private:
  TEditorFountain view_;
  TEditorWrapOption wrapOption_;
};

}  // namespace qv
