// TFormQE2Main: console commands and the output pane, tag jumps, the user's
// tool, browser and help menus, and mail.
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/tools_model.h"
#include "textio/atomic_file.h"
#include "textio/unicode.h"
#include "tools/launch.h"
#include "tools/send_mail.h"
#include "tools/tag_jump.h"
#include "tools/tool_args.h"
#include "widgets/key_map.h"
#include "window/document_editor.h"
#include "window/main_window.h"
#include "window/output_pane_lines.h"
#include "window/utf8_text.h"

namespace qv {

namespace {

// The folder a relative name of a tag line is taken from.
std::string Resolve(const std::string& name, const std::string& folder) {
  // Names that are empty or start with '/' pass through unchanged, as does any name when the
  // folder is empty; e.g. "src/a.c" with folder "/home/p" becomes "/home/p/src/a.c".
  if (name.empty() || name[0] == '/' || folder.empty()) return name;
  return folder + "/" + name;
}

// Joins the lines with CR LF and adds no trailing break: three lines give two separators, and an
// editor with no lines gives an empty string.
std::string DocumentText(const TEditor& editor) {
  std::string text;
  const TEditorStrings& lines = editor.Lines();
  for (int i = 0; i < lines.Count(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines.Get(i);
  }
  return text;
}

}  // namespace

void TFormQE2Main::BuildOutputRunner() {
  // Appended lines are not painted at once: the first append starts a 40 ms timer, and later
  // appends within that time join the same flush.
  outputLines_ = std::make_unique<TOutputPaneLines>([this] {
    if (!outputTimer_.isActive()) outputTimer_.start(40);
  });
  // Single shot: FlushOutputSlice restarts the timer itself when lines remain.
  outputTimer_.setSingleShot(true);
  connect(&outputTimer_, &QTimer::timeout, this, &TFormQE2Main::FlushOutputSlice);
  dos_ = std::make_unique<TDosCommand>();
  dos_->KeepLines = false;  // the pane holds the output
  // Output reaches the window's thread as queued calls; the runner's worker
  // waits for each batch to be handled.
  dos_->Post = [this](std::function<void()> fn) { QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection); };
  // Each character that cannot be converted from the console output adds to the atomic counter,
  // which is reported once when the run ends.
  dos_->DecodeOutput = [lost = dosLost_](const std::string& bytes) {
    std::size_t replaced = 0;
    std::string text = ConsoleOutputToCp932(bytes, &replaced);
    lost->fetch_add(replaced);
    return text;
  };
  dos_->EncodeInput = [](const std::string& text) { return Cp932ToConsoleInput(text); };
  dos_->OnNewLine = [this](TDosCommand&, const std::string& text, TOutputType type) {
    // In insert mode whole lines go into the active document; a partial line
    // is left for the whole line that replaces it, so nothing is doubled.
    if (!dosInsert_ || type != otEntireLine) return;
    insertBuffer_ += text;
    insertBuffer_ += "\r\n";
    // The same batching timer also carries the insert buffer into the document.
    if (!outputTimer_.isActive()) outputTimer_.start(40);
  };
  dos_->OnTerminated = [this](TDosCommand& runner) {
    // Cleared here, on the window's thread; CommandRunning stays true until this point.
    dosActive_ = false;
    if (!dosInsert_) {
      // In pane mode only: a status other than dsEnded adds a Stopped line with the runner's error
      // text, and the lost-character count is reported and reset to zero.
      if (runner.Status() != dsEnded) outputLines_->Append("Stopped !! (" + runner.ErrorText() + ")");
      const std::size_t lost = dosLost_->exchange(0);
      if (lost > 0) {
        outputLines_->Append("(" + ToCp932(QStringLiteral("表示できない文字 %1 個を「?」にしました").arg(lost), nullptr) +
                             ")");
      }
    }
    // All pending output is written before the focus moves and the end is reported.
    FlushOutput();
    if (!dosInsert_) output_->setFocus();
    Report("command ended " + std::to_string(runner.Status()) + " " + std::to_string(runner.ExitCode()));
    RefreshCommandStates();
  };
}

void TFormQE2Main::StopCommandAndWait() {
  if (!dos_) return;
  // The runner's destructor ends the program and its worker without events.
  dos_.reset();
}

// A run counts until its end has been handled here (the runner says it has
// ended a moment earlier, on its worker).
bool TFormQE2Main::CommandRunning() const { return dos_ && (dosActive_ || dos_->Running()); }

// Repeats slices until the pane's queue is empty, then stops the timer the last slice may have
// restarted, so the output is complete when this returns.
void TFormQE2Main::FlushOutput() {
  do {
    FlushOutputSlice();
  } while (outputLines_ && !outputLines_->Empty());
  outputTimer_.stop();
}

void TFormQE2Main::FlushOutputSlice() {
  outputTimer_.stop();
  // The buffer is swapped out before inserting, so text arriving in the meantime starts a fresh
  // buffer; with no editor, or a read-only one, the taken text is dropped.
  if (!insertBuffer_.empty()) {
    std::string text;
    text.swap(insertBuffer_);
    if (TDocumentEditor* editor = ActiveEditor(); editor != nullptr && !editor->Editor().ReadOnly()) {
      editor->Editor().InsertText(text);
    }
  }
  // When FlushInto reports false, the pane keeps its position.
  if (!outputLines_ || !outputLines_->FlushInto(output_->Editor())) return;
  // The last line becomes the bottom row.
  TEditor& pane = output_->Editor();
  const int last = std::max(0, pane.ListCount() - 1);
  // E.g. with 100 lines and 20 visible rows, last is 99 and the top row is 80, so rows 80 to 99
  // show; a row count under 1 counts as 1.
  pane.SetTopRow(std::max(0, last - std::max(1, pane.RowCount()) + 1));
  pane.SetRowCol(last, 0);
  // What is left of a flood follows once the events waiting have been seen.
  if (!outputLines_->Empty()) outputTimer_.start(0);
}

void TFormQE2Main::AppendOutputLine(const std::string& line) {
  // Flushed at once, unlike lines from the runner, so the echo is on screen before anything that
  // follows.
  outputLines_->Append(line);
  FlushOutput();
}

void TFormQE2Main::ClearOutput() {
  // Queued lines are flushed first so they cannot land in the pane after it was cleared.
  outputLines_->FlushInto(output_->Editor());
  output_->Editor().Lines().Clear();
  output_->Editor().ClearUndo();
}

void TFormQE2Main::ShowOutputPage() {
  settings_.General.ShowBottomPanel = true;
  ApplyWindowSettings();
  bottomPane_->setCurrentWidget(outputPage_);
}

void TFormQE2Main::StartCommand(const std::string& command, bool insert) {
  dosInsert_ = insert;
  dosLost_->store(0);
  // In insert mode the runner gets no pane lines, so output reaches only OnNewLine and the
  // document.
  dos_->SetOutputLines(insert ? nullptr : outputLines_.get());
  dos_->CommandLine = ShellCommandLine(Cp932ToUtf8(command));
  // The folder is kept so OutputJump can resolve relative names found in this run's output.
  dosFolder_ = QDir::currentPath().toStdString();
  dos_->Folder = dosFolder_;
  Report("command " + command);
  // Set before Execute so CommandRunning is true from the start until OnTerminated clears it.
  dosActive_ = true;
  dos_->Execute();
  RefreshCommandStates();
}

void TFormQE2Main::RunInOutputPane(const std::string& command) {
  ShowOutputPage();
  output_->setFocus();
  AppendOutputLine("> " + command);
  StartCommand(command, false);
}

void TFormQE2Main::CommandExecDos() {
  // While a command runs, this command stops it instead of opening the dialog.
  if (dos_->Running()) {
    dos_->Stop();
    return;
  }
  TCommandDialogInfo info;
  ReadCommandDialog(MainIni(), info);
  const std::optional<TCommandDialogState> chosen =
      prompts_->AskCommand(this, CommandStateFrom(info), [this] {
        // The dialog's clear-history request empties the stored history when it is made, even if
        // the dialog is cancelled afterwards.
        WriteDialogSection([](TIniFile& ini) {
          TCommandDialogInfo stored;
          ReadCommandDialog(ini, stored);
          stored.CommandHistory.clear();
          WriteCommandDialog(ini, stored);
        });
      });
  if (!chosen || chosen->Command.empty()) return;
  WriteDialogSection([&](TIniFile& ini) {
    TCommandDialogInfo stored;
    ReadCommandDialog(ini, stored);
    TCommandDialogState state = *chosen;
    // History comes from the file as it is now, so StoreCommandState merges into the latest list.
    state.History = stored.CommandHistory;
    StoreCommandState(stored, state);
    WriteCommandDialog(ini, stored);
  });
  if (!chosen->Redirect) {
    // The command runs in the user's terminal, which stays open afterwards.
    const char* variable = std::getenv("TERMINAL");
    // The terminal is chosen from the typed command, $TERMINAL and whether x-terminal-emulator is
    // executable; an empty word list means none was found.
    const std::vector<std::string> words = TerminalCommandWords(
        Cp932ToUtf8(chosen->Command), variable != nullptr ? variable : "", IsExecutableProgram("x-terminal-emulator"));
    std::string error = words.empty() ? std::string("端末プログラムが見つかりません (x-terminal-emulator, $TERMINAL)。")
                                      : StartDetached(words, QDir::currentPath().toStdString());
    if (!error.empty()) ShowError("コマンドを実行できませんでした。\n\n原因：" + error);
    return;
  }
  if (chosen->InsCaret) {
    // Output goes into the active document after CleanSelection; with no document, a new one is
    // made to receive it.
    if (TDocumentEditor* editor = ActiveEditor()) editor->Editor().CleanSelection();
    else CommandNew();
    StartCommand(chosen->Command, true);
    return;
  }
  RunInOutputPane(chosen->Command);
}

void TFormQE2Main::ToggleStdinField() {
  if (stdinField_->isVisible()) {
    stdinField_->hide();
    output_->setFocus();
    return;
  }
  // The input field opens only while the bottom pane is visible, and it then brings the output
  // page forward.
  if (!bottomPane_->isVisible()) return;
  bottomPane_->setCurrentWidget(outputPage_);
  stdinField_->show();
  stdinField_->setFocus();
}

void TFormQE2Main::StdinEntered() {
  const std::string text = ToCp932(stdinField_->text(), nullptr);
  // While a command runs, the text goes to its input; otherwise a non-empty line starts a new
  // command in the pane. The field is not cleared here.
  if (CommandRunning()) {
    dos_->SendLine(text, true);
  } else if (!text.empty()) {
    AppendOutputLine("> " + text);
    StartCommand(text, false);
  }
  output_->setFocus();
}

// --- Tag jump ------------------------------------------------------------------

void TFormQE2Main::CommandTagJump() {
  QWidget* focus = QApplication::focusWidget();
  // From the output or GREP pane the jump is deferred 150 ms through grepJumpTimer_, with
  // jumpSource_ 1 for output and 2 for GREP.
  if (focus == output_ || focus == grep_) {
    jumpSource_ = focus == output_ ? 1 : 2;
    grepJumpTimer_.start(150);
    return;
  }
  TDocumentEditor* editor = ActiveEditor();
  if (editor == nullptr) return;
  TQvEditor& qv = editor->QvEditor();
  const int line = qv.RowToLines(qv.Row());
  const TTagLine tag = ParseTagLine(qv.Lines().Get(line), TagPatternsFromItems(settings_.TagJump));
  if (tag.FileName.empty()) return;
  const std::string& here = docs_.At(ActiveIndex()).FileName;
  // Relative tag names resolve against the document's folder, or against the current folder for an
  // untitled document.
  const std::string folder = IsUntitledName(here) ? QDir::currentPath().toStdString() : FolderPart(here);
  if (!OpenDocument(Resolve(tag.FileName, folder))) return;
  GoToLineCentred(tag.Line);
}

void TFormQE2Main::DeferredJump() {
  // Any source other than 2 is treated as the output pane.
  if (jumpSource_ == 2) GrepJump();
  else OutputJump();
}

void TFormQE2Main::OutputJump() {
  TEditor& pane = output_->Editor();
  const int line = pane.RowToLines(pane.Row());
  if (line < 0 || line >= pane.Lines().Count()) return;
  const TTagLine tag = ParseTagLine(pane.Lines().Get(line), TagPatternsFromItems(settings_.TagJump));
  // A missing or non-positive line number gives no jump here, whereas CommandTagJump passes such a
  // line on and the caret goes to the top.
  if (tag.FileName.empty() || tag.Line <= 0) return;
  // Relative names resolve against the folder of the last command run, or the current folder
  // before any run.
  const std::string folder = dosFolder_.empty() ? QDir::currentPath().toStdString() : dosFolder_;
  if (!OpenDocument(Resolve(tag.FileName, folder))) return;
  GoToLineCentred(tag.Line);
}

void TFormQE2Main::GoToLineCentred(int line) {
  TDocumentEditor* editor = ActiveEditor();
  if (editor == nullptr) return;
  editor->setFocus();
  TQvEditor& qv = editor->QvEditor();
  qv.CleanSelection();
  // A line below 1 puts the caret at the start and returns before the status bar is refreshed.
  if (line < 1) {
    qv.SetRowCol(0, 0);
    return;
  }
  const int target = qv.LinesToRow(std::min(line, std::max(1, qv.Lines().Count())) - 1);
  // The view scrolls only when CentreTopRowFor gives a new top row.
  if (const std::optional<int> top = CentreTopRowFor(target, qv.TopRow(), qv.RowCount())) qv.SetTopRow(*top);
  qv.SetRowCol(target, 0);
  RefreshStatusBar();
}

bool TFormQE2Main::OutputPaneEvent(QEvent* event) {
  // Only a double click on a non-empty line starts the deferred jump; returning false lets the
  // pane handle the click as usual.
  if (event->type() == QEvent::MouseButtonDblClick) {
    TEditor& pane = output_->Editor();
    const int line = pane.RowToLines(pane.Row());
    if (line >= 0 && line < pane.Lines().Count() && !pane.Lines().Get(line).empty()) {
      jumpSource_ = 1;
      grepJumpTimer_.start(150);
    }
  }
  return false;
}

// --- Tools, browsers, help ---------------------------------------------------

void TFormQE2Main::RebuildUserMenus() {
  // Every user action is deleted and rebuilt from the tool, browser and help lists; each stores
  // its kind as data, which FillUserMenu filters on.
  for (QAction* action : userMenuActions_) delete action;
  userMenuActions_.clear();
  const std::pair<TUserMenuKind, const TMenuItemList*> lists[] = {
      {umTool, &settings_.Tool}, {umBrowser, &settings_.Browser}, {umHelp, &settings_.Help}};
  for (const auto& [kind, list] : lists) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const TUserMenuItem item = UserMenuItemOf(kind, (*list)[i]);
      auto* action = new QAction(FromCp932(item.Title), this);
      action->setData(static_cast<int>(kind));
      const QKeySequence key = KeySequenceOf(item.Shortcut);
      if (!key.isEmpty()) action->setShortcut(key);
      const int index = static_cast<int>(i);
      // The index is the position at build time; RunUserMenuItem checks it against the list again.
      connect(action, &QAction::triggered, this, [this, kind, index] { RunUserMenuItem(kind, index); });
      addAction(action);  // the item's shortcut works with its menu closed
      userMenuActions_.push_back(action);
    }
  }
}

void TFormQE2Main::FillUserMenu(QMenu* menu, int kind) {
  menu->clear();
  const bool html = CommandContext().HtmlDocument;
  const bool document = ActiveEditor() != nullptr;
  for (QAction* action : userMenuActions_) {
    if (action->data().toInt() != kind) continue;
    // Tools need a document and browser items an HTML document; help items are always enabled.
    action->setEnabled(kind == umTool ? document : kind == umBrowser ? html : true);
    menu->addAction(action);
  }
  if (menu->isEmpty()) menu->addAction(QStringLiteral("（なし）"))->setEnabled(false);
}

void TFormQE2Main::RunUserMenuItem(int kind, int index) {
  // Any kind other than tool or browser reads the help list.
  const TMenuItemList& list = kind == umTool ? settings_.Tool : kind == umBrowser ? settings_.Browser : settings_.Help;
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  const TUserMenuItem item = UserMenuItemOf(static_cast<TUserMenuKind>(kind), list[static_cast<std::size_t>(index)]);
  const std::string program = Cp932ToUtf8(item.Program);
  if (kind == umHelp) {
    // Help items open through the desktop and need no document.
    if (const std::string error = OpenWithDesktop(program); !error.empty()) ShowError(error);
    return;
  }
  TDocumentEditor* editor = ActiveEditor();
  if (editor == nullptr) return;
  TEditorInfo& doc = docs_.At(ActiveIndex());
  std::string arguments;
  if (kind == umBrowser) {
    if (!CommandContext().HtmlDocument) return;
    arguments = QuoteIfBlank(doc.FileName);
  } else {
    // Save first applies only to a modified document, and a failed save stops the tool.
    if (item.SaveFirst && editor->Editor().Modified() && !SaveDocument(doc)) return;
    TQvEditor& qv = editor->QvEditor();
    TToolContext context;
    context.FileName = doc.FileName;
    context.Directory = IsUntitledName(doc.FileName) ? QDir::currentPath().toStdString() : FolderPart(doc.FileName);
    // Line is the 1-based logical line of the caret, not its display row.
    context.Line = qv.RowToLines(qv.Row()) + 1;
    // The whole text is built only when the arguments contain %T.
    if (item.Arguments.find("%T") != std::string::npos) context.Text = DocumentText(qv);
    context.SelText = qv.SelText();
    arguments = FillToolArguments(Cp932ToUtf8(item.Arguments), context);
  }
  std::string error;
  // A program that is neither executable nor an existing file is refused with an ENOENT message
  // before any start is tried.
  if (!IsExecutableProgram(program) && !FileStamp(program)) {
    // Neither a program nor a document: say so rather than hand it on.
    Ask(U(ApplicationTitleFor(viewMode_)), "ツール実行に失敗しました。\r\n\r\n原因：" + program + ": " + std::strerror(ENOENT),
        TIcon::Error, TButtons::Ok);
    return;
  }
  const std::vector<std::string> argv = ToolStartArguments(program, arguments, &error);
  // An argument error from ToolStartArguments takes precedence; otherwise an empty argv counts as
  // no program.
  if (error.empty()) error = argv.empty() ? std::string("no program") : StartDetached(argv);
  Report("tool " + std::to_string(argv.size()) + (error.empty() ? " started" : " failed"));
  if (!error.empty()) {
    Ask(U(ApplicationTitleFor(viewMode_)), "ツール実行に失敗しました。\r\n\r\n原因：" + error, TIcon::Error,
        TButtons::Ok);
  }
}

void TFormQE2Main::CommandBrowserPreview() {
  TDocumentEditor* editor = ActiveEditor();
  if (editor == nullptr || !CommandContext().HtmlDocument) return;
  const TEditorInfo& doc = docs_.At(ActiveIndex());
  // An untitled document's path is built under UntitledFolder.
  std::string path = IsUntitledName(doc.FileName) ? UntitledFolder() + "/" + doc.FileName : doc.FileName;
  if (editor->Editor().Modified() || IsUntitledName(doc.FileName)) {
    // What is on the screen is previewed, not the file: the text goes to a
    // file beside it ("page.temp.html"), which is left for the browser.
    path = PreviewFileName(path);
    if (!ReplaceFileAtomically(path, DocumentText(editor->Editor()))) {
      ShowError("プレビュー用のファイルを書けませんでした。\n" + path + "\n\n原因：" + std::strerror(errno));
      return;
    }
  }
  if (const std::string error = OpenWithDesktop(path); !error.empty()) ShowError(error);
}

void TFormQE2Main::CommandReadme() {
  // The readme beside the executable opens read-only; nothing happens when it cannot be opened.
  const std::string path = QCoreApplication::applicationDirPath().toStdString() + "/readme.txt";
  if (!OpenDocument(path)) return;
  if (TDocumentEditor* editor = ActiveEditor()) editor->Editor().SetReadOnly(true);
  RefreshStatusBar();
  RefreshCommandStates();
}

// --- Mail ------------------------------------------------------------------------

void TFormQE2Main::CommandSendMail() {
  TDocumentEditor* editor = ActiveEditor();
  if (editor == nullptr) return;
  TSendMailDialogInfo info;
  ReadSendMailDialog(MainIni(), info);
  const std::optional<TMailDialogState> chosen = prompts_->AskMail(this, MailStateFrom(info));
  if (!chosen) return;
  WriteDialogSection([&](TIniFile& ini) {
    TSendMailDialogInfo stored;
    ReadSendMailDialog(ini, stored);
    TMailDialogState state = *chosen;
    state.ToHistory = stored.ToAddress;
    state.SubjectHistory = stored.Subject;
    StoreMailState(stored, state);
    WriteSendMailDialog(ini, stored);
  });
  TQvSendMail mail;
  mail.ShowDialog = true;
  mail.ToAddress = chosen->ToAddress;
  mail.Subject = chosen->Subject;
  mail.Body = DocumentText(editor->Editor());
  if (mail.BodyTooLong()) {
    // One command-line argument cannot carry it: the text travels as a file.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                           QStringLiteral("/QvEditor2");
    QDir().mkpath(folder);
    // The millisecond timestamp gives each send its own file name.
    const std::string path = (folder + QStringLiteral("/mail-%1.txt").arg(QDateTime::currentMSecsSinceEpoch()))
                                 .toStdString();
    const std::string error =
        mail.MoveBodyToAttachment(path, ToCp932(QStringLiteral("本文は添付ファイルにあります。"), nullptr));
    if (!error.empty()) {
      ShowError("本文を添付ファイルに書けませんでした。\n" + path + "\n\n原因：" + error);
      return;
    }
    Ask(QStringLiteral("メール送信"),
        "本文が長すぎるため、添付ファイルとしてメールソフトに渡します。\n" + path, TIcon::Information,
        TButtons::Ok);
  }
  // The window is disabled while the mail program runs and is waited for, so no command can start
  // in the meantime; MailRunner, when set, replaces RunAndWait.
  setEnabled(false);
  const std::vector<std::string> argv = mail.MailCommand();
  std::string error;
  const int code = MailRunner ? MailRunner(argv) : RunAndWait(argv, &error);
  setEnabled(true);
  Report("mail " + std::to_string(code));
  if (code != 0) {
    // An empty error means the program ran but returned a non-zero code; otherwise it could not be
    // started.
    ShowError(error.empty() ? "メールソフトにメールを渡せませんでした (xdg-email 終了コード " + std::to_string(code) + ")。"
                            : "メールソフトを起動できませんでした。\n\n原因：" + error);
  }
}

}  // namespace qv
