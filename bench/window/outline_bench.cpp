// The source browser on a big C file: how long the outline of a 2,000,000-row
// document takes with the built-in scan and with the tag program, beside
// the tag program alone on the same file, and the longest time the window's
// thread was kept from its event loop while the outline was built.
//
//   outline_bench [rows]      (default 2000000; QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QThread>
#include <QListView>
#include <QTreeView>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "tools/launch.h"
#include "window/left_pane.h"

namespace qv {
namespace {

// A C file of functions of 20 rows, every fourth a member of a class.
std::vector<std::string> MakeSource(int rows) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(rows));
  for (int f = 0; static_cast<int>(lines.size()) < rows; ++f) {
    lines.push_back("/* function " + std::to_string(f) + " */");
    if (f % 4 == 0) lines.push_back("int Class" + std::to_string(f / 40) + "::method" + std::to_string(f) + "(int a)");
    else lines.push_back("static int function" + std::to_string(f) + "(int a, int b)");
    lines.push_back("{");
    for (int i = 0; i < 15; ++i) lines.push_back("    a = a * " + std::to_string(i) + " + b; /* work */");
    lines.push_back("    return a;");
    lines.push_back("}");
  }
  lines.resize(static_cast<std::size_t>(rows));
  return lines;
}

class BenchHost : public TLeftPaneHost {
 public:
  std::vector<std::string> lines;
  std::string ActiveFileName() override { return "/bench/big.c"; }
  int ActiveEditMode() override { return 2; }
  std::string ActiveTagStr() override { return {}; }
  int ActiveLineCount() override { return static_cast<int>(lines.size()); }
  int ReadActiveLines(int first, int count, std::string& text) override {
    int read = 0;
    for (int i = first; i < first + count && i < ActiveLineCount(); ++i, ++read) {
      text += lines[static_cast<std::size_t>(i)];
      text += '\n';
    }
    return read;
  }
  int CaretLine() override { return 1; }
  void JumpToLine(int, bool) override {}
  int DocumentCount() override { return 1; }
  QString DocumentCaption(int) override { return QStringLiteral("big.c"); }
  int ActiveDocumentIndex() override { return 0; }
  void ActivateDocument(int, bool) override {}
  bool OpenDocument(const std::string&) override { return true; }
  TAnswer Ask(const QString&, const QString& text, TIcon, TButtons) override {
    std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
    return TAnswer::Ok;
  }
  QStringList AskFavoriteFiles() override { return {}; }
  QString ApplicationTitle() override { return QStringLiteral("bench"); }
  void StatusNote(const QString& text) override { std::fprintf(stderr, "note: %s\n", text.toUtf8().constData()); }
};

// The CPU time of the calling thread, in milliseconds: a turn of the event
// loop measured this way leaves out the time the machine gave to other
// programs (the wall-clock figure is printed beside it).
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Figures {
  double totalMs = 0;
  double longestStallMs = 0;
  double longestCpuMs = 0;
  double longestAtMs = 0;  // when the longest stall began, from the start
  int turns = 0;
  int nodes = 0;
};

// Builds the outline and turns the event loop meanwhile, timing every turn.
Figures Build(TLeftPane& pane) {
  Figures f;
  QElapsedTimer total;
  total.start();
  QElapsedTimer turn;
  turn.start();
  double cpu = ThreadCpuMs();
  pane.RebuildOutline();
  f.longestStallMs = static_cast<double>(turn.nsecsElapsed()) / 1e6;
  f.longestCpuMs = ThreadCpuMs() - cpu;
  // Until the outline is shown and painted (the view lays it out then).
  for (int quiet = 0; pane.OutlineBusy() || quiet < 3; quiet += pane.OutlineBusy() ? 0 : 1) {
    const double at = static_cast<double>(total.nsecsElapsed()) / 1e6;
    turn.restart();
    cpu = ThreadCpuMs();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    pane.BrowserTree()->viewport()->repaint();
    const double ms = static_cast<double>(turn.nsecsElapsed()) / 1e6;
    f.longestCpuMs = std::max(f.longestCpuMs, ThreadCpuMs() - cpu);
    ++f.turns;
    if (ms > f.longestStallMs) {
      f.longestStallMs = ms;
      f.longestAtMs = at;
    }
    QThread::usleep(1000);
  }
  f.totalMs = static_cast<double>(total.nsecsElapsed()) / 1e6;
  const QAbstractItemModel* model = pane.BrowserTree()->model();
  const QModelIndex root = model->index(0, 0);
  f.nodes = model->rowCount(root);
  for (int i = 0; i < model->rowCount(root); ++i) f.nodes += model->rowCount(model->index(i, 0, root));
  return f;
}

// Shows a folder of `count` files in the file view and turns the event loop
// for `settleMs` more (the folder tree reads the folder in the background
// too), timing every turn.
Figures ShowFolder(TLeftPane& pane, const std::string& folder, int settleMs) {
  Figures f;
  QElapsedTimer total;
  total.start();
  QElapsedTimer turn;
  turn.start();
  double cpu = ThreadCpuMs();
  pane.SelectFolder(QString::fromStdString(folder));
  f.longestStallMs = static_cast<double>(turn.nsecsElapsed()) / 1e6;
  f.longestCpuMs = ThreadCpuMs() - cpu;
  double listed = -1;
  while (pane.FileListBusy() || total.elapsed() < listed + settleMs) {
    const double at = static_cast<double>(total.nsecsElapsed()) / 1e6;
    turn.restart();
    cpu = ThreadCpuMs();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    pane.repaint();
    const double ms = static_cast<double>(turn.nsecsElapsed()) / 1e6;
    f.longestCpuMs = std::max(f.longestCpuMs, ThreadCpuMs() - cpu);
    ++f.turns;
    if (ms > f.longestStallMs) {
      f.longestStallMs = ms;
      f.longestAtMs = at;
    }
    if (listed < 0 && !pane.FileListBusy()) {
      listed = at;
      f.totalMs = at;
    }
    QThread::usleep(1000);
  }
  f.nodes = pane.FileList()->model()->rowCount();
  return f;
}

void Print(const char* what, const Figures& f) {
  std::printf("%-26s total %6.0f ms  longest turn of the window's thread: %5.1f ms CPU, %5.1f ms wall"
              " (at %.0f ms of %d turns)  rows %d\n",
              what, f.totalMs, f.longestCpuMs, f.longestStallMs, f.longestAtMs, f.turns, f.nodes);
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  using namespace qv;
  QApplication app(argc, argv);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 2000000;
  BenchHost host;
  host.lines = MakeSource(rows);
  const std::string work = (std::filesystem::temp_directory_path() / "qv_outline_bench").string();
  std::filesystem::create_directories(work);
  const std::string file = work + "/big.c";
  {
    std::ofstream out(file, std::ios::binary);
    for (const std::string& line : host.lines) out << line << "\r\n";
  }
  std::printf("%d rows, %.1f MB\n", rows, static_cast<double>(std::filesystem::file_size(file)) / 1e6);

  TLeftPane pane(host);
  TLeftPaneSettings settings;
  settings.WorkFolder = work;
  pane.ApplySettings(settings);
  pane.resize(300, 800);
  pane.show();
  pane.DocumentAdded();
  QCoreApplication::processEvents();

  Print("built-in scan", Build(pane));
  Print("built-in scan, again", Build(pane));

  const std::string many = work + "/many";
  std::filesystem::create_directories(many);
  for (int i = 0; i < 100000; ++i) std::ofstream(many + "/file" + std::to_string(i) + ".txt");
  // The file view is made once, the first time it is shown.
  QElapsedTimer made;
  made.start();
  pane.ShowPage(kLeftPageFiles);
  pane.ShowFileSubPage(kFileSubPageView);
  QCoreApplication::processEvents();
  std::printf("%-26s total %6.1f ms\n", "file view made", static_cast<double>(made.nsecsElapsed()) / 1e6);
  Print("file view, 100,000 files", ShowFolder(pane, many, 3000));
  std::filesystem::remove_all(many);
  pane.ShowPage(kLeftPageBrowser);


  if (ResolveProgram("ctags").empty()) {
    std::printf("ctags is not installed: the tag program's figures are left out\n");
    return 0;
  }
  settings.Browser.CTAGSUsedCpp = true;
  settings.Browser.CTAGSFileName = "ctags";
  pane.ApplySettings(settings);
  Print("tag program (ctags)", Build(pane));

  QElapsedTimer alone;
  alone.start();
  const TCapturedRun run =
      RunCaptured({"ctags", "-x", "--c++-types=f", "--sort=no", file}, "");
  std::printf("%-26s total %6.0f ms  (%zu bytes of listing)\n", "ctags alone",
              static_cast<double>(alone.nsecsElapsed()) / 1e6, run.Output.size());
  std::filesystem::remove_all(work);
  return 0;
}
