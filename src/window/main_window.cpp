// TFormQE2Main: construction, settings read at start and written at close,
// start-up and hand-over items, window events and the command dispatch.
#include "window/main_window.h"
#include "window/left_pane.h"
#include "window/left_pane_host.h"
#include "window/macro_hosts.h"
#include "window/script_desktop.h"
#include "script/host.h"
#include "script/macro_runner.h"
#include "window/output_pane_lines.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <cstdio>
#include <filesystem>

#include "app/edit_mode_files.h"
#include "app/settings_storage.h"
#include "editor/editor_strings.h"
#include "editor/find_replace.h"
#include "editor/qv_editor.h"
#include "textio/unicode.h"
#include "widgets/editor_font.h"
#include "widgets/key_map.h"
#include "window/app_icon.h"
#include "window/document_editor.h"
#include "window/global_hot_key.h"
#include "window/utf8_text.h"

namespace qv {
namespace {

bool IsLoneResidentOption(const std::vector<std::string>& items) {
  if (items.size() != 1) return false;
  const TArgumentItem item = SplitArgumentItem(items.front(), CurrentPathContext());
  return item.IsOption && item.Name == "-z";
}

std::string ReportItem(const TArgumentItem& item) {
  std::string line = item.Name + "\t";
  line += item.Line ? std::to_string(*item.Line) : std::string("-");
  line += "\t" + (item.Word ? *item.Word : std::string("-"));
  return line;
}

void Warn(const std::string& text) { std::fprintf(stderr, "QvEdit2: %s\n", text.c_str()); }

}  // namespace

TFormQE2Main::TFormQE2Main(std::optional<TSettingsLocation> location, QWidget* parent)
    : QMainWindow(parent),
      prompts_(std::make_unique<TQtPrompts>()),
      location_(location ? std::move(*location) : TSettingsLocation::FromEnvironment()) {
  setObjectName(QStringLiteral("FormQE2Main"));
  setWindowIcon(ApplicationIcon());
  setAcceptDrops(true);
  LoadSettings();
  BuildPanes();
  BuildActions();
  if (auto* bar = outputPage_->findChild<QToolBar*>(QStringLiteral("OutputToolBar"))) {
    // A narrow bar: the command shows as an icon, its caption as the tip.
    QAction* stdinAction = Action("OutputStdin");
    stdinAction->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->addAction(stdinAction);
  }
  BuildOutputRunner();
  RebuildUserMenus();
  RebuildMacroMenus();
  keyMacro_.OnChange = [this](TKeyMacro&) { KeyMacroChanged(); };
  BuildToolBars();
  BuildMenus();
  BuildStatusBar();
  leftPane_->ApplySettings(LeftPaneSettings());
  leftPane_->LoadFavorites(settings_.Favorite);
  ApplyPaneLooks();
  const TGeneralInfo& g = settings_.General;
  resize(std::max(g.Width, 300), std::max(g.Height, 200));
  if (g.Left != 0 || g.Top != 0) move(g.Left, g.Top);
  if (g.WindowState == 2) setWindowState(Qt::WindowMaximized);
  horizontal_->setSizes({g.LeftPanelWidth, std::max(100, width() - g.LeftPanelWidth)});
  vertical_->setSizes({std::max(100, height() - g.BottomPanelHeight), g.BottomPanelHeight});
  leftPane_->setCurrentIndex(g.LeftPanelActiveIndex);
  bottomPane_->setCurrentIndex(g.BottomPanelActiveIndex);
  ApplyWindowSettings();

  outsideTimer_.setSingleShot(true);
  connect(&outsideTimer_, &QTimer::timeout, this, [this] {
    // Deferred while the user types: a question must not swallow keystrokes.
    const qint64 idle = QDateTime::currentMSecsSinceEpoch() - lastKeyMs_;
    if (idle < 500) {
      outsideTimer_.start(static_cast<int>(500 - idle));
      return;
    }
    CheckOutsideChange();
  });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &TFormQE2Main::FileChangedOnDisk);
  BuildTray();
  RegisterHotKey();
  {
    const TRecoveryFolder recovery = RecoveryFolder(true);
    recoveryFolder_ = recovery.Path;
    recoveryRefusal_ = recovery.Error;
  }
  connect(&grepTimer_, &QTimer::timeout, this, &TFormQE2Main::DrainGrep);
  grepJumpTimer_.setSingleShot(true);
  connect(&grepJumpTimer_, &QTimer::timeout, this, &TFormQE2Main::DeferredJump);
  grep_->OnDrawLine = [this](QPainter& p, const TEditorWidget::TDrawLine& line) { PaintGrepMatch(p, line); };
  // Journals are written about a second behind the typing, never in its way.
  journalTimer_.setInterval(1000);
  connect(&journalTimer_, &QTimer::timeout, this, [this] { FlushJournals(false); });
  journalTimer_.start();
  qApp->installEventFilter(this);
  UpdateTitle();
  RefreshStatusBar();
  RefreshCommandStates();
}

TFormQE2Main::~TFormQE2Main() {
  qApp->removeEventFilter(this);
  // The pane's workers end before the window side it asks goes.
  delete leftPane_;
  leftPane_ = nullptr;
  StopGrepAndWait();
  StopCommandAndWait();
  ShutDownScriptHost();
  // Journals still open belong to documents that were not closed (a crash
  // of the caller, a test): what they collected is kept for recovery.
  journals_.clear();
  journalWriter_.Flush();
  // The editors use the modes' lexers: they go before the modes.
  while (tabs_->count() > 0) delete tabs_->widget(0);
}

bool TFormQE2Main::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) lastKeyMs_ = QDateTime::currentMSecsSinceEpoch();
  if (scriptDesktop_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat()) {
      int vk = VirtualKeyOf(key->key());
      if (vk == 0 && key->key() >= Qt::Key_0 && key->key() <= Qt::Key_Z) vk = key->key();  // digits and letters
      if (vk != 0) scriptDesktop_->KeyEvent(vk, event->type() == QEvent::KeyPress);
    }
  }
  if (grep_ != nullptr && (watched == grep_ || watched == grep_->viewport()) && GrepPaneEvent(event)) {
    jumpSource_ = 2;
    return true;
  }
  if (event->type() == QEvent::MouseButtonDblClick && grep_ != nullptr && watched == grep_->viewport()) jumpSource_ = 2;
  if (output_ != nullptr && (watched == output_ || watched == output_->viewport()) && OutputPaneEvent(event)) {
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TFormQE2Main::SetPrompts(std::unique_ptr<TPrompts> prompts) { prompts_ = std::move(prompts); }

void TFormQE2Main::Report(const std::string& line) {
  if (OnReport) OnReport(line);
}

// --- Settings -----------------------------------------------------------------

void TFormQE2Main::LoadSettings() {
  settings_.ShortCut = BuiltInShortcuts();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    settings_.General.Width = screen->availableGeometry().width();
    settings_.General.Height = screen->availableGeometry().height();
  }
  std::string mainFile;
  try {
    mainFile = location_.MainSettingsFile();
    const bool existed = std::filesystem::exists(mainFile);
    TIniFile ini;
    ini.Load(mainFile);
    ReadMainSettings(ini, settings_);
    fileHistory_.Load(ReadFileHistory(ini));
    if (!existed) {
      // A first start writes every setting with its default, so that users
      // find the keys to change.
      SaveEnvironment1(mainFile, settings_);
      SaveEnvironment2(mainFile, settings_);
      SaveSettingsOnClose(mainFile, settings_);
    }
  } catch (const std::exception& error) {
    // An unreadable file is never overwritten: this run keeps the defaults.
    settingsWritable_ = false;
    Warn(std::string(error.what()) + " (settings are not written this run)");
  }
  // The template of every mode: the built-in values with this system's
  // editor font.
  templateProps_.FontName = ToCp932(DefaultEditorFont().family(), nullptr);
  for (const std::string& error : LoadEditModeFiles(modes_, location_, templateProps_)) Warn(error);
  for (int number = emStd; number <= emPLSQL; ++number) {
    try {
      if (!std::filesystem::exists(location_.EditModeFile(EditModeFileOf(number)))) {
        SaveEditModeFile(modes_, number, location_);
      }
    } catch (const std::exception& error) {
      Warn(error.what());
    }
  }
  try {
    historyFile_ = std::make_unique<THistoryFile>(location_.HistoryFile());
  } catch (const std::exception& error) {
    Warn(error.what());
    historyFile_ = std::make_unique<THistoryFile>(std::string());
  }
}

void TFormQE2Main::SaveSettingsNow() {
  if (!settingsWritable_) return;
  StoreWindowSettings();
  settings_.General.LastFileName = docs_.ExistingFiles();
  settings_.General.LastFileIndex = -1;
  if (const TEditorInfo* active = const_cast<TFormQE2Main*>(this)->ActiveDocument()) {
    const auto& files = settings_.General.LastFileName;
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (files[i] == active->FileName) settings_.General.LastFileIndex = static_cast<int>(i);
    }
  }
  try {
    const std::string file = location_.MainSettingsFile();
    if (leftPane_ != nullptr) leftPane_->StoreState(settings_.FilePanel, settings_.Favorite);
    SaveSettingsOnClose(file, settings_);
    SaveFileHistory(file, fileHistory_.Items(), settings_.General.HistoryNum);
  } catch (const std::exception& error) {
    ShowError(error.what());
  }
}

// --- Start-up and hand-over -------------------------------------------------------

void TFormQE2Main::ApplyStartRequest(const TStartRequest& request) {
  viewMode_ = request.ViewMode;
  UpdateTitle();
  Report("title " + ApplicationTitleFor(viewMode_));
  if (request.Resident) {
    // "-z" switches resident mode on (written back at exit) and starts
    // hidden in the tray unless a file opens.
    SetResident(true);
    startedHidden_ = Resident();
  }
  for (const TArgumentItem& item : request.Files) {
    Report("file start " + ReportItem(item));
    OpenFileItem(item);
  }
  // Nothing opened: the previous run's files, unless the window stays in
  // the tray.
  if (docs_.Count() == 0 && !(startedHidden_ && Resident()) && settings_.General.OpenLastFile) {
    OpenLastFiles();
  }
  OfferRecovery();
  RefreshCommandStates();
}

void TFormQE2Main::OfferRecovery() {
  if (!recoveryRefusal_.empty()) {
    // Said once per run: without a safe folder nothing is journalled.
    ShowError(recoveryRefusal_);
    recoveryRefusal_.clear();
  }
  if (recoveryFolder_.empty()) return;
  for (TRecoveredDocument& found : FindRecoveredDocuments(recoveryFolder_)) {
    const std::string name = found.Base.FileName.empty() ? std::string(kUntitledBase) : found.Base.FileName;
    const std::string question = "前回、保存されないまま終わった編集が残っています。\n\n" + name +
                                 "\n\n復元しますか？（[いいえ] を選ぶと破棄します）\n"
                                 "[キャンセル] を選ぶと、次の起動時にもう一度確認します。";
    if (isHidden()) show();
    // Only an explicit No discards: Escape and the close box answer Cancel.
    const TAnswer answer =
        Ask(U(ApplicationTitleFor(viewMode_)), question, TIcon::Question, TButtons::YesNoCancel);
    if (answer == TAnswer::No) {
      Report("recovery " + name + " discarded");
      RemoveJournal(found.JournalPath);
      continue;
    }
    if (answer != TAnswer::Yes) {
      Report("recovery " + name + " kept");
      continue;
    }
    Report("recovery " + name + " recovered");
    if (TEditorInfo* doc = RecoveryTarget(found)) {
      TEditor& e = *doc->Editor;
      e.Lines().SetText(found.Text());
      e.SetTextCode(found.Base.TextCode);
      e.SetRetCode(found.Base.RetCode);
      e.SetModified(true);
      if (TDocumentJournal* journal = JournalOf(&e)) journal->StartWithText();
      RemoveJournal(found.JournalPath);
      EditorChanged(e);
    }  // else no tab could be opened: kept for the next start
  }
  FlushJournals(false);
}

TEditorInfo* TFormQE2Main::RecoveryTarget(const TRecoveredDocument& found) {
  // Onto the file when it is still the one the edits began from and no
  // changed tab holds it (an earlier journal of the same file recovered
  // into it, say); else as a new untitled document, so that nothing on disk
  // and no other recovered text is overwritten.
  const std::string& file = found.Base.FileName;
  if (found.FileUnchanged && !IsUntitledName(file)) {
    const int open = docs_.IndexOfFile(file);
    if ((open < 0 || !docs_.At(open).Editor->Modified()) && OpenDocument(file)) return ActiveDocument();
  }
  return NewDocumentTab(std::string(kUntitledBase) + ".txt", false);
}

void TFormQE2Main::FlushJournals(bool wait) {
  for (auto& [editor, journal] : journals_) journal->Flush();
  if (wait) journalWriter_.Flush();
}

void TFormQE2Main::OpenLastFiles() {
  for (const std::string& file : settings_.General.LastFileName) {
    if (FileStamp(file)) OpenDocument(file);
  }
  const int index = settings_.General.LastFileIndex;
  if (index >= 0 && docs_.Count() > 0) SetActiveIndex(std::min(index, docs_.Count() - 1));
}

bool TFormQE2Main::ShouldShowAtStart() const { return !(startedHidden_ && Resident() && docs_.Count() == 0); }

void TFormQE2Main::ReceiveCommandLine(const std::vector<std::string>& items) {
  for (const std::string& raw : items) Report("received " + raw);
  if (IsLoneResidentOption(items) && isHidden()) return;
  if (isHidden()) show();
  const TPathContext ctx = CurrentPathContext();
  for (const std::string& raw : items) {
    TArgumentItem item = SplitArgumentItem(raw, ctx);
    if (item.IsOption || item.Name.empty()) continue;
    item.Name = AbsolutePath(item.Name, ctx.Cwd);
    Report("file handover " + ReportItem(item));
    OpenFileItem(item);
  }
  Report(std::string("visible ") + (isVisible() ? "1" : "0"));
}

void TFormQE2Main::BringToFront() {
  Report("activate");
  if (isHidden()) return;
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void TFormQE2Main::OpenFileItem(const TArgumentItem& item) {
  if (!OpenDocument(item.Name)) return;
  TDocumentEditor* editor = ActiveEditor();
  if (editor == nullptr) return;
  TQvEditor& qv = editor->QvEditor();
  if (item.Line && *item.Line > 0) {
    const int row = qv.LinesToRow(std::min(*item.Line, std::max(1, qv.Lines().Count())) - 1);
    qv.SetRowCol(row, 0);
  }
  if (item.Word && !item.Word->empty()) {
    // The word becomes the document's search text and is searched forward
    // from the line (plain text, case ignored as in the find dialog's default).
    qv.FindString = Utf8ToCp932(*item.Word);
    TFindState state;
    state.FindString = qv.FindString;
    try {
      TEditorSearch(qv, state).FindNext();
    } catch (const std::exception&) {
      // A plain search raises nothing; a word is never a pattern here.
    }
  }
}

// --- Window events ------------------------------------------------------------

void TFormQE2Main::closeEvent(QCloseEvent* event) {
  if (MacroRunning()) {
    // The macro runs inside this window's own call stack: it is stopped,
    // and the close follows when it has ended.
    closePending_ = true;
    CommandStopMacro();
    event->ignore();
    return;
  }
  // Settings first (the open files are part of them), then every document
  // with its question; a cancel keeps the window. In resident mode the
  // window only hides, and the process waits in the tray.
  SaveSettingsNow();
  closing_ = true;
  const bool cancelled = CloseAllDocuments();
  closing_ = false;
  if (cancelled) {
    event->ignore();
    return;
  }
  if (Resident()) {
    event->ignore();
    hide();
    QDir::setCurrent(QString::fromStdString(UntitledFolder()));
    Report("visible 0");
    return;
  }
  event->accept();
}

bool TFormQE2Main::CloseForSession(bool mayAsk) {
  SaveSettingsNow();
  FlushJournals(true);
  if (!mayAsk) return true;  // nothing may be asked: the documents stay for recovery
  closing_ = true;
  const bool cancelled = CloseAllDocuments();
  closing_ = false;
  return !cancelled;
}

void TFormQE2Main::EmergencyEnd() {
  SaveSettingsNow();
  FlushJournals(true);  // the modified documents are recovered at the next start
  // Leaving the event loop closes the window and so its documents, which
  // would take their journals with them: they are let go of first.
  journals_.clear();
  for (int i = 0; i < docs_.Count(); ++i) docs_.At(i).Editor->SetModified(false);
  if (tray_ != nullptr) tray_->hide();
  QCoreApplication::quit();
}

// --- Resident mode and the tray ---------------------------------------------------

bool TFormQE2Main::Resident() const { return tray_ != nullptr && tray_->isVisible(); }

void TFormQE2Main::SetResident(bool on) {
  if (on && !QSystemTrayIcon::isSystemTrayAvailable() && !trayAssumed_) {
    // Without a notification area a hidden window could not be reached.
    Warn("the desktop has no notification area, so resident mode cannot hide the window in it; "
         "the window stays shown");
    on = false;
  }
  settings_.General.ModePermanent = on;
  if (tray_ != nullptr) tray_->setVisible(on);
  RefreshCommandStates();
}

void TFormQE2Main::BuildTray() {
  tray_ = new QSystemTrayIcon(ApplicationIcon(), this);
  tray_->setToolTip(QStringLiteral("QvEditor %1").arg(QStringLiteral(QV_VERSION)).left(62));
  trayMenu_ = new QMenu(this);
  QAction* newDoc = trayMenu_->addAction(QStringLiteral("新規作成(&N)"), this, [this] {
    showNormal();
    activateWindow();
    RunCommand("FileNew");
  });
  QAction* open = trayMenu_->addAction(QStringLiteral("ファイルを開く(&O)"), this, [this] {
    showNormal();
    activateWindow();
    RunCommand("FileOpen");
  });
  trayMenu_->addSeparator();
  trayMenu_->addAction(QStringLiteral("常駐を解除して終了(&Q)"), this, &TFormQE2Main::Quit);
  connect(trayMenu_, &QMenu::aboutToShow, this, [this, newDoc, open] {
    newDoc->setVisible(isHidden());
    open->setVisible(isHidden());
  });
  tray_->setContextMenu(trayMenu_);
  connect(tray_, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) { TrayActivated(static_cast<int>(reason)); });
  if (settings_.General.ModePermanent) SetResident(true);
}

void TFormQE2Main::TrayActivated(int reason) {
  if (reason != QSystemTrayIcon::DoubleClick && reason != QSystemTrayIcon::Trigger) return;
  if (isVisible()) {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    return;
  }
  showNormal();
  activateWindow();
  RunCommand("FileNew");
}

void TFormQE2Main::Quit() {
  if (tray_ != nullptr) tray_->hide();
  close();
}

void TFormQE2Main::RegisterHotKey() {
  const std::optional<TShortcutText> key = ParseShortcutText(settings_.General.HotKey);
  if (!key || key->Key.empty()) return;
  hotKey_ = TGlobalHotKey::Register(*key, [this] { HotKeyPressed(); }, &hotKeyStatus_);
  if (!hotKey_) Warn("the hot key " + settings_.General.HotKey + " is not registered: " + hotKeyStatus_);
}

void TFormQE2Main::HotKeyPressed() {
  if (isHidden() || isMinimized()) showNormal();
  raise();
  activateWindow();
}

void TFormQE2Main::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Documents opened while the window was hidden get the keyboard now.
  if (TDocumentEditor* editor = ActiveEditor()) editor->setFocus();
}

void TFormQE2Main::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && ActiveDocument() != nullptr &&
      settings_.General.UpdateCheck) {
    ScheduleOutsideCheck(0);
  }
}

void TFormQE2Main::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFormQE2Main::dropEvent(QDropEvent* event) {
  std::vector<std::string> files;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  }
  event->acceptProposedAction();
  OpenDroppedFiles(files);
}

// --- Commands -------------------------------------------------------------------

void TFormQE2Main::RunCommand(std::string_view name) {
  TEditorWidget* focused = qobject_cast<TEditorWidget*>(QApplication::focusWidget());
  if (focused == nullptr) focused = ActiveEditor();
  for (const TReloadItem& item : ReloadItems()) {
    if (item.Name == name) {
      ReloadDocument(item.Code, true);
      RefreshCommandStates();
      return;
    }
  }
  if (name == "FileNew") CommandNew();
  else if (name == "FileOpen") CommandOpen();
  else if (name == "FileInsert") CommandInsert();
  else if (name == "FileFetchText") CommandFetchText();
  else if (name == "FileClose") CloseDocument();
  else if (name == "FileCloseAll") CloseAllDocuments();
  else if (name == "FileSave") CommandSave();
  else if (name == "FileSaveAs") CommandSaveAs();
  else if (name == "FileSaveAll") CommandSaveAll();
  else if (name == "FileSaveCode") CommandSaveCode();
  else if (name == "FileClearHistory") CommandClearHistory();
  else if (name == "FileExit") close();
  else if (name == "FileQuit") Quit();
  else if (name == "EditReadOnly") CommandReadOnly();
  else if (name == "SearchGotoLine") CommandGotoLine();
  else if (name == "SearchFind") CommandFind();
  else if (name == "SearchFindNext") CommandFindAgain(true);
  else if (name == "SearchFindPrev") CommandFindAgain(false);
  else if (name == "SearchFindMark") CommandFindMark();
  else if (name == "SearchReplace") CommandReplace();
  else if (name == "SearchGrep") CommandGrep();
  else if (name == "SearchTagJump") CommandTagJump();
  else if (name == "ToolExecDos") CommandExecDos();
  else if (name == "ToolExecBrowser") CommandBrowserPreview();
  else if (name == "ToolSendMail") CommandSendMail();
  else if (name == "OutputStdin") ToggleStdinField();
  else if (name == "HelpReadme") CommandReadme();
  else if (name == "ToolMacroStop") CommandStopMacro();
  else if (name == "ToolKeyMacroRecord") CommandKeyMacroRecord();
  else if (name == "ToolKeyMacroPlay") CommandKeyMacroPlay();
  else if (name == "ToolKeyMacroSaveAs") CommandKeyMacroSave();
  else if (name == "ToolKeyMacroOpen") CommandKeyMacroOpen();
  else if (RunSettingsCommand(name)) {
    // done
  }
  else if (name == "HelpVersion") {
    prompts_->About(this, QStringLiteral("QvEditor2 %1\n\n日本語テキストのためのプログラマ向けテキストエディタ")
                              .arg(QStringLiteral(QV_VERSION)));
  } else if (RunEditCommand(name, focused)) {
    // done
  } else if (focused != nullptr) {
    TEditor& e = focused->Editor();
    // The modified mark follows the save point the editor keeps in its undo
    // history: undoing back to the saved text clears it, past it sets it.
    if (name == "EditUndo") {
      e.Undo();
    } else if (name == "EditUndoAll") {
      e.UndoAll();
    } else if (name == "EditRedo") {
      e.Redo();
    } else if (name == "EditCut") e.CutToClipboard();
    else if (name == "EditCopy") e.CopyToClipboard();
    else if (name == "EditPaste") e.PasteFromClipboard();
    else if (name == "EditDelete") e.DeleteSelection();
    else if (name == "EditSelectAll") e.SelectAll();
    else if (name == "EditBoxMode") e.SetSelMode(e.SelMode() == 1 ? 0 : 1);
    if (e.OnChange) e.OnChange(e);
  }
  RefreshStatusBar();
  RefreshCommandStates();
}

}  // namespace qv
