// Opening, saving and jumping in a big file through the main window, on the
// offscreen platform, timed from the command until the first screen is
// painted (a forced repaint of the editor):
//   window_open_tool open FILE          OpenDocument + first paint
//   window_open_tool save FILE          the same, then "上書き保存" of a changed document
//   window_open_tool ctrl-end FILE      open, then Ctrl+End and the paint at the end
//   window_open_tool type FILE on|off   open, then 1,000 keystrokes in the middle
//                                       with the recovery journal on or off
//   window_open_tool output LINES       a command printing LINES short lines into
//                                       the output pane: lines a second and the
//                                       longest stall of the window's thread, beside
//                                       the same output piped to cat > /dev/null
// Each prints its phases in milliseconds; peak memory is measured from
// outside (bench/window/window_compare.sh).
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/launch.h"
#include "window/document_editor.h"
#include "window/main_window.h"

namespace {

// Settings in a throw-away folder and no questions asked.
class TSilentPrompts : public qv::TPrompts {
 public:
  qv::TAnswer Message(QWidget*, const QString&, const QString& text, qv::TIcon, qv::TButtons) override {
    std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
    return qv::TAnswer::Yes;
  }
  QStringList OpenFiles(QWidget*, const QString&, const QStringList&, bool) override { return {}; }
  QString SaveFile(QWidget*, const QString&, const QString&) override { return {}; }
  std::optional<QString> AskExtension(QWidget*, const QStringList&) override { return std::nullopt; }
  std::optional<qv::TSaveCodeChoice> AskSaveCode(QWidget*, const qv::TSaveCodeChoice&, bool) override {
    return std::nullopt;
  }
  std::optional<QString> AskLine(QWidget*, int) override { return std::nullopt; }
  std::optional<QStringList> OrderFiles(QWidget*, const QStringList&) override { return std::nullopt; }
  void About(QWidget*, const QString&) override {}
  std::optional<qv::TSearchDialogState> AskFind(QWidget*, const qv::TSearchDialogState&) override { return std::nullopt; }
  std::optional<std::pair<qv::TSearchDialogState, qv::TReplaceAction>> AskReplace(QWidget*,
                                                                           const qv::TSearchDialogState&) override {
    return std::nullopt;
  }
  std::optional<qv::TGrepDialogState> AskGrep(QWidget*, const qv::TGrepDialogState&) override { return std::nullopt; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s open|save|ctrl-end FILE\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string mode = argv[1];
  const std::string file = std::filesystem::absolute(argv[2]).string();
  char folder[] = "/tmp/qv_window_bench_XXXXXX";
  const std::string config = mkdtemp(folder);
  int status = 0;
  {
    qv::TFormQE2Main window{qv::TSettingsLocation(config)};
    window.SetPrompts(std::make_unique<TSilentPrompts>());
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();

    if (mode == "output") {
      const std::string command = "seq 1 " + std::to_string(std::stol(argv[2]));
      QElapsedTimer clock;
      clock.start();
      qv::RunAndWait({"/bin/sh", "-c", command + " | cat > /dev/null"});
      const qint64 baseline = clock.nsecsElapsed();
      // The window's thread is watched by a 1 ms timer: the longest gap
      // between two of its ticks is the longest stall.
      qint64 last = 0, longest = 0;
      QTimer watch;
      QObject::connect(&watch, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
      });
      clock.restart();
      watch.start(1);
      window.RunInOutputPane(command);
      while (window.CommandRunning()) QApplication::processEvents(QEventLoop::AllEvents, 5);
      window.FlushOutput();
      window.OutputPane()->viewport()->repaint();
      const qint64 total = clock.nsecsElapsed();
      watch.stop();
      const double lines = std::stod(argv[2]);
      std::printf("output pane: %.0f ms, %.0f lines/s, longest stall %.1f ms, %d rows\n", total / 1e6,
                  lines / (total / 1e9), longest / 1e6, window.OutputPane()->Editor().ListCount());
      std::printf("cat > /dev/null: %.0f ms, %.0f lines/s\n", baseline / 1e6, lines / (baseline / 1e9));
      window.close();
      std::filesystem::remove_all(config);
      return 0;
    }

    QElapsedTimer clock;
    clock.start();
    if (!window.OpenDocument(file)) return 1;
    window.ActiveEditor()->viewport()->repaint();
    std::printf("open %lld ms\n", static_cast<long long>(clock.elapsed()));

    if (mode == "save") {
      window.ActiveEditor()->Editor().SetModified(true);
      clock.restart();
      window.Action("FileSave")->trigger();
      std::printf("save %lld ms\n", static_cast<long long>(clock.elapsed()));
      status = window.ActiveEditor()->Editor().Modified() ? 1 : 0;
    } else if (mode == "type") {
      const bool journal = argc < 4 || std::strcmp(argv[3], "off") != 0;
      qv::TEditor& editor = window.ActiveEditor()->Editor();
      if (!journal) editor.List().SetTextObserver(nullptr);
      editor.SetRowCol(editor.ListCount() / 2, 0);
      QApplication::processEvents();
      clock.restart();
      for (int i = 0; i < 1000; ++i) {
        QTest::keyClick(window.ActiveEditor(), static_cast<Qt::Key>(Qt::Key_A + i % 26));
      }
      const qint64 typed = clock.nsecsElapsed();
      window.FlushJournals(true);
      std::printf("type %.1f us a keystroke (journal %s)\n", typed / 1000.0 / 1000.0, journal ? "on" : "off");
    } else if (mode == "ctrl-end") {
      QApplication::processEvents();
      clock.restart();
      QTest::keyClick(window.ActiveEditor(), Qt::Key_End, Qt::ControlModifier);
      window.ActiveEditor()->viewport()->repaint();
      std::printf("ctrl-end %lld ms\n", static_cast<long long>(clock.elapsed()));
    }
    window.ActiveEditor()->Editor().SetModified(false);
    window.close();
  }
  std::filesystem::remove_all(config);
  return status;
}
