/*
 * Opens files in editors, one tab each, with a lexer chosen from the file's extension.
 * MakeLanguageFountains builds the language lexers owned by each window, and FountainFor lends one
 * of them, or the window's generic lexer, to every editor. Read failures and lossy conversions go
 * to OnError when it is set, otherwise to a message box. With OnError set, the Shift_JIS question
 * is answered yes without asking.
 */
#include "widgets/editor_files.h"

#include <QFileInfo>
#include <QMessageBox>
#include <filesystem>

#include "highlight/cpp_fountain.h"
#include "highlight/delphi_fountain.h"
#include "highlight/html_fountain.h"
#include "highlight/java_fountain.h"
#include "highlight/jscript_fountain.h"
#include "highlight/perl_fountain.h"
#include "highlight/plsql_fountain.h"
#include "highlight/python_fountain.h"
#include "highlight/ruby_fountain.h"
#include "highlight/vbscript_fountain.h"
#include "widgets/editor_widget.h"

namespace qv {

// The order is significant: FountainFor takes the first lexer that claims an extension.
std::vector<std::unique_ptr<TFountain>> MakeLanguageFountains() {
  std::vector<std::unique_ptr<TFountain>> f;
  f.push_back(std::make_unique<TQvBccFountain>());
  f.push_back(std::make_unique<TDelphiFountain>());
  f.push_back(std::make_unique<TJavaFountain>());
  f.push_back(std::make_unique<TPerlFountain>());
  f.push_back(std::make_unique<TRubyFountain>());
  f.push_back(std::make_unique<TQvPythonFountain>());
  f.push_back(std::make_unique<TQvVBScriptFountain>());
  f.push_back(std::make_unique<TQvJScriptFountain>());
  f.push_back(std::make_unique<THTMLFountain>());
  f.push_back(std::make_unique<TPLSQLFountain>());
  return f;
}

TFountain* FountainFor(const std::string& path, const std::vector<std::unique_ptr<TFountain>>& languages,
                       TEditorFountain& generic) {
  // The extension includes its dot, e.g. ".cpp". "Makefile" and ".bashrc" have none, so they get
  // the generic lexer.
  const std::string ext = std::filesystem::path(path).extension().string();
  if (ext.empty()) return &generic;
  for (const auto& fountain : languages) {
    if (fountain->HasExtension(ext)) return fountain.get();
  }
  return &generic;
}

TEditorFilesWindow::TEditorFilesWindow(QWidget* parent) : QTabWidget(parent) {
  setDocumentMode(true);
  resize(900, 700);
}

TEditorFilesWindow::~TEditorFilesWindow() {
  // The editors use the fountains; they go first.
  while (count() > 0) delete widget(0);
}

TEditorWidget* TEditorFilesWindow::EditorAt(int index) const {
  return qobject_cast<TEditorWidget*>(widget(index));
}

void TEditorFilesWindow::Report(const std::string& message) {
  if (OnError) {
    OnError(message);
    return;
  }
  QMessageBox::warning(this, QStringLiteral("QvEditor2"), QString::fromStdString(message));
}

bool TEditorFilesWindow::AskShiftJis() {
  if (OnError) return true;  // headless: read Shift_JIS
  const QString text = QString::fromUtf8(kAskSjisOrEucMessage.data(),
                                         static_cast<qsizetype>(kAskSjisOrEucMessage.size()));
  return QMessageBox::question(this, QStringLiteral("QvEditor2"), text) == QMessageBox::Yes;
}

int TEditorFilesWindow::OpenFiles(const std::vector<std::string>& files) {
  int opened = 0;
  for (const std::string& path : files) {
    auto editor = std::make_unique<TEditorWidget>();
    // The editor stays in the unique_ptr until loading succeeds, so a file that fails is freed by
    // the continue below.
    editor->SetScrollBars(ssBoth);  // the application's editors show both bars
    editor->Editor().SetFountain(FountainFor(path, languages_, generic_));
    // Files dropped on an editor open in editors of their own.
    editor->Editor().OnDropFiles = [this](TEditor&, const std::vector<std::string>& dropped,
                                          TShiftState, int, int) { OpenFiles(dropped); };
    editor->Editor().OnAskSjis = [this] { return AskShiftJis(); };
    try {
      editor->Editor().LoadDetected(path);
      const std::size_t lossy = editor->Editor().LossyCharacters();
      // Lossy characters are reported, but the file still opens with them replaced.
      if (lossy > 0) {
        Report("ファイル " + path + " には Shift_JIS で表せない文字が " + std::to_string(lossy) +
               " 文字あり、「?」に置き換えて読み込みました。");
      }
    } catch (const TextFileError& error) {
      Report(error.what());
      continue;
    }
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    // addTab takes ownership, so the pointer is released from the unique_ptr first.
    TEditorWidget* shown = editor.release();
    addTab(shown, name);
    shown->setFocus();
    ++opened;
  }
  return opened;
}

TEditorFilesWindow* OpenEditorWindowsFor(const std::vector<std::string>& files, QWidget* parent) {
  auto* window = new TEditorFilesWindow(parent);
  window->setWindowTitle(QStringLiteral("QvEditor2"));
  // The window is shown even when no file could be opened.
  window->OpenFiles(files);
  window->show();
  return window;
}

}  // namespace qv
