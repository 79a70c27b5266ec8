/*
 * Holds one script program and runs it. The constructor registers the built-in classes and creates
 * the global, regexp and wscript_ objects. Compile and CompileFile parse source text, or load a
 * saved tree, into program_; Run clears the runtime state, executes program_, reports errors
 * through the hooks and then keeps polling the event hook until the script is terminated or the
 * hook stops it. CallHandler and EvaluateCode let the host run script callbacks or code snippets
 * afterwards, in the scope Run leaves behind. Compile, CompileFile and Run refuse to start while
 * running_ is set.
 */
#include "engine.h"
#include "textio/scope_guard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#include "builtins.h"
#include "operators.h"
#include "parser.h"
#include "source_text.h"
#include "wscript.h"

namespace qv {

namespace {

bool FileExists(const std::string& name) {
  struct stat st{};
  // Any file but a folder: a script may also come through a pipe
  // ("krs <(generate)").
  return ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Modification time in nanoseconds, or -1.
long long FileAge(const std::string& name) {
  struct stat st{};
  if (::stat(name.c_str(), &st) != 0) return -1;
  // Seconds and nanoseconds combined. Example: 2 s and 5 ns give 2000000005.
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// Examples: "/a/b" gives "/a", "/x" gives "/", and "x" gives ".".
std::string DirectoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameNoExt(const std::string& path) {
  // Without a slash, npos + 1 wraps to 0 and the whole name is kept. Example: "/a/b.c.d" gives
  // "b.c".
  std::string base = path.substr(path.find_last_of('/') + 1);
  const auto dot = base.find_last_of('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

std::string ExecutableDirectory() {
  char buf[4096];
  // readlink does not terminate the text, so only the n bytes it reports are used; if the link
  // can't be read, the current folder "." stands in.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  return DirectoryOf(std::string(buf, static_cast<size_t>(n)));
}

std::string CurrentDirectory() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

// Per-user cache folder for tree files (never the shared temporary folder,
// where another user could plant a file under the expected name).
std::string TreeCacheDirectory() {
  // XDG_CACHE_HOME is preferred over HOME/.cache. When neither is set, no folder is returned and
  // CompileFile uses only the tree beside the script. A mkdir that fails because the folder exists
  // is ignored.
  std::string base;
  if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = std::string(h) + "/.cache";
  } else {
    return std::string();
  }
  ::mkdir(base.c_str(), 0700);
  const std::string dir = base + "/qveditor2-krc";
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

// Removes the last occurrence of dir from the path list.
void RemoveLast(std::vector<std::string>& list, const std::string& dir) {
  // std::next(it).base() is the forward iterator to the same element it points at. Only the last
  // copy goes, so an equal folder that was already in the list earlier stays.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (*it == dir) {
      list.erase(std::next(it).base());
      return;
    }
  }
}

}  // namespace

TJEngine::TJEngine()
    : parser_(std::make_unique<TJParser>()), factory_(this), root_(std::make_unique<TJRootSymbolTable>()) {
  RegisterBuiltinClasses(*this);
  globalValue_ = factory_.Create<TJGlobalObject>(TJValueList(), false);
  global_ = static_cast<TJGlobalObject*>(globalValue_.object());
  regexp_ = factory_.Create<TJRegExpObject>(TJValueList(), false);
  wscript_ = factory_.Create<TJWScriptObject>(TJValueList(), false);
  // The lambda reads hooks_ at each new object, so a hook installed after construction still gets
  // called.
  factory_.onNewObject = [this](TJObject* o) {
    if (hooks_.onNewObject) hooks_.onNewObject(o);
  };
  scope_ = root_.get();
}

TJEngine::~TJEngine() {
  Clear();
  program_.clear();
  compiled_.Clear();
  globalValue_.object()->DropReferences();
}

void TJEngine::RegisterClass(std::string name, TJObjectCreator create, bool makesGlobalInstance,
                             TJInstanceTime instanceTime, TJStartArgs startArgs) {
  factory_.RegisterClass(std::move(name), create, makesGlobalInstance, instanceTime, startArgs);
}

void TJEngine::ReportError(const std::string& text) {
  lastError_ = text;
  if (hooks_.onStderr) hooks_.onStderr(text + "\r\n");
  if (hooks_.onError) hooks_.onError(currentLine_, text);
}

// The executable's folder and the current folder are on the library path only while this parse
// runs; both are then taken off again, so repeated compiles do not make the list grow. Parse and
// compile errors are reported and give false with compiledOk_ left false.
bool TJEngine::Compile(std::string_view source) {
  if (running_) return false;
  Clear();
  compiledOk_ = false;
  program_.clear();
  compiled_.Clear();
  parser_->SetSource(WidenScriptText(source));
  auto& path = parser_->LibraryPath();
  const std::string exeDir = ExecutableDirectory();
  const std::string cwd = CurrentDirectory();
  path.push_back(exeDir);
  path.push_back(cwd);
  bool ok = false;
  try {
    ok = parser_->Parse();
  } catch (const EJSyntaxError& e) {
    currentLine_ = e.line();
    ReportError("SyntaxError: Line(" + std::to_string(e.line()) + ") => " + e.message());
  } catch (const EJThrow& e) {
    ReportError("Exception: " + e.errorName() + " => " + e.message());
  }
  RemoveLast(path, cwd);
  RemoveLast(path, exeDir);
  if (!ok || !parser_->Root()) return false;
  try {
    // A tree nested too deeply is refused here; the partly compiled nodes are dropped so that no
    // dangling program_ remains.
    program_ = compiled_.CompileProgram(parser_->Root());
  } catch (const EJSyntaxError& e) {
    program_.clear();
    compiled_.Clear();
    currentLine_ = e.line();
    ReportError("SyntaxError: Line(" + std::to_string(e.line()) + ") => " + e.message());
    return false;
  }
  compiledOk_ = true;
  return true;
}

// With useTreeCache, a saved tree beside the script is tried first, then one in the per-user cache
// folder. A tree is used only if it is not older than the script: a missing tree has age -1 and is
// always skipped. Example: script age 100, tree age 90 gives a reparse. Otherwise the text is read
// and compiled with the script's own folder on the library path, and the tree is saved beside the
// script, or in the cache folder if that fails.
bool TJEngine::CompileFile(const std::string& fileName, bool useTreeCache) {
  if (running_) return false;
  scriptFileName_ = fileName;
  if (!FileExists(fileName)) return false;
  const std::string dir = DirectoryOf(fileName);
  const std::string beside = dir + "/" + BaseNameNoExt(fileName) + ".krc";
  const std::string cacheDir = useTreeCache ? TreeCacheDirectory() : std::string();
  const std::string cached = cacheDir.empty() ? std::string() : cacheDir + "/" + BaseNameNoExt(fileName) + ".krc";
  if (useTreeCache) {
    const long long age = FileAge(fileName);
    for (const std::string& tree : {beside, cached}) {
      if (tree.empty() || FileAge(tree) < age) continue;
      // Runtime state is cleared before a tree is loaded, since Compile, which otherwise does it,
      // is not called on this path.
      Clear();
      if (parser_->LoadTree(tree) && parser_->Root()) {
        program_.clear();
        compiled_.Clear();
        try {
          program_ = compiled_.CompileProgram(parser_->Root());
        } catch (const EJSyntaxError&) {
          compiled_.Clear();  // a tree too deep to run: compile the script itself
          continue;
        }
        compiledOk_ = true;
        return true;
      }
    }
  }
  std::string text;
  if (!ReadFileBytes(fileName, text)) return false;
  if (hooks_.onSourceText) hooks_.onSourceText(text);
  parser_->LibraryPath().push_back(dir);
  const bool ok = Compile(text);
  RemoveLast(parser_->LibraryPath(), dir);
  if (ok && useTreeCache && !parser_->SaveTree(beside) && !cached.empty()) parser_->SaveTree(cached);
  return ok;
}

void TJEngine::ResetShared() {
  global_->Reset();
  regexp_.object()->Reset();
  if (wscript_.isObject()) wscript_.object()->Reset();
}

// Resets only runtime state (scopes, objects, return value, depth); the compiled program stays, so
// Run can be called again.
void TJEngine::Clear() {
  ResetShared();
  scope_ = root_.get();
  root_->Clear();
  factory_.Clear();
  returnValue_.clear();
  currentLine_ = -1;
  executed_ = false;
  callDepth_ = 0;
  declarationMode_ = false;
}

void TJEngine::ReportRunError(const std::exception& e) {
  (void)e;
}

// Returns the script's top-level return value as an integer, the code given to exit, or 0.
// executed_ becomes true only when every top-level statement finished without a return.
int TJEngine::Run(const std::vector<TJValue>& arguments) {
  if (running_ || !compiledOk_) return 0;
  running_ = true;
  Clear();
  abortRequested_ = false;
  global_->SetArguments(arguments);
  if (hooks_.onRun) hooks_.onRun();
  scope_ = root_.get();
  stackLimit_ = TJStackLimit();
  int result = 0;
  // The engine is not running any more however this ends.
  const ScopeExit stopped([this] { running_ = false; });
  try {
    // The root program node runs directly: the step hook and the current
    // line start with its first statement.
    Completion c = kNormal;
    for (const CStmt* s : program_) c = ExecStatement(s, 0);
    if (c == kReturn) {
      result = ToInteger(returnValue_);
    } else {
      executed_ = true;
    }
    // Later handlers and EvaluateCode resolve names in the main namespace the program filled.
    scope_ = root_->Namespace("__MAIN__");
  } catch (const EJSyntaxError& e) {
    ReportError("SyntaxError: Line(" + std::to_string(currentLine_) + ") => " + e.message());
  } catch (const EJThrow& e) {
    ReportError("Exception: " + e.errorName() + "(" + std::to_string(currentLine_) + ") => " + e.message());
  } catch (const EJAbort&) {
    ReportError("Abort Script(" + std::to_string(currentLine_) + ")");
  } catch (const EJExit& e) {
    result = e.code();
  } catch (const EJReturn& e) {
    result = ToInteger(e.value());
  } catch (const std::bad_alloc&) {
    // Memory ran out outside the budget's view: the script ends with the
    // same error the budget gives.
    ReportError("Exception: ERangeError(" + std::to_string(currentLine_) + ") => out of memory");
  }
  // The event loop runs after errors too; EventStep sleeps 10 ms per round and this loop adds 5
  // ms.
  while (!global_->terminated() && EventStep())
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (hooks_.onDone) hooks_.onDone();
  return result;
}

bool TJEngine::EventStep() {
  if (!running_) return false;
  // Without an event hook nothing could ever end the loop: stop at once.
  if (!hooks_.onDoEvents) return false;
  bool abort = false;
  hooks_.onDoEvents(abort);
  if (abort) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return true;
}

// The code is parsed as the body of a function literal and compiled into compiled_, beside the
// program's nodes. Its symbol table has the current scope_ as parent, so the snippet can see the
// caller's variables. It runs with self as this, and the current line is put back afterwards. Code
// that parses to no function yields undefined.
TJValue TJEngine::EvaluateCode(std::string_view code, TJObject* self) {
  TJExpr* literal = parser_->ParseExpressionFunction(WidenScriptText(code));
  CFunc* f = compiled_.CompileFunctionLiteral(literal);
  if (!f) return TJValue();
  auto table = std::make_shared<TJFunctionSymbolTable>(scope_);
  TJValue fn = MakeScriptFunction(f, table);
  const int savedLine = currentLine_;
  TJValueList args;
  TJValue result;
  CallFunction(fn, args, result, self);
  currentLine_ = savedLine;
  return result;
}

// Runs a function, or code given as a string, for the host. The stack limit is taken again when no
// run is in progress, since the host may call from another thread.
void TJEngine::CallHandler(const TJValue& handler, TJValueList& args, TJValue& result, TJObject* self) {
  auto call = [&]() {
    if (handler.isFunction()) {
      CallFunction(handler, args, result, self);
    } else if (handler.isString()) {
      const TJValue code = handler;  // the text must outlive the run, whatever it reassigns
      result = EvaluateCode(code.str(), self);
    } else {
      result.clear();
    }
  };
  if (!running_) stackLimit_ = TJStackLimit();
  // Until the program has finished normally, exceptions go on to the caller; after that they are
  // reported here and end only this handler.
  if (!executed_) {
    call();
    return;
  }
  try {
    call();
  } catch (const EJSyntaxError& e) {
    ReportError("SyntaxError: Line(" + std::to_string(currentLine_) + ") => " + e.message());
  } catch (const EJThrow& e) {
    ReportError("Exception: " + e.errorName() + "(" + std::to_string(currentLine_) + ") => " + e.message());
  } catch (const EJAbort&) {
    ReportError("Abort Script(" + std::to_string(currentLine_) + ")");
  } catch (const std::bad_alloc&) {
    ReportError("Exception: ERangeError(" + std::to_string(currentLine_) + ") => out of memory");
  }
}

}  // namespace qv
