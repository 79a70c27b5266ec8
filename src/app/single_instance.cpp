/*
 * Decides at start-up whether this process is the single running instance, and otherwise hands its
 * command line to that instance. It first chooses a runtime folder that only this user can use. It
 * then tries a non-blocking flock on a lock file there; holding that lock is what marks the
 * running instance. When the lock is busy, it connects to the Unix socket in the same folder,
 * checks that the peer has the same uid, and sends framed records one at a time, waiting for a
 * one-byte acknowledgement after each. DecideStart repeats lock and hand-over until one succeeds,
 * one fails for good or the retry time runs out.
 */
#include "app/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "app/command_line.h"

namespace qv {
namespace {

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// sun_path must also hold the terminating NUL, so the usable path length is one byte less than the
// array.
constexpr std::size_t kMaxSocketPath = sizeof(sockaddr_un::sun_path) - 1;

// A folder only uid can enter: owned by uid, not writable or readable by others.
bool IsPrivateFolder(const struct stat& st, uid_t uid) {
  // The 077 mask covers every group and other permission bit; any of them makes the folder
  // unusable.
  return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 077) == 0;
}

bool UsableXdgFolder(const char* dir, uid_t uid) {
  // Relative or unset paths are rejected. stat follows links, so what is checked is the folder the
  // path leads to. The socket path built from it must also fit sun_path.
  if (dir == nullptr || dir[0] != '/') return false;
  struct stat st {};
  if (stat(dir, &st) != 0 || !IsPrivateFolder(st, uid)) return false;
  return SocketPath(dir).size() <= kMaxSocketPath;
}

std::string MakePrivateTmpFolder(const std::string& tmpRoot, uid_t uid, std::string* error) {
  const std::string path = tmpRoot + "/qveditor2-" + std::to_string(uid);
  // EEXIST is accepted so a folder left by an earlier run is reused. It is then checked with
  // lstat, not stat, so a link placed at that name fails the folder test and is refused.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = ErrnoText("cannot create " + path);
    return {};
  }
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid) {
    *error = path + " is not a folder of this user";
    return {};
  }
  // A folder of this user that others can access is tightened to 0700 rather than refused.
  if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) {
    *error = ErrnoText("cannot make " + path + " private");
    return {};
  }
  if (SocketPath(path).size() > kMaxSocketPath) {
    *error = path + " is too long for a local socket";
    return {};
  }
  return path;
}

bool SendAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL makes a vanished peer give an error instead of SIGPIPE. A zero-byte send counts
    // as failure so the loop cannot spin.
    const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WaitForAck(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  int ready;
  do {
    // After an interrupted poll, the wait restarts with the full timeout. Timeout, error, end of
    // stream or any byte other than kHandOverAck all give false.
    ready = poll(&p, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  char ack = 0;
  return ready == 1 && recv(fd, &ack, 1, 0) == 1 && ack == kHandOverAck;
}

bool PeerIsThisUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  // SO_PEERCRED gives the credentials of the process at the other end of the socket, so a socket
  // bound by another user is detected before anything is sent.
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

// A connected socket to socketPath, -1 when nobody listens (*refused set),
// or -1 with *error set on any other failure.
int ConnectTo(const std::string& socketPath, bool* refused, std::string* error) {
  *refused = false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (socketPath.size() > kMaxSocketPath) {
    *error = "socket path too long: " + socketPath;
    return -1;
  }
  // The length was checked above, so copying size() + 1 bytes, terminator included, fits sun_path.
  std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = ErrnoText("socket");
    return -1;
  }
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
  *refused = errno == ECONNREFUSED || errno == ENOENT;
  if (!*refused) *error = ErrnoText("cannot connect to " + socketPath);
  close(fd);
  return -1;
}

}  // namespace

std::string LockFilePath(const std::string& folder) {
  return folder + "/" + kInstanceName + ".lock";
}

std::string SocketPath(const std::string& folder) { return folder + "/" + kInstanceName + ".sock"; }

std::string ResolveRuntimeFolder(const char* xdgRuntimeDir, uid_t uid, const std::string& tmpRoot,
                                 std::string* error) {
  if (UsableXdgFolder(xdgRuntimeDir, uid)) return xdgRuntimeDir;
  return MakePrivateTmpFolder(tmpRoot, uid, error);
}

TInstanceLock::TInstanceLock(TInstanceLock&& other) noexcept
    : fd_(other.fd_), state_(other.state_), error_(std::move(other.error_)) {
  // The moved-from object ends with no descriptor, so its destructor closes nothing.
  other.fd_ = -1;
  other.state_ = lsFailed;
}

TInstanceLock& TInstanceLock::operator=(TInstanceLock&& other) noexcept {
  if (this != &other) {
    // Any lock this object already holds is dropped before it takes over the other object's
    // descriptor.
    Release();
    fd_ = other.fd_;
    state_ = other.state_;
    error_ = std::move(other.error_);
    other.fd_ = -1;
    other.state_ = lsFailed;
  }
  return *this;
}

TInstanceLock::~TInstanceLock() { Release(); }

void TInstanceLock::Release() {
  if (fd_ >= 0) close(fd_);  // closing the descriptor drops the lock
  fd_ = -1;
}

TInstanceLock TInstanceLock::TryAcquire(const std::string& folder) {
  TInstanceLock lock;
  const std::string path = LockFilePath(folder);
  // O_NOFOLLOW refuses a link at the lock path, and O_CLOEXEC keeps child processes from holding
  // the descriptor. The file's contents are never used; only the lock on it matters.
  lock.fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock.fd_ < 0) {
    lock.error_ = ErrnoText("cannot open " + path);
    return lock;
  }
  int rc;
  do {
    // flock locks belong to the open file, so another TryAcquire in the same process opens its own
    // file and sees EWOULDBLOCK just as another process would.
    rc = flock(lock.fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    lock.state_ = lsAcquired;
    return lock;
  }
  // Busy and failed locks both close the descriptor, since only an acquired lock is worth keeping
  // open. Only a real failure records a message.
  lock.state_ = errno == EWOULDBLOCK ? lsBusy : lsFailed;
  if (lock.state_ == lsFailed) lock.error_ = ErrnoText("cannot lock " + path);
  lock.Release();
  return lock;
}

THandOverResult SendToRunningInstance(const std::string& socketPath,
                                      const std::vector<THandOverPayload>& records,
                                      int ackTimeoutMs, std::string* error) {
  bool refused = false;
  const int fd = ConnectTo(socketPath, &refused, error);
  // When nobody listens, *error is left unset; DecideStart supplies its own message.
  if (fd < 0) return refused ? hrNoInstance : hrFailed;
  THandOverResult result = hrDelivered;
  // The uid check comes before any record is written, so nothing is sent to another user's
  // listener.
  if (!PeerIsThisUser(fd)) {
    *error = socketPath + " belongs to another user";
    result = hrFailed;
  }
  // Each record waits for its acknowledgement before the next is sent, and the first failure stops
  // the loop, so the records arrive in order or the run stops at the first one not taken.
  for (std::size_t i = 0; result == hrDelivered && i < records.size(); ++i) {
    if (!SendAll(fd, EncodeHandOverFrame(records[i]))) {
      *error = "the running instance did not take the command line";
      result = hrFailed;
    } else if (!WaitForAck(fd, ackTimeoutMs)) {
      *error = "the running instance did not confirm the command line in time";
      result = hrFailed;
    }
  }
  close(fd);
  return result;
}

std::vector<THandOverPayload> SecondStartRecords(const std::vector<std::string>& args) {
  // The activate record always comes first, even with no arguments. The arguments are made
  // absolute here because the running instance resolves names against its own working directory.
  std::vector<THandOverPayload> records{MakeActivatePayload()};
  if (args.empty()) return records;
  const TPathContext ctx = CurrentPathContext();
  std::vector<std::string> absolute;
  for (const std::string& arg : args) absolute.push_back(MakeItemAbsolute(arg, ctx));
  records.push_back(MakeHandOverPayload(absolute));
  return records;
}

THandOverResult HandOverCommandLine(const std::string& socketPath,
                                    const std::vector<std::string>& args, int ackTimeoutMs,
                                    std::string* error) {
  return SendToRunningInstance(socketPath, SecondStartRecords(args), ackTimeoutMs, error);
}

TStartDecision DecideStart(const std::string& folder, const std::vector<std::string>& args,
                           const TStartTimeouts& timeouts) {
  using Clock = std::chrono::steady_clock;
  // The deadline is fixed once, so retries stop RetryMs after the first attempt. Each round sleeps
  // 50 ms, so the default 5000 gives at most about a hundred rounds.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeouts.RetryMs);
  TStartDecision decision;
  while (true) {
    // The lock is tried again every round, because a holder that was ending may have let it go in
    // the meantime.
    decision.Lock = TInstanceLock::TryAcquire(folder);
    if (decision.Lock.State() != TInstanceLock::lsBusy) {
      decision.First = true;  // also when no lock can be had at all
      // An acquired lock has an empty Error(), so Message is empty then; a failed lock carries its
      // reason, and the process still starts as the first instance.
      decision.Message = decision.Lock.Error();
      return decision;
    }
    std::string error;
    const THandOverResult sent =
        HandOverCommandLine(SocketPath(folder), args, timeouts.AckMs, &error);
    if (sent != hrNoInstance || Clock::now() >= deadline) {
      // Delivered gives status 0, and a failure, or no listener after the deadline, gives 1.
      decision.ExitStatus = sent == hrDelivered ? 0 : 1;
      // The generic error for "no instance" is replaced, because after the deadline a busy lock
      // with no listener means the holder is not answering.
      if (sent == hrNoInstance) error = "the running instance does not answer";
      decision.Message = error;
      return decision;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace qv
