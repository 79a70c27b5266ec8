/*
 * Tests single-instance start-up. This covers choosing a private runtime folder, holding a lock
 * file so only one process counts as the running editor, and handing a second start's arguments to
 * that process over a Unix socket. FakeInstance plays the running editor: it accepts one
 * connection on a background thread, decodes the framed records and can reply with the
 * acknowledgement byte. DecideStart joins these steps: it takes a free lock, or else sends records
 * to the socket, and the tests also cover a lock that frees during the wait.
 */
#include "app/single_instance.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

extern char** environ;

namespace qv {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder under /tmp, which is removed with its contents on destruction.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/qv_app_si_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Masks to the permission bits only, so the result can be compared directly with values such as
// 0700.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

// An XDG folder is used only when it is absolute, exists and has mode 0700. Otherwise the fallback
// qveditor2-<uid> under the given temp root is created with mode 0700. A fallback that was given a
// looser mode is tightened back to 0700 and reused.
TEST(ResolveRuntimeFolderTest, UsesAPrivateXdgFolderElseAPrivateTmpFolder) {
  TempFolder tmp;
  const std::string xdg = tmp.Path() + "/xdg";
  fs::create_directory(xdg);
  const uid_t uid = getuid();
  const std::string fallback = tmp.Path() + "/qveditor2-" + std::to_string(uid);
  std::string error;

  chmod(xdg.c_str(), 0700);
  EXPECT_EQ(ResolveRuntimeFolder(xdg.c_str(), uid, tmp.Path(), &error), xdg);
  EXPECT_FALSE(fs::exists(fallback));

  // A null, empty, relative or missing XDG path each lead to the fallback.
  const char* unusable[] = {nullptr, "", "relative/dir", "/no/such/folder"};
  for (const char* dir : unusable) {
    EXPECT_EQ(ResolveRuntimeFolder(dir, uid, tmp.Path(), &error), fallback) << (dir ? dir : "null");
  }
  EXPECT_EQ(ModeOf(fallback), 0700u);

  chmod(xdg.c_str(), 0755);  // open to others: not a safe place for the socket
  EXPECT_EQ(ResolveRuntimeFolder(xdg.c_str(), uid, tmp.Path(), &error), fallback);
  chmod(fallback.c_str(), 0777);  // our own folder with a loose mode is tightened
  EXPECT_EQ(ResolveRuntimeFolder(nullptr, uid, tmp.Path(), &error), fallback);
  EXPECT_EQ(ModeOf(fallback), 0700u);
}

// The fallback is refused with an error text in two cases: when it belongs to a uid other than the
// one asked for, and when its path is a symbolic link to a folder elsewhere.
TEST(ResolveRuntimeFolderTest, RefusesAFallbackPlantedByAnother) {
  TempFolder tmp;
  std::string error;
  // The folder this process creates belongs to it, not to the (other) uid asked for.
  const uid_t other = getuid() + 1;
  EXPECT_EQ(ResolveRuntimeFolder(nullptr, other, tmp.Path(), &error), "");
  EXPECT_FALSE(error.empty());

  const uid_t uid = getuid();
  const std::string fallback = tmp.Path() + "/qveditor2-" + std::to_string(uid);
  fs::create_directory(tmp.Path() + "/elsewhere");
  fs::create_directory_symlink(tmp.Path() + "/elsewhere", fallback);
  error.clear();
  EXPECT_EQ(ResolveRuntimeFolder(nullptr, uid, tmp.Path(), &error), "");
  EXPECT_FALSE(error.empty());
}

// A lock file left over from an earlier run does not make the lock busy. While the lock is held, a
// second TryAcquire gives lsBusy, and after Release it succeeds again. A folder that does not
// exist gives lsFailed with an error text.
TEST(InstanceLockTest, OneHolderAtATimeAndStaleFilesDoNotCount) {
  TempFolder tmp;
  { std::ofstream(LockFilePath(tmp.Path())) << "left by a crashed run"; }
  TInstanceLock first = TInstanceLock::TryAcquire(tmp.Path());
  EXPECT_EQ(first.State(), TInstanceLock::lsAcquired);
  EXPECT_EQ(TInstanceLock::TryAcquire(tmp.Path()).State(), TInstanceLock::lsBusy);
  first.Release();
  EXPECT_EQ(TInstanceLock::TryAcquire(tmp.Path()).State(), TInstanceLock::lsAcquired);

  TInstanceLock missing = TInstanceLock::TryAcquire(tmp.Path() + "/missing");
  EXPECT_EQ(missing.State(), TInstanceLock::lsFailed);
  EXPECT_FALSE(missing.Error().empty());
}

// The lock path is a dangling symbolic link. TryAcquire fails and the target is never created,
// which shows the link was not followed.
TEST(InstanceLockTest, LockFileThatIsALinkIsRefused) {
  TempFolder tmp;
  fs::create_symlink(tmp.Path() + "/target", LockFilePath(tmp.Path()));
  EXPECT_EQ(TInstanceLock::TryAcquire(tmp.Path()).State(), TInstanceLock::lsFailed);
  EXPECT_FALSE(fs::exists(tmp.Path() + "/target"));
}

// A program started by the editor (a tool, a console command) must not keep
// the lock alive after the editor has gone.
TEST(InstanceLockTest, ChildProcessesDoNotInheritTheLock) {
  TempFolder tmp;
  TInstanceLock lock = TInstanceLock::TryAcquire(tmp.Path());
  ASSERT_EQ(lock.State(), TInstanceLock::lsAcquired);
  pid_t child = 0;
  char sleepProgram[] = "/bin/sleep";
  char seconds[] = "5";
  char* argv[] = {sleepProgram, seconds, nullptr};
  // The child is spawned while the lock is held and lives for 5 seconds. Release in the parent
  // must free the lock at once, even though the child is still running.
  ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ), 0);
  lock.Release();
  EXPECT_EQ(TInstanceLock::TryAcquire(tmp.Path()).State(), TInstanceLock::lsAcquired);
  // Killing and reaping the child keeps it from outliving the test.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

// A minimal running instance: accepts connections on the socket, collects
// the records and acknowledges them (or not).
class FakeInstance {
 public:
  // Removes any old socket file before bind. Serve then runs on its own thread and handles a
  // single connection.
  FakeInstance(const std::string& path, bool acknowledge) : acknowledge_(acknowledge) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path has a fixed size. Copying at most one byte less than that keeps the terminating
    // zero from the zero-initialised address.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    unlink(path.c_str());
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 4);
    thread_ = std::thread([this] { Serve(); });
  }
  // shutdown and close unblock an accept that is still waiting, so join returns even when no
  // client ever connected.
  ~FakeInstance() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  // Returns a copy taken under the mutex, so the test can read while Serve may still be adding
  // records.
  std::vector<THandOverPayload> Received() {
    std::lock_guard<std::mutex> guard(mutex_);
    return received_;
  }

 private:
  // Reads in chunks of up to 256 bytes and lets the frame reader rebuild records that span chunk
  // boundaries. Each complete record is stored and, when acknowledging, answered with one
  // kHandOverAck byte. The loop ends when the peer closes.
  void Serve() {
    const int conn = accept(fd_, nullptr, nullptr);
    if (conn < 0) return;
    THandOverFrameReader reader;
    char buf[256];
    ssize_t n;
    while ((n = read(conn, buf, sizeof buf)) > 0) {
      reader.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
      while (auto record = reader.Next()) {
        std::lock_guard<std::mutex> guard(mutex_);
        received_.push_back(*record);
        if (acknowledge_) [[maybe_unused]]
          ssize_t w = write(conn, &kHandOverAck, 1);
      }
    }
    close(conn);
  }

  int fd_ = -1;
  bool acknowledge_;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<THandOverPayload> received_;
};

// Records arrive in the order sent: the activate record first, then the handover record. Its
// arguments, including the blank and the slashes, decode unchanged.
TEST(SendToRunningInstanceTest, DeliversEveryRecordInOrder) {
  TempFolder tmp;
  FakeInstance instance(SocketPath(tmp.Path()), true);
  const std::vector<THandOverPayload> records{MakeActivatePayload(),
                                              MakeHandOverPayload({"/a b.txt/3/w", "-z"})};
  std::string error;
  EXPECT_EQ(SendToRunningInstance(SocketPath(tmp.Path()), records, 5000, &error), hrDelivered)
      << error;
  const auto got = instance.Received();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].Identifier, kActivateIdentifier);
  EXPECT_EQ(DecodeHandOver(got[1]), (std::vector<std::string>{"/a b.txt/3/w", "-z"}));
}

// Three cases with a 100 ms timeout. No socket file gives hrNoInstance, and so does a socket file
// with no listener behind it. A listener that never acknowledges gives hrFailed with an error
// text.
TEST(SendToRunningInstanceTest, NobodyListeningOrNoAnswer) {
  TempFolder tmp;
  const std::string path = SocketPath(tmp.Path());
  std::string error;
  EXPECT_EQ(SendToRunningInstance(path, {MakeActivatePayload()}, 100, &error), hrNoInstance);
  {
    FakeInstance gone(path, true);  // leaves its socket file behind when it ends
  }
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(SendToRunningInstance(path, {MakeActivatePayload()}, 100, &error), hrNoInstance);
  FakeInstance silent(path, false);
  EXPECT_EQ(SendToRunningInstance(path, {MakeActivatePayload()}, 100, &error), hrFailed);
  EXPECT_FALSE(error.empty());
}

// A socket in a shared place that another user put there must not get our
// command line. Needs root to play the other user.
TEST(SendToRunningInstanceTest, RefusesAnInstanceOfAnotherUser) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  TempFolder tmp;
  // The folder is opened to everyone so the child, running under another uid, can create its
  // socket there.
  chmod(tmp.Path().c_str(), 0777);
  const std::string path = SocketPath(tmp.Path());
  // The pipe tells the parent when the child's socket is listening, so the send does not race the
  // bind.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    // The child switches to another gid and uid before binding, so the socket file belongs to that
    // user. Exit codes 2 and 3 mark setup failures.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 1) != 0)
      _exit(3);
    [[maybe_unused]] ssize_t w = write(ready[1], "x", 1);
    const int conn = accept(fd, nullptr, nullptr);
    char buf[64];
    while (conn >= 0 && read(conn, buf, sizeof buf) > 0) {
    }
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  std::string error;
  // The send must fail, and the error must say the socket belongs to another user.
  EXPECT_EQ(SendToRunningInstance(path, {MakeActivatePayload()}, 1000, &error), hrFailed);
  EXPECT_NE(error.find("another user"), std::string::npos) << error;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
}

// With no arguments only the activate record is built. With arguments a second record follows, in
// which relative paths are made absolute from the current folder, including a suffix such as /4,
// while absolute paths and options pass unchanged.
TEST(SecondStartRecordsTest, ActivateFirstThenAbsoluteArguments) {
  EXPECT_EQ(SecondStartRecords({}).size(), 1u);
  const auto records = SecondStartRecords({"rel.txt/4", "/abs.txt", "-v"});
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Identifier, kActivateIdentifier);
  const std::string cwd = fs::current_path().string();
  EXPECT_EQ(DecodeHandOver(records[1]),
            (std::vector<std::string>{cwd + "/rel.txt/4", "/abs.txt", "-v"}));
}

// With the lock free, DecideStart reports First and returns the acquired lock in the decision.
TEST(DecideStartTest, FirstWhenTheLockIsFree) {
  TempFolder tmp;
  TStartDecision decision = DecideStart(tmp.Path(), {}, {200, 200});
  EXPECT_TRUE(decision.First);
  EXPECT_EQ(decision.Lock.State(), TInstanceLock::lsAcquired);
}

// With the lock held and no socket, the second start gives up with exit status 1 and a message.
// Once a FakeInstance listens, the second start delivers the activate record plus the absolute
// argument and exits with status 0.
TEST(DecideStartTest, SecondStartHandsOverOrReportsThatNobodyAnswers) {
  TempFolder tmp;
  TInstanceLock running = TInstanceLock::TryAcquire(tmp.Path());
  TStartDecision lost = DecideStart(tmp.Path(), {}, {200, 200});
  EXPECT_FALSE(lost.First);
  EXPECT_EQ(lost.ExitStatus, 1);
  EXPECT_FALSE(lost.Message.empty());

  FakeInstance instance(SocketPath(tmp.Path()), true);
  TStartDecision handed = DecideStart(tmp.Path(), {"x.txt/2"}, {200, 2000});
  EXPECT_FALSE(handed.First);
  EXPECT_EQ(handed.ExitStatus, 0);
  const auto got = instance.Received();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(DecodeHandOver(got[1]),
            (std::vector<std::string>{fs::current_path().string() + "/x.txt/2"}));
}

// A start that meets an instance on its way out (lock still held, socket
// already gone) becomes the first instance once the lock is free.
TEST(DecideStartTest, TakesOverFromAnInstanceThatIsEnding) {
  TempFolder tmp;
  TInstanceLock ending = TInstanceLock::TryAcquire(tmp.Path());
  std::thread release([&ending] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ending.Release();
  });
  // The other thread releases the lock about 150 ms into DecideStart. With no socket present, the
  // start ends as the first instance and holds the acquired lock.
  TStartDecision decision = DecideStart(tmp.Path(), {}, {5000, 200});
  release.join();
  EXPECT_TRUE(decision.First);
  EXPECT_EQ(decision.Lock.State(), TInstanceLock::lsAcquired);
}

}  // namespace
}  // namespace qv
