// End-to-end tests of the single-instance rule: real QvEdit2 processes on the
// offscreen platform, each test with a private runtime folder.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Shared limit for starting, reading from and finishing the program, and for killing it.
constexpr int kTimeoutMs = 20000;

// Makes a unique folder under /tmp with mkdtemp and removes it with all its contents on
// destruction. The path is canonical so it matches the resolved paths the program reports.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/qv_app_e2e_XXXXXX";
    path_ = fs::canonical(mkdtemp(pattern)).string();
  }
  ~TempFolder() { fs::remove_all(path_); }
  const std::string& Path() const { return path_; }
  // Creates the subfolder and any parents; an existing folder is accepted. Returns its full path.
  std::string Make(const std::string& name) const {
    fs::create_directories(path_ + "/" + name);
    return path_ + "/" + name;
  }
  // A runtime folder the program accepts: private to this user.
  std::string MakeRuntime() const {
    const std::string path = Make("run");
    // Replaces the mode with owner read, write and execute only (0700), so no group or other bits
    // remain.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
    return path;
  }

 private:
  std::string path_;
};

// Converts from UTF-8, so the Japanese file name reaches the program unchanged.
QStringList ToArgs(const Lines& args) {
  QStringList list;
  for (const std::string& a : args) list << QString::fromUtf8(a.c_str());
  return list;
}

// Points the runtime, config and state folders into the test's own folder, so runs never share a
// socket or settings with each other or the user's session. The offscreen platform lets the
// program run without a display.
void Prepare(QProcess& p, const std::string& runtime, const std::string& cwd) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(runtime + "/config"));
  env.insert("XDG_STATE_HOME", QString::fromStdString(runtime + "/state"));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("QVEDIT2_TEST_ECHO", "1");
  env.insert("QVEDIT2_TEST_TRAY", "1");
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(QString::fromStdString(cwd));
}

// A first instance whose reports are read line by line from its output.
class FirstInstance {
 public:
  // Separate channels keep stderr out of the stdout lines that WaitFor and Reports parse.
  FirstInstance(const std::string& runtime, const std::string& cwd, const Lines& args) {
    Prepare(process_, runtime, cwd);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(QVEDIT2_PATH, ToArgs(args));
  }
  // Kills a program still running, for example after a failed ASSERT, so it cannot keep holding
  // the socket after the folder is removed.
  ~FirstInstance() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(kTimeoutMs);
    }
  }

  // Waits for a report line starting with prefix (after the ones already
  // waited for) and returns it; empty when none comes.
  std::string WaitFor(const std::string& prefix) {
    // Scans the cached lines from next_. A match moves next_ past itself, and skipped lines are
    // consumed too, so repeated calls return successive matches: five WaitFor("file ") calls
    // return the five handover lines in order. A wait of kTimeoutMs with no new output gives an
    // empty string.
    while (true) {
      for (; next_ < lines_.size(); ++next_) {
        if (lines_[next_].rfind(prefix, 0) == 0) return lines_[next_++];
      }
      if (!process_.waitForReadyRead(kTimeoutMs)) return {};
      ReadLines();
    }
  }
  // Every report so far (after giving the process a moment to write more).
  Lines Reports() {
    // Returns the whole history, including lines WaitFor already consumed, after at most 200 ms
    // more of output.
    process_.waitForReadyRead(200);
    ReadLines();
    return lines_;
  }
  // SIGTERM lets the program shut down normally, which is when it removes its socket. Death by a
  // signal reports -1 instead of an exit code.
  int Terminate() {
    kill(static_cast<pid_t>(process_.processId()), SIGTERM);
    process_.waitForFinished(kTimeoutMs);
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }
  // QProcess::kill sends SIGKILL on Unix, so the program gets no chance to clean up.
  void Crash() {
    process_.kill();
    process_.waitForFinished(kTimeoutMs);
  }

 private:
  // Reads only complete lines. A partial line stays in the QProcess buffer until its newline
  // arrives, and the trailing newline is stripped.
  void ReadLines() {
    while (process_.canReadLine()) {
      std::string line = process_.readLine().toStdString();
      if (!line.empty() && line.back() == '\n') line.pop_back();
      lines_.push_back(line);
    }
  }

  QProcess process_;
  Lines lines_;
  std::size_t next_ = 0;
};

// Runs a second instance to completion. It returns -1 when the instance does not finish in time or
// dies abnormally, otherwise its exit code.
int RunSecond(const std::string& runtime, const std::string& cwd, const Lines& args) {
  QProcess p;
  Prepare(p, runtime, cwd);
  p.start(QVEDIT2_PATH, ToArgs(args));
  if (!p.waitForFinished(kTimeoutMs) || p.exitStatus() != QProcess::NormalExit) return -1;
  return p.exitCode();
}

// `rfind(prefix, 0) == 0` is a starts-with test. The blank in prefixes such as "visible " keeps
// "visible" from matching other words.
std::size_t CountStarting(const Lines& lines, const std::string& prefix) {
  std::size_t n = 0;
  for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

TEST(SingleInstanceTest, SecondStartHandsItsItemsToTheFirst) {
  TempFolder tmp;
  const std::string runtime = tmp.MakeRuntime();
  const std::string dirA = tmp.Make("a");
  const std::string dirB = tmp.Make("b");
  FirstInstance first(runtime, dirA, {"-v", "a.txt/12/main", "-ve"});
  ASSERT_EQ(first.WaitFor("settings "), "settings QvEdit2.ini");
  EXPECT_EQ(first.WaitFor("title "), "title QvEditor2 [閲覧モード1]");
  EXPECT_EQ(first.WaitFor("file "), "file start " + dirA + "/a.txt\t12\tmain");
  ASSERT_EQ(first.WaitFor("ready"), "ready visible 1");
  ASSERT_TRUE(fs::exists(runtime + "/QvEditor2.sock"));  // listening in the folder given

  const std::string japanese = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt";
  // Relative items are expected back prefixed with dirB, "-z" passes untouched and the absolute
  // "/abs/x/3" stays as it is.
  EXPECT_EQ(
      RunSecond(runtime, dirB, {"b c.txt", "sub/7/foo", "-z", "q\"u,o.txt", japanese, "/abs/x/3"}),
      0);
  EXPECT_EQ(first.WaitFor("activate"), "activate");
  const Lines received{
      "received " + dirB + "/b c.txt",    "received " + dirB + "/sub/7/foo",   "received -z",
      "received " + dirB + "/q\"u,o.txt", "received " + dirB + "/" + japanese, "received /abs/x/3"};
  for (const std::string& line : received) EXPECT_EQ(first.WaitFor("received "), line);
  const Lines files{
      "file handover " + dirB + "/b c.txt\t-\t-", "file handover " + dirB + "/sub\t7\tfoo",
      "file handover " + dirB + "/q\"u,o.txt\t-\t-",
      "file handover " + dirB + "/" + japanese + "\t-\t-", "file handover /abs/x\t3\t-"};
  for (const std::string& line : files) EXPECT_EQ(first.WaitFor("file "), line);
  EXPECT_EQ(first.WaitFor("visible "), "visible 1");
  EXPECT_EQ(first.Terminate(), 0);
  // Normal termination removes the socket file.
  EXPECT_FALSE(fs::exists(runtime + "/QvEditor2.sock"));
}

TEST(SingleInstanceTest, SecondStartWithoutArgumentsOnlyBringsTheFirstForward) {
  TempFolder tmp;
  const std::string runtime = tmp.MakeRuntime();
  FirstInstance first(runtime, tmp.Path(), {"-ve"});
  EXPECT_EQ(first.WaitFor("title "), "title QvEditor2 [閲覧モード2]");
  ASSERT_EQ(first.WaitFor("ready"), "ready visible 1");
  EXPECT_EQ(RunSecond(runtime, tmp.Path(), {}), 0);
  EXPECT_EQ(first.WaitFor("activate"), "activate");
  const Lines reports = first.Reports();
  EXPECT_EQ(CountStarting(reports, "received"), 0u);
  EXPECT_EQ(CountStarting(reports, "file"), 0u);
}

TEST(SingleInstanceTest, ResidentStartStaysHiddenUntilAFileArrives) {
  TempFolder tmp;
  const std::string runtime = tmp.MakeRuntime();
  // The blanks around "-z" are still accepted: the window stays hidden, "ready visible 0".
  FirstInstance first(runtime, tmp.Path(), {" -z "});
  ASSERT_EQ(first.WaitFor("ready"), "ready visible 0");
  EXPECT_EQ(RunSecond(runtime, tmp.Path(), {"-z"}), 0);
  EXPECT_EQ(first.WaitFor("received "), "received -z");
  EXPECT_EQ(RunSecond(runtime, tmp.Path(), {}), 0);
  EXPECT_EQ(RunSecond(runtime, tmp.Path(), {"x.txt"}), 0);
  EXPECT_EQ(first.WaitFor("file "), "file handover " + tmp.Path() + "/x.txt\t-\t-");
  const Lines reports = first.Reports();
  // Only the file hand-over made the window visible. Neither the "-z" nor the empty second start
  // produced a visible line.
  EXPECT_EQ(CountStarting(reports, "visible "), 1u);  // the lone "-z" reported nothing
  EXPECT_EQ(CountStarting(reports, "visible 1"), 1u);
}

// Leaves a socket file with nobody listening, as a killed run does.
void MakeStaleSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
}

TEST(SingleInstanceTest, LeftoversOfACrashedRunDoNotStopAStart) {
  TempFolder tmp;
  const std::string runtime = tmp.MakeRuntime();
  MakeStaleSocket(runtime + "/QvEditor2.sock");
  {
    // An empty lock file, as a killed run leaves behind.
    FILE* f = std::fopen((runtime + "/QvEditor2.lock").c_str(), "w");
    std::fclose(f);
  }
  {
    FirstInstance first(runtime, tmp.Path(), {"one.txt"});
    ASSERT_EQ(first.WaitFor("ready"), "ready visible 1");
    EXPECT_EQ(RunSecond(runtime, tmp.Path(), {"two.txt"}), 0);
    EXPECT_EQ(first.WaitFor("received "), "received " + tmp.Path() + "/two.txt");
    first.Crash();  // killed: lock and socket file stay behind
  }
  // The killed first instance left its socket file. The next instance must start anyway and take
  // over the hand-over.
  ASSERT_TRUE(fs::exists(runtime + "/QvEditor2.sock"));
  FirstInstance next(runtime, tmp.Path(), {});
  ASSERT_EQ(next.WaitFor("ready"), "ready visible 1");
  EXPECT_EQ(RunSecond(runtime, tmp.Path(), {"three.txt/3"}), 0);
  EXPECT_EQ(next.WaitFor("file "), "file handover " + tmp.Path() + "/three.txt\t3\t-");
}

}  // namespace

// QProcess needs a QCoreApplication instance.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
