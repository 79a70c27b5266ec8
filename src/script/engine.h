// TJEngine: runs compiled macro programs. Owns the parser, the object
// factory, the root scope and the shared Global, RegExp and WScript objects,
// and reports output, input requests and errors through hooks.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compiled.h"
#include "exceptions.h"
#include "factory.h"
#include "function.h"
#include "limits.h"
#include "object.h"
#include "scope.h"
#include "value.h"

namespace qv {

class TJParser;
class TJGlobalObject;

// What a dialog request asks the host for (alert, confirm, prompt, textArea,
// msgBox). The host fills the answer fields.
struct TJDialogRequest {
  enum Kind { dkAlert, dkConfirm, dkPrompt, dkTextArea, dkMsgBox } kind = dkAlert;
  std::string text;
  std::string defaultText;
  std::string caption;
  int flags = 0;
  // Answers.
  bool accepted = false;  // OK chosen (confirm, prompt, textArea)
  std::string result;     // text of prompt / textArea
  int button = 1;         // msgBox: 1 OK, 2 Cancel, ..., 6 Yes, 7 No
};

struct TJEngineHooks {
  std::function<void(TJObject*)> onNewObject;
  std::function<void(std::string_view)> onStdout;
  std::function<void(std::string_view)> onStderr;
  std::function<void(int line, std::string_view text)> onError;
  // Reads input: count is the wanted number of characters or -1, line asks
  // for a whole line. Returns false on failure.
  std::function<bool(int count, bool line, std::string& text)> onStdin;
  std::function<void()> onRun;
  std::function<void()> onDone;
  std::function<void(bool& abort)> onStep;
  std::function<void(bool& abort)> onDoEvents;
  std::function<void(TJDialogRequest&)> onDialog;
  // Text a script writes to its error stream (WScript.StdErr). Without it
  // the text goes to onStderr, and without that to onStdout.
  std::function<void(std::string_view)> onErrorStream;
  // Adjusts a macro file's text after CompileFile has read it, before it is
  // compiled (the console runner takes UTF-8 files this way). Tree files
  // are not passed through it.
  std::function<void(std::string& text)> onSourceText;
};

class TJEngine {
 public:
  TJEngine();
  ~TJEngine();
  TJEngine(const TJEngine&) = delete;
  TJEngine& operator=(const TJEngine&) = delete;

  // Compiles source text (code-page-932 bytes). False after an error
  // (reported through the hooks) or for a text without statements.
  bool Compile(std::string_view source);
  // Compiles a file, optionally through the ".krc" tree cache.
  bool CompileFile(const std::string& fileName, bool useTreeCache = false);
  // Runs the compiled program; returns the exit code.
  int Run(const std::vector<TJValue>& arguments = {});
  void Clear();
  // Asks the running script to stop before its next statement (safe to call
  // from another thread).
  void Abort() { abortRequested_ = true; }

  void RegisterClass(std::string name, TJObjectCreator create, bool makesGlobalInstance = true,
                     TJInstanceTime instanceTime = TJInstanceTime::kFirstUse, TJStartArgs startArgs = nullptr);

  // Calling convention for script and native functions.
  void CallFunction(const TJValue& function, TJValueList& args, TJValue& result, TJObject* self);
  TJValue CreateObject(std::string_view className, const TJValueList& args);
  TJValue EvaluateCode(std::string_view code, TJObject* self);
  void CallHandler(const TJValue& handler, TJValueList& args, TJValue& result, TJObject* self);
  // One step of the event loop (also the script's doEvents()).
  bool EventStep();
  void ReportError(const std::string& text);

  TJEngineHooks& hooks() { return hooks_; }
  TJObjectFactory& factory() { return factory_; }
  TJRootSymbolTable& root() { return *root_; }
  TJParser& parser() { return *parser_; }
  TJGlobalObject& global() { return *global_; }
  TJObject* regexpObject() { return regexp_.object(); }
  int currentLine() const { return currentLine_; }
  bool running() const { return running_; }
  bool executed() const { return executed_; }
  const std::string& scriptFileName() const { return scriptFileName_; }
  bool isConsole = false;
  // Text of the last error report.
  const std::string& lastError() const { return lastError_; }

  // Evaluator internals used by the execution files.
  enum Completion : uint8_t { kNormal, kBreak, kContinue, kReturn };
  Completion ExecList(const CList& list, int flags);
  // The abort and step checks ExecList makes before each statement; a loop
  // with an empty body makes them once a turn, so `for (;;);` can still be
  // stopped.
  void StepCheck();
  void LoopTurn(const CList& body) {
    if (body.empty()) StepCheck();
  }
  TJValue Eval(const CExpr* e);
  // Eval, with calls and variables sent straight to their evaluators: they
  // are the commonest operands, and Eval's own frame is the largest.
  [[gnu::always_inline]] TJValue EvalOperand(const CExpr* e) {
    if (e && e->kind == ekCall) return EvalCall(e);
    if (e && e->kind == ekIdentifier) return EvalIdentifier(e);
    return Eval(e);
  }
  TJLocalSymbolTable* scope() const { return scope_; }

 private:
  friend class TJEngineAccess;
  struct SwitchContext;

  // The dispatchers (ExecStatement, Eval) run for every node: the larger
  // executors stay out of them (noinline), so that a dispatch costs a small
  // frame instead of the largest case's.
  Completion ExecStatement(const CStmt* s, int flags);
  [[gnu::noinline]] Completion ExecModule(const CStmt* s);
  [[gnu::always_inline]] inline Completion ExecIf(const CStmt* s, int flags);
  [[gnu::noinline]] Completion ExecWhile(const CStmt* s);
  [[gnu::noinline]] Completion ExecDo(const CStmt* s);
  [[gnu::noinline]] Completion ExecFor(const CStmt* s);
  [[gnu::noinline]] Completion ExecForIn(const CStmt* s);
  [[gnu::noinline]] Completion ExecTry(const CStmt* s, int flags);
  [[gnu::noinline]] Completion ExecWith(const CStmt* s, int flags);
  [[gnu::noinline]] Completion ExecSwitch(const CStmt* s);
  Completion ExecCase(const CStmt* s, SwitchContext& ctx);
  Completion ExecReturn(const CStmt* s);
  [[gnu::noinline]] TJValue CaptureClosure(IJFunction* f);
  [[gnu::noinline]] void ExecDeclarator(const CStmt* s, int flags);
  [[gnu::noinline]] void ExecFunctionStatement(const CStmt* s);
  [[gnu::noinline]] void ExecClassStatement(const CStmt* s);
  [[gnu::noinline]] void ExecThrow(const CStmt* s);
  void DefineCatchVariable(const CStmt* s, const EJRuntimeError& e);
  bool CaseMatches(const TJValue& caseValue, const TJValue& switchValue);
  void ForInAssign(TJName var, const TJValue& value);

  // Expressions.
  TJValue EvalIdentifier(const CExpr* e);
  [[noreturn]] static void ThrowUndefined(TJName name);
  [[gnu::noinline]] TJValue EvalAssign(const CExpr* e);
  [[gnu::noinline]] TJValue EvalCompound(const CExpr* e);
  [[gnu::noinline]] TJValue EvalIncDec(const CExpr* e);
  [[gnu::noinline]] TJValue EvalCall(const CExpr* e);
  [[gnu::noinline]] TJValue EvalMethodCall(const CExpr* e);
  [[gnu::noinline]] TJValue EvalMemberExpr(const CExpr* e, bool deleteMode);
  [[gnu::noinline]] TJValue EvalObjectLiteral(const CExpr* e);
  [[gnu::noinline]] TJValue EvalArrayLiteral(const CExpr* e);
  [[gnu::noinline]] TJValue EvalNew(const CExpr* e);
  [[gnu::noinline]] TJValue EvalTypeof(const CExpr* e);
  [[gnu::noinline]] TJValue EvalDelete(const CExpr* e);
  TJValue EvalBinary(const CExpr* e);
  // The value of a constant or of a variable of the current scope itself,
  // read in place (no copy, no side effects); none for anything else.
  const TJValue* Peek(const CExpr* e) const;
  [[gnu::noinline]] TJValue EvalDeclarationMode(const CExpr* e);
  void EvalArgs(const CExpr* e, TJValueList& out);
  void AssignTo(const CExpr* target, const TJValue& value);
  void AssignIdentifier(const CExpr* target, const TJValue& value);
  // The variable an identifier names (none when a with-object member or
  // nothing answers).
  TJValue* VariableSlot(const CExpr* e);
  TJObject* ThisObject() const;

  // Members and calls.
  TJValue MemberRead(const TJValue& v, TJName name, bool deleteMode);
  void MemberWrite(const TJValue& v, TJName name, const TJValue& value);
  TJValue CallOrIndex(const TJValue& callee, TJValueList& args, TJObject* self);
  void IndexedWrite(const TJValue& target, TJValueList& args, const TJValue& value);
  TJValue ToObjectValue(const TJValue& v);
  TJValue MakeScriptFunction(const CFunc* f, const std::shared_ptr<TJFunctionSymbolTable>& scope);
  [[gnu::noinline]] TJValue MakeFunctionFromDecl(const CFunc* f);
  void CallScript(IJFunction* f, TJValueList& args, TJValue& result, TJObject* self);
  // CallScript of argument values the call may take (moved from args).
  static constexpr size_t kDirectArgs = 4;
  void CallScriptDirect(IJFunction* f, TJValue* args, int given, TJValue& result, TJObject* self);
  // The checks every script call starts with; the function's owner becomes self.
  void EnterScriptCall(IJFunction* f, TJObject*& self);
  // Calls the script function f with the arguments of the call expression e
  // (at most kDirectArgs) evaluated straight into the call.
  TJValue CallDirect(IJFunction* f, const CExpr* e);
  void RunActivation(TJActivation& activation, const CFunc* cf, TJValue& result);
  void CallScriptBound(IJFunction* f, const CFunc* cf, TJValueList& args, TJValue& result);
  void RunScriptBody(IJFunction* f, const CFunc* cf, const TJValueList& list, TJValue argsArray,
                     TJValue& result, TJObject* self);
  TJValue CreateFromClass(IJFunction* cls, const TJValueList& args);
  TJValue WrapTemporary(const TJValue& v);

  // Run helpers.
  void StartModuleScope(const CStmt* s, TJGlobalSymbolTable* ns);
  void ReportRunError(const std::exception& e);
  void ResetShared();

  TJEngineHooks hooks_;
  std::unique_ptr<TJParser> parser_;
  TJObjectFactory factory_;
  std::unique_ptr<TJRootSymbolTable> root_;
  TJLocalSymbolTable* scope_ = nullptr;
  TJCompiled compiled_;
  CList program_;
  TJGlobalObject* global_ = nullptr;
  TJValue globalValue_;
  TJValue regexp_;
  TJValue wscript_;
  TJValue returnValue_;
  bool executed_ = false;
  std::atomic<bool> abortRequested_{false};  // may be set from another thread
  bool running_ = false;
  bool compiledOk_ = false;
  int currentLine_ = -1;
  int callDepth_ = 0;
  // Lowest frame address the evaluator's recursion may reach on the thread
  // running the script (see limits.h).
  const char* stackLimit_ = nullptr;
  void CheckStack() const { TJCheckStack(stackLimit_); }
  bool declarationMode_ = false;
  std::string scriptFileName_;
  std::string lastError_;
  std::vector<std::string> evalSources_;
  // Argument lists of the calls in progress, one per nesting level and kept
  // with their capacity: a call borrows the next one instead of allocating.
  // (Each list lives on its own, so growing this vector moves none in use.)
  std::vector<std::unique_ptr<TJValueList>> argLists_;
  size_t argDepth_ = 0;
  TJValueList& BorrowArgs() {
    if (argDepth_ == argLists_.size()) argLists_.push_back(std::make_unique<TJValueList>());
    return *argLists_[argDepth_++];
  }
  friend class TJArgsLease;
};

// An argument list borrowed from the engine for one call.
class TJArgsLease {
 public:
  explicit TJArgsLease(TJEngine& engine) : list(engine.BorrowArgs()), engine_(engine) {}
  ~TJArgsLease() {
    list.clear();
    --engine_.argDepth_;
  }
  TJArgsLease(const TJArgsLease&) = delete;
  TJArgsLease& operator=(const TJArgsLease&) = delete;
  TJValueList& list;

 private:
  TJEngine& engine_;
};

// Names used by the evaluator, interned once.
struct TJNames {
  TJName arguments, callee, prototype, constructor, call, apply, length, main;
  static const TJNames& get();
};

}  // namespace qv
