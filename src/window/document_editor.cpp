#include "window/document_editor.h"

#include "widgets/editor_font.h"
#include "widgets/key_map.h"

namespace qv {

TDocumentEditor::TDocumentEditor(QWidget* parent) : TEditorWidget(parent) {
  Editor().SetFountain(&view_);
  SetScrollBars(scrollBars_);
  const QFont font = DefaultEditorFont();
  font_.Name = ToCp932(font.family(), nullptr);
  font_.Size = font.pointSize();
}

void TDocumentEditor::Refresh() {
  QFont font = EditorFontNamed(FromCp932(font_.Name), font_.Size);
  font.setBold(font_.Style & fsBold);
  font.setItalic(font_.Style & fsItalic);
  if (font != EditorFont()) SetEditorFont(font);
  if (scrollBars_ != ScrollBars()) SetScrollBars(scrollBars_);
  ApplySettings();
}

}  // namespace qv
