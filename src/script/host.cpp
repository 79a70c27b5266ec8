/*
 * Wraps one script engine as an embeddable component. The constructor lets the caller register
 * extensions, then publishes the component in a process-wide registry keyed by engine address, so
 * FromEngine can map an engine back to its component. Compile and run calls forward to the engine
 * and time themselves in milliseconds on a steady clock. Each event setter adapts a handler that
 * takes the component as sender into the engine's or lexer's matching hook, or clears that hook
 * when the handler is empty.
 */
#include "script/host.h"

#include <sys/stat.h>

#include <chrono>
#include <mutex>
#include <unordered_map>

#include "script/parser.h"
#include "script/source_text.h"

namespace qv {
namespace {

// Live components by engine, for FromEngine.
struct TRegistry {
  std::mutex lock;
  // Keyed by the engine's address, which stays fixed for the component's life because the engine
  // is a member.
  std::unordered_map<const TJEngine*, TKestrel*> hosts;
};

TRegistry& Registry() {
  // Built on first use; the mutex guards the map against components made or destroyed on other
  // threads.
  static TRegistry registry;
  return registry;
}

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool IsReadableFile(const std::string& name) {
  struct stat st{};
  // Any file but a folder: a script may also come through a pipe
  // ("krs <(generate)").
  return ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

TKestrel::TKestrel(void (*registerExtensions)(TJEngine&)) {
  // Extensions are registered before the component is published, so FromEngine does not find it
  // during registration.
  if (registerExtensions) registerExtensions(engine_);
  std::lock_guard<std::mutex> guard(Registry().lock);
  Registry().hosts[&engine_] = this;
}

TKestrel::~TKestrel() {
  {
    std::lock_guard<std::mutex> guard(Registry().lock);
    // Unpublished before the engine clears, so native code run while clearing gets null from
    // FromEngine.
    Registry().hosts.erase(&engine_);
  }
  engine_.Clear();
}

TKestrel* TKestrel::FromEngine(const TJEngine* engine) {
  std::lock_guard<std::mutex> guard(Registry().lock);
  const auto it = Registry().hosts.find(engine);
  return it == Registry().hosts.end() ? nullptr : it->second;
}

std::vector<std::string>& TKestrel::LibraryPath() { return engine_.parser().LibraryPath(); }

void TKestrel::SetLibraryPath(const std::vector<std::string>& dirs) {
  std::vector<std::string> copy = dirs;  // dirs may be the live list itself
  LibraryPath() = std::move(copy);
}

bool TKestrel::CompileFile(const std::string& fileName) {
  const long long start = NowMs();
  bool ok = false;
  if (IsReadableFile(fileName)) {
    ok = engine_.CompileFile(fileName, CompiledBinary);
  } else {
    // The engine is silent about a missing file; the user gets a message.
    engine_.ReportError("Exception: EFileError => cannot open script file: " + fileName);
  }
  // The time is recorded on every path, including an unreadable file.
  compileMs_ = NowMs() - start;
  return ok;
}

bool TKestrel::CompileText(std::string_view source) {
  const long long start = NowMs();
  const bool ok = engine_.Compile(source);
  compileMs_ = NowMs() - start;
  return ok;
}

int TKestrel::Run(const std::vector<TJValue>& arguments) {
  const long long start = NowMs();
  struct TTimer {  // records the run time also when a native failure passes through
    TKestrel& host;
    long long start;
    ~TTimer() { host.runMs_ = NowMs() - start; }
  } timer{*this, start};
  return engine_.Run(arguments);
}

void TKestrel::Clear() { engine_.Clear(); }

void TKestrel::RegisterClass(std::string name, TJObjectCreator create, bool makesGlobalInstance,
                             TJInstanceTime instanceTime, TJStartArgs startArgs) {
  engine_.RegisterClass(std::move(name), create, makesGlobalInstance, instanceTime, startArgs);
}

void TKestrel::SetOnStdout(TStringEvent e) {
  // The hook copies this and e; this stays valid inside the hook because the engine holding the
  // hook is a member of this component.
  engine_.hooks().onStdout = e ? [this, e](std::string_view s) { e(*this, s); } : std::function<void(std::string_view)>();
}

void TKestrel::SetOnStderr(TStringEvent e) {
  engine_.hooks().onStderr = e ? [this, e](std::string_view s) { e(*this, s); } : std::function<void(std::string_view)>();
}

void TKestrel::SetOnError(TErrorEvent e) {
  if (!e) {
    engine_.hooks().onError = nullptr;
    return;
  }
  engine_.hooks().onError = [this, e](int line, std::string_view msg) { e(*this, line, msg); };
}

void TKestrel::SetOnStdin(TReadStringEvent e) {
  if (!e) {
    engine_.hooks().onStdin = nullptr;
    return;
  }
  engine_.hooks().onStdin = [this, e](int count, bool line, std::string& text) {
    // success starts false, so a handler that never sets it reports a failed read to the engine.
    bool success = false;
    e(*this, text, success, count, line);
    return success;
  };
}

void TKestrel::SetOnDebugout(TStringEvent e) {
  if (!e) {
    engine_.parser().Lexer().SetDebugHook(nullptr);
    return;
  }
  // Debug output goes through the lexer's token hook, not the engine hooks; each token report is
  // converted from UTF-16 by NarrowScriptText.
  engine_.parser().Lexer().SetDebugHook([this, e](const std::u16string& token) { e(*this, NarrowScriptText(token)); });
}

void TKestrel::SetOnNewObject(TNewObjectEvent e) {
  if (!e) {
    engine_.hooks().onNewObject = nullptr;
    return;
  }
  engine_.hooks().onNewObject = [this, e](TJObject* o) { e(*this, o); };
}

void TKestrel::SetOnRun(TNotifyEvent e) {
  engine_.hooks().onRun = e ? [this, e]() { e(*this); } : std::function<void()>();
}

void TKestrel::SetOnDone(TNotifyEvent e) {
  engine_.hooks().onDone = e ? [this, e]() { e(*this); } : std::function<void()>();
}

void TKestrel::SetOnStep(TStepEvent e) {
  engine_.hooks().onStep = e ? [this, e](bool& abort) { e(*this, abort); } : std::function<void(bool&)>();
}

void TKestrel::SetOnDoEvents(TStepEvent e) {
  engine_.hooks().onDoEvents = e ? [this, e](bool& abort) { e(*this, abort); } : std::function<void(bool&)>();
}

void TKestrel::SetOnDialog(std::function<void(TKestrel&, TJDialogRequest&)> e) {
  if (!e) {
    engine_.hooks().onDialog = nullptr;
    return;
  }
  engine_.hooks().onDialog = [this, e](TJDialogRequest& r) { e(*this, r); };
}

}  // namespace qv
