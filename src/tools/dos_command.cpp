#include "tools/dos_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "textio/codes.h"
#include "textio/unicode.h"
#include "tools/command_args.h"
#include "tools/launch.h"
#include "tools/line_splitter.h"

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;

std::int64_t NowTicks() { return Clock::now().time_since_epoch().count(); }

int SecondsSince(std::int64_t ticks) {
  const auto d = Clock::duration(NowTicks() - ticks);
  return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(d).count());
}

std::string Trimmed(std::string s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string ErrorFormat(int status, int code, const std::string& description) {
  static const char* const kFormats[] = {"AllocMem", "CreatePipe", "CreateProcess", "Running"};
  const int index = (status - dsAllocFailed) / 2;
  return std::string(kFormats[index]) + " Err:" + std::to_string(code) + " - " +
         Trimmed(description);
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

// State shared by the component, its workers and the functions they posted to
// the owner's thread; it outlives the component while any of them holds it.
struct TDosCommand::Shared {
  struct Task {
    std::function<void(TDosCommand&)> Fn;
    bool Done = false;
  };

  std::mutex M;
  std::condition_variable Cv;
  TDosCommand* Owner = nullptr;
  bool Destroying = false;
  std::deque<std::shared_ptr<Task>> Tasks;

  // On the owner's thread: runs every task the workers are waiting for.
  void RunTasks() {
    std::unique_lock lock(M);
    while (!Tasks.empty() && !Destroying) {
      std::shared_ptr<Task> task = Tasks.front();
      Tasks.pop_front();
      TDosCommand* owner = Owner;
      lock.unlock();
      task->Fn(*owner);
      lock.lock();
      task->Done = true;
      Cv.notify_all();
    }
  }
};

// One run: copies of the settings taken at Execute, the worker's state and
// what the owner's thread shares with it (input queue, end request, clocks).
struct TDosCommand::Run {
  std::shared_ptr<Shared> Sh;
  std::string CommandLine;
  std::string Folder;
  bool InputToOutput = false;
  int MaxBegin = 0;
  int MaxLast = 0;
  TPost Post;
  TConvert Decode;
  TConvert Encode;

  std::atomic<int> Status{dsAllocating};
  std::atomic<int> ExitCode{0};
  std::string ErrorText;  // guarded by Sh->M
  std::atomic<bool> EndRequest{false};
  std::atomic<bool> Finished{false};
  std::deque<std::string> Input;  // guarded by Sh->M; "_" + text or " " + text
  std::atomic<std::int64_t> Started{0};
  std::atomic<std::int64_t> LastOutput{0};
  int Wake[2] = {-1, -1};  // made by Execute; wakes the worker
  int WakeError = 0;

  void Wakeup() {
    if (Wake[1] >= 0) {
      const char b = 1;
      [[maybe_unused]] auto n = ::write(Wake[1], &b, 1);
    }
  }
};

// The worker of one run: starts the program, pumps output and input until the
// run ends, then reports the end.
class TDosWorker {
 public:
  explicit TDosWorker(std::shared_ptr<TDosCommand::Run> run) : r_(std::move(run)) {}

  void Main() {
    BlockSigPipe();
    r_->Status = dsCreatingPipes;
    if (CreatePipes() && Start()) {
      r_->Status = dsRunning;
      Pump();
    }
    Finish();
  }

 private:
  static void BlockSigPipe() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
  }

  bool Fail(int code, const std::string& description) {
    code_ = code;
    description_ = description;
    return false;
  }

  bool CreatePipes() {
    if (r_->WakeError != 0) return Fail(r_->WakeError, std::strerror(r_->WakeError));
    if (::pipe2(in_, O_CLOEXEC) != 0 || ::pipe2(out_, O_CLOEXEC) != 0) {
      return Fail(errno, std::strerror(errno));
    }
    return true;
  }

  bool Start() {
    r_->Status = dsStartingProcess;
    TCommandArgs args = SplitCommandArgs(r_->CommandLine);
    if (!args.Error.empty()) return Fail(EINVAL, args.Error);
    if (args.Words.empty()) return Fail(ENOENT, std::strerror(ENOENT));
    // Its own process group, so that Stop ends everything it started.
    TSpawnOptions options;
    options.Stdin = in_[0];
    options.Stdout = options.Stderr = out_[1];
    options.OwnGroup = true;
    options.Folder = r_->Folder;
    const int rc = SpawnProgram(args.Words, options, pid_);
    CloseFd(in_[0]);
    CloseFd(out_[1]);
    if (rc != 0) return Fail(rc, std::strerror(rc));
    SetNonBlocking(in_[1]);
    SetNonBlocking(out_[0]);
    pidFd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    return true;
  }

  void Pump() {
    for (;;) {
      int wstatus = 0;
      const bool exited = ::waitpid(pid_, &wstatus, WNOHANG) == pid_;
      if (!ReadAvailable(exited) && !exited) WriteInput();
      if (exited) return Exited(wstatus);
      if (r_->EndRequest) return Abort();
      if (TimedOut()) return Abandon();
      Wait();
    }
  }

  void Exited(int wstatus) {
    pid_ = -1;
    r_->ExitCode = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r_->Status = dsEnded;
  }

  void Abort() {
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    SetError(dsUserAborted, "User Aborted");
  }

  // A time limit passed: the program keeps running but is no longer read; a
  // thread of its own collects its exit so that it leaves no zombie.
  void Abandon() {
    const pid_t pid = pid_;
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    pid_ = -1;
    SetError(dsTimeout, "Timeout");
  }

  bool TimedOut() const {
    return (r_->MaxBegin >= 1 && SecondsSince(r_->Started) > r_->MaxBegin) ||
           (r_->MaxLast >= 1 && SecondsSince(r_->LastOutput) > r_->MaxLast);
  }

  void SetError(int status, const std::string& text) {
    std::lock_guard lock(r_->Sh->M);
    r_->ErrorText = text;
    r_->Status = status;
  }

  // Reads what the output pipe holds: bounded per turn while the program
  // runs, so that the end request and the limits are still checked under a
  // flood of output; after its exit, everything it left (within reason, in
  // case something it started keeps writing).
  bool ReadAvailable(bool exited) {
    if (out_[0] < 0) return false;
    char buffer[65536];
    std::size_t total = 0;
    const std::size_t limit = exited ? (std::size_t{1} << 28) : (std::size_t{1} << 20);
    while (total < limit) {
      const ssize_t n = ::read(out_[0], buffer, sizeof buffer);
      if (n > 0) {
        total += static_cast<std::size_t>(n);
        Split(std::string_view(buffer, static_cast<std::size_t>(n)));
        Flush();
        continue;
      }
      if (n == 0 || (errno != EINTR && errno != EAGAIN)) CloseFd(out_[0]);
      if (n < 0 && errno == EINTR) continue;
      break;
    }
    return total > 0;
  }

  void Split(std::string_view chunk) {
    splitter_.Feed(
        chunk,
        [this](const std::string& text, bool partial) {
          HandOut(text, partial ? otPartialLine : otEntireLine);
        },
        [this] { return r_->EndRequest.load(std::memory_order_relaxed); });
  }

  void WriteInput() {
    while (!r_->EndRequest) {
      if (writeBuf_.empty() && !TakeInput()) return;
      const ssize_t n = ::write(in_[1], writeBuf_.data(), writeBuf_.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return;  // the program is not reading yet
      if (n < 0) writeBuf_.clear();          // it closed its input: drop the text
      else writeBuf_.erase(0, static_cast<std::size_t>(n));
    }
  }

  bool TakeInput() {
    std::string entry;
    {
      std::lock_guard lock(r_->Sh->M);
      if (r_->Input.empty()) return false;
      entry = std::move(r_->Input.front());
      r_->Input.pop_front();
    }
    const bool lineEnd = entry[0] == '_';
    const std::string text = entry.substr(1);
    writeBuf_ = (r_->Encode ? r_->Encode(text) : text) + (lineEnd ? "\n" : "");
    if (r_->InputToOutput) Echo(text, lineEnd);
    return true;
  }

  void Echo(const std::string& text, bool lineEnd) {
    splitter_.AppendPending(text);
    if (lineEnd) HandOut(splitter_.TakePending(), otEntireLine);
    else HandOut(splitter_.Pending(), otPartialLine);
    Flush();
  }

  bool InputPending() const {
    if (!writeBuf_.empty()) return true;
    std::lock_guard lock(r_->Sh->M);
    return !r_->Input.empty();
  }

  // Sleeps until output, input room, the program's end, a wake-up (input
  // queued, stop) or a short timeout for the time limits.
  void Wait() {
    pollfd fds[4];
    int n = 0;
    fds[n++] = {r_->Wake[0], POLLIN, 0};
    if (out_[0] >= 0) fds[n++] = {out_[0], POLLIN, 0};
    if (pidFd_ >= 0) fds[n++] = {pidFd_, POLLIN, 0};
    if (!writeBuf_.empty()) fds[n++] = {in_[1], POLLOUT, 0};
    ::poll(fds, static_cast<nfds_t>(n), pidFd_ >= 0 ? 250 : 5);
    char drain[64];
    while (::read(r_->Wake[0], drain, sizeof drain) > 0) {
    }
  }

  // Texts are collected and handed to the owner's thread a read at a time
  // (Flush), so that a flood of short lines costs one hand-over per read
  // instead of one per line.
  void HandOut(const std::string& bytes, TOutputType type) {
    r_->LastOutput = NowTicks();
    batch_.emplace_back(r_->Decode ? r_->Decode(bytes) : bytes, type);
  }

  void Flush() {
    if (batch_.empty()) return;
    Deliver([batch = std::move(batch_)](TDosCommand& owner) {
      for (const auto& [text, type] : batch) owner.HandOut(text, type);
    });
    batch_.clear();
  }

  // Runs fn on the owner's thread (or here without Post) and waits for it;
  // nothing runs once the component is being destroyed.
  void Deliver(std::function<void(TDosCommand&)> fn) {
    TDosCommand::Shared& sh = *r_->Sh;
    if (!r_->Post) {
      TDosCommand* owner;
      {
        std::lock_guard lock(sh.M);
        if (sh.Destroying) return;
        owner = sh.Owner;
      }
      fn(*owner);
      return;
    }
    auto task = std::make_shared<TDosCommand::Shared::Task>();
    task->Fn = std::move(fn);
    {
      std::lock_guard lock(sh.M);
      if (sh.Destroying) return;
      sh.Tasks.push_back(task);
    }
    std::weak_ptr<TDosCommand::Shared> weak = r_->Sh;
    r_->Post([weak] {
      if (auto s = weak.lock()) s->RunTasks();
    });
    std::unique_lock lock(sh.M);
    sh.Cv.wait(lock, [&] { return task->Done || sh.Destroying; });
  }

  void Finish() {
    if (!splitter_.Pending().empty()) HandOut(splitter_.TakePending(), otEntireLine);
    Flush();
    CloseFd(in_[0]);
    CloseFd(in_[1]);
    CloseFd(out_[0]);
    CloseFd(out_[1]);
    CloseFd(pidFd_);
    const int status = r_->Status;
    if (status == dsAllocating || status == dsCreatingPipes || status == dsStartingProcess ||
        status == dsRunning) {
      r_->ExitCode = code_;
      SetError(status + 1, ErrorFormat(status + 1, code_, description_));
    }
    Deliver([](TDosCommand& owner) { owner.Terminated(); });
    {
      // Both ends go under the lock that every wake-up is written under: a
      // wake-up into a pipe whose reading end is already closed would raise
      // SIGPIPE in the owner's thread.
      std::lock_guard lock(r_->Sh->M);
      CloseFd(r_->Wake[1]);
      CloseFd(r_->Wake[0]);
      r_->Finished = true;
    }
    r_->Sh->Cv.notify_all();
  }

  std::shared_ptr<TDosCommand::Run> r_;
  int in_[2] = {-1, -1};
  int out_[2] = {-1, -1};
  int pidFd_ = -1;
  pid_t pid_ = -1;
  int code_ = 0;
  std::string description_;
  TLineSplitter splitter_;
  std::vector<std::pair<std::string, TOutputType>> batch_;
  std::string writeBuf_;
};

TDosCommand::TDosCommand() : shared_(std::make_shared<Shared>()) { shared_->Owner = this; }

TDosCommand::~TDosCommand() {
  std::unique_lock lock(shared_->M);
  shared_->Destroying = true;
  shared_->Tasks.clear();
  shared_->Cv.notify_all();
  if (!run_) return;
  run_->EndRequest = true;
  if (!run_->Finished) run_->Wakeup();
  shared_->Cv.wait(lock, [&] { return run_->Finished.load(); });
}

void TDosCommand::Execute() {
  if (CommandLine.empty() || Running()) return;
  lines_.clear();
  lastWasPartial_ = false;
  auto run = std::make_shared<Run>();
  run->Sh = shared_;
  run->CommandLine = CommandLine;
  run->Folder = Folder;
  run->InputToOutput = InputToOutput;
  run->MaxBegin = MaxTimeAfterBeginning;
  run->MaxLast = MaxTimeAfterLastOutput;
  run->Post = Post;
  run->Decode = DecodeOutput;
  run->Encode = EncodeInput;
  run->Started = run->LastOutput = NowTicks();
  if (::pipe2(run->Wake, O_CLOEXEC | O_NONBLOCK) != 0) run->WakeError = errno;
  run_ = run;
  std::thread([run] { TDosWorker(run).Main(); }).detach();
}

void TDosCommand::Stop() {
  if (!Running()) return;
  run_->EndRequest = true;
  std::lock_guard lock(shared_->M);
  run_->Wakeup();
}

void TDosCommand::SendLine(const std::string& text, bool lineEnd) {
  if (!run_ || run_->Finished) return;
  std::lock_guard lock(shared_->M);
  run_->Input.push_back((lineEnd ? "_" : " ") + text);
  run_->Wakeup();
}

bool TDosCommand::Running() const {
  const int s = Status();
  return s == dsAllocating || s == dsCreatingPipes || s == dsStartingProcess || s == dsRunning;
}

int TDosCommand::Status() const { return run_ ? run_->Status.load() : dsNeverStarted; }

int TDosCommand::ExitCode() const { return run_ ? run_->ExitCode.load() : 0; }

std::string TDosCommand::ErrorText() const {
  if (!run_) return {};
  std::lock_guard lock(shared_->M);
  return run_->ErrorText;
}

void TDosCommand::HandOut(const std::string& text, TOutputType type) {
  if (KeepLines) lines_.push_back(text);
  if (outputLines_) {
    if (lastWasPartial_) outputLines_->ReplaceLast(text);
    else outputLines_->Append(text);
  }
  lastWasPartial_ = type == otPartialLine;
  if (OnNewLine) OnNewLine(*this, text, type);
}

void TDosCommand::Terminated() {
  if (OnTerminated) OnTerminated(*this);
}

std::string ConsoleOutputToCp932(const std::string& bytes, std::size_t* replaced) {
  if (replaced) *replaced = 0;
  if (!IsWellFormedUtf8WithMultibyte(bytes)) return bytes;
  return Utf8ToCp932(bytes, replaced);
}

std::string Cp932ToConsoleInput(const std::string& text) { return Cp932ToUtf8(text); }

}  // namespace qv
