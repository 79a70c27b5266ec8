// Statement execution. break, continue and return travel as completion
// values returned by the executors (no C++ exception on those paths);
// throw, run-time errors, exit and abort are C++ exceptions.
#include <algorithm>
#include <functional>
#include <memory>
#include <new>

#include "builtins.h"
#include "engine.h"
#include "operators.h"

namespace qv {

namespace {

// Bits passed down through ExecList. Var, static and global choose how ExecDeclarator defines a
// name, and kLoopFlag permits break and continue. Loop bodies receive only kLoopFlag, so the
// declaration bits do not carry into them.
enum Flags { kVarFlag = 1, kLoopFlag = 2, kStaticFlag = 4, kGlobalFlag = 8 };

// Restores the current scope when a block is left by any path.
class ScopeGuard {
 public:
  // The current scope is saved and replaced. The destructor restores it on every exit path,
  // including exceptions.
  ScopeGuard(TJLocalSymbolTable*& slot, TJLocalSymbolTable* now) : slot_(slot), saved_(slot) { slot = now; }
  ~ScopeGuard() { slot_ = saved_; }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

 private:
  TJLocalSymbolTable*& slot_;
  TJLocalSymbolTable* saved_;
};

}  // namespace

// An empty branch skips ExecList, and with it that call's stack and step checks.
inline TJEngine::Completion TJEngine::ExecIf(const CStmt* s, int flags) {
  const CList& branch = ToBoolean(Eval(s->expr)) ? s->body : s->alt;
  return branch.empty() ? kNormal : ExecList(branch, flags);
}

// value is evaluated once per switch. Once matched is set, every later clause body runs without
// testing its expression. defaultIndex records the first default met before any match.
struct TJEngine::SwitchContext {
  TJValue value;
  bool matched = false;
  int defaultIndex = -1;
};

void TJEngine::StepCheck() {
  if (abortRequested_) throw EJAbort();
  if (hooks_.onStep) {
    bool abort = false;
    hooks_.onStep(abort);
    if (abort) throw EJAbort();
  }
}

// Before each statement, the abort flag is checked, the line is recorded for error reports, and
// the onStep hook may abort. A non-normal completion stops the list and travels up to the
// enclosing loop, switch or call.
TJEngine::Completion TJEngine::ExecList(const CList& list, int flags) {
  CheckStack();
  for (const CStmt* s : list) {
    if (abortRequested_) throw EJAbort();
    currentLine_ = s->line;
    if (hooks_.onStep) {
      bool abort = false;
      hooks_.onStep(abort);
      if (abort) throw EJAbort();
    }
    // The commonest statements run here, one call level less.
    Completion c;
    switch (s->kind) {
      // The expression statement's value is discarded.
      case skExpression: EvalOperand(s->expr); continue;
      case skReturn: return ExecReturn(s);
      case skIf: c = ExecIf(s, flags); break;
      default: c = ExecStatement(s, flags); break;
    }
    if (c != kNormal) return c;
  }
  return kNormal;
}

// break and continue without kLoopFlag raise ESyntaxError. A case clause is only valid inside
// ExecSwitch, which handles it itself. var, static and global blocks add their flag for the
// declarators inside them.
TJEngine::Completion TJEngine::ExecStatement(const CStmt* s, int flags) {
  switch (s->kind) {
    case skProgram: return ExecModule(s);
    case skBlock: return ExecList(s->body, flags);
    case skExpression: Eval(s->expr); return kNormal;
    case skIf: return ExecIf(s, flags);
    case skWhile: return ExecWhile(s);
    case skDo: return ExecDo(s);
    case skFor: return ExecFor(s);
    case skForIn:
    case skForInValues: return ExecForIn(s);
    case skFunction: ExecFunctionStatement(s); return kNormal;
    case skClass: ExecClassStatement(s); return kNormal;
    case skDeclarator: ExecDeclarator(s, flags); return kNormal;
    case skBreak:
      if (flags & kLoopFlag) return kBreak;
      throw EJThrow("ESyntaxError", "break");
    case skContinue:
      if (flags & kLoopFlag) return kContinue;
      throw EJThrow("ESyntaxError", "continue");
    case skReturn: return ExecReturn(s);
    case skTry: return ExecTry(s, flags);
    case skThrow: ExecThrow(s); return kNormal;
    case skWith: return ExecWith(s, flags);
    case skVar: return ExecList(s->body, flags | kVarFlag);
    case skStatic: return ExecList(s->body, flags | kStaticFlag);
    case skGlobal: return ExecList(s->body, flags | kGlobalFlag);
    case skCase: throw EJThrow("ESyntaxError", "switch case: or default:");
    case skSwitch: return ExecSwitch(s);
    default: return kNormal;
  }
}

namespace {

// A global instance of a class; false when the class cannot be built without
// arguments (it then has no instance).
bool MakeGlobalInstance(TJObjectFactory& factory, TJObjectCreator create, const TJValueList& args, TJValue& out) {
  // Only a script-visible error counts as "cannot be built". Any other exception propagates to the
  // caller.
  try {
    out = factory.Adopt(create(factory), args, true);
  } catch (const EJRuntimeError&) {
    return false;
  }
  return true;
}

// The global instances of the registered classes that a module makes when a
// lookup in its namespace first asks for the name: a script pays only for the
// classes it uses (making all of them at start built every class's method
// tables for every run).
class TJModuleInstances : public IJLazyNames {
 public:
  // startArgs runs now, as the module starts. The entries are sorted so that Provide can search
  // them with lower_bound.
  explicit TJModuleInstances(TJObjectFactory& factory) : factory_(factory) {
    for (const TJClassInfo& info : factory.Classes())
      if (info.makesGlobalInstance && info.instanceTime == TJInstanceTime::kFirstUse)
        pending_.push_back({TJIntern(info.name), info.create, info.startArgs ? info.startArgs() : TJValueList()});
    std::sort(pending_.begin(), pending_.end(),
              [](const Pending& a, const Pending& b) { return std::less<TJName>()(a.name, b.name); });
  }

  // The entry is erased before the instance is made. A failed class is never retried, and a lookup
  // of the same name during its own creation finds nothing.
  bool Provide(TJName name, TJValue& value) override {
    auto it = std::lower_bound(pending_.begin(), pending_.end(), name,
                               [](const Pending& p, TJName n) { return std::less<TJName>()(p.name, n); });
    if (it == pending_.end() || it->name != name) return false;
    const TJObjectCreator create = it->create;
    const TJValueList args = std::move(it->args);
    pending_.erase(it);  // asked once: a later lookup finds the variable, or nothing after a failure
    return MakeGlobalInstance(factory_, create, args, value);
  }

 private:
  struct Pending {
    TJName name;
    TJObjectCreator create;
    TJValueList args;  // taken as the module started
  };
  TJObjectFactory& factory_;
  std::vector<Pending> pending_;  // sorted by name (interned: compared as pointers)
};

}  // namespace

// The namespace's with-object becomes Global. Module-start instances are made at once and
// first-use ones are left to TJModuleInstances. Global and RegExp are always defined; WScript only
// when it holds an object.
void TJEngine::StartModuleScope(const CStmt* s, TJGlobalSymbolTable* ns) {
  ns->setWithObject(global_);
  for (const TJClassInfo& info : factory_.Classes()) {
    TJValue instance;
    if (info.makesGlobalInstance && info.instanceTime == TJInstanceTime::kModuleStart &&
        MakeGlobalInstance(factory_, info.create, TJValueList(), instance))
      ns->DefineLocal(TJIntern(info.name), std::move(instance));
  }
  ns->SetLazyNames(std::make_unique<TJModuleInstances>(factory_));
  ns->DefineLocal(TJIntern("Global"), globalValue_);
  ns->DefineLocal(TJIntern("RegExp"), regexp_);
  if (wscript_.isObject()) ns->DefineLocal(TJIntern("WScript"), wscript_);
  (void)s;
}

// An unnamed program is named "__MAIN__". The module function is defined in the root under that
// name, and its body runs with the namespace as the current scope, restored afterwards. Flags 0
// make top-level declarators outside var or static use DefineGlobal.
TJEngine::Completion TJEngine::ExecModule(const CStmt* s) {
  const std::string name = s->expr && s->expr->name ? *s->expr->name : "__MAIN__";
  auto ns = root_->NewNamespace(name, s->src);
  auto* module = new IJFunction(name, fkModule);
  TJValue moduleValue = TJValue::Function(module);
  module->setDeclaration(s->src);
  module->setScope(ns);
  StartModuleScope(s, ns.get());
  root_->DefineLocal(TJIntern(name), moduleValue);
  ScopeGuard guard(scope_, ns.get());
  return ExecList(s->body, 0);
}



// The condition is evaluated before every turn. kContinue simply starts the next turn, break ends
// the loop, and return propagates.
TJEngine::Completion TJEngine::ExecWhile(const CStmt* s) {
  while (ToBoolean(Eval(s->expr))) {
    LoopTurn(s->body);
    const Completion c = ExecList(s->body, kLoopFlag);
    if (c == kBreak) break;
    if (c == kReturn) return c;
  }
  return kNormal;
}

// The body runs once before the condition is first tested.
TJEngine::Completion TJEngine::ExecDo(const CStmt* s) {
  do {
    LoopTurn(s->body);
    const Completion c = ExecList(s->body, kLoopFlag);
    if (c == kBreak) break;
    if (c == kReturn) return c;
  } while (ToBoolean(Eval(s->expr)));
  return kNormal;
}

// The initialiser runs once, and a missing condition loops until break, return, an error or an
// abort. The increment also runs after continue, after return, and when an exception leaves the
// body. break skips it.
TJEngine::Completion TJEngine::ExecFor(const CStmt* s) {
  if (s->expr) Eval(s->expr);
  for (;;) {
    if (s->expr2 && !ToBoolean(Eval(s->expr2))) break;
    LoopTurn(s->body);
    Completion c;
    try {
      c = ExecList(s->body, kLoopFlag);
    } catch (...) {
      if (s->expr3) Eval(s->expr3);  // the increment runs as an error leaves the body
      throw;
    }
    if (c == kBreak) break;
    if (c == kReturn) {
      // The increment may call a script function whose own return overwrites returnValue_, so the
      // loop's return value is saved around it.
      TJValue keep = returnValue_;
      if (s->expr3) Eval(s->expr3);
      returnValue_ = std::move(keep);
      return c;
    }
    if (s->expr3) Eval(s->expr3);
  }
  return kNormal;
}

void TJEngine::ForInAssign(TJName var, const TJValue& value) { scope_->ScopeAssign(var, value); }

// for (var x in o) first defines x locally as undefined. An array-like object yields its indices
// from 0 to the length read once at the start, or its items for the values form. Any other object
// yields a list of its property names taken before the first turn.
TJEngine::Completion TJEngine::ExecForIn(const CStmt* s) {
  const CExpr* v = s->expr;
  if (v && v->kind == ekVar) {
    v = v->a;
    if (v && v->kind == ekIdentifier) scope_->DefineLocal(v->name, TJValue());
  }
  if (!v || v->kind != ekIdentifier) throw EJThrow("ETypeError", "need variable - for..in");
  const TJValue target = Eval(s->expr2);
  if (!target.isObject()) throw EJThrow("ETypeError", "need object,array or collection - for..in");
  TJObject* o = target.object();
  auto body = [&]() {
    LoopTurn(s->body);
    return ExecList(s->body, kLoopFlag);
  };
  if (o->IsArrayLike()) {
    const int n = o->GetLength();
    for (int i = 0; i < n; ++i) {
      TJValue item = TJValue::Integer(i);
      if (s->kind == skForInValues) o->GetItem(i, item);
      ForInAssign(v->name, item);
      const Completion c = body();
      if (c == kBreak) break;
      if (c == kReturn) return c;
    }
    return kNormal;
  }
  std::vector<std::string> names;
  o->GetPropertyList(names);
  for (const std::string& name : names) {
    ForInAssign(v->name, TJValue::String(name));
    const Completion c = body();
    if (c == kBreak) break;
    if (c == kReturn) return c;
  }
  return kNormal;
}

// An anonymous function is still created but is bound to no name.
void TJEngine::ExecFunctionStatement(const CStmt* s) {
  TJValue f = MakeFunctionFromDecl(s->func);
  if (s->func->name) scope_->DefineLocal(s->func->name, f);
}

// A statement without a name defines nothing. The statement node is kept on the class function as
// its engine data.
void TJEngine::ExecClassStatement(const CStmt* s) {
  if (!s->name) return;
  auto* cls = new IJFunction(*s->name, fkClass);
  TJValue value = TJValue::Function(cls);
  cls->setDeclaration(s->src);
  cls->setScope(root_->DeclarationScope(s->src->Sub3, s->src));
  cls->setEngineData(const_cast<CStmt*>(s));
  scope_->DefineLocal(s->name, value);
}

// A declarator without an initialiser gets the integer 0. The var flag wins over static, and
// static over the default DefineGlobal.
void TJEngine::ExecDeclarator(const CStmt* s, int flags) {
  TJValue value = s->expr ? Eval(s->expr) : TJValue::Integer(0);
  if (flags & kVarFlag) {
    scope_->DefineLocal(s->name, std::move(value));
  } else if (flags & kStaticFlag) {
    scope_->DefineStatic(s->name, std::move(value));
  } else {
    scope_->DefineGlobal(s->name, std::move(value));
  }
}

// A returned script function is replaced by a capturing copy. The value waits in returnValue_
// while kReturn unwinds the executors.
TJEngine::Completion TJEngine::ExecReturn(const CStmt* s) {
  TJValue value = s->expr ? EvalOperand(s->expr) : TJValue();
  IJFunction* f = value.function();
  if (f && f->kind() == fkScript) value = CaptureClosure(f);
  returnValue_ = std::move(value);
  return kReturn;
}

// Closure capture: the copy keeps its captured variables and receives the
// returning call's variables it does not have yet.
TJValue TJEngine::CaptureClosure(IJFunction* f) {
  // Walks outward from the current scope and captures each table's variables. It stops after the
  // table whose parent is a function table, or at the root. Only the copy gains captures; f itself
  // is unchanged.
  auto* copy = new IJFunction(*f);
  TJValue value = TJValue::Function(copy);
  TJCapturedVars& vars = copy->ensureCaptured();
  for (TJLocalSymbolTable* t = scope_; t; t = t->parent()) {
    t->CaptureInto(vars);
    if (!t->parent() || t->parent()->asFunctionTable()) break;
  }
  return value;
}

// A throw statement's error (EThrow) hands back the thrown value. Any other error binds its name,
// so using an undefined variable binds "ENameError".
void TJEngine::DefineCatchVariable(const CStmt* s, const EJRuntimeError& e) {
  if (!s->name) return;
  if (e.errorName() == "EThrow") {
    scope_->DefineLocal(s->name, e.value());
  } else {
    scope_->DefineLocal(s->name, TJValue::String(e.errorName()));
  }
}

// The innermost layer turns bad_alloc into a catchable script error. The middle layer runs the
// catch clause when there is one. The outer layer runs finally for anything still leaving,
// including errors thrown by the catch body, aborts and exits, then rethrows. A finally ending in
// break, continue or return replaces the pending exception.
TJEngine::Completion TJEngine::ExecTry(const CStmt* s, int flags) {
  Completion c = kNormal;
  // On the normal path, returnValue_ is kept across the finally block unless the block completes
  // abnormally itself.
  auto runFinally = [&](Completion current) {
    if (!s->hasFinally) return current;
    TJValue keep = returnValue_;
    const Completion f = ExecList(s->fin, flags);
    if (f != kNormal) return f;
    returnValue_ = std::move(keep);
    return current;
  };
  try {
    try {
      try {
        c = ExecList(s->body, flags);
      } catch (const std::bad_alloc&) {
        TJThrowOutOfMemory();  // catchable as the budget's own error
      }
    } catch (const EJRuntimeError& e) {
      if (!s->hasCatch) throw;
      DefineCatchVariable(s, e);
      c = ExecList(s->alt, flags);
    }
  } catch (...) {
    if (s->hasFinally) {
      const Completion f = ExecList(s->fin, flags);
      if (f != kNormal) return f;
    }
    throw;
  }
  return runFinally(c);
}

// An undefined value is thrown as an empty string, under the name EThrow that DefineCatchVariable
// checks for.
void TJEngine::ExecThrow(const CStmt* s) {
  TJValue value = Eval(s->expr);
  if (value.isUndefined()) value = TJValue::String(std::string());
  throw EJThrow("EThrow", std::move(value));
}

// The activation chains the object above the current scope, and the guard removes it when the body
// ends.
TJEngine::Completion TJEngine::ExecWith(const CStmt* s, int flags) {
  const TJValue target = Eval(s->expr);
  if (!target.isObject()) throw EJThrow("ETypeError", "need object - with");
  TJActivation withScope(scope_, target.object());
  ScopeGuard guard(scope_, &withScope);
  return ExecList(s->body, flags);
}

// A RegExp object case tests the switch value's text. A regular expression literal is compiled
// into the shared RegExp object on each test, which replaces that object's pattern. Anything else
// uses LooseEquals.
bool TJEngine::CaseMatches(const TJValue& caseValue, const TJValue& switchValue) {
  if (caseValue.isObject() && caseValue.object()->className() == "RegExp") {
    // The class name alone could be a script's own; only a real regular
    // expression object is tested.
    if (auto* re = dynamic_cast<TJRegExpObject*>(caseValue.object())) {
      return re->Test(ToString(switchValue));
    }
  }
  if (caseValue.kind() == vtRegExp) {
    auto* shared = static_cast<TJRegExpObject*>(regexp_.object());
    shared->Compile(caseValue.str(), caseValue.regexpFlags());
    return shared->Test(ToString(switchValue));
  }
  return LooseEquals(caseValue, switchValue);
}

// After a match, every later clause body runs (fall-through). A default clause does nothing while
// no case has matched yet.
TJEngine::Completion TJEngine::ExecCase(const CStmt* s, SwitchContext& ctx) {
  if (ctx.matched) return ExecList(s->body, kLoopFlag);
  if (!s->expr) return kNormal;
  if (CaseMatches(Eval(s->expr), ctx.value)) {
    ctx.matched = true;
    return ExecList(s->body, kLoopFlag);
  }
  return kNormal;
}

// The first pass tests cases in order. If none matched and a default was seen, a second pass runs
// from the default with matched set. In switch (3) { case 1: a; default: b; case 2: c; }, the
// second pass runs b and then c. break ends the switch, while continue and return propagate.
TJEngine::Completion TJEngine::ExecSwitch(const CStmt* s) {
  SwitchContext ctx;
  ctx.value = Eval(s->expr);
  auto runFrom = [&](size_t first) -> Completion {
    for (size_t i = first; i < s->body.size(); ++i) {
      const CStmt* clause = s->body[i];
      if (abortRequested_) throw EJAbort();
      currentLine_ = clause->line;
      if (hooks_.onStep) {
        bool abort = false;
        hooks_.onStep(abort);
        if (abort) throw EJAbort();
      }
      // A statement placed directly in the switch body outside any clause runs as an ordinary
      // statement.
      if (clause->kind != skCase) {
        const Completion c = ExecStatement(clause, kLoopFlag);
        if (c != kNormal) return c;
        continue;
      }
      // Only the first default met before a match is recorded.
      if (!clause->expr && !ctx.matched && ctx.defaultIndex < 0) ctx.defaultIndex = static_cast<int>(i);
      const Completion c = ExecCase(clause, ctx);
      if (c != kNormal) return c;
    }
    return kNormal;
  };
  Completion c = runFrom(0);
  if (c == kNormal && !ctx.matched && ctx.defaultIndex >= 0) {
    ctx.matched = true;
    c = runFrom(static_cast<size_t>(ctx.defaultIndex));
  }
  return c == kBreak ? kNormal : c;
}

}  // namespace qv
