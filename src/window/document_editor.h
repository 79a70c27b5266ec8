// The editor of a document tab (and of the output and grep panes): the
// editor widget with the parts of a control that an edit mode's property
// set writes besides the control itself (the generic lexer it colours with
// when the mode has no language lexer, the font and the scroll bars).
#pragma once

#include "editor/key_macro.h"
#include "editor/propset_editor.h"
#include "highlight/editor_fountain.h"
#include "widgets/editor_widget.h"

namespace qv {

class TDocumentEditor : public TEditorWidget, public TKeyMacroControl {
  Q_OBJECT

 public:
  explicit TDocumentEditor(QWidget* parent = nullptr);
  ~TDocumentEditor() override;

  // A key-stroke macro plays into the control as if the keys were typed.
  void PlayMessage(const TKeyMacroData& record) override;
  void SetKeyMacroHook(TKeyMacro* macro) override;
  // The macro this editor is bound to, told when the editor goes.
  void SetBoundMacro(TKeyMacro* macro) { boundMacro_ = macro; }

  // What a property set reads and writes; call Refresh after a copy into it.
  TEditorControl Control() { return {Editor(), PaintSettings(), view_, font_, scrollBars_}; }
  // Shows what a property set wrote: paint settings, font and scroll bars.
  void Refresh();
  TEditorFountain& View() { return view_; }

 private:
  TEditorFountain view_;
  TEditorFont font_;
  TScrollStyle scrollBars_ = ssBoth;
  TKeyMacro* boundMacro_ = nullptr;
};

}  // namespace qv
