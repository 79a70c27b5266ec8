// Starting outside programs without waiting for them, and handing files and
// addresses to the desktop's default application (xdg-open).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qv {

// How a program is started: standard handles to give it (-1 keeps ours), a
// working folder (empty: ours) and whether it leads a process group of its
// own (so that everything it starts can be ended together).
struct TSpawnOptions {
  int Stdin = -1;
  int Stdout = -1;
  int Stderr = -1;
  std::string Folder;
  bool OwnGroup = false;
};

// Starts argv[0] (searched in PATH) with default signal handling and an
// empty signal mask, whatever the calling thread has blocked or ignored.
// Returns 0, or the error number of why it could not be started.
int SpawnProgram(const std::vector<std::string>& argv, const TSpawnOptions& options, pid_t& pid);

// Starts argv[0] (searched in PATH) with the arguments, in `folder` when one
// is given, and returns at once; the program's exit is collected in the
// background so it leaves no zombie. Returns an empty text, or the system's
// description of why it could not be started.
std::string StartDetached(const std::vector<std::string>& argv, const std::string& folder = {});

// Runs argv[0] and waits for it; returns its exit code, or -1 with `error`
// set when it could not be started.
int RunAndWait(const std::vector<std::string>& argv, std::string* error = nullptr);

// The result of a program run with its output captured.
struct TCapturedRun {
  bool Started = false;
  int ExitCode = -1;
  std::string Output;  // standard output
  std::string Errors;  // standard error
  std::string ErrorText;  // "CreateProcess Err:%d - %s" when it could not be started
};

// Runs argv[0] with `input` on its standard input (then closed) and waits,
// reading standard output and standard error together so that neither pipe
// can fill up and stall the program.
TCapturedRun RunCaptured(const std::vector<std::string>& argv, const std::string& input);

// Opens a file, folder or URL with the desktop's default application. The
// target is passed as one argument (never through a shell); a target starting
// with "-" is made a path ("./-x") so that it cannot be taken as an option.
std::string OpenWithDesktop(const std::string& target);

}  // namespace qv
