// TKestrel: the component through which the application embeds the script
// engine. It owns one engine, exposes the import path and the tree-cache
// switch, turns the engine's hooks into events, and offers compile, run,
// clear and class registration. TKRS is the kind the main window holds.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "script/engine.h"

namespace qv {

// A plain component base with no members of its own.
class TJBaseKestrel {
 public:
  virtual ~TJBaseKestrel() = default;
};

class TKestrel : public TJBaseKestrel {
 public:
  // Event types; the first argument is always the component.
  using TStringEvent = std::function<void(TKestrel& sender, std::string_view s)>;
  using TErrorEvent = std::function<void(TKestrel& sender, int lineNo, std::string_view msg)>;
  // The handler stores the text read in s and sets success.
  using TReadStringEvent =
      std::function<void(TKestrel& sender, std::string& s, bool& success, int count, bool line)>;
  using TNewObjectEvent = std::function<void(TKestrel& sender, TJObject* object)>;
  using TNotifyEvent = std::function<void(TKestrel& sender)>;
  using TStepEvent = std::function<void(TKestrel& sender, bool& abort)>;

  // Registers the built-in classes, then the extension classes through
  // `registerExtensions` when given (the application passes the extension
  // library's registration; the engine alone has no dependency on it).
  explicit TKestrel(void (*registerExtensions)(TJEngine&) = nullptr);
  ~TKestrel() override;
  TKestrel(const TKestrel&) = delete;
  TKestrel& operator=(const TKestrel&) = delete;

  // The import search path: the live list; SetLibraryPath replaces its contents.
  std::vector<std::string>& LibraryPath();
  void SetLibraryPath(const std::vector<std::string>& dirs);
  // Use the compiled-tree cache in CompileFile (default off).
  bool CompiledBinary = false;

  // Compiles a macro file; false after a syntax error (reported through the
  // events) or when the file cannot be read. Records the compile time.
  bool CompileFile(const std::string& fileName);
  // Compiles macro text directly (no cache); as CompileFile otherwise.
  bool CompileText(std::string_view source);
  // Runs the last compiled program with the arguments as the global
  // `arguments`; returns the exit code. Script errors arrive as events;
  // failures inside native methods pass through to the caller.
  int Run(const std::vector<TJValue>& arguments = {});
  void Clear();
  // Makes `name` a global instance in every module and a constructor for new.
  void RegisterClass(std::string name, TJObjectCreator create, bool makesGlobalInstance = true,
                     TJInstanceTime instanceTime = TJInstanceTime::kFirstUse, TJStartArgs startArgs = nullptr);

  const std::string& LastErrorText() const { return engine_.lastError(); }
  long long CompileTime() const { return compileMs_; }  // milliseconds
  long long RunTime() const { return runMs_; }
  TJEngine& Engine() { return engine_; }

  // Assigning an event connects the matching engine hook; assigning an
  // empty function disconnects it, so unassigned events cost nothing.
  void SetOnStdout(TStringEvent e);
  void SetOnStderr(TStringEvent e);
  void SetOnError(TErrorEvent e);
  void SetOnStdin(TReadStringEvent e);
  void SetOnDebugout(TStringEvent e);
  void SetOnNewObject(TNewObjectEvent e);
  void SetOnRun(TNotifyEvent e);
  void SetOnDone(TNotifyEvent e);
  void SetOnStep(TStepEvent e);
  void SetOnDoEvents(TStepEvent e);
  // Dialog requests of the script (alert, confirm, prompt ...).
  void SetOnDialog(std::function<void(TKestrel& sender, TJDialogRequest& request)> e);

  // The component that owns an engine, or null (lets native classes find
  // the host they were registered by).
  static TKestrel* FromEngine(const TJEngine* engine);

 private:
  TJEngine engine_;
  long long compileMs_ = 0;
  long long runMs_ = 0;
};

// The kind the main window holds; adds nothing.
class TKRS : public TKestrel {
 public:
  using TKestrel::TKestrel;
};

}  // namespace qv
