#include "tools/launch.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace qv {
namespace {

// Spawns with default signal handling and an empty mask, whatever the calling
// thread has blocked or ignored.
int Spawn(const std::vector<std::string>& argv, pid_t& pid) {
  if (argv.empty()) return ENOENT;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const int rc = ::posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  return rc;
}

}  // namespace

std::string StartDetached(const std::vector<std::string>& argv) {
  pid_t pid = 0;
  const int rc = Spawn(argv, pid);
  if (rc != 0) return std::strerror(rc);
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return {};
}

int RunAndWait(const std::vector<std::string>& argv, std::string* error) {
  pid_t pid = 0;
  const int rc = Spawn(argv, pid);
  if (rc != 0) {
    if (error) *error = std::strerror(rc);
    return -1;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string OpenWithDesktop(const std::string& target) {
  const bool optionLike = !target.empty() && target[0] == '-';
  return StartDetached({"xdg-open", optionLike ? "./" + target : target});
}

}  // namespace qv
