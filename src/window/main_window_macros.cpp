// TFormQE2Main: macros — the script objects' window side, the macro menus,
// running a macro with its output, input, dialogs and errors in the window,
// and stopping it.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

#include "automation/automation.h"
#include "automation/macro_menu.h"
#include "script/host.h"
#include "script/macro_runner.h"
#include "script_ext/register.h"
#include "widgets/key_map.h"
#include "window/document_editor.h"
#include "window/macro_hosts.h"
#include "window/output_pane_lines.h"
#include "window/script_desktop.h"
#include "window/main_window.h"
#include "window/utf8_text.h"

namespace qv {

// --- The script objects' window side ------------------------------------------------

int TWindowScriptHosts::DocumentCount() const { return w_.DocumentCount(); }
// Documents and tabs are the same list here, so ActiveDocument and ActiveTab return the same
// index.
int TWindowScriptHosts::ActiveDocument() const { return w_.ActiveIndex(); }

TEditorDocument TWindowScriptHosts::Document(int index) const {
  // An index with no editor or no record gives a default document, with no Id and no editor.
  TEditorDocument doc;
  TDocumentEditor* editor = w_.EditorAt(index);
  TEditorInfo* info = w_.DocumentAt(index);
  if (editor == nullptr || info == nullptr) return doc;
  // The document record's address serves as the script's identity for this document.
  doc.Id = info;
  doc.Editor = &editor->QvEditor();
  doc.FileName = info->FileName;
  // The edit mode comes from the file name through the mode table, not from the editor's current
  // settings.
  doc.EditMode = w_.modes_.ModeForFileName(info->FileName);
  return doc;
}

void TWindowScriptHosts::FocusEditor(TQvEditor& editor) {
  for (int i = 0; i < w_.DocumentCount(); ++i) {
    // Editors are matched by address. An editor that belongs to no open document focuses nothing.
    if (TDocumentEditor* widget = w_.EditorAt(i); widget != nullptr && &widget->QvEditor() == &editor) {
      widget->setFocus();
    }
  }
}

// The native window id is handed to scripts as a plain integer.
long long TWindowScriptHosts::Handle() const { return static_cast<long long>(w_.winId()); }

TWindowRect TWindowScriptHosts::Geometry() const {
  const QRect r = w_.geometry();
  return {r.left(), r.top(), r.width(), r.height()};
}

void TWindowScriptHosts::SetGeometry(const TWindowRect& rect) {
  // The position is taken as given, and each size is held at 100 pixels or more; for example, a
  // width of 20 becomes 100.
  w_.setGeometry(rect.Left, rect.Top, std::max(100, rect.Width), std::max(100, rect.Height));
}

bool TWindowScriptHosts::IsShown(TWindowPart part) const {
  const TGeneralInfo& g = w_.settings_.General;
  switch (part) {
    case wpLeftPanel: return g.ShowLeftPanel;
    case wpBottomPanel: return g.ShowBottomPanel;
    case wpControlBar: return g.ShowControlBar;
    case wpStatusBar: return g.ShowStatusBar;
    case wpStayOnTop: return w_.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    default: {
      // Every part from wpToolBarFile on is a toolbar, and its offset indexes ShowToolBar. An
      // offset outside that list reads as hidden.
      const int bar = static_cast<int>(part) - static_cast<int>(wpToolBarFile);
      return bar >= 0 && bar < static_cast<int>(g.ShowToolBar.size()) && g.ShowToolBar[static_cast<std::size_t>(bar)];
    }
  }
}

int TWindowScriptHosts::TabCount() const { return w_.DocumentCount(); }
int TWindowScriptHosts::ActiveTab() const { return w_.ActiveIndex(); }
void TWindowScriptHosts::ActivateTab(int index) { w_.SetActiveIndex(index); }

std::string TWindowScriptHosts::TabFileName(int index) const {
  const TEditorInfo* info = w_.DocumentAt(index);
  return info != nullptr ? info->FileName : std::string();
}

int TWindowScriptHosts::TabEditMode(int index) const {
  const TEditorInfo* info = w_.DocumentAt(index);
  // -1 marks an index with no document; the two code queries below give 0 for one instead.
  return info != nullptr ? w_.modes_.ModeForFileName(info->FileName) : -1;
}

int TWindowScriptHosts::TabTextCode(int index) const {
  TDocumentEditor* editor = w_.EditorAt(index);
  return editor != nullptr ? editor->Editor().TextCode() : 0;
}

int TWindowScriptHosts::TabRetCode(int index) const {
  TDocumentEditor* editor = w_.EditorAt(index);
  return editor != nullptr ? editor->Editor().RetCode() : 0;
}

void TWindowScriptHosts::ExecCommand(std::string_view name) {
  QAction* action = w_.Action(name);
  if (action == nullptr) {
    // A name the command table does not know is tried as an action whose object name is "Action"
    // followed by the name.
    action = w_.findChild<QAction*>(QStringLiteral("Action") + QString::fromUtf8(name.data(), static_cast<int>(name.size())));
  }
  if (action == nullptr) return;
  // Command states are refreshed first so that isEnabled reflects the current document. A disabled
  // command is ignored without a message.
  w_.RefreshCommandStates();
  if (action->isEnabled()) action->trigger();  // a checkable action flips first, as a click does
}

void TWindowScriptHosts::ClearOutput() { w_.ClearOutput(); }

void TWindowScriptHosts::ExecCommandInOutput(const std::string& commandLine) {
  // A request made while another command runs is dropped, not queued.
  if (w_.CommandRunning()) return;  // one command at a time
  w_.RunInOutputPane(commandLine);
}

void TWindowScriptHosts::PlayKeyMacro(const std::string& fileName) { w_.PlayKeyMacroFile(fileName); }

// --- Running macros -------------------------------------------------------------------

bool TFormQE2Main::MacroRunning() const { return macroRunner_ && macroRunner_->Running(); }

void TFormQE2Main::EnsureScriptHost() {
  // The host is built once, on the first macro run, and krs_ marks it as built. The desktop is set
  // before the script host, the window objects before registration, and the runner last, because
  // it needs the host.
  if (krs_) return;
  scriptDesktop_ = std::make_unique<TQtScriptDesktop>(this);
  SetScriptDesktop(scriptDesktop_.get());
  krs_ = std::make_unique<TKRS>(&RegisterExtensionClasses);
  scriptHosts_ = std::make_unique<TWindowScriptHosts>(*this);
  RegisterAutomationClasses(*krs_, scriptHosts_.get(), scriptHosts_.get());
  macroRunner_ = std::make_unique<TMacroRunner>(*krs_);
  macroRunner_->OnOutput = [this](std::string_view text) { MacroOutput(text); };
  macroRunner_->OnError = [this](const std::string& file, int line, std::string_view message) {
    // A line end is written first, so the error starts on its own line even if the macro left a
    // line unfinished.
    MacroOutput("\r\n");
    ShowOutputPage();
    AppendOutputLine(TMacroRunner::ErrorLine(file, line, message));
  };
  macroRunner_->OnInput = [this](int, bool, std::string& text) {
    // Pending output is flushed before the prompt so the user sees what the macro printed before
    // asking.
    FlushMacroOutput();
    const std::optional<QString> typed = prompts_->AskText(this, QStringLiteral("標準入力"), QStringLiteral("入力:"));
    // Cancelling tells the runner that no input came.
    if (!typed) return false;
    text = ToCp932(*typed, nullptr);
    return true;
  };
  macroRunner_->OnDialog = [this](TJDialogRequest& request) { MacroDialog(request); };
  // While a macro runs, pending window events are handled for up to 10 ms at a time. This is how
  // the Stop command and repaints get through.
  macroRunner_->ProcessEvents = [] { QApplication::processEvents(QEventLoop::AllEvents, 10); };
}

void TFormQE2Main::ShutDownScriptHost() {
  if (!krs_) return;
  // Teardown runs in reverse: stop the macro, unregister the window objects, drop the runner
  // before the script host it uses, and clear the desktop last.
  if (macroRunner_) macroRunner_->Stop();
  UnregisterAutomation(*krs_);
  macroRunner_.reset();
  krs_.reset();
  scriptHosts_.reset();
  SetScriptDesktop(nullptr);
  scriptDesktop_.reset();
}

void TFormQE2Main::MacroOutput(std::string_view text) {
  // Whole lines go to the output pane as they come; the rest waits for its
  // line end (or the end of the run).
  macroPartial_.append(text);
  std::size_t start = 0;
  for (std::size_t i = 0; i < macroPartial_.size(); ++i) {
    const char c = macroPartial_[i];
    if (c != '\r' && c != '\n') continue;
    // The output page is brought up once per run, on the first full line; a run that prints
    // nothing leaves the panes as they were.
    if (!macroShown_) {
      ShowOutputPage();
      macroShown_ = true;
    }
    outputLines_->Append(macroPartial_.substr(start, i - start));
    // CR LF counts as one line end. For example, "a\r\nb" appends "a" and keeps "b" waiting.
    if (c == '\r' && i + 1 < macroPartial_.size() && macroPartial_[i + 1] == '\n') ++i;
    start = i + 1;
  }
  macroPartial_.erase(0, start);
  // The timer starts only when idle, because restarting it on every write would let a steady
  // stream of output push the flush back forever.
  if (!outputTimer_.isActive()) outputTimer_.start(40);
}

void TFormQE2Main::FlushMacroOutput() {
  // Text with no line end yet is written as a line of its own.
  if (!macroPartial_.empty()) {
    outputLines_->Append(macroPartial_);
    macroPartial_.clear();
  }
  FlushOutput();
}

void TFormQE2Main::MacroDialog(TJDialogRequest& request) {
  // An empty caption falls back to the application's title. Texts arrive in CP932 and answers go
  // back in it.
  const QString caption = request.caption.empty() ? U(ApplicationTitleFor(viewMode_)) : FromCp932(request.caption);
  const QString text = FromCp932(request.text);
  switch (request.kind) {
    case TJDialogRequest::dkAlert:
      prompts_->Message(this, caption, text, TIcon::Information, TButtons::Ok);
      request.accepted = true;
      break;
    case TJDialogRequest::dkConfirm:
      request.accepted = prompts_->Message(this, caption, text, TIcon::Question, TButtons::YesNo) == TAnswer::Yes;
      break;
    case TJDialogRequest::dkPrompt:
    case TJDialogRequest::dkTextArea: {
      const std::optional<QString> typed = prompts_->AskText(this, caption, text, FromCp932(request.defaultText));
      request.accepted = typed.has_value();
      if (typed) request.result = ToCp932(*typed, nullptr);
      break;
    }
    case TJDialogRequest::dkMsgBox: {
      // The button set of the flags' low bits: 0 OK, 1 OK/Cancel, 3 Yes/No/Cancel, 4 Yes/No.
      const int set = request.flags & 0x0F;
      const TButtons buttons = set == 4 ? TButtons::YesNo : set == 3 || set == 1 ? TButtons::YesNoCancel : TButtons::Ok;
      const TAnswer answer = prompts_->Message(this, caption, text, TIcon::Information, buttons);
      // The answer maps to a result code: Yes gives 1 when set is 1 and 6 otherwise, No gives 2
      // when set is 1 and 7 otherwise, Cancel gives 2, and anything else gives 1. For example, set
      // 4 answered No gives 7, which is not accepted.
      request.button = answer == TAnswer::Yes ? (set == 1 ? 1 : 6) : answer == TAnswer::No ? (set == 1 ? 2 : 7)
                       : answer == TAnswer::Cancel ? 2 : 1;
      request.accepted = request.button == 1 || request.button == 6;
      break;
    }
  }
}

void TFormQE2Main::RunMacroEntry(int index) {
  std::string file;
  std::vector<std::string> arguments;
  // Nothing happens for an entry that MacroToRun cannot resolve to a file; the open-document flag
  // is passed to it.
  if (!MacroToRun(settings_.Macro, index, ActiveEditor() != nullptr, file, arguments)) return;
  // Only one macro runs at a time, and a second request gets a three-second note in the status
  // bar.
  if (MacroRunning()) {
    statusBar()->showMessage(QStringLiteral("マクロの実行中です。"), 3000);
    return;
  }
  EnsureScriptHost();
  // Per-run output state is reset, so this run shows the output page again on its first line.
  macroShown_ = false;
  macroPartial_.clear();
  Report("macro start " + file);
  RefreshCommandStates();
  // Run returns only when the macro has ended; the window keeps working through ProcessEvents
  // meanwhile.
  const TMacroResult result = macroRunner_->Run(file, arguments);
  FlushMacroOutput();
  Report(std::string("macro end ") + (result.Stopped ? "stopped" : "done") + " " + std::to_string(result.ExitCode));
  // Focus returns to the document only when the script compiled and the window is not about to
  // close.
  if (result.Compiled && ActiveEditor() != nullptr && !closePending_) ActiveEditor()->setFocus();
  RefreshStatusBar();
  RefreshCommandStates();
  if (!result.Failure.empty()) ShowError(result.Failure);
  if (closePending_) {
    // A close asked for while the macro ran happens now that it has ended.
    closePending_ = false;
    // The close is queued so that it runs after this method and the runner's call have unwound.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
}

void TFormQE2Main::CommandStopMacro() {
  // This only asks the runner to stop; RunMacroEntry does the clean-up when Run returns.
  if (MacroRunning()) macroRunner_->Stop();
}

void TFormQE2Main::FillMacroMenu(QMenu* menu, bool editMenu) {
  menu->clear();
  const bool document = ActiveEditor() != nullptr;
  for (QAction* action : macroActions_) {
    // The edit menu shows only entries flagged for it, while the tool menu shows all entries plus
    // the stop command.
    if (editMenu && !action->property("editMenu").toBool()) continue;
    // Macro entries are disabled with no open document or while a macro runs.
    action->setEnabled(document && !MacroRunning());
    menu->addAction(action);
  }
  // An empty menu gets one disabled placeholder item.
  if (menu->isEmpty()) menu->addAction(QString::fromUtf8(kNoMacroCaption))->setEnabled(false);
  if (!editMenu) {
    menu->addSeparator();
    if (QAction* stop = Action("ToolMacroStop")) menu->addAction(stop);
  }
}

void TFormQE2Main::RebuildMacroMenus() {
  // Deleting each old action also removes it from the window and from any menu, so its shortcut
  // stops working.
  for (QAction* action : macroActions_) delete action;
  macroActions_.clear();
  for (const TMacroMenuItem& item : MacroMenuItems(settings_.Macro, mmTool)) {
    // Menu items without an entry index are skipped and get no action.
    if (item.EntryIndex < 0) continue;
    auto* action = new QAction(FromCp932(item.Caption), this);
    action->setProperty("editMenu", MacroEntryOf(settings_.Macro[static_cast<std::size_t>(item.EntryIndex)]).EditMenu);
    const QKeySequence key = KeySequenceOf(item.Shortcut);
    if (!key.isEmpty()) action->setShortcut(key);
    const int index = item.EntryIndex;
    // The entry index is captured by value, so each action runs its own entry even after the list
    // changes.
    connect(action, &QAction::triggered, this, [this, index] { RunMacroEntry(index); });
    // Adding the action to the window keeps its shortcut working when no menu is open.
    addAction(action);
    macroActions_.push_back(action);
  }
}

}  // namespace qv
