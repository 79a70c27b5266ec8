#include "window/entry.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/executable_info.h"
#include "window/instance_server.h"
#include "window/main_window.h"
#include "app/single_instance.h"

namespace qv {
namespace {

void Warn(const std::string& message) { std::fprintf(stderr, "QvEdit2: %s\n", message.c_str()); }

bool EchoWanted() {
  const char* echo = std::getenv("QVEDIT2_TEST_ECHO");
  return echo != nullptr && echo[0] != '\0';
}

void Echo(const std::string& line) {
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

// In the echo mode of the end-to-end tests every question is reported and
// answered with its cautious default (No, Cancel, nothing chosen).
class TEchoPrompts : public TPrompts {
 public:
  TAnswer Message(QWidget*, const QString&, const QString& text, TIcon, TButtons buttons) override {
    Echo("message " + text.toStdString());
    return buttons == TButtons::Ok ? TAnswer::Ok : buttons == TButtons::YesNo ? TAnswer::No : TAnswer::Cancel;
  }
  QStringList OpenFiles(QWidget*, const QString&, const QStringList&, bool) override { return {}; }
  QString SaveFile(QWidget*, const QString&, const QString&) override { return {}; }
  std::optional<QString> AskExtension(QWidget*, const QStringList&) override { return std::nullopt; }
  std::optional<TSaveCodeChoice> AskSaveCode(QWidget*, const TSaveCodeChoice&, bool) override {
    return std::nullopt;
  }
  std::optional<QString> AskLine(QWidget*, int) override { return std::nullopt; }
  std::optional<QStringList> OrderFiles(QWidget*, const QStringList&) override { return std::nullopt; }
  void About(QWidget*, const QString&) override {}
  std::optional<TSearchDialogState> AskFind(QWidget*, const TSearchDialogState&) override { return std::nullopt; }
  std::optional<std::pair<TSearchDialogState, TReplaceAction>> AskReplace(QWidget*,
                                                                           const TSearchDialogState&) override {
    return std::nullopt;
  }
  std::optional<TGrepDialogState> AskGrep(QWidget*, const TGrepDialogState&) override { return std::nullopt; }
};

// SIGTERM, SIGHUP and SIGINT end the run through the event loop without
// questions: the settings are written and the socket file is removed.
int g_signalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(g_signalPipe[1], &byte, 1);
}

void InstallTerminationHandler(QObject* parent, TFormQE2Main* window) {
  if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, parent);
  QObject::connect(notifier, &QSocketNotifier::activated, parent, [window] { window->EmergencyEnd(); });
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

// The desktop's session manager asks before the session ends: the same close
// request, with questions when the session allows them.
void ConnectSessionManager(QApplication& app, TFormQE2Main& window) {
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window](QSessionManager& manager) {
    const bool mayAsk = manager.allowsInteraction();
    const bool done = window.CloseForSession(mayAsk);
    if (mayAsk) manager.release();
    if (!done) manager.cancel();
  });
}

void ConnectServer(TInstanceServer& server, TFormQE2Main& window) {
  server.OnActivate = [&window] { window.BringToFront(); };
  server.OnHandOver = [&window](const std::vector<std::string>& items) {
    window.ReceiveCommandLine(items);
  };
}

void StartListening(TInstanceServer& server, const std::string& folder, bool locked) {
  if (folder.empty() || !locked) return;  // no single-instance rule this run
  QString error;
  if (!server.Listen(SocketPath(folder), &error)) {
    Warn("cannot listen for later starts: " + error.toStdString());
  }
}

int RunFirstInstance(int argc, char** argv, const std::vector<std::string>& args,
                     const std::string& folder, bool locked) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("QvEditor2"));
  // The command line's names are relative to the folder the program was
  // started in; the window moves the current folder to its documents.
  const TStartRequest request = BuildStartRequest(args, CurrentPathContext());
  TFormQE2Main window;
  if (EchoWanted()) {
    window.OnReport = Echo;
    window.SetPrompts(std::make_unique<TEchoPrompts>());
    // The offscreen platform has no notification area; the tests of
    // resident mode act as if it had one.
    const char* tray = std::getenv("QVEDIT2_TEST_TRAY");
    window.AssumeTray(tray != nullptr && tray[0] == '1');
    Echo("settings " + MainSettingsFileName(ExecutableBaseName(ExecutablePath(argv[0]))));
  }
  window.ApplyStartRequest(request);
  if (window.ShouldShowAtStart()) window.show();
  TInstanceServer server;
  ConnectServer(server, window);
  StartListening(server, folder, locked);
  InstallTerminationHandler(&app, &window);
  ConnectSessionManager(app, window);
  if (EchoWanted()) Echo(std::string("ready visible ") + (window.isVisible() ? "1" : "0"));
  app.exec();
  server.Close();
  return 0;
}

}  // namespace

int RunQvEdit2(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  const std::string folder =
      ResolveRuntimeFolder(std::getenv("XDG_RUNTIME_DIR"), getuid(), "/tmp", &error);
  TStartDecision decision;
  decision.First = true;
  if (folder.empty()) {
    Warn("no private runtime folder (" + error + "); starting without the single-instance rule");
  } else {
    decision = DecideStart(folder, args);
  }
  if (!decision.First) {
    if (!decision.Message.empty()) Warn(decision.Message);
    return decision.ExitStatus;
  }
  if (!decision.Message.empty())
    Warn(decision.Message + "; starting without the single-instance rule");
  const bool locked = decision.Lock.State() == TInstanceLock::lsAcquired;
  const int status = RunFirstInstance(argc, argv, args, folder, locked);
  decision.Lock.Release();  // only after the socket is gone
  return status;
}

}  // namespace qv
