// TFormQE2Main: the main window. It holds the documents as tabs (one editor
// per tab, one record per tab), the menus, tool bars and shortcuts built from
// the command table, the left and bottom panes with their splitters, the
// seven-panel status bar, and the document life cycle: new, open, insert,
// text extraction, close, save, save as, save all, save and reload with a
// chosen code, backups, the history file's per-file state, the check for
// files changed by other programs, and the settings files read at start and
// written at close.
//
// Every question and file dialog goes through TPrompts (SetPrompts), so that
// tests answer them without a display.
#pragma once

#include <QFileSystemWatcher>
#include <QKeySequence>
#include <atomic>
#include <mutex>
#include <thread>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/command_table.h"
#include "app/documents.h"
#include "app/edit_modes.h"
#include "app/history_list.h"
#include "app/recovery.h"
#include "app/settings_history.h"
#include "app/settings_paths.h"
#include "app/settings_store.h"
#include "search/grep_command.h"
#include "tools/dos_command.h"
#include "editor/key_macro.h"
#include "widgets/editor_widget.h"
#include "window/prompts.h"

class QAction;
class QActionGroup;
class QSystemTrayIcon;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;

namespace qv {

class TDocumentEditor;
class TLeftPane;
class TOutputPaneLines;
class TWindowLeftPaneHost;
class TWindowScriptHosts;
class TQtScriptDesktop;
class TKRS;
class TMacroRunner;
struct TJDialogRequest;
struct TLeftPaneSettings;

// A shortcut text of the settings files ("Ctrl+S", "Shift+F10") as a key
// sequence; empty for none or for text that is not a shortcut.
QKeySequence KeySequenceOf(std::string_view text);
class TGlobalHotKey;

class TFormQE2Main : public QMainWindow {
  Q_OBJECT

 public:
  // Reads the settings from `location` (the user's settings folder when not
  // given) and builds the window.
  explicit TFormQE2Main(std::optional<TSettingsLocation> location = std::nullopt,
                        QWidget* parent = nullptr);
  ~TFormQE2Main() override;

  // --- Start-up and hand-over ---------------------------------------------
  // View mode and title, resident flag, then the file items in order (each
  // at its line, searching its word).
  void ApplyStartRequest(const TStartRequest& request);
  // False for a resident start ("-z") that received no file.
  bool ShouldShowAtStart() const;
  // A second start's items: a lone "-z" leaves a hidden window hidden;
  // otherwise the window is shown and every file item is opened.
  void ReceiveCommandLine(const std::vector<std::string>& items);
  void BringToFront();
  // Reports what happened as lines of text (the end-to-end tests read them).
  std::function<void(const std::string&)> OnReport;

  // --- Documents ----------------------------------------------------------
  TEditorInfo* ActiveDocument();
  TEditorInfo* DocumentAt(int index);
  int DocumentCount() const { return docs_.Count(); }
  int ActiveIndex() const;
  TDocumentEditor* EditorAt(int index) const;
  TDocumentEditor* ActiveEditor() const;
  bool OpenDocument(const std::string& name);
  TEditorInfo* NewDocumentTab(const std::string& name, bool read);
  // Closes the active document (asking about changes); false when cancelled.
  bool CloseDocument();
  // Closes every document; true when the user cancelled.
  bool CloseAllDocuments();
  bool SaveDocument(TEditorInfo& doc);
  bool SaveDocumentAs(TEditorInfo& doc);
  void ReloadDocument(int code, bool ask);
  void SetActiveIndex(int index);
  // Applies the mode chosen by the document's file name.
  void ApplyEditMode(TEditorInfo& doc);
  void UpdateTitle();
  void RefreshStatusBar();
  QString StatusPanelText(int panel) const;

  // --- Commands -----------------------------------------------------------
  QAction* Action(std::string_view name) const;
  // Refreshes enabled and ticked states as the menus do when they open.
  void RefreshCommandStates();
  // Runs the outside-change check of the active document now (it is
  // otherwise deferred after activation, tab changes and file changes).
  void CheckOutsideChange();
  bool GrepRunning() const;
  // The grep pane's hit records, one per pane row.
  const std::vector<TGrepHit>& GrepHits() const { return grepHits_; }
  TDocumentEditor* GrepPane() const { return grep_; }
  // Opens the hit on the grep pane's caret row (what Enter does, without
  // the deferral).
  void OpenGrepHit() { GrepJump(); }

  // --- Console commands and the output pane ---------------------------------
  // Runs a command line of the user's shell with its output in the output
  // pane (after a "> command" line).
  void RunInOutputPane(const std::string& command);
  bool CommandRunning() const;
  TDosCommand* Runner() const { return dos_.get(); }
  TDocumentEditor* OutputPane() const { return output_; }
  QLineEdit* StdinField() const { return stdinField_; }
  // Moves output that has come in into the pane (or the document) now.
  void FlushOutput();
  void ClearOutput();
  // Runs the mail client's command line; tests replace it (the default
  // runs it and waits).
  std::function<int(const std::vector<std::string>&)> MailRunner;
  // The tool, browser and help items made from the settings; rebuilt when
  // the lists change.
  void RebuildUserMenus();
  // The two macro menus' items from the settings; rebuilt when they change.
  void RebuildMacroMenus();
  bool MacroRunning() const;
  TKeyMacro& KeyMacro() { return keyMacro_; }
  // Runs the macro of entry `index` of the macro list (what its menu item
  // does); returns when the macro has ended.
  void RunMacroEntry(int index);
  // Loads a key-stroke macro file and plays it into the active document.
  void PlayKeyMacroFile(const std::string& fileName);

  void SetPrompts(std::unique_ptr<TPrompts> prompts);
  TPrompts& Prompts() { return *prompts_; }
  int ViewMode() const { return viewMode_; }
  const TMainSettings& Settings() const { return settings_; }
  TMainSettings& Settings() { return settings_; }
  const TEditModes& Modes() const { return modes_; }
  const THistoryList& FileHistory() const { return fileHistory_; }
  QWidget* LeftPane() const;
  TLeftPane* LeftPaneWidget() const;
  QWidget* BottomPane() const;
  QToolBar* ToolBar(int index) const;

  // Writes the close-time settings (main settings file and file history).
  void SaveSettingsNow();
  // Hands every document's journal records to the writer; with `wait`,
  // returns when they are on disk.
  void FlushJournals(bool wait);
  // Offers the documents found in recovery journals of an earlier run.
  void OfferRecovery();
  // A signal or the end of the session: settings are written and the run
  // ends without questions.
  void EmergencyEnd();
  // The session manager asks to close: the close request, with questions
  // only when the session allows them; false when the user cancelled.
  bool CloseForSession(bool mayAsk);
  // Resident mode: the tray icon is shown and closing only hides the window.
  bool Resident() const;
  void SetResident(bool on);
  // Tests on platforms without a notification area act as if there were one.
  void AssumeTray(bool on) { trayAssumed_ = on; }
  // "常駐を解除して終了": the tray icon goes, then the close request.
  void Quit();
  // What the global hot key's registration said (empty when it works).
  const std::string& HotKeyStatus() const { return hotKeyStatus_; }
  void HotKeyPressed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Construction (main_window_ui.cpp).
  void BuildActions();
  void BuildMenus();
  void BuildToolBars();
  void BuildPanes();
  void BuildStatusBar();
  void ApplyShortcuts();
  void FillDynamicMenu(QMenu* menu, std::string_view name);
  void ApplyWindowSettings();
  void StoreWindowSettings();
  TCommandContext CommandContext() const;
  void RunCommand(std::string_view name);
  void RunViewCommand(std::string_view name, bool checked);
  void SetWrapMode(int mode);

  // Settings (main_window.cpp).
  void LoadSettings();
  void Report(const std::string& line);
  void OpenFileItem(const TArgumentItem& item);

  // Edit transforms, insertions, bookmarks (main_window_edit.cpp); false
  // when `name` is none of them.
  bool RunEditCommand(std::string_view name, TEditorWidget* focused);

  // Find and replace (main_window_search.cpp).
  void CommandFind();
  void CommandFindAgain(bool forward);
  void CommandFindMark();
  void CommandReplace();
  bool SearchAndReport(bool forward, bool fromDialog);
  // The main settings file as it is on disk now (empty when unreadable).
  TIniFile MainIni() const;
  void WriteDialogSection(const std::function<void(TIniFile&)>& write);

  // Grep (main_window_grep.cpp).
  void CommandGrep();
  void StartGrep(const TGrepDialogState& state);
  void DrainGrep();
  void StopGrepAndWait();
  void GrepJump();
  bool GrepPaneEvent(QEvent* event);
  void PaintGrepMatch(QPainter& p, const TEditorWidget::TDrawLine& line);

  // Commands, tag jumps, tools and mail (main_window_tools.cpp).
  void BuildOutputRunner();
  void StopCommandAndWait();
  void FlushOutputSlice();
  void AppendOutputLine(const std::string& line);
  void ShowOutputPage();
  void StartCommand(const std::string& command, bool insert);
  void CommandExecDos();
  void ToggleStdinField();
  void StdinEntered();
  void CommandTagJump();
  void DeferredJump();
  void OutputJump();
  void GoToLineCentred(int line);
  bool OutputPaneEvent(QEvent* event);
  void FillUserMenu(QMenu* menu, int kind);
  void RunUserMenuItem(int kind, int index);
  void CommandBrowserPreview();
  void CommandReadme();
  void CommandSendMail();

  // The left pane's window side, pane looks, settings dialogs
  // (main_window_panes.cpp).
  friend class TWindowLeftPaneHost;
  TLeftPane* MakeLeftPane();
  TLeftPaneSettings LeftPaneSettings() const;
  void ApplyPaneLooks();
  bool RunSettingsCommand(std::string_view name);
  void CommandEnvironment1();
  void CommandEnvironment2();
  void CommandEditorSettings(int number);
  void CommandAddUserMode();
  void CommandDeleteUserModes();
  void ReapplyMode(int number);
  void FillEditorSettingsMenu(QMenu* menu);

  // Macros (main_window_macros.cpp).
  friend class TWindowScriptHosts;
  void EnsureScriptHost();
  void ShutDownScriptHost();
  void MacroOutput(std::string_view text);
  void FlushMacroOutput();
  void MacroDialog(TJDialogRequest& request);
  void CommandStopMacro();
  void FillMacroMenu(QMenu* menu, bool editMenu);

  // Key-stroke macros (main_window_keymacro.cpp).
  void BindKeyMacro();
  void KeyMacroChanged();
  void RefreshKeyMacroCommands();
  void CommandKeyMacroRecord();
  void CommandKeyMacroPlay();
  void CommandKeyMacroSave();
  void CommandKeyMacroOpen();

  // Files (main_window_files.cpp).
  void CommandNew();
  void CommandOpen();
  void CommandInsert();
  void CommandFetchText();
  void CommandSaveAll();
  void CommandSaveCode();
  void CommandSave();
  void CommandSaveAs();
  void CommandGotoLine();
  void CommandReadOnly();
  void CommandClearHistory();
  void OpenDroppedFiles(const std::vector<std::string>& files);
  bool ConvertOfficeFile(const std::string& file);
  bool AskAndClose(int index);
  void CloseActiveDocument();
  void AfterSaveAs(TEditorInfo& doc);
  void AddToHistory(const std::string& path);
  QStringList OpenFilters() const;
  void ConnectEditor(TDocumentEditor& editor);
  void EditorChanged(TEditor& editor);
  void ActiveTabChanged();
  void ScheduleOutsideCheck(int delayMs);
  void WatchFile(const std::string& path);
  void FileChangedOnDisk(const QString& path);
  TAnswer Ask(const QString& caption, const std::string& text, TIcon icon, TButtons buttons);
  void ShowError(const std::string& text);
  bool ConfirmLossySave(std::size_t count);
  std::string UntitledFolder() const;

  void BuildTray();
  void TrayActivated(int reason);
  void RegisterHotKey();
  void OpenLastFiles();

  void AttachJournal(TEditorInfo& doc);
  // The tab a recovered document's text goes into (null when none can be
  // opened).
  TEditorInfo* RecoveryTarget(const TRecoveredDocument& found);
  TDocumentJournal* JournalOf(const TEditor* editor) const;
  bool SavedPlain(const TEditor& editor) const;

  // Declared before the documents' journals, which hand it their records.
  TJournalWriter journalWriter_;
  std::map<const TEditor*, std::unique_ptr<TDocumentJournal>> journals_;
  QTimer journalTimer_;
  std::string recoveryFolder_;  // empty: nothing is journalled
  std::string recoveryRefusal_;  // why, told at the start

  std::unique_ptr<TPrompts> prompts_;
  QSystemTrayIcon* tray_ = nullptr;
  QMenu* trayMenu_ = nullptr;
  bool startedHidden_ = false;
  bool trayAssumed_ = false;
  std::string hotKeyStatus_;
  std::unique_ptr<TGlobalHotKey> hotKey_;
  TSettingsLocation location_;
  TMainSettings settings_;
  bool settingsWritable_ = true;  // false when the file exists but could not be read
  TEditModes modes_;
  TEditModeProps templateProps_;  // what a new user mode starts from
  std::unique_ptr<THistoryFile> historyFile_;
  THistoryList fileHistory_;
  TDocumentList docs_;
  int viewMode_ = 0;

  QTabWidget* tabs_ = nullptr;
  QSplitter* vertical_ = nullptr;
  QSplitter* horizontal_ = nullptr;
  std::unique_ptr<TWindowLeftPaneHost> leftPaneHost_;
  TLeftPane* leftPane_ = nullptr;
  QTabWidget* bottomPane_ = nullptr;
  TDocumentEditor* output_ = nullptr;
  TDocumentEditor* grep_ = nullptr;
  std::vector<QToolBar*> toolBars_;
  std::vector<QLabel*> panels_;
  std::map<std::string, QAction*, std::less<>> actions_;
  std::vector<QAction*> toolBarToggles_;

  std::unique_ptr<TGrepRun> grepRun_;
  std::thread grepThread_;
  std::mutex grepMutex_;
  std::vector<std::pair<std::string, TGrepHit>> grepQueue_;
  TGrepOutcome grepOutcome_;
  bool grepDone_ = false;
  std::vector<TGrepHit> grepHits_;
  std::string grepText_;
  bool grepMatchCase_ = false;
  QTimer grepTimer_;
  QTimer grepJumpTimer_;  // the deferred jump of the output and grep panes
  int jumpSource_ = 2;    // 1 output pane, 2 grep pane

  QWidget* outputPage_ = nullptr;
  QLineEdit* stdinField_ = nullptr;
  std::unique_ptr<TOutputPaneLines> outputLines_;
  QTimer outputTimer_;
  std::unique_ptr<TDosCommand> dos_;
  bool dosInsert_ = false;
  bool dosActive_ = false;
  std::string dosFolder_;  // where the last command ran
  std::string insertBuffer_;
  std::shared_ptr<std::atomic<std::size_t>> dosLost_ = std::make_shared<std::atomic<std::size_t>>(0);
  std::vector<QAction*> userMenuActions_;

  std::unique_ptr<TWindowScriptHosts> scriptHosts_;
  std::unique_ptr<TQtScriptDesktop> scriptDesktop_;
  std::unique_ptr<TKRS> krs_;
  std::unique_ptr<TMacroRunner> macroRunner_;
  std::vector<QAction*> macroActions_;
  TKeyMacro keyMacro_;
  std::string macroPartial_;  // macro output after its last line end
  bool macroShown_ = false;
  bool closePending_ = false;

  QFileSystemWatcher watcher_;
  QTimer outsideTimer_;
  qint64 lastKeyMs_ = 0;
  bool checking_ = false;
  bool closing_ = false;
};

}  // namespace qv
