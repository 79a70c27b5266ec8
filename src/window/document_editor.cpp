/*
 * Ties an editor widget to its own colouring view, font and scroll-bar state, replays recorded
 * key-macro messages as typed input, and applies what a property set wrote when Refresh is called.
 */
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

TDocumentEditor::~TDocumentEditor() {
  if (boundMacro_ != nullptr) boundMacro_->ControlDestroyed(this);
}

void TDocumentEditor::SetKeyMacroHook(TKeyMacro* macro) { TEditorWidget::SetKeyMacroHook(macro); }

void TDocumentEditor::PlayMessage(const TKeyMacroData& record) {
  TShiftState shift = 0;
  if (record.Shift & kKeyDown) shift |= ssShift;
  if (record.Ctrl & kKeyDown) shift |= ssCtrl;
  if (record.Alt & kKeyDown) shift |= ssAlt;
  std::string bytes;
  // Codes above 0xFF carry two bytes, high byte first, so 0x82A0 becomes 0x82 then 0xA0; smaller
  // codes give one byte.
  if (record.CharCode > 0xFF) bytes = {static_cast<char>(record.CharCode >> 8), static_cast<char>(record.CharCode & 0xFF)};
  else bytes = std::string(1, static_cast<char>(record.CharCode));
  TEditor& editor = Editor();
  if (record.Msg == kCnKeyDown) editor.KeyDown(record.CharCode, shift);
  else if (record.Msg == kCnChar) editor.KeyPress(bytes, shift);
  else if (record.Msg == kWmImeChar) editor.ImeResult(bytes);
}

void TDocumentEditor::Refresh() {
  QFont font = EditorFontNamed(FromCp932(font_.Name), font_.Size);
  font.setBold(font_.Style & fsBold);
  font.setItalic(font_.Style & fsItalic);
  // The font and scroll bars are set only when they differ, so a Refresh that changed nothing
  // leaves them as they are; ApplySettings runs each time.
  if (font != EditorFont()) SetEditorFont(font);
  if (scrollBars_ != ScrollBars()) SetScrollBars(scrollBars_);
  ApplySettings();
}

}  // namespace qv
