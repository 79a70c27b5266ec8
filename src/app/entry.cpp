/*
 * Starts the editor under a single-instance rule. RunQvEdit2 finds a private runtime folder and
 * asks DecideStart whether this run is the first; a later run stops there and returns the
 * decision's status. The first run builds the Qt application and the main window, applies the
 * command line, and listens on a socket in that folder for later starts. It also turns SIGTERM and
 * SIGINT into a normal window close through a pipe watched by the event loop. The lock is released
 * only after the loop has ended and the server is closed.
 */
#include "app/entry.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/executable_info.h"
#include "app/instance_server.h"
#include "app/plain_main_window.h"
#include "app/single_instance.h"

namespace qv {
namespace {

void Warn(const std::string& message) { std::fprintf(stderr, "QvEdit2: %s\n", message.c_str()); }

// Any non-empty value turns on the status lines written to stdout.
bool EchoWanted() {
  const char* echo = std::getenv("QVEDIT2_TEST_ECHO");
  return echo != nullptr && echo[0] != '\0';
}

// Each line is flushed at once so that a reader of stdout sees it as soon as it is written.
void Echo(const std::string& line) {
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

// SIGTERM and SIGINT end the run through the event loop, so that the socket
// file is removed and (later) settings are written as on a normal close.
int g_signalPipe[2] = {-1, -1};

// Only write() on the pipe happens here, since a signal handler may call few functions. Because
// the pipe is non-blocking, a full pipe drops the byte instead of blocking.
void OnTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(g_signalPipe[1], &byte, 1);
}

void InstallTerminationHandler(QObject* parent, TPlainMainWindow* window) {
  // If the pipe cannot be made, no handler is installed and the two signals keep their default
  // action.
  if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, parent);
  // Runs in the event loop when the pipe becomes readable: it closes the window as a user would,
  // then ends exec().
  QObject::connect(notifier, &QSocketNotifier::activated, parent, [window] {
    window->close();
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART makes system calls interrupted by these signals resume instead of failing.
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

void ConnectServer(TInstanceServer& server, TPlainMainWindow& window) {
  server.OnActivate = [&window] { window.BringToFront(); };
  server.OnHandOver = [&window](const std::vector<std::string>& items) {
    window.ReceiveCommandLine(items);
  };
}

void StartListening(TInstanceServer& server, const std::string& folder, bool locked) {
  if (folder.empty() || !locked) return;  // no single-instance rule this run
  QString error;
  // A failed Listen only warns, and the run goes on without serving later starts.
  if (!server.Listen(SocketPath(folder), &error)) {
    Warn("cannot listen for later starts: " + error.toStdString());
  }
}

int RunFirstInstance(int argc, char** argv, const std::vector<std::string>& args,
                     const std::string& folder, bool locked) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("QvEditor2"));
  TPlainMainWindow window;
  if (EchoWanted()) {
    window.OnReport = Echo;
    Echo("settings " + MainSettingsFileName(ExecutableBaseName(ExecutablePath(argv[0]))));
  }
  window.ApplyStartRequest(BuildStartRequest(args, CurrentPathContext()));
  if (window.ShouldShowAtStart()) window.show();
  TInstanceServer server;
  ConnectServer(server, window);
  StartListening(server, folder, locked);
  InstallTerminationHandler(&app, &window);
  if (EchoWanted()) Echo(std::string("ready visible ") + (window.isVisible() ? "1" : "0"));
  app.exec();
  // The server is closed after exec returns and before RunQvEdit2 releases the lock, so the socket
  // is gone while the lock is still held.
  server.Close();
  return 0;
}

}  // namespace

int RunQvEdit2(int argc, char** argv) {
  // argv[0] is skipped when present; argc 0 gives an empty list.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  const std::string folder =
      ResolveRuntimeFolder(std::getenv("XDG_RUNTIME_DIR"), getuid(), "/tmp", &error);
  // Without a folder, the decision stays First with a default lock, and StartListening returns at
  // once because the folder is empty.
  TStartDecision decision;
  decision.First = true;
  if (folder.empty()) {
    Warn("no private runtime folder (" + error + "); starting without the single-instance rule");
  } else {
    decision = DecideStart(folder, args);
  }
  // A later start ends here with DecideStart's status, printing its message first if there is one.
  if (!decision.First) {
    if (!decision.Message.empty()) Warn(decision.Message);
    return decision.ExitStatus;
  }
  if (!decision.Message.empty())
    Warn(decision.Message + "; starting without the single-instance rule");
  // Only an acquired lock lets the first run listen. A first run that has a message but no lock
  // starts without the rule.
  const bool locked = decision.Lock.State() == TInstanceLock::lsAcquired;
  const int status = RunFirstInstance(argc, argv, args, folder, locked);
  decision.Lock.Release();  // only after the socket is gone
  return status;
}

}  // namespace qv
