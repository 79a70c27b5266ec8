#include "app/plain_main_window.h"

#include <QFile>
#include <QListWidget>

namespace qv {
namespace {

bool IsLoneResidentOption(const std::vector<std::string>& items) {
  if (items.size() != 1) return false;
  const TArgumentItem item = SplitArgumentItem(items.front(), CurrentPathContext());
  return item.IsOption && item.Name == "-z";
}

QString DescribeItem(const TArgumentItem& item) {
  QString text = QFile::decodeName(item.Name.c_str());
  if (item.Line) text += QStringLiteral("  (%1)").arg(*item.Line);
  if (item.Word) text += QStringLiteral("  [%1]").arg(QString::fromLocal8Bit(item.Word->c_str()));
  return text;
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
    : QMainWindow(parent), list_(new QListWidget(this)) {
  setCentralWidget(list_);
  setWindowTitle(ApplicationTitle(vmNone));
  resize(640, 400);
}

void TPlainMainWindow::ApplyStartRequest(const TStartRequest& request) {
  viewMode_ = request.ViewMode;
  resident_ = request.Resident;
  setWindowTitle(ApplicationTitle(viewMode_));
  Report("title " + windowTitle().toStdString());
  for (const TArgumentItem& item : request.Files) AddFileItem(item, "start");
}

bool TPlainMainWindow::ShouldShowAtStart() const { return !(resident_ && FileCount() == 0); }

int TPlainMainWindow::FileCount() const { return list_->count(); }

void TPlainMainWindow::ReceiveCommandLine(const std::vector<std::string>& items) {
  for (const std::string& raw : items) Report("received " + raw);
  if (IsLoneResidentOption(items) && isHidden()) return;
  if (isHidden()) show();
  const TPathContext ctx = CurrentPathContext();
  for (const std::string& raw : items) {
    TArgumentItem item = SplitArgumentItem(raw, ctx);
    if (item.IsOption || item.Name.empty()) continue;
    item.Name = AbsolutePath(item.Name, ctx.Cwd);
    AddFileItem(item, "handover");
  }
  Report(std::string("visible ") + (isVisible() ? "1" : "0"));
}

void TPlainMainWindow::BringToFront() {
  Report("activate");
  if (isHidden()) return;
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void TPlainMainWindow::AddFileItem(const TArgumentItem& item, const char* origin) {
  list_->addItem(DescribeItem(item));
  list_->setCurrentRow(list_->count() - 1);
  Report(std::string("file ") + origin + " " + ReportItem(item));
}

void TPlainMainWindow::Report(const std::string& line) {
  if (OnReport) OnReport(line);
}

}  // namespace qv
