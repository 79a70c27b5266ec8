// The first instance's window at this stage: a main window titled with the
// application title that opens each file item it is given, at start and by
// hand-over, in an editor tab of its own (at the item's line). The full
// editor window with documents takes its place later; the calls below are
// the ones the entry routine needs from it.
#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "widgets/editor_files.h"


namespace qv {

// "QvEditor2", with " [閲覧モード1]" or " [閲覧モード2]" in a view mode.
QString ApplicationTitle(TViewMode mode);

class TPlainMainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit TPlainMainWindow(QWidget* parent = nullptr);

  // Start-up with the start request: view mode and title, resident flag,
  // then the file items in order.
  void ApplyStartRequest(const TStartRequest& request);
  // False for a resident start ("-z") that received no file.
  bool ShouldShowAtStart() const;

  // A running instance receives a second start's items: a lone "-z" leaves a
  // hidden window hidden; otherwise the window is shown and every file item
  // is taken in order (options are not acted on in a running instance).
  void ReceiveCommandLine(const std::vector<std::string>& items);
  // Brings a shown window to the front (restoring it when minimised); a
  // hidden one stays hidden.
  void BringToFront();

  TViewMode ViewMode() const { return viewMode_; }
  int FileCount() const;

  // Reports what happened (start items, hand-overs, visibility) as lines of
  // text; used by the end-to-end tests.
  std::function<void(const std::string&)> OnReport;

 private:
  void AddFileItem(const TArgumentItem& item, const char* origin);
  void Report(const std::string& line);

  void OpenFileItem(const TArgumentItem& item);

  TEditorFilesWindow* files_;
  int fileItems_ = 0;
  TViewMode viewMode_ = vmNone;
  bool resident_ = false;
};

}  // namespace qv
