/*
 * Runs real programs through TDosCommand and checks its events, its collected output lines,
 * status, exit code and error text. UiLoop queues the functions the runner hands to its Post hook,
 * and the test thread runs them in PumpUntil, so events posted that way run on the test thread.
 * Fixture wires a runner to one such loop, a TVectorOutputLines and a Seen record. A test sets
 * CommandLine, calls Execute, then pumps until OnTerminated has set terminated or another
 * condition holds. The last tests cover a runner with no Post and the code page 932 conversion
 * helpers.
 */
#include "tools/dos_command.h"

#include <signal.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace qv {
namespace {

using namespace std::chrono_literals;

// A stand-in for the user-interface thread: posted functions queue up and run
// when the test thread pumps them.
class UiLoop {
 public:
  // The returned function may be called from any thread: it takes the lock, appends, and wakes a
  // waiting PumpUntil.
  TDosCommand::TPost Poster() {
    return [this](std::function<void()> fn) {
      std::lock_guard lock(m_);
      queue_.push_back(std::move(fn));
      cv_.notify_all();
    };
  }
  // Runs posted functions until done() or the timeout; true when done.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds timeout = 20s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      std::unique_lock lock(m_);
      // At the deadline with nothing queued, the result is whatever done() says then, so a timeout
      // reports false unless the condition happens to hold.
      if (!cv_.wait_until(lock, end, [&] { return !queue_.empty(); })) return done();
      auto fn = std::move(queue_.front());
      queue_.pop_front();
      // The lock is dropped before fn runs, so the function may post again, and the worker may
      // post meanwhile, without a deadlock.
      lock.unlock();
      fn();
    }
    return true;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
};

struct Seen {
  std::vector<std::pair<std::string, TOutputType>> lines;
  std::vector<std::thread::id> threads;
  bool terminated = false;
};

// A runner wired to a UI loop, an output list and recording events.
struct Fixture {
  UiLoop ui;
  TVectorOutputLines output;
  Seen seen;
  // Declared last, so it is destroyed first, before the loop, list and record that its handlers
  // and Post capture by reference.
  TDosCommand cmd;

  Fixture() {
    cmd.Post = ui.Poster();
    cmd.SetOutputLines(&output);
    cmd.OnNewLine = [this](TDosCommand&, const std::string& text, TOutputType type) {
      seen.lines.emplace_back(text, type);
      seen.threads.push_back(std::this_thread::get_id());
    };
    cmd.OnTerminated = [this](TDosCommand&) { seen.terminated = true; };
  }
  bool RunToEnd(const std::string& line) {
    cmd.CommandLine = line;
    cmd.Execute();
    // False only when 20 seconds pass without OnTerminated.
    return ui.PumpUntil([&] { return seen.terminated; });
  }
};

TEST(DosCommand, PartialLineIsReplacedByTheWholeLineAtTheEnd) {
  Fixture f;
  ASSERT_TRUE(f.RunToEnd("printf abc"));
  EXPECT_EQ(f.cmd.Status(), dsEnded);
  EXPECT_EQ(f.cmd.ExitCode(), 0);
  EXPECT_EQ(f.cmd.ErrorText(), "");
  // With no line break, abc is first reported as a partial line, then again as a whole line at the
  // end; only the whole one reaches the output list, but Lines() keeps both.
  ASSERT_EQ(f.seen.lines.size(), 2u);
  EXPECT_EQ(f.seen.lines[0], std::make_pair(std::string("abc"), otPartialLine));
  EXPECT_EQ(f.seen.lines[1], std::make_pair(std::string("abc"), otEntireLine));
  EXPECT_EQ(f.output.Lines, std::vector<std::string>{"abc"});
  EXPECT_EQ(f.cmd.Lines(), (std::vector<std::string>{"abc", "abc"}));
  // With Post set, every line event ran on the thread that pumped the loop.
  for (auto id : f.seen.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(DosCommand, LinesStandardErrorAndExitCode) {
  Fixture f;
  ASSERT_TRUE(f.RunToEnd("/bin/sh -c \"printf 'a\\r\\nb\\rc\\n'; echo err >&2; exit 3\""));
  EXPECT_EQ(f.cmd.Status(), dsEnded);
  EXPECT_EQ(f.cmd.ExitCode(), 3);
  EXPECT_EQ(f.output.Lines, (std::vector<std::string>{"a", "b", "c", "err"}));
}

TEST(DosCommand, MissingProgramFailsToStart) {
  Fixture f;
  ASSERT_TRUE(f.RunToEnd("/no/such/program --flag"));
  EXPECT_EQ(f.cmd.Status(), dsStartFailed);
  // A start failure still raises OnTerminated, and the exit code repeats the errno value shown in
  // the text, 2 here.
  EXPECT_EQ(f.cmd.ErrorText(), "CreateProcess Err:2 - No such file or directory");
  EXPECT_EQ(f.cmd.ExitCode(), 2);
  // Reset so the second RunToEnd waits for its own event.
  f.seen.terminated = false;
  // The splitter's error also counts as a start failure, reported with code 22.
  ASSERT_TRUE(f.RunToEnd("echo \"unclosed"));
  EXPECT_EQ(f.cmd.Status(), dsStartFailed);
  EXPECT_EQ(f.cmd.ErrorText(), "CreateProcess Err:22 - unterminated double quote");
}

TEST(DosCommand, InputIsFedToTheProgramAndEchoed) {
  Fixture f;
  f.cmd.InputToOutput = true;
  f.cmd.CommandLine = "cat";
  f.cmd.Execute();
  f.cmd.SendLine("one", true);
  f.cmd.SendLine("one", true);
  // Two sent lines, each echoed to the output and copied back by cat, give four lines; cat never
  // ends by itself, so Stop ends it.
  ASSERT_TRUE(f.ui.PumpUntil([&] { return f.output.Lines.size() >= 4; }));
  f.cmd.Stop();
  ASSERT_TRUE(f.ui.PumpUntil([&] { return f.seen.terminated; }));
  // The echo of each line, then cat's copy of it (in either order per line).
  std::vector<std::string> sorted = f.output.Lines;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"one", "one", "one", "one"}));
  EXPECT_EQ(f.cmd.Status(), dsUserAborted);
}

TEST(DosCommand, ExecuteWhileRunningIsIgnoredAndStopKillsTheProgram) {
  Fixture f;
  f.cmd.CommandLine = "/bin/sh -c 'echo $$; exec sleep 30'";
  f.cmd.Execute();
  ASSERT_TRUE(f.ui.PumpUntil([&] { return !f.output.Lines.empty(); }));
  // The shell prints its own pid and exec then turns that process into sleep, so the pid is
  // sleep's.
  const pid_t pid = std::stoi(f.output.Lines[0]);
  f.cmd.CommandLine = "echo second";
  f.cmd.Execute();
  EXPECT_TRUE(f.cmd.Running());
  f.cmd.Stop();
  ASSERT_TRUE(f.ui.PumpUntil([&] { return f.seen.terminated; }));
  EXPECT_EQ(f.cmd.Status(), dsUserAborted);
  EXPECT_EQ(f.cmd.ErrorText(), "User Aborted");
  EXPECT_EQ(f.output.Lines.size(), 1u);
  // Signal 0 only probes; a failure shows the process was killed and reaped.
  EXPECT_NE(::kill(pid, 0), 0);  // gone and collected
}

TEST(DosCommand, SilenceLongerThanTheLimitEndsTheRunButNotTheProgram) {
  Fixture f;
  f.cmd.MaxTimeAfterLastOutput = 1;
  ASSERT_TRUE(f.RunToEnd("/bin/sh -c 'echo $$; exec sleep 4'"));
  EXPECT_EQ(f.cmd.Status(), dsTimeout);
  EXPECT_EQ(f.cmd.ErrorText(), "Timeout");
  const pid_t pid = std::stoi(f.output.Lines.at(0));
  // Signal 0 succeeding shows the sleep outlived the run that timed out after one silent second.
  EXPECT_EQ(::kill(pid, 0), 0);  // still running
}

TEST(DosCommand, DestroyingDuringARunRaisesNoEventAndDoesNotHang) {
  bool terminated = false;
  int lines = 0;
  {
    UiLoop ui;
    TDosCommand cmd;
    cmd.Post = ui.Poster();
    cmd.OnNewLine = [&](TDosCommand&, const std::string&, TOutputType) { ++lines; };
    cmd.OnTerminated = [&](TDosCommand&) { terminated = true; };
    cmd.CommandLine = "/bin/sh -c 'while :; do echo x; done'";
    cmd.Execute();
    ui.PumpUntil([&] { return lines > 10; });
  }  // the worker is now blocked handing a line over; the destructor must end it
  // OnTerminated was never called, although the run ended along with the runner.
  EXPECT_FALSE(terminated);
}

TEST(DosCommand, WithoutPostEventsRunOnTheWorker) {
  TDosCommand cmd;
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::thread::id eventThread;
  cmd.OnNewLine = [&](TDosCommand&, const std::string&, TOutputType) {
    eventThread = std::this_thread::get_id();
  };
  cmd.OnTerminated = [&](TDosCommand&) {
    std::lock_guard lock(m);
    done = true;
    cv.notify_all();
  };
  cmd.CommandLine = "echo hi";
  cmd.Execute();
  std::unique_lock lock(m);
  ASSERT_TRUE(cv.wait_for(lock, 20s, [&] { return done; }));
  EXPECT_EQ(cmd.Lines(), std::vector<std::string>{"hi"});
  EXPECT_NE(eventThread, std::this_thread::get_id());
}

TEST(ConsoleText, Utf8OutputBecomesCp932) {
  EXPECT_EQ(ConsoleOutputToCp932("\xE6\x97\xA5\xE6\x9C\xAC"), "\x93\xfa\x96\x7b");
  EXPECT_EQ(ConsoleOutputToCp932("plain"), "plain");
  EXPECT_EQ(ConsoleOutputToCp932("\x93\xfa"), "\x93\xfa");  // not UTF-8: kept
  EXPECT_EQ(Cp932ToConsoleInput("\x93\xfa\x96\x7b"), "\xE6\x97\xA5\xE6\x9C\xAC");
  // Characters code page 932 cannot hold are counted, so the pane can say so.
  std::size_t lost = 9;
  // The four-byte character has no code page 932 form: it becomes '?' and is counted once.
  EXPECT_EQ(ConsoleOutputToCp932("\xE6\x97\xA5 \xF0\x9F\x98\x80", &lost), "\x93\xfa ?");
  EXPECT_EQ(lost, 1u);
  ConsoleOutputToCp932("\x93\xfa", &lost);
  // A call that loses nothing resets the count to zero rather than leaving 1.
  EXPECT_EQ(lost, 0u);
}

}  // namespace
}  // namespace qv
