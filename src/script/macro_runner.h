// TMacroRunner: the one path by which a program runs a macro file through
// its script host: compile (through the host's tree-file cache when the host
// has it switched on), run with the arguments, and hand the script's output,
// input requests, dialogs and errors (with the macro file and the line) to
// callbacks. The main window and the console runner both use it.
//
// Threads: a macro runs on the thread that calls Run, which for the window is
// its own thread, so that the script objects reach the documents and the
// window without any marshalling. To keep the window responsive, Run calls
// ProcessEvents about every EventInterval milliseconds of script time (from
// the engine's per-statement hook and its event loop); ProcessEvents may
// call Stop. Stop may also be called from any other thread. A stopped macro
// ends before its next statement with the error report "Abort Script(line)",
// also inside an endless loop; a script in a long native call (a console
// command, a sleep) ends as soon as that call returns or checks.
//
// A run is not re-entrant: Run while a macro runs (say from a menu chosen
// during ProcessEvents) does nothing and says so in its result.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "script/host.h"

namespace qv {

struct TMacroResult {
  bool Busy = false;       // another macro was running: nothing was done
  bool Compiled = false;   // the macro compiled (it ran only then)
  int ExitCode = 0;        // exit(code), WScript.Quit(code) or a top-level return
  bool Stopped = false;    // ended by Stop
  // A failure that is not a script error (a native method's own exception,
  // memory exhausted): its text; empty otherwise.
  std::string Failure;
};

class TMacroRunner {
 public:
  // The host must outlive the runner. The runner connects the host's
  // output, input, error, dialog, run, step and event-loop events; the host
  // should not be given other handlers for those while the runner uses it.
  explicit TMacroRunner(TKestrel& host);
  ~TMacroRunner();
  TMacroRunner(const TMacroRunner&) = delete;
  TMacroRunner& operator=(const TMacroRunner&) = delete;

  // Text the script wrote, exactly (line ends included).
  std::function<void(std::string_view text)> OnOutput;
  // Text the script wrote to its error stream (WScript.StdErr); unset, it
  // goes to OnOutput.
  std::function<void(std::string_view text)> OnErrorOutput;
  // Input request: count is the wanted number of characters (-1 any), line
  // asks for a whole line. Store the text and return true, or return false
  // for cancelled input (the script gets "read error: STDIN").
  std::function<bool(int count, bool line, std::string& text)> OnInput;
  // One error report: the macro file (as given to Run), the line the engine
  // was at, and the report text ("Exception: ENameError(3) => ...").
  std::function<void(const std::string& file, int line, std::string_view message)> OnError;
  // The script's alert, confirm, prompt, textArea and msgBox.
  std::function<void(TJDialogRequest& request)> OnDialog;
  // Called about every EventInterval of script time while a macro runs;
  // unset, the script runs without pauses and its event loop ends at once.
  std::function<void()> ProcessEvents;
  std::chrono::milliseconds EventInterval{20};

  // Compiles and runs `file` with the arguments (each a string value of the
  // script's `arguments`). Errors arrive through OnError.
  TMacroResult Run(const std::string& file, const std::vector<std::string>& arguments);
  // Asks the running macro to stop; safe from any thread and from
  // ProcessEvents. A request made while no macro runs is forgotten.
  void Stop();
  bool Running() const { return running_; }
  // The macro file of the current or last run.
  const std::string& CurrentFile() const { return currentFile_; }

  // The output-pane line of an error: file "(" line "): " message; the form
  // a tag jump reads back to the macro's line.
  static std::string ErrorLine(const std::string& file, int line, std::string_view message);

 private:
  void Connect();
  void Disconnect();
  void Step(bool& abort);

  TKestrel& host_;
  std::atomic<bool> running_{false};
  std::atomic<bool> stop_{false};
  std::string currentFile_;
  unsigned stepCount_ = 0;
  std::chrono::steady_clock::time_point lastEvents_;
};

}  // namespace qv
