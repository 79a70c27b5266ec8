/*
 * Runs one macro at a time through the script host. Run claims the running flag, points the host's
 * callbacks at the runner's std::function members, compiles and runs the file, and always
 * disconnects and releases the flag on the way out through a scope guard. Stop and the step and
 * run hooks share stop_: Stop sets it and aborts the engine, and every hook reads it again, so a
 * stop requested from any point of a run still ends it.
 */
#include "script/macro_runner.h"

#include <new>

#include "textio/scope_guard.h"

namespace qv {

TMacroRunner::TMacroRunner(TKestrel& host) : host_(host) {}

TMacroRunner::~TMacroRunner() {
  // Handlers are removed here only when no run is in progress; during a run, Run's exit guard
  // removes them.
  if (!running_) Disconnect();
}

// A negative line leaves out the parentheses: ErrorLine("a.js", 3, "x") gives "a.js(3): x", and
// line -1 gives "a.js: x".
std::string TMacroRunner::ErrorLine(const std::string& file, int line, std::string_view message) {
  if (line < 0) return file + ": " + std::string(message);
  return file + "(" + std::to_string(line) + "): " + std::string(message);
}

void TMacroRunner::Stop() {
  // With no run in progress the request is dropped, so it cannot stop a later run.
  if (!running_) return;
  stop_ = true;
  host_.Engine().Abort();
}

// stop_ is checked on every statement, but the clock only on the 64th, 128th and later calls;
// lastEvents_ is read again after ProcessEvents so time spent in it does not count toward the next
// interval.
void TMacroRunner::Step(bool& abort) {
  // The clock is read every 64 statements only: a statement costs far
  // less than a clock read.
  if ((++stepCount_ & 63) == 0) {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastEvents_ >= EventInterval) {
      ProcessEvents();
      lastEvents_ = std::chrono::steady_clock::now();
    }
  }
  if (stop_) abort = true;
}

// Every hook captures this. A callback that is unset gets a null handler, so no handler from an
// earlier connection stays in place.
void TMacroRunner::Connect() {
  host_.SetOnStdout([this](TKestrel&, std::string_view s) {
    if (OnOutput) OnOutput(s);
  });
  host_.SetOnStderr(nullptr);
  host_.SetOnError([this](TKestrel&, int line, std::string_view msg) {
    if (OnError) OnError(currentFile_, line, msg);
  });
  if (OnInput) {
    host_.SetOnStdin([this](TKestrel&, std::string& s, bool& success, int count, bool line) {
      success = OnInput(count, line, s);
    });
  } else {
    host_.SetOnStdin(nullptr);
  }
  if (OnDialog) {
    host_.SetOnDialog([this](TKestrel&, TJDialogRequest& r) { OnDialog(r); });
  } else {
    host_.SetOnDialog(nullptr);
  }
  // The engine clears its abort request when a run starts: a stop asked for
  // before that moment is passed on here.
  host_.SetOnRun([this](TKestrel& h) {
    if (stop_) h.Engine().Abort();
  });
  if (ProcessEvents) {
    host_.SetOnStep([this](TKestrel&, bool& abort) { Step(abort); });
    host_.SetOnDoEvents([this](TKestrel&, bool& abort) {
      ProcessEvents();
      lastEvents_ = std::chrono::steady_clock::now();
      if (stop_) abort = true;
    });
  } else {
    host_.SetOnStep(nullptr);
    host_.SetOnDoEvents(nullptr);
  }
  // Error-stream text falls back to OnOutput when OnErrorOutput is unset.
  host_.Engine().hooks().onErrorStream = [this](std::string_view s) {
    if (OnErrorOutput) {
      OnErrorOutput(s);
    } else if (OnOutput) {
      OnOutput(s);
    }
  };
}

void TMacroRunner::Disconnect() {
  host_.SetOnStdout(nullptr);
  host_.SetOnError(nullptr);
  host_.SetOnStdin(nullptr);
  host_.SetOnDialog(nullptr);
  host_.SetOnRun(nullptr);
  host_.SetOnStep(nullptr);
  host_.SetOnDoEvents(nullptr);
  host_.Engine().hooks().onErrorStream = nullptr;
}

TMacroResult TMacroRunner::Run(const std::string& file, const std::vector<std::string>& arguments) {
  TMacroResult result;
  // exchange claims the run atomically: a second caller sees true and returns Busy without
  // touching any state.
  if (running_.exchange(true)) {
    result.Busy = true;
    return result;
  }
  // A stale stop_ from the previous run is cleared only after the claim succeeds.
  stop_ = false;
  stepCount_ = 0;
  lastEvents_ = std::chrono::steady_clock::now();
  currentFile_ = file;
  // Declared before Connect so that a throw from Connect, Clear, compiling or running still
  // disconnects and releases the flag.
  const ScopeExit done([this] {
    Disconnect();
    running_ = false;
  });
  Connect();
  host_.Clear();  // a compile error before any statement reports line -1, not a stale line
  result.Compiled = host_.CompileFile(file);
  if (!result.Compiled) return result;
  std::vector<TJValue> values;
  values.reserve(arguments.size());
  for (const std::string& a : arguments) values.push_back(TJValue::String(a));
  try {
    result.ExitCode = host_.Run(values);
  } catch (const std::bad_alloc&) {
    result.Failure = "out of memory";
  } catch (const std::exception& e) {
    result.Failure = e.what();
  }
  // A stop that arrives after the script has already finished still marks the result Stopped.
  result.Stopped = stop_;
  return result;
}

}  // namespace qv
