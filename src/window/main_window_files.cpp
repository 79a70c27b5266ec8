// TFormQE2Main: the document life cycle — open, new, insert, text
// extraction, close, save, save as, save all, save and reload with a chosen
// code, the history file's per-file state, and the check for files changed
// by other programs.
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTabWidget>

#include "editor/editor_strings.h"
#include "editor/qv_editor.h"
#include "textio/codes.h"
#include "textio/file_ops.h"
#include "textio/text_file.h"
#include "textio/unicode.h"
#include "tools/launch.h"
#include "widgets/key_map.h"
#include "window/document_editor.h"
#include "window/left_pane.h"
#include "window/main_window.h"
#include "window/utf8_text.h"

namespace qv {
namespace {

// Rows read from a file, joined as text with CR LF after every line.
class TJoinedText : public RowSink {
 public:
  void Clear() override { text.clear(); }
  void AppendRow(std::string_view row, RowEnd end) override {
    if (end == reEof && row.empty()) return;
    text.append(row);
    if (end != reWrapped) text += "\r\n";
  }
  std::string text;
};

// Uses access() with W_OK, so a missing file or any failed check also counts as not writable.
bool Writable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

// Busy cursor for a scope.
class TBusy {
 public:
  // Pushes the wait cursor for the life of the object; the destructor pops it on every exit,
  // including an exception, and copying is deleted so each push has exactly one pop.
  TBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusy() { QApplication::restoreOverrideCursor(); }
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;
};

}  // namespace

// --- Access ---------------------------------------------------------------------

int TFormQE2Main::ActiveIndex() const { return tabs_ != nullptr ? tabs_->currentIndex() : -1; }

// The current tab's index is used directly as a document index, so this relies on tab order and
// docs_ order being the same; with no tab widget the index is -1 and the result is null.
TEditorInfo* TFormQE2Main::ActiveDocument() {
  const int index = ActiveIndex();
  return index >= 0 && index < docs_.Count() ? &docs_.At(index) : nullptr;
}

TEditorInfo* TFormQE2Main::DocumentAt(int index) {
  return index >= 0 && index < docs_.Count() ? &docs_.At(index) : nullptr;
}

// Returns null when there is no tab widget or the page at that index is not a TDocumentEditor.
TDocumentEditor* TFormQE2Main::EditorAt(int index) const {
  return tabs_ != nullptr ? qobject_cast<TDocumentEditor*>(tabs_->widget(index)) : nullptr;
}

TDocumentEditor* TFormQE2Main::ActiveEditor() const { return EditorAt(ActiveIndex()); }

// Out-of-range indexes are ignored, and focus moves only while the window is shown.
void TFormQE2Main::SetActiveIndex(int index) {
  if (index < 0 || index >= tabs_->count()) return;
  tabs_->setCurrentIndex(index);
  if (isVisible()) EditorAt(index)->setFocus();
}

TAnswer TFormQE2Main::Ask(const QString& caption, const std::string& text, TIcon icon, TButtons buttons) {
  return prompts_->Message(this, caption, QString::fromStdString(text), icon, buttons);
}

// Writes the text to the report log with an "error " prefix, then shows it in a modal box.
void TFormQE2Main::ShowError(const std::string& text) {
  Report("error " + text);
  Ask(U(ApplicationTitleFor(viewMode_)), text, TIcon::Error, TButtons::Ok);
}

// Only a Yes answer returns true, so No and a dismissed box both decline the save.
bool TFormQE2Main::ConfirmLossySave(std::size_t count) {
  const std::string text = "保存する文字コードで表せない文字が " + std::to_string(count) +
                           " 文字あり、「?」に置き換えて保存されます。\n保存しますか？";
  return Ask(U(ApplicationTitleFor(viewMode_)), text, TIcon::Warning, TButtons::YesNo) == TAnswer::Yes;
}

std::string TFormQE2Main::UntitledFolder() const {
  return QDir::homePath().toStdString();
}

void TFormQE2Main::UpdateTitle() {
  const TEditorInfo* active = const_cast<TFormQE2Main*>(this)->ActiveDocument();
  setWindowTitle(QString::fromStdString(WindowCaption(ApplicationTitleFor(viewMode_), active)));
  // The current folder follows the active document, so that dialogs and
  // commands start where its file is.
  const std::string folder =
      active != nullptr && !IsUntitledName(active->FileName) ? FolderPart(active->FileName) : UntitledFolder();
  // An empty folder leaves the process's current folder unchanged.
  if (!folder.empty()) QDir::setCurrent(QString::fromStdString(folder));
}

void TFormQE2Main::AddToHistory(const std::string& path) { fileHistory_.Add(path); }

QStringList TFormQE2Main::OpenFilters() const {
  QStringList filters;
  for (const TFileFilter& filter : OpenDialogFilters(modes_)) {
    filters << QString::fromStdString(filter.Caption) + QStringLiteral(" (") +
                   QString::fromStdString([&] {
                     std::string joined;
                     for (const std::string& p : filter.Patterns) joined += (joined.empty() ? "" : " ") + p;
                     return joined;
                   }()) +
                   QStringLiteral(")");
  }
  return filters;
}

// --- Recovery journals ------------------------------------------------------------

void TFormQE2Main::AttachJournal(TEditorInfo& doc) {
  // Each editor gets its own journal, keyed by the editor pointer. The source flag is true only
  // when AutoConvCode is off and the document has a real file name.
  auto journal = std::make_unique<TDocumentJournal>(*doc.Editor, journalWriter_, recoveryFolder_);
  journal->SetSource(doc.FileName, !settings_.General.AutoConvCode && !IsUntitledName(doc.FileName));
  // Assigning under an existing key replaces that editor's earlier journal.
  journals_[doc.Editor] = std::move(journal);
}

TDocumentJournal* TFormQE2Main::JournalOf(const TEditor* editor) const {
  const auto it = journals_.find(editor);
  return it == journals_.end() ? nullptr : it->second.get();
}

// True only when AutoConvCode is off, the text code is tcSjis and line ends are leCrlf.
bool TFormQE2Main::SavedPlain(const TEditor& editor) const {
  return !settings_.General.AutoConvCode && editor.TextCode() == tcSjis && editor.RetCode() == leCrlf;
}

// --- Opening --------------------------------------------------------------------

bool TFormQE2Main::OpenDocument(const std::string& name) {
  // The limit is checked first, so even switching to an already open file is refused while the
  // document list is full.
  if (docs_.Full()) {
    Ask(U(ApplicationTitleFor(viewMode_)), std::string(kTooManyDocumentsMessage), TIcon::Information,
        TButtons::Ok);
    return false;
  }
  // Untitled names get an empty tab and are never read from disk.
  if (IsUntitledName(name)) return NewDocumentTab(name, false) != nullptr;
  const std::string path = TrueFileName(name);
  // The lookup uses the TrueFileName form, the same form NewDocumentTab later stores, so a second
  // open of a file only activates its tab.
  const int open = docs_.IndexOfFile(path);
  if (open >= 0) {
    SetActiveIndex(open);
    return true;
  }
  // The file is checked before any tab exists, so a rejected file leaves nothing to undo.
  const TextFileCheck check = CheckTextFile(path);
  if (!check.ok) {
    ShowError(check.message);
    return false;
  }
  return NewDocumentTab(path, true) != nullptr;
}

// Routes the editor's callbacks to this window. Caret moves refresh the status bar only when they
// come from the active editor.
void TFormQE2Main::ConnectEditor(TDocumentEditor& widget) {
  TQvEditor& e = widget.QvEditor();
  e.OnChange = [this](TEditor& editor) { EditorChanged(editor); };
  e.OnCaretMoved = [this](TEditor& editor) {
    if (&editor == (ActiveEditor() != nullptr ? &ActiveEditor()->Editor() : nullptr)) RefreshStatusBar();
  };
  e.OnSelectionChange = [this](TEditor&, bool) { RefreshStatusBar(); };
  e.OnSelectionModeChange = [this](TEditor&) { RefreshStatusBar(); };
  e.OnDropFiles = [this](TEditor&, const std::vector<std::string>& files, TShiftState, int, int) {
    OpenDroppedFiles(files);
  };
  e.OnAskSjis = [this] {
    return Ask(U(ApplicationTitleFor(viewMode_)), std::string(kAskSjisOrEucMessage), TIcon::Question,
               TButtons::YesNo) == TAnswer::Yes;
  };
  e.OnConfirmLossySave = [this](std::size_t count) { return ConfirmLossySave(count); };
  widget.OnUnconvertible = [this](int count) {
    Ask(U(ApplicationTitleFor(viewMode_)),
        "Shift_JIS で表せない文字が " + std::to_string(count) + " 文字あり、「?」に置き換えました。",
        TIcon::Warning, TButtons::Ok);
  };
}

// Editors not in the document list are ignored. For the active document the status bar and left
// pane are refreshed; for any other document only its tab caption is redrawn with its modified
// state.
void TFormQE2Main::EditorChanged(TEditor& editor) {
  const int index = docs_.IndexOfEditor(&editor);
  if (index < 0) return;
  if (index == ActiveIndex()) {
    RefreshStatusBar();
    if (leftPane_ != nullptr) leftPane_->DocumentTextChanged();
  } else {
    tabs_->setTabText(index, QString::fromStdString(TabCaption(docs_.At(index).FileName, editor.Modified())));
  }
}

void TFormQE2Main::ApplyEditMode(TEditorInfo& doc) {
  // Finds the widget through the document's position in docs_, so the document must already be in
  // the list and have its tab.
  TDocumentEditor* editor = EditorAt(docs_.IndexOfEditor(doc.Editor));
  if (editor == nullptr) return;
  TEditorControl control = editor->Control();
  modes_.ApplyEditMode(control, doc.FileName);
  editor->Refresh();
}

TEditorInfo* TFormQE2Main::NewDocumentTab(const std::string& name, bool read) {
  if (docs_.Full()) return nullptr;
  auto* editor = new TDocumentEditor(tabs_);
  editor->Editor().SetUndoListMax(32767);  // the documents' deep undo history
  editor->WheelScrollRows = settings_.General.MouseWheelScrollLine;
  editor->WheelScrollsPage = settings_.General.MouseWheelScrollPage;
  ConnectEditor(*editor);
  // The document is added to docs_ just before its tab is appended, keeping a document's index
  // equal to its tab's index.
  TEditorInfo* doc = docs_.Add(name, &editor->Editor());
  {
    const QSignalBlocker block(tabs_);  // the tab becomes active below
    tabs_->addTab(editor, QString::fromStdString(TabCaption(name, false)));
  }
  // In a view mode every new editor starts read-only; untitled ones are made writable again below.
  if (viewMode_ != 0) editor->Editor().SetReadOnly(true);
  ApplyEditMode(*doc);
  // The file is read only when the caller asks for it and FileStamp gives a value for the name.
  if (read && FileStamp(name)) {
    TEditor& e = editor->Editor();
    try {
      TBusy busy;
      if (settings_.General.AutoConvCode) e.LoadDetected(name);
      else e.LoadPlain(name);
    } catch (const TextFileError& error) {
      // The new document is last in the list, so Count() - 1 removes it; deleting the widget also
      // takes its page out of the tab widget, undoing both additions.
      docs_.Remove(docs_.Count() - 1);
      delete editor;
      ShowError(error.what());
      RefreshCommandStates();
      return nullptr;
    }
    doc->FileAge = e.FileTime();
    // Outside a view mode, writability follows the file's permissions.
    if (viewMode_ == 0) e.SetReadOnly(!Writable(name));
    if (e.LossyCharacters() > 0) {
      Ask(U(ApplicationTitleFor(viewMode_)),
          "ファイル " + name + " には Shift_JIS で表せない文字が " + std::to_string(e.LossyCharacters()) +
              " 文字あり、「?」に置き換えて読み込みました。",
          TIcon::Warning, TButtons::Ok);
    }
  }
  // The journal is attached after loading, with the document's current name as its source.
  AttachJournal(*doc);
  if (IsUntitledName(name)) {
    editor->Editor().SetReadOnly(false);  // writable even in a view mode
  } else {
    // Only real files enter the history and the file watcher.
    AddToHistory(name);
    WatchFile(name);
  }
  leftPane_->DocumentAdded();
  // The new tab becomes current, and ActiveTabChanged is called directly to refresh the pane,
  // title, status bar and commands.
  tabs_->setCurrentIndex(tabs_->count() - 1);
  ActiveTabChanged();
  if (isVisible()) editor->setFocus();
  if (!IsUntitledName(name)) {
    try {
      // Saved per-file state is applied once the tab is shown; a failure here is only logged and
      // the document stays open.
      ApplyFileState(editor->Editor(), historyFile_->Get(name), settings_.General.SaveRowCol);
    } catch (const std::exception& error) {
      Report(std::string("error ") + error.what());
    }
  }
  RefreshStatusBar();
  RefreshCommandStates();
  return doc;
}

// The name is kUntitledBase followed by ".txt", or by the normalized extension the user types when
// NewFileExt is on; cancelling that prompt creates nothing.
void TFormQE2Main::CommandNew() {
  std::string extension = ".txt";
  if (settings_.General.NewFileExt) {
    QStringList known;
    for (const std::string& ext : KnownExtensions(modes_)) known << FromCp932(ext);
    const std::optional<QString> typed = prompts_->AskExtension(this, known);
    if (!typed) return;
    extension = NormalizeNewFileExtension(typed->toStdString());
  }
  OpenDocument(std::string(kUntitledBase) + extension);
}

void TFormQE2Main::CommandOpen() {
  if (docs_.Full()) {
    OpenDocument(std::string());  // says why
    return;
  }
  const QStringList files = prompts_->OpenFiles(this, QStringLiteral("ファイルを開く"), OpenFilters(), true);
  for (const QString& file : files) {
    // Opening stops at the first file that fails, for example once the document list is full.
    if (!OpenDocument(file.toStdString())) break;
  }
}

// Files the converter handles are converted first and the converted text is opened instead; a
// failed conversion or open skips every remaining file.
void TFormQE2Main::OpenDroppedFiles(const std::vector<std::string>& files) {
  activateWindow();
  raise();
  for (const std::string& file : files) {
    std::string name = file;
    if (IsConvertibleFile(name)) {
      if (!ConvertOfficeFile(name)) return;
      name = ConvertedTextName(name);
    }
    if (!OpenDocument(name)) return;
  }
}

// Inserts one or more files at the caret of the active, writable editor. When more than one file
// is chosen, the user sets their order first.
void TFormQE2Main::CommandInsert() {
  TDocumentEditor* editor = ActiveEditor();
  if (editor == nullptr || editor->Editor().ReadOnly()) return;
  QStringList files = prompts_->OpenFiles(this, QStringLiteral("ファイルを挿入"), OpenFilters(), true);
  if (files.isEmpty()) return;
  if (files.size() > 1) {
    const std::optional<QStringList> ordered = prompts_->OrderFiles(this, files);
    if (!ordered) return;
    files = *ordered;
  }
  TEditor& e = editor->Editor();
  TBusy busy;
  // Any selection is cleared first, so InsertText adds at the caret without replacing selected
  // text.
  e.CleanSelection();
  for (const QString& file : files) {
    const std::string path = file.toStdString();
    const TextFileCheck check = CheckTextFile(path);
    if (!check.ok) {
      ShowError(check.message);
      // A file that fails its check or its read is reported and skipped; the remaining files are
      // still inserted.
      continue;
    }
    TJoinedText text;
    try {
      ReadOptions options;
      // Uses the editor's own Shift_JIS-or-EUC question, so an ambiguous file asks the same way it
      // does when opened.
      options.askSjis = e.OnAskSjis;
      ReadTextFile(text, path, options);
    } catch (const TextFileError& error) {
      ShowError(error.what());
      continue;
    }
    e.InsertText(text.text);
  }
}

bool TFormQE2Main::ConvertOfficeFile(const std::string& file) {
  std::string error;
  TBusy busy;
  // Only a negative result from RunAndWait counts as failure here; any other result returns true.
  const int code = RunAndWait(ConverterArguments(settings_.General.XDOC2TXTPath, file), &error);
  if (code < 0) {
    ShowError("テキスト抽出プログラム " + settings_.General.XDOC2TXTPath + " を起動できません: " + error);
    return false;
  }
  return true;
}

void TFormQE2Main::CommandFetchText() {
  const QStringList filters = {
      QStringLiteral("WORD ver5.0/95/97/2000(*.doc) (*.doc)"),
      QStringLiteral("Excel ver5.0/95/97/2000(*.xls) (*.xls)"),
      QStringLiteral("PowerPoint 97/2000(*.ppt) (*.ppt)"),
      QStringLiteral("リッチテキスト(*.rtf) (*.rtf)"),
      QStringLiteral("一太郎 ver8/9/10/11/12(*.jtd;*.jtt) (*.jtd *.jtt)"),
      QStringLiteral("OASYS/Win(*.oas;*.oa2;*.oa3) (*.oas *.oa2 *.oa3)"),
      QStringLiteral("Lotus 123(*.wj2;*.wj3;*.wk3;*.wk4;*.123) (*.wj2 *.wj3 *.wk3 *.wk4 *.123)"),
      QStringLiteral("Adobe PDF(*.pdf) (*.pdf)"),
      QStringLiteral("HTML(*.html;*.htm) (*.html *.htm)")};
  // Multiple selection is off, and only the first chosen file is converted and opened.
  const QStringList files = prompts_->OpenFiles(this, QStringLiteral("テキスト抽出"), filters, false);
  if (files.isEmpty()) return;
  const std::string file = files.front().toStdString();
  if (ConvertOfficeFile(file)) OpenDocument(ConvertedTextName(file));
}

// --- Closing --------------------------------------------------------------------

bool TFormQE2Main::AskAndClose(int index) {
  // Returns false when the user cancels or the save does not happen, and true when the document is
  // gone or there was none. The document is made active first because CloseActiveDocument closes
  // the current tab.
  TEditorInfo* doc = DocumentAt(index);
  if (doc == nullptr) return true;
  SetActiveIndex(index);
  if (doc->Editor->Modified()) {
    switch (Ask(QString::fromStdString(FileNamePart(doc->FileName)), std::string(kSaveChangesQuestion),
                TIcon::Question, TButtons::YesNoCancel)) {
      case TAnswer::Yes:
        // A save that did not happen (name dialog cancelled, write failed,
        // lossy save declined) keeps the document open: closing it would
        // throw the text away.
        if (!SaveDocument(*doc)) return false;
        break;
      case TAnswer::No: break;
      // Cancel and a dismissed box both keep the document open.
      default: return false;
    }
  }
  CloseActiveDocument();
  return true;
}

bool TFormQE2Main::CloseDocument() {
  if (ActiveDocument() == nullptr) return true;
  return AskAndClose(ActiveIndex());
}

// Order matters: per-file state is written to the history and the watch is dropped before the
// document entry disappears.
void TFormQE2Main::CloseActiveDocument() {
  const int index = ActiveIndex();
  TEditorInfo* doc = DocumentAt(index);
  if (doc == nullptr) return;
  TDocumentEditor* editor = EditorAt(index);
  if (!IsUntitledName(doc->FileName)) {
    try {
      // The history is updated only for real files, and a failure there is only logged so the
      // close still goes ahead.
      historyFile_->Put(doc->FileName, FileStateOf(*doc->Editor), settings_.General.SaveRowCol);
    } catch (const std::exception& error) {
      Report(std::string("error ") + error.what());
    }
    watcher_.removePath(QString::fromStdString(doc->FileName));
  }
  if (keyMacro_.Control() == editor) keyMacro_.SetControl(nullptr);  // a recording into it ends here
  // The journal is discarded before the map entry is erased, then the document leaves docs_ and
  // its tab follows, keeping the two lists aligned.
  if (TDocumentJournal* journal = JournalOf(doc->Editor)) journal->Discard();
  journals_.erase(doc->Editor);
  docs_.Remove(index);
  {
    // Tab signals stay blocked while the tab is removed and its widget deleted; the handler is
    // called explicitly below.
    const QSignalBlocker block(tabs_);
    tabs_->removeTab(index);
    delete editor;
  }
  if (tabs_->count() > 0) {
    leftPane_->DocumentsChanged();
    // The tab to the left of the closed one, or the new first tab.
    tabs_->setCurrentIndex(std::max(0, index - 1));
    ActiveTabChanged();
    if (isVisible() && ActiveEditor() != nullptr) ActiveEditor()->setFocus();
  }
  if (tabs_->count() == 0) leftPane_->NoDocument();
  UpdateTitle();
  RefreshStatusBar();
  RefreshCommandStates();
}

// Returns true when a close was cancelled or failed and the loop stopped, and false once every
// document is closed.
bool TFormQE2Main::CloseAllDocuments() {
  while (ActiveDocument() != nullptr) {
    if (!AskAndClose(ActiveIndex())) return true;
  }
  return false;
}

// --- Saving ---------------------------------------------------------------------

bool TFormQE2Main::SaveDocument(TEditorInfo& doc) {
  // An untitled document goes through the name dialog and then AfterSaveAs, which also watches the
  // new file.
  if (IsUntitledName(doc.FileName)) {
    if (!SaveDocumentAs(doc)) return false;
    AfterSaveAs(doc);
    return true;
  }
  TSaveOptions options;
  options.AutoConvCode = settings_.General.AutoConvCode;
  options.BackupFile = settings_.General.BackupFile;
  options.BackupDir = settings_.General.BackupDir;
  options.ClearUndo = settings_.General.ClearUndo;
  try {
    // A false return from WriteDocument without an exception ends the save silently, as when a
    // lossy save is declined.
    if (!WriteDocument(*doc.Editor, doc.FileName, options)) return false;
  } catch (const TextFileError& error) {
    ShowError(error.what());
    return false;
  }
  // The stored file time is refreshed so the outside-change check does not report this save.
  doc.FileAge = doc.Editor->FileTime();
  if (TDocumentJournal* journal = JournalOf(doc.Editor)) {
    journal->Discard();
    journal->Saved(doc.FileName, SavedPlain(*doc.Editor));
  }
  // Refreshes the tab caption for an inactive document, or the status bar and pane for the active
  // one.
  EditorChanged(*doc.Editor);
  return true;
}

bool TFormQE2Main::SaveDocumentAs(TEditorInfo& doc) {
  // An untitled name is placed in the current folder, which UpdateTitle keeps in step with the
  // active document.
  const QString initial = IsUntitledName(doc.FileName)
                              ? QDir::current().filePath(QString::fromStdString(doc.FileName))
                              : QString::fromStdString(doc.FileName);
  const QString chosen = prompts_->SaveFile(this, QStringLiteral("名前を付けて保存"), initial);
  if (chosen.isEmpty()) return false;
  const std::string path = TrueFileName(chosen.toStdString());
  TSaveOptions options;
  options.AutoConvCode = settings_.General.AutoConvCode;
  options.ForceBackup = path == doc.FileName;  // saving onto its own name keeps the old file
  options.BackupDir = settings_.General.BackupDir;
  options.ClearUndo = settings_.General.ClearUndo;
  try {
    if (!WriteDocument(*doc.Editor, path, options)) return false;
  } catch (const TextFileError& error) {
    ShowError(error.what());
    return false;
  }
  // The old name stops being watched here. The new name is watched only by AfterSaveAs, so every
  // caller that renames must call it afterwards.
  if (!IsUntitledName(doc.FileName)) watcher_.removePath(QString::fromStdString(doc.FileName));
  doc.FileName = path;
  doc.FileAge = doc.Editor->FileTime();
  if (TDocumentJournal* journal = JournalOf(doc.Editor)) {
    journal->Discard();
    journal->Saved(doc.FileName, SavedPlain(*doc.Editor));
  }
  return true;
}

void TFormQE2Main::AfterSaveAs(TEditorInfo& doc) {
  ApplyEditMode(doc);
  const int index = docs_.IndexOfEditor(doc.Editor);
  tabs_->setTabText(index, QString::fromStdString(TabCaption(doc.FileName, doc.Editor->Modified())));
  AddToHistory(doc.FileName);
  WatchFile(doc.FileName);
  UpdateTitle();
  RefreshStatusBar();
  leftPane_->RefreshOutline();
}

// Read-only documents are not saved.
void TFormQE2Main::CommandSave() {
  TEditorInfo* doc = ActiveDocument();
  if (doc == nullptr || doc->Editor->ReadOnly()) return;
  SaveDocument(*doc);
  RefreshStatusBar();
}

void TFormQE2Main::CommandSaveAs() {
  TEditorInfo* doc = ActiveDocument();
  if (doc == nullptr) return;
  if (SaveDocumentAs(*doc)) AfterSaveAs(*doc);
}

// Does nothing in a view mode and skips read-only documents. Each tab caption is set here because
// EditorChanged only redraws inactive tabs.
void TFormQE2Main::CommandSaveAll() {
  if (viewMode_ != 0) return;
  for (int i = 0; i < docs_.Count(); ++i) {
    TEditorInfo& doc = docs_.At(i);
    if (doc.Editor->ReadOnly()) continue;
    if (IsUntitledName(doc.FileName)) SetActiveIndex(i);  // the name dialog is about this one
    SaveDocument(doc);
    tabs_->setTabText(i, QString::fromStdString(TabCaption(doc.FileName, doc.Editor->Modified())));
  }
  RefreshStatusBar();
}

// The chosen codes stay set on the editor even if the following save is cancelled. A read-only
// document always goes through Save As.
void TFormQE2Main::CommandSaveCode() {
  TEditorInfo* doc = ActiveDocument();
  if (doc == nullptr) return;
  TEditor& e = *doc->Editor;
  TSaveCodeChoice initial;
  initial.TextCode = e.TextCode();
  initial.RetCode = e.RetCode();
  initial.SaveAs = e.ReadOnly();
  const std::optional<TSaveCodeChoice> choice = prompts_->AskSaveCode(this, initial, e.ReadOnly());
  if (!choice) return;
  e.SetTextCode(choice->TextCode);
  e.SetRetCode(choice->RetCode);
  if (choice->SaveAs || e.ReadOnly()) CommandSaveAs();
  else CommandSave();
  RefreshStatusBar();
}

// --- Reloading ------------------------------------------------------------------

void TFormQE2Main::ReloadDocument(int code, bool ask) {
  TEditorInfo* doc = ActiveDocument();
  if (doc == nullptr || IsUntitledName(doc->FileName) || !FileStamp(doc->FileName)) return;
  TEditor& e = *doc->Editor;
  const int topRow = e.TopRow();
  const int row = e.Row();
  if (ask && e.Modified() &&
      Ask(QString::fromStdString(FileNamePart(doc->FileName)), std::string(kReloadModifiedQuestion),
          TIcon::Question, TButtons::YesNo) != TAnswer::Yes) {
    return;
  }
  const int oldCode = e.TextCode();
  try {
    TBusy busy;
    if (code == -1) {
      e.LoadDetected(doc->FileName);
    } else {
      if (code > 0) e.SetTextCode(code);
      e.LoadWithCode(doc->FileName);
    }
  } catch (const TextFileError& error) {
    // On a read error the earlier text code is restored, so a failed reload with a new code leaves
    // the setting unchanged.
    e.SetTextCode(oldCode);
    ShowError(error.what());
    return;
  }
  if (viewMode_ == 0) e.SetReadOnly(!Writable(doc->FileName));
  doc->FileAge = e.FileTime();
  if (TDocumentJournal* journal = JournalOf(&e)) journal->SetSource(doc->FileName, false);
  // Saved positions are clamped to the new length: with 10 rows a saved row of 25 becomes 9, and
  // an empty list gives 0.
  e.SetTopRow(std::min(topRow, std::max(0, e.ListCount() - 1)));
  e.SetRowCol(std::min(row, std::max(0, e.ListCount() - 1)), 0);
  // The outline is rebuilt only when its page, page 0, is showing.
  if (leftPane_->CurrentPage() == 0 && leftPane_->isVisible()) leftPane_->RebuildOutline();
  if (e.LossyCharacters() > 0) {
    Ask(U(ApplicationTitleFor(viewMode_)),
        "ファイル " + doc->FileName + " には Shift_JIS で表せない文字が " + std::to_string(e.LossyCharacters()) +
            " 文字あり、「?」に置き換えて読み込みました。",
        TIcon::Warning, TButtons::Ok);
  }
  RefreshStatusBar();
}

// --- Other commands ---------------------------------------------------------------

void TFormQE2Main::CommandGotoLine() {
  TDocumentEditor* editor = ActiveEditor();
  if (editor == nullptr) return;
  TEditor& e = editor->Editor();
  // The prompt shows the current logical line counted from 1, since rows and lines differ when
  // lines wrap.
  const std::optional<QString> typed = prompts_->AskLine(this, e.RowToLines(e.Row()) + 1);
  if (!typed) return;
  const int line = GotoLineTarget(typed->toStdString(), e.Lines().Count());
  const int row = e.LinesToRow(line);
  // The view scrolls only when CentreTopRowFor returns a top row; otherwise it stays where it is.
  if (const std::optional<int> top = CentreTopRowFor(row, e.TopRow(), e.RowCount())) e.SetTopRow(*top);
  e.CleanSelection();
  e.SetRowCol(row, 0);
}

void TFormQE2Main::CommandReadOnly() {
  TDocumentEditor* editor = ActiveEditor();
  // The toggle is refused in view mode 1.
  if (editor == nullptr || viewMode_ == 1) return;
  editor->Editor().SetReadOnly(!editor->Editor().ReadOnly());
}

void TFormQE2Main::CommandClearHistory() {
  // The in-memory list is always cleared, but the settings file is written only when it is
  // writable.
  fileHistory_.Clear();
  if (!settingsWritable_) return;
  try {
    SaveFileHistory(location_.MainSettingsFile(), {}, settings_.General.HistoryNum);
  } catch (const std::exception& error) {
    ShowError(error.what());
  }
}

// --- Outside changes ----------------------------------------------------------------

void TFormQE2Main::ActiveTabChanged() {
  if (leftPane_ != nullptr) leftPane_->ActiveDocumentChanged();
  BindKeyMacro();
  UpdateTitle();
  RefreshStatusBar();
  RefreshCommandStates();
  // A zero-delay outside check runs for each newly active document when UpdateCheck is on.
  if (settings_.General.UpdateCheck) ScheduleOutsideCheck(0);
}

void TFormQE2Main::WatchFile(const std::string& path) {
  const QString file = QString::fromStdString(path);
  // Adds only files that exist and are not already watched, so repeated calls are harmless.
  if (!watcher_.files().contains(file) && FileStamp(path)) watcher_.addPath(file);
}

void TFormQE2Main::FileChangedOnDisk(const QString& path) {
  const std::string file = path.toStdString();
  // A file replaced by renaming is dropped from the watch list: watch it again.
  WatchFile(file);
  const TEditorInfo* active = ActiveDocument();
  // Only changes to the active document's file schedule a check, after 200 ms.
  if (active != nullptr && active->FileName == file && settings_.General.UpdateCheck) ScheduleOutsideCheck(200);
}

void TFormQE2Main::ScheduleOutsideCheck(int delayMs) {
  if (!isVisible() || closing_) return;
  // Restarting the single-shot timer replaces any pending check, so bursts of change signals lead
  // to one check.
  outsideTimer_.start(delayMs);
}

void TFormQE2Main::CheckOutsideChange() {
  // checking_ is set while the question is open, so a timer that fires during the modal box does
  // not ask again.
  if (checking_) return;  // a question about it is open
  TEditorInfo* doc = ActiveDocument();
  if (doc == nullptr || IsUntitledName(doc->FileName)) return;
  if (!ChangedOnDisk(doc->FileName, doc->FileAge)) return;
  checking_ = true;
  const TAnswer answer = Ask(QString::fromStdString(FileNamePart(doc->FileName)),
                             std::string(kChangedOutsideQuestion), TIcon::Question, TButtons::YesNoCancel);
  checking_ = false;
  // The active document is fetched again after the box closes, because the active tab can change
  // while it is open.
  doc = ActiveDocument();
  if (doc == nullptr) return;
  if (answer == TAnswer::Yes) {
    // Yes reloads with the current code and without the modified-text question.
    ReloadDocument(0, false);
  } else if (answer == TAnswer::No) {
    // No records the file's new time so the same change is not reported again; if the file is
    // gone, the old time is kept.
    doc->FileAge = FileStamp(doc->FileName).value_or(doc->FileAge);  // not reported again
  }
  WatchFile(doc->FileName);
}

}  // namespace qv
