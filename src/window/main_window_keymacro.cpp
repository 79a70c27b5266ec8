// TFormQE2Main: key-stroke macros — recording the keys typed into the
// active document, playing them back into any document, and ".mac" files.
#include <QAction>
#include <QFileInfo>

#include "window/document_editor.h"
#include "window/main_window.h"
#include "window/utf8_text.h"

namespace qv {

void TFormQE2Main::BindKeyMacro() {
  TDocumentEditor* editor = ActiveEditor();
  // The macro is bound to one editor at a time. Binding the same editor again is a no-op, and a
  // switch first unbinds the old editor so only one feeds the macro.
  if (keyMacro_.Control() == editor) return;
  // The control is held as a plain pointer, so it is unbound only when it really is a document
  // editor.
  if (auto* old = dynamic_cast<TDocumentEditor*>(keyMacro_.Control())) old->SetBoundMacro(nullptr);
  keyMacro_.SetControl(editor);
  if (editor != nullptr) editor->SetBoundMacro(&keyMacro_);
}

void TFormQE2Main::KeyMacroChanged() {
  RefreshCommandStates();
  RefreshStatusBar();
}

// The four commands' states by the macro's state: recording ticks the record
// command and leaves only it; playing leaves none.
void TFormQE2Main::RefreshKeyMacroCommands() {
  const TKeyMacro::TState state = keyMacro_.State();
  // Recording needs an editor, either the one already bound or an active one.
  const bool bound = keyMacro_.Control() != nullptr || ActiveEditor() != nullptr;
  auto set = [this](std::string_view name, bool enabled) {
    if (QAction* action = Action(name)) action->setEnabled(enabled);
  };
  set("ToolKeyMacroRecord", state != TKeyMacro::kmsPlaying && bound);
  set("ToolKeyMacroPlay", state == TKeyMacro::kmsReady && !keyMacro_.IsEmpty() && ActiveEditor() != nullptr);
  set("ToolKeyMacroSaveAs", state == TKeyMacro::kmsReady && !keyMacro_.IsEmpty());
  set("ToolKeyMacroOpen", state == TKeyMacro::kmsEmpty || state == TKeyMacro::kmsReady);
  if (QAction* record = Action("ToolKeyMacroRecord")) {
    // Blocking signals keeps setChecked from firing the action again and re-entering the record
    // command.
    const QSignalBlocker block(record);
    record->setChecked(state == TKeyMacro::kmsRecording);
  }
}

void TFormQE2Main::CommandKeyMacroRecord() {
  BindKeyMacro();
  if (keyMacro_.Control() == nullptr) return;
  const TKeyMacro::TState state = keyMacro_.State();
  // The one command toggles: it stops while recording (or playing) and starts otherwise.
  if (state == TKeyMacro::kmsRecording || state == TKeyMacro::kmsPlaying) keyMacro_.StopRecord();
  else keyMacro_.StartRecord();
  // Focus goes back to the document so the next keys typed are the ones recorded.
  if (ActiveEditor() != nullptr) ActiveEditor()->setFocus();
}

void TFormQE2Main::CommandKeyMacroPlay() {
  const TKeyMacro::TState state = keyMacro_.State();
  // Playing is refused while the macro is recording or already playing, and when there is no
  // document to play into.
  if (ActiveEditor() == nullptr || state == TKeyMacro::kmsRecording || state == TKeyMacro::kmsPlaying) return;
  BindKeyMacro();
  keyMacro_.Play();
  RefreshStatusBar();
}

void TFormQE2Main::CommandKeyMacroSave() {
  QString name = prompts_->SaveFile(this, QStringLiteral("キー操作の保存"), QString());
  if (name.isEmpty()) return;
  // A name not ending in .mac, compared without case, gets the suffix. For example, "keys" becomes
  // "keys.mac", while "keys.MAC" stays as it is.
  if (QFileInfo(name).suffix().compare(QStringLiteral("mac"), Qt::CaseInsensitive) != 0) name += QStringLiteral(".mac");
  // Save failures arrive as exceptions and are shown as an error rather than passed on.
  try {
    keyMacro_.SaveToFile(name.toStdString());
  } catch (const std::exception& error) {
    ShowError(error.what());
  }
}

void TFormQE2Main::CommandKeyMacroOpen() {
  const QStringList files = prompts_->OpenFiles(this, QStringLiteral("キー操作の読込み"),
                                                {QStringLiteral("キーマクロファイル (*.mac)")}, false);
  if (files.isEmpty()) return;
  // Only the first chosen file is used, and a file without the .mac suffix is ignored without a
  // message.
  if (QFileInfo(files.front()).suffix().compare(QStringLiteral("mac"), Qt::CaseInsensitive) != 0) return;
  if (!keyMacro_.LoadFromFile(files.front().toStdString())) {
    ShowError("キー操作のファイルを読めませんでした。\n" + files.front().toStdString());
  }
}

void TFormQE2Main::PlayKeyMacroFile(const std::string& fileName) {
  // A file that will not load is dropped without a message, and nothing plays.
  if (!keyMacro_.LoadFromFile(fileName)) return;
  BindKeyMacro();
  keyMacro_.Play();
}

}  // namespace qv
