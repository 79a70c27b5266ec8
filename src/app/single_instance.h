// One running instance per user. A lock on a file in the user's runtime
// folder marks the running instance; the kernel drops the lock when that
// process ends in any way, so a crashed run never blocks the next start. The
// running instance listens on a local socket in the same folder, and a second
// start hands its command line over through it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "app/hand_over.h"

namespace qv {

inline constexpr const char* kInstanceName = "QvEditor2";

// The folder for the lock and the socket: xdgRuntimeDir when it is an
// absolute folder owned by uid and closed to everyone else, otherwise
// tmpRoot + "/qveditor2-<uid>", created with mode 0700 and refused when it is
// a link or owned by someone else. Empty (with *error set) when neither can
// be used.
std::string ResolveRuntimeFolder(const char* xdgRuntimeDir, uid_t uid, const std::string& tmpRoot,
                                 std::string* error);

std::string LockFilePath(const std::string& folder);
std::string SocketPath(const std::string& folder);

// The lock that plays the single-instance token. Held from TryAcquire until
// Release or destruction; never inherited by child processes.
class TInstanceLock {
 public:
  enum TState { lsAcquired, lsBusy, lsFailed };

  TInstanceLock() = default;
  TInstanceLock(TInstanceLock&& other) noexcept;
  TInstanceLock& operator=(TInstanceLock&& other) noexcept;
  TInstanceLock(const TInstanceLock&) = delete;
  TInstanceLock& operator=(const TInstanceLock&) = delete;
  ~TInstanceLock();

  // lsBusy when another process (or another lock object) holds it.
  static TInstanceLock TryAcquire(const std::string& folder);
  TState State() const { return state_; }
  const std::string& Error() const { return error_; }
  void Release();

 private:
  int fd_ = -1;
  TState state_ = lsFailed;
  std::string error_;
};

enum THandOverResult { hrDelivered, hrNoInstance, hrFailed };

// Connects to the running instance's socket, checks that it belongs to this
// user, and sends the records one by one, waiting up to ackTimeoutMs for the
// acknowledgement of each. hrNoInstance when nobody listens on the socket.
THandOverResult SendToRunningInstance(const std::string& socketPath,
                                      const std::vector<THandOverPayload>& records,
                                      int ackTimeoutMs, std::string* error);

// The records a second start sends: the request to come to the front, then,
// when there are arguments, the hand-over of the arguments with their file
// names made absolute against this process's working directory.
std::vector<THandOverPayload> SecondStartRecords(const std::vector<std::string>& args);

// The outcome of the start-up race: either this process is the first
// instance (and holds the lock, unless no lock could be had at all), or it
// has done its work as a second start and should end with ExitStatus.
struct TStartDecision {
  bool First = false;
  TInstanceLock Lock;
  int ExitStatus = 0;
  std::string Message;  // what went wrong, for the user; empty when all is well
};

struct TStartTimeouts {
  int RetryMs = 5000;  // how long a second start waits for the first to listen
  int AckMs = 120000;  // how long it waits for each record to be handled
};

// The second start's part: sends the records of SecondStartRecords(args) to
// the running instance listening at socketPath.
THandOverResult HandOverCommandLine(const std::string& socketPath,
                                    const std::vector<std::string>& args, int ackTimeoutMs,
                                    std::string* error);

// Takes the lock, or hands the command line over to the instance holding it. While
// the holder does not listen yet (it is starting) or has just stopped
// (it is ending), tries both again until the retry time is spent.
TStartDecision DecideStart(const std::string& folder, const std::vector<std::string>& args,
                           const TStartTimeouts& timeouts = {});

}  // namespace qv
