// The main window's side of the left pane: what the pane asks of the
// documents, answered from the window's tabs and editors.
#pragma once

#include <QStatusBar>
#include <algorithm>

#include "app/documents.h"
#include "editor/editor_strings.h"
#include "editor/qv_editor.h"
#include "window/document_editor.h"
#include "window/left_pane.h"
#include "window/main_window.h"
#include "window/utf8_text.h"

namespace qv {

// What the left pane asks of the window.
class TWindowLeftPaneHost : public TLeftPaneHost {
 public:
  // Keeps a reference to the window, so the host must not outlive it.
  explicit TWindowLeftPaneHost(TFormQE2Main& window) : w_(window) {}

  std::string ActiveFileName() override {
    const TEditorInfo* doc = w_.ActiveDocument();
    // An empty name stands for "no active document"; the outline code returns early on it.
    return doc != nullptr ? doc->FileName : std::string();
  }
  int ActiveEditMode() override {
    TDocumentEditor* editor = w_.ActiveEditor();
    if (editor == nullptr) return emNone;
    // The mode from the editor's title wins. The file name decides only when the title yields
    // emNone.
    const int byTitle = w_.modes_.ModeOfTitle(editor->QvEditor().Title);
    return byTitle != emNone ? byTitle : w_.modes_.ModeForFileName(ActiveFileName());
  }
  std::string ActiveTagStr() override {
    const int mode = ActiveEditMode();
    // No mode gives an empty tag string.
    return mode == emNone ? std::string() : w_.modes_.Props(mode).TagStr;
  }
  int ActiveLineCount() override {
    TDocumentEditor* editor = w_.ActiveEditor();
    // 0 lines when no editor is active.
    return editor != nullptr ? editor->Editor().Lines().Count() : 0;
  }
  // Appends up to `count` logical lines, starting at 0-based line `first`, to `text`, each
  // followed by '\n', and returns how many were added. With word wrap a logical line spans rows
  // until one that is not raWrapped. For example, rows 5 and 6 wrapped and row 7 not give one line
  // "r5r6r7\n", and row ends at 8. The result is fewer than `count` at the end of the text, and 0
  // with no editor.
  int ReadActiveLines(int first, int count, std::string& text) override {
    TDocumentEditor* editor = w_.ActiveEditor();
    if (editor == nullptr) return 0;
    const TEditorScreenStrings& store = editor->Editor().List();
    const int rows = store.RowCount();
    int row = store.WordWrap() ? editor->Editor().LinesToRow(first) : first;
    int done = 0;
    while (done < count && row < rows) {
      // A logical line is its rows up to the one that does not wrap on.
      do {
        text.append(store.RowText(row));
      } while (store.RowAttributeAt(row++) == raWrapped && row < rows);
      text += '\n';
      ++done;
    }
    return done;
  }
  int CaretLine() override {
    TDocumentEditor* editor = w_.ActiveEditor();
    // A 1-based line number; 1 when no editor is active.
    return editor != nullptr ? editor->Editor().RowToLines(editor->Editor().Row()) + 1 : 1;
  }
  void JumpToLine(int line, bool centre) override {
    TDocumentEditor* editor = w_.ActiveEditor();
    if (editor == nullptr) return;
    TQvEditor& qv = editor->QvEditor();
    const int count = std::max(1, qv.Lines().Count());
    const int first = qv.LinesToRow(std::clamp(line, 1, count) - 1);
    // Under word wrap the caret goes to the row LineLastRow gives for the line's first row.
    const int row = qv.List().WordWrap() ? qv.List().LineLastRow(first) : first;
    editor->setFocus();
    // Selection is cleared before moving, so the jump leaves no selection.
    qv.CleanSelection();
    if (centre) {
      // The top row changes only when CentreTopRowFor returns a value; otherwise the view is left
      // as it is.
      if (const std::optional<int> top = CentreTopRowFor(row, qv.TopRow(), qv.RowCount())) qv.SetTopRow(*top);
    } else {
      qv.SetTopRow(row);
    }
    qv.SetRowCol(row, 0);
    // The status bar is refreshed after the caret moves, so it shows the new position.
    w_.RefreshStatusBar();
  }
  int DocumentCount() override { return w_.DocumentCount(); }
  QString DocumentCaption(int index) override { return w_.tabs_->tabText(index); }
  int ActiveDocumentIndex() override { return w_.ActiveIndex(); }
  void ActivateDocument(int index, bool focusEditor) override {
    w_.SetActiveIndex(index);
    if (focusEditor && w_.ActiveEditor() != nullptr) w_.ActiveEditor()->setFocus();
  }
  bool OpenDocument(const std::string& path) override { return w_.OpenDocument(path); }
  TAnswer Ask(const QString& caption, const QString& text, TIcon icon, TButtons buttons) override {
    return w_.Prompts().Message(&w_, caption, text, icon, buttons);
  }
  QStringList AskFavoriteFiles() override {
    return w_.Prompts().OpenFiles(&w_, QStringLiteral("お気に入りに追加"), w_.OpenFilters(), true);
  }
  QString ApplicationTitle() override { return U(ApplicationTitleFor(w_.viewMode_)); }
  // The note disappears after 5000 ms.
  void StatusNote(const QString& text) override { w_.statusBar()->showMessage(text, 5000); }

 private:
  TFormQE2Main& w_;
};

}  // namespace qv
