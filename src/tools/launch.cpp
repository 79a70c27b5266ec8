/*
 * Starts outside programs with posix_spawnp and collects their exit status. SpawnProgram is the
 * one spawning path, and every other function goes through it. RunCaptured gives the child three
 * pipes, then Pump writes the input and reads output and errors with poll until both output pipes
 * end; after that WaitExit reaps the child. StartDetached reaps the child on a detached thread,
 * RunAndWait blocks in WaitExit, and OpenWithDesktop hands one target to xdg-open through
 * StartDetached.
 */
#include "tools/launch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace qv {
namespace {

// Retries waitpid when a signal interrupts it. A normal exit gives its exit code; a death by
// signal gives 128 plus the signal number, so a program killed by SIGKILL (9) gives 137.
int WaitExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Setting fd to -1 makes a second call harmless, and in Pump the -1 marks a stream as finished.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Feeds `input` to fds[0] and drains fds[1] (output) and fds[2] (errors)
// until both reach their end.
void Pump(int fds[3], const std::string& input, TCapturedRun& run) {
  std::size_t written = 0;
  // With no input, standard input is closed at once, so the program sees end of file at its first
  // read and fds[0] is never polled.
  if (input.empty()) CloseFd(fds[0]);
  std::string* sinks[3] = {nullptr, &run.Output, &run.Errors};
  while (fds[1] >= 0 || fds[2] >= 0) {
    pollfd p[3];
    int map[3];
    nfds_t n = 0;
    // The poll set is rebuilt on every pass with only the descriptors still open; map turns a poll
    // slot back into its index in fds (0 input, 1 output, 2 errors).
    for (int i = 0; i < 3; ++i) {
      if (fds[i] < 0) continue;
      p[n] = {fds[i], static_cast<short>(i == 0 ? POLLOUT : POLLIN), 0};
      map[n++] = i;
    }
    // Waits with no time limit; EINTR just starts the next pass.
    if (::poll(p, n, -1) < 0 && errno != EINTR) break;
    for (nfds_t k = 0; k < n; ++k) {
      if (p[k].revents == 0) continue;
      const int i = map[k];
      if (i == 0) {
        const ssize_t w = ::write(fds[0], input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<std::size_t>(w);
        // The input pipe is nonblocking, so EAGAIN only means it is full and the next POLLOUT
        // retries. The input end is closed once all of it is written or a write fails for another
        // reason, such as EPIPE from a program that closed its input.
        if ((w < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) CloseFd(fds[0]);
        continue;
      }
      char buffer[65536];
      // revents may be POLLHUP instead of POLLIN; read then returns 0 and the stream is closed.
      const ssize_t r = ::read(fds[i], buffer, sizeof buffer);
      if (r > 0) sinks[i]->append(buffer, static_cast<std::size_t>(r));
      else if (r == 0 || (errno != EAGAIN && errno != EINTR)) CloseFd(fds[i]);
    }
  }
  CloseFd(fds[0]);
}

}  // namespace

int SpawnProgram(const std::vector<std::string>& argv, const TSpawnOptions& options, pid_t& pid) {
  if (argv.empty()) return ENOENT;
  std::vector<char*> args;
  // The pointers point into the strings of argv, which stay alive for the whole call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int handles[3] = {options.Stdin, options.Stdout, options.Stderr};
  for (int target = 0; target < 3; ++target) {
    // Each given handle is duplicated onto descriptor 0, 1 or 2 in the child; the pipe ends from
    // RunCaptured are close-on-exec, so the child keeps only these copies.
    if (handles[target] >= 0) posix_spawn_file_actions_adddup2(&actions, handles[target], target);
  }
  if (!options.Folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.Folder.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // These signals go back to their default action and the mask is emptied, so a SIGPIPE that
  // RunCaptured blocks, or that this process ignores, does not carry over to the child.
  for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (options.OwnGroup) {
    // Process group 0 makes the child lead a new group whose id is its own pid.
    posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attr, flags);
  const int rc = ::posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

TCapturedRun RunCaptured(const std::vector<std::string>& argv, const std::string& input) {
  TCapturedRun run;
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    const int code = errno;
    for (int* p : {in, out, err}) { CloseFd(p[0]); CloseFd(p[1]); }
    run.ErrorText = "CreateProcess Err:" + std::to_string(code) + " - " + std::strerror(code);
    return run;
  }
  TSpawnOptions options;
  options.Stdin = in[0];
  options.Stdout = out[1];
  options.Stderr = err[1];
  pid_t pid = 0;
  const int rc = SpawnProgram(argv, options, pid);
  // The parent closes the child's ends right after spawning; if it kept the write ends of the
  // output pipes, they would never reach end of file and Pump would wait forever.
  CloseFd(in[0]);
  CloseFd(out[1]);
  CloseFd(err[1]);
  if (rc != 0) {
    for (int* fd : {&in[1], &out[0], &err[0]}) CloseFd(*fd);
    run.ErrorText = "CreateProcess Err:" + std::to_string(rc) + " - " + std::strerror(rc);
    return run;
  }
  ::fcntl(in[1], F_SETFL, O_NONBLOCK);
  // The program may close its input early; a write must then fail, not kill us.
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  int fds[3] = {in[1], out[0], err[0]};
  Pump(fds, input, run);
  timespec zero{};
  // A zero timeout drains any SIGPIPE raised while it was blocked, so that signal is not delivered
  // when the old mask comes back.
  while (sigtimedwait(&pipeSet, nullptr, &zero) > 0) {
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  run.Started = true;
  run.ExitCode = WaitExit(pid);
  return run;
}

std::string StartDetached(const std::vector<std::string>& argv, const std::string& folder) {
  TSpawnOptions options;
  options.Folder = folder;
  pid_t pid = 0;
  const int rc = SpawnProgram(argv, options, pid);
  if (rc != 0) return std::strerror(rc);
  // Reaping on a detached thread keeps the function from waiting.
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return {};
}

int RunAndWait(const std::vector<std::string>& argv, std::string* error) {
  pid_t pid = 0;
  const int rc = SpawnProgram(argv, {}, pid);
  if (rc != 0) {
    if (error) *error = std::strerror(rc);
    return -1;
  }
  return WaitExit(pid);
}

std::string OpenWithDesktop(const std::string& target) {
  const bool optionLike = !target.empty() && target[0] == '-';
  return StartDetached({"xdg-open", optionLike ? "./" + target : target});
}

}  // namespace qv
