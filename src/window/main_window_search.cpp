// TFormQE2Main: find and replace in the active document — the two dialogs
// with their histories, find next and previous, highlighting of every hit,
// replacing one by one, all at once, or inside the selection.
#include <QApplication>

#include "app/settings_storage.h"
#include "editor/find_replace.h"
#include "editor/qv_editor.h"
#include "search/bregexp.h"
#include "textio/unicode.h"
#include "window/document_editor.h"
#include "window/main_window.h"
#include "window/utf8_text.h"

namespace qv {
namespace {

// The editor's own search settings as the search operations take them.
TFindState StateOf(const TQvEditor& qv) {
  // TEditorSearch works on this copy, and its changes reach the editor only through StoreBack.
  TFindState s;
  s.FindString = qv.FindString;
  s.ReplaceString = qv.ReplaceString;
  s.FindOptions = qv.FindOptions;
  s.TopOfFile = qv.TopOfFile;
  return s;
}

// Only the two texts go back to the editor; FindOptions and TopOfFile there keep what the command
// set before the search.
void StoreBack(TQvEditor& qv, const TFindState& s) {
  qv.FindString = s.FindString;
  qv.ReplaceString = s.ReplaceString;
}

}  // namespace

// The settings file is read again on every call, so each dialog starts from what is on disk at
// that moment; nothing here writes it.
TIniFile TFormQE2Main::MainIni() const {
  TIniFile ini;
  try {
    ini.Load(location_.MainSettingsFile());
  } catch (const std::exception&) {
    // An unreadable file gives the defaults; it is not written either.
  }
  return ini;
}

// Does nothing when settings are not writable. Otherwise the callback edits the file's current
// contents through UpdateSettingsFile, and a failure is shown and swallowed, so the calling
// command carries on.
void TFormQE2Main::WriteDialogSection(const std::function<void(TIniFile&)>& write) {
  if (!settingsWritable_) return;
  try {
    UpdateSettingsFile(location_.MainSettingsFile(), write);
  } catch (const std::exception& error) {
    ShowError(error.what());
  }
}

// Returns false when there is no editor, when the pattern is rejected (state is then not stored
// back) or when nothing is found, which also shows a message naming the find string.
// PrepareFromDialog runs only for the first search after a dialog; find again skips it.
bool TFormQE2Main::SearchAndReport(bool forward, bool fromDialog) {
  TDocumentEditor* editor = ActiveEditor();
  if (editor == nullptr) return false;
  TQvEditor& qv = editor->QvEditor();
  TFindState state = StateOf(qv);
  bool found = false;
  try {
    TEditorSearch search(qv, state);
    if (fromDialog) search.PrepareFromDialog();
    found = forward ? search.FindNext() : search.FindPrev();
  } catch (const std::exception& error) {
    // A pattern the expression library refuses.
    ShowError(error.what());
    return false;
  }
  // Stored back whether or not a hit was found.
  StoreBack(qv, state);
  if (!found) {
    Ask(QStringLiteral("検索"), NotFoundMessage(qv.FindString), TIcon::Information, TButtons::Ok);
  }
  editor->viewport()->update();
  return found;
}

void TFormQE2Main::CommandFind() {
  TDocumentEditor* editor = ActiveEditor();
  if (editor == nullptr) return;
  TQvEditor& qv = editor->QvEditor();
  TFindDialogInfo stored;
  ReadFindDialog(MainIni(), stored);
  TSearchDialogState state = FindStateFrom(stored);
  state.Find = InitialSearchText(qv, settings_.FindInfo.WordFromCaret, qv.FindString);
  const std::optional<TSearchDialogState> chosen = prompts_->AskFind(this, state);
  if (!chosen) return;
  // History is merged into the section as read inside the write, not into the copy read for the
  // dialog, so entries written in the meantime are kept.
  WriteDialogSection([&](TIniFile& ini) {
    TFindDialogInfo info;
    ReadFindDialog(ini, info);
    StoreFindState(info, *chosen, settings_.FindInfo.FindMaxHistory);
    WriteFindDialog(ini, info);
  });
  qv.FindString = chosen->Find;
  qv.FindOptions = SearchOptionsOf(*chosen);
  // Only the From-top start sets TopOfFile; any other start clears it.
  qv.TopOfFile = chosen->Start == ssFromTop;
  // Each new find resets the hit highlighting to the FindShow setting, which undoes any toggle
  // made with CommandFindMark.
  qv.ExMarks().SetFindVisible(qv.ExMarks().FindShow());
  editor->setFocus();
  SearchAndReport(true, true);
}

void TFormQE2Main::CommandFindAgain(bool forward) {
  TDocumentEditor* editor = ActiveEditor();
  // Without an earlier find string this does nothing, not even a message.
  if (editor == nullptr || editor->QvEditor().FindString.empty()) return;
  editor->setFocus();
  SearchAndReport(forward, false);
}

void TFormQE2Main::CommandFindMark() {
  TDocumentEditor* editor = ActiveEditor();
  if (editor == nullptr) return;
  TQvEditorMarks& marks = editor->QvEditor().ExMarks();
  // Flips only whether hits are highlighted; the search texts are untouched.
  marks.SetFindVisible(!marks.FindVisible());
  editor->viewport()->update();
}

void TFormQE2Main::CommandReplace() {
  TDocumentEditor* editor = ActiveEditor();
  // The replace dialog never opens on a read-only document.
  if (editor == nullptr || editor->Editor().ReadOnly()) return;
  TQvEditor& qv = editor->QvEditor();
  TReplaceDialogInfo stored;
  ReadReplaceDialog(MainIni(), stored);
  TSearchDialogState state = ReplaceStateFrom(stored);
  // A selection over several rows proposes replacing inside it, and keeps the last find string
  // instead of taking text at the caret.
  if (SelectionSpansRows(qv)) {
    state.Find = qv.FindString;
    state.Start = ssInSelection;
  } else {
    state.Find = InitialSearchText(qv, settings_.FindInfo.WordFromCaret, qv.FindString);
  }
  state.Replace = qv.ReplaceString;
  state.HasSelection = qv.Selected();
  const auto chosen = prompts_->AskReplace(this, state);
  if (!chosen) return;
  const TSearchDialogState& s = chosen->first;
  WriteDialogSection([&](TIniFile& ini) {
    TReplaceDialogInfo info;
    ReadReplaceDialog(ini, info);
    StoreReplaceState(info, s, settings_.FindInfo.FindMaxHistory, settings_.FindInfo.ReplaceMaxHistory);
    WriteReplaceDialog(ini, info);
  });
  qv.FindString = s.Find;
  qv.ReplaceString = s.Replace;
  qv.FindOptions = SearchOptionsOf(s);
  qv.TopOfFile = s.Start == ssFromTop;
  editor->setFocus();
  TFindState find = StateOf(qv);
  int count = 0;
  const char* caption = "置換";
  try {
    TEditorSearch search(qv, find);
    search.PrepareFromDialog();
    // The wait cursor is set once here and restored once at the end; the one-by-one branch
    // restores it around its questions and sets it again after, so the pairs stay balanced.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (s.Start == ssInSelection) {
      // Bulk replacing turns hit highlighting off.
      qv.ExMarks().SetFindVisible(false);
      count = search.ReplaceInSelection();
      caption = "範囲置換";
    } else if (chosen->second == TReplaceAction::All) {
      qv.ExMarks().SetFindVisible(false);
      count = search.ReplaceAll();
      caption = "全置換";
    } else {
      QApplication::restoreOverrideCursor();
      if (qv.ExMarks().FindShow()) qv.ExMarks().SetFindVisible(true);
      const QString question = U("\"" + Cp932ToUtf8(find.ReplaceString) + "\" に置き換えますか？");
      // Before each question the viewport is repainted at once so the current state shows; closing
      // the box or any other answer counts as Cancel.
      count = search.ReplaceOneByOne([&] {
        editor->viewport()->repaint();
        switch (prompts_->Message(this, QStringLiteral("置換"), question, TIcon::Question,
                                  TButtons::YesNoCancelAll)) {
          case TAnswer::Yes: return TReplaceAnswer::Yes;
          case TAnswer::No: return TReplaceAnswer::No;
          case TAnswer::All: return TReplaceAnswer::All;
          default: return TReplaceAnswer::Cancel;
        }
      });
      QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
  } catch (const std::exception& error) {
    QApplication::restoreOverrideCursor();
    ShowError(error.what());
    return;
  }
  // The texts are stored back only after a replace that ended without an exception.
  StoreBack(qv, find);
  editor->viewport()->update();
  RefreshStatusBar();
  // The count is reported under the caption chosen by the mode that ran.
  Ask(U(caption), ReplacedMessage(count), TIcon::Information, TButtons::Ok);
}

}  // namespace qv
