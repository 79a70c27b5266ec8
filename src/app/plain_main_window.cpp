/*
 * Opens the file items of a start request or of a command line handed over by a second start, each
 * in a new tab of the editor-files widget, and reports each step as a text line through OnReport
 * when it is set. ApplyStartRequest sets the view mode that OpenFileItem reads to make each opened
 * editor read-only. It also sets the resident flag that ShouldShowAtStart reads.
 */
#include "app/plain_main_window.h"

#include <QFile>
#include <QStatusBar>

#include "widgets/editor_widget.h"

namespace qv {
namespace {

bool IsLoneResidentOption(const std::vector<std::string>& items) {
  if (items.size() != 1) return false;
  // The item is split with the current path context, the same way ReceiveCommandLine splits each
  // item.
  const TArgumentItem item = SplitArgumentItem(items.front(), CurrentPathContext());
  return item.IsOption && item.Name == "-z";
}

std::string ReportItem(const TArgumentItem& item) {
  std::string line = item.Name + "\t";
  line += item.Line ? std::to_string(*item.Line) : std::string("-");
  line += "\t" + (item.Word ? *item.Word : std::string("-"));
  return line;
}

}  // namespace

QString ApplicationTitle(TViewMode mode) {
  QString title = QStringLiteral("QvEditor2");
  if (mode == vmView1) title += QStringLiteral(" [閲覧モード1]");
  if (mode == vmView2) title += QStringLiteral(" [閲覧モード2]");
  return title;
}

TPlainMainWindow::TPlainMainWindow(QWidget* parent)
    : QMainWindow(parent), files_(new TEditorFilesWindow(this)) {
  setCentralWidget(files_);
  // A file that cannot be opened is reported without stopping the others.
  files_->OnError = [this](const std::string& message) {
    statusBar()->showMessage(QString::fromStdString(message));
    Report("error " + message);
  };
  setWindowTitle(ApplicationTitle(vmNone));
  resize(900, 700);
}

void TPlainMainWindow::ApplyStartRequest(const TStartRequest& request) {
  viewMode_ = request.ViewMode;
  resident_ = request.Resident;
  setWindowTitle(ApplicationTitle(viewMode_));
  Report("title " + windowTitle().toStdString());
  for (const TArgumentItem& item : request.Files) AddFileItem(item, "start");
}

// A resident start with no files gives false. A resident start with one file, or any non-resident
// start, gives true.
bool TPlainMainWindow::ShouldShowAtStart() const { return !(resident_ && FileCount() == 0); }

int TPlainMainWindow::FileCount() const { return fileItems_; }

void TPlainMainWindow::ReceiveCommandLine(const std::vector<std::string>& items) {
  for (const std::string& raw : items) Report("received " + raw);
  // The received items have already been reported. A lone "-z" sent to a hidden resident window
  // returns here, so the window stays hidden.
  if (IsLoneResidentOption(items) && isHidden()) return;
  if (isHidden()) show();
  const TPathContext ctx = CurrentPathContext();
  for (const std::string& raw : items) {
    TArgumentItem item = SplitArgumentItem(raw, ctx);
    if (item.IsOption || item.Name.empty()) continue;
    // Relative names are resolved against the context's Cwd before opening.
    item.Name = AbsolutePath(item.Name, ctx.Cwd);
    AddFileItem(item, "handover");
  }
  Report(std::string("visible ") + (isVisible() ? "1" : "0"));
}

void TPlainMainWindow::BringToFront() {
  Report("activate");
  // "activate" is reported even when a hidden window is left hidden.
  if (isHidden()) return;
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void TPlainMainWindow::AddFileItem(const TArgumentItem& item, const char* origin) {
  // The count rises before the open is tried, so FileCount includes items whose file failed to
  // open.
  ++fileItems_;
  Report(std::string("file ") + origin + " " + ReportItem(item));
  OpenFileItem(item);
}

void TPlainMainWindow::OpenFileItem(const TArgumentItem& item) {
  // If OpenFiles opened nothing, there is no new tab to select or position.
  if (files_->OpenFiles({item.Name}) == 0) return;
  files_->setCurrentIndex(files_->count() - 1);
  TEditor& editor = files_->EditorAt(files_->count() - 1)->Editor();
  if (viewMode_ != vmNone) editor.SetReadOnly(true);
  if (item.Line && *item.Line > 0) editor.SetRowCol(editor.LinesToRow(*item.Line - 1), 0);
}

void TPlainMainWindow::Report(const std::string& line) {
  if (OnReport) OnReport(line);
}

}  // namespace qv
