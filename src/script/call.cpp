// Calls, member access and object creation.
#include "builtins.h"
#include "engine.h"
#include "operators.h"
#include "textio/scope_guard.h"

namespace qv {

namespace {

// Deepest recursion of script functions. Each call also checks the native
// stack left (the budget of limits.h): either way the script gets "stack
// overflow" instead of the thread's stack running out.
constexpr int kMaxCallDepth = 1000;

[[noreturn]] void ThrowCallError() {
  throw EJThrow("ECallError", "call function error,need function or object");
}

// The key text for an indexed access is the last argument converted to a string, or no text when
// there are no arguments. Example: o(1, "x") reads key "x".
std::string IndexText(const TJValueList& args) {
  return args.empty() ? std::string() : ToString(args[args.count() - 1]);
}

// The object a native method whose own object is gone (a temporary that
// wrapped a string or number) runs on: the caller's this object only when
// its class has that very method. Any other object would be taken for the
// method's class and misread.
TJObject* NativeSelf(const IJFunction* f, TJObject* self) {
  // Compared by native function pointer, so a method of the same name in another class does not
  // match. A null self throws too.
  if (self && self->DirectMethod(f->name()) == f->native()) return self;
  ThrowCallError();
}

}  // namespace

// Strings and regexps get objects of their own class; integers, doubles and booleans all become
// number objects. Any other kind comes back unchanged, so callers test isObject on the result.
TJValue TJEngine::WrapTemporary(const TJValue& v) {
  switch (v.kind()) {
    case vtString: return factory_.Create<TJStringObject>(TJValueList({v}));
    case vtRegExp: return factory_.Create<TJRegExpObject>(TJValueList({v}));
    case vtInteger:
    case vtDouble:
    case vtBool: return factory_.Create<TJNumberObject>(TJValueList({v}));
    default: return v;
  }
}

// Unlike WrapTemporary, booleans become Boolean objects here. A value that can't become an object
// gives Null, so object() on the result yields null.
TJValue TJEngine::ToObjectValue(const TJValue& v) {
  if (v.kind() == vtBool) return factory_.Create<TJBooleanObject>(TJValueList({v}));
  if (v.isObject()) return v;
  TJValue w = WrapTemporary(v);
  return w.isObject() ? w : TJValue::Null();
}

// Reads name from v or, with deleteMode, removes it and returns whether it was removed. Objects
// use GetMember; modules look in their namespace; script and class functions offer prototype, call
// and apply; strings answer length directly; other primitives are read through a temporary object.
TJValue TJEngine::MemberRead(const TJValue& v, TJName name, bool deleteMode) {
  const TJNames& n = TJNames::get();
  if (v.isObject()) {
    TJObject* o = v.object();
    if (deleteMode) return TJValue::Bool(o->RemoveKey(*name));
    // prototype is not a stored member: the factory keeps one per class name.
    if (name == n.prototype) return TJValue::Object(factory_.Prototype(o->className()));
    TJValue out;
    o->GetMember(*name, false, out, nullptr);
    return out;
  }
  if (IJFunction* f = v.function()) {
    if (f->kind() == fkModule) {
      TJValue out;
      // A module's members are the variables of the namespace named after it; a missing one is an
      // ENameError rather than undefined.
      if (root_->Namespace(f->name())->Lookup(name, out)) return out;
      throw EJThrow("ENameError", "member error " + *name);
    }
    if (f->kind() == fkScript || f->kind() == fkClass) {
      if (name == n.prototype) return TJValue::Object(factory_.Prototype(f->name()));
      if (name == n.call || name == n.apply) {
        // The copy carries the call or apply mode, which CallScript reads to take this from the
        // first argument; the original function is left unchanged.
        auto* copy = new IJFunction(*f);
        copy->setCallMode(name == n.call ? cmCall : cmApply);
        return TJValue::Function(copy);
      }
    }
    throw EJThrow("ENameError", "member error " + *name);
  }
  if (v.isString() && name == n.length && !deleteMode) return TJValue::Integer(v.charCount(&TJCharCount));
  TJValue temp = WrapTemporary(v);
  if (!temp.isObject()) throw EJThrow("ENameError", "member error " + *name);
  // The temporary is discarded after this access, so deleting from it reports false.
  if (deleteMode) return TJValue::Bool(false);
  TJValue out;
  temp.object()->GetMember(*name, false, out, nullptr);
  return out;
}

// Objects accept any member. Modules assign to an existing variable of their namespace or define a
// new one. Script and class functions accept only prototype. Any other target throws ENameError.
void TJEngine::MemberWrite(const TJValue& v, TJName name, const TJValue& value) {
  const TJNames& n = TJNames::get();
  if (v.isObject()) {
    TJObject* o = v.object();
    // An object or null replaces the prototype of the object's class in the factory, so it affects
    // every object with that class name. Any other value becomes an ordinary member named
    // prototype.
    if (name == n.prototype && (value.isObject() || value.isNull())) {
      if (!factory_.SetPrototype(o->className(), value))
        throw EJThrow("ENameError", "prototype assign error " + o->className());
      return;
    }
    o->PutMember(*name, value, nullptr);
    return;
  }
  if (IJFunction* f = v.function()) {
    if (f->kind() == fkModule) {
      TJGlobalSymbolTable* ns = root_->Namespace(f->name());
      // Assign fails when the namespace has no such variable yet, and the name is then defined
      // there.
      if (!ns->Assign(name, value)) ns->DefineLocal(name, value);
      return;
    }
    if (name == n.prototype && (f->kind() == fkScript || f->kind() == fkClass)) {
      if (!factory_.SetPrototype(f->name(), value))
        throw EJThrow("ENameError", "prototype assign error " + f->name());
      return;
    }
  }
  throw EJThrow("ENameError", "member assign error " + *name);
}

// Call syntax both calls and indexes. Functions are called. Strings are wrapped. Objects are read
// by key: one argument first tries GetItemFast (e.g. list(0)), otherwise the last argument's text
// is the key. With two or more arguments the whole list goes along. Example: o("a", "b") reads key
// "b" with both arguments passed.
TJValue TJEngine::CallOrIndex(const TJValue& callee, TJValueList& args, TJObject* self) {
  if (callee.isFunction()) {
    TJValue result;
    CallFunction(callee, args, result, self);
    return result;
  }
  TJValue holder = callee.isString() ? WrapTemporary(callee) : callee;
  TJObject* o = holder.object();
  if (!o) ThrowCallError();
  TJValue out;
  if (args.count() < 2) {
    if (!args.empty() && o->GetItemFast(args[0], out)) return out;
    o->GetMember(IndexText(args), true, out, nullptr);
  } else {
    o->GetMember(IndexText(args), true, out, &args);
  }
  return out;
}

// Assignment through call syntax. An object takes one argument through PutItemFast when it can,
// otherwise by the last argument's text. A function is called with the value appended and the
// current this. Example: f(1, 2) = 3 calls f(1, 2, 3).
void TJEngine::IndexedWrite(const TJValue& target, TJValueList& args, const TJValue& value) {
  if (TJObject* o = target.object()) {
    if (args.count() == 1 && o->PutItemFast(args[0], value)) return;
    o->PutMember(IndexText(args), value, args.count() >= 2 ? &args : nullptr);
    return;
  }
  if (target.isFunction()) {
    TJValueList withValue = args;
    withValue.add(value);
    TJValue ignored;
    CallFunction(target, withValue, ignored, ThisObject());
    return;
  }
  ThrowCallError();
}

namespace {

// A counted reference to a function for the length of a call (the variable
// that named it may be reassigned meanwhile).
class FunctionHold {
 public:
  // The reference is taken once here and released once in the destructor; copies are deleted so
  // the count stays balanced.
  explicit FunctionHold(IJFunction* f) : f_(f) { f_->AddRef(); }
  ~FunctionHold() { f_->Release(); }
  FunctionHold(const FunctionHold&) = delete;
  FunctionHold& operator=(const FunctionHold&) = delete;

 private:
  IJFunction* f_;
};

// Gives the parameters the arguments (undefined past the given ones).
// `fresh`: the activation holds none of the names yet, so each is added
// without looking for it first.
template <class ArgAt>
void DefineParams(TJActivation& activation, const std::vector<TJName>& params, bool fresh, int given,
                  ArgAt argAt) {
  // Parameters past the given count get undefined. Example: params (a, b, c) with given 2 leave c
  // undefined. DefineLocal is used when the activation may already hold a name, from seeded
  // captured variables or a repeated parameter.
  for (size_t i = 0; i < params.size(); ++i) {
    const int at = static_cast<int>(i);
    if (fresh)
      activation.DefineNew(params[i], at < given ? argAt(at) : TJValue());
    else
      activation.DefineLocal(params[i], at < given ? argAt(at) : TJValue());
  }
}

}  // namespace

// Script functions called with at most kDirectArgs arguments take CallDirect, which evaluates the
// arguments into a fixed array. Every other callee gets a leased argument list and goes through
// CallOrIndex.
TJValue TJEngine::EvalCall(const CExpr* e) {
  const size_t n = e->args.size();
  TJValue callee;
  if (e->a && e->a->kind == ekIdentifier) {
    // EvalIdentifier, except that a script function in a variable called
    // with few arguments is not copied: their values go to the call without
    // an argument list.
    TJObject* with = nullptr;
    const TJValue* v = scope_->Resolve(e->a->name, e->a->cache, with);
    if (v) {
      if (IJFunction* f = v->function(); f && f->kind() == fkScript && n <= kDirectArgs) {
        // *v points into a scope that the arguments or the body may reassign; the hold keeps the
        // function alive until CallDirect returns.
        const FunctionHold hold(f);
        return CallDirect(f, e);
      }
      callee = *v;
    } else if (with) {
      // The name was found as a member of a with-object, so the callee is read from that object.
      with->GetMember(*e->a->name, false, callee, nullptr);
    } else {
      ThrowUndefined(e->a->name);
    }
  } else {
    callee = Eval(e->a);
  }
  // Numbers, booleans, null and undefined can be neither called nor indexed.
  if (!callee.isFunction() && !callee.isObject() && !callee.isString()) ThrowCallError();
  if (IJFunction* f = callee.function(); f && f->kind() == fkScript && n <= kDirectArgs) return CallDirect(f, e);
  TJArgsLease lease(*this);
  EvalArgs(e, lease.list);
  // A plain function call gets the current this; indexing gets none.
  return CallOrIndex(callee, lease.list, callee.isFunction() ? ThisObject() : nullptr);
}

// For a.b(args), a is evaluated first and primitives are wrapped. If the object's class has a
// native method named b, it is called directly with no member read. Otherwise the member is read
// before the arguments are evaluated; a function member runs with the object as this, and an
// object or string member is indexed.
TJValue TJEngine::EvalMethodCall(const CExpr* e) {
  const TJValue raw = Eval(e->a);
  // Functions stay as they are, so MemberRead's function branch serves module members and call or
  // apply.
  const TJValue object = raw.isFunction() ? raw : ToObjectValue(raw);
  TJName name = e->b->name;
  TJObject* o = object.object();
  if (o) {
    if (TJNativeMethod m = o->DirectMethod(*name)) {
      TJArgsLease lease(*this);
      EvalArgs(e, lease.list);
      TJValue result;
      m(*o, lease.list, result);
      return result;
    }
  }
  // o is null for functions and for values that can't become objects; the raw value then goes to
  // MemberRead, which handles functions and throws ENameError for the rest.
  TJValue member = MemberRead(o ? object : raw, name, false);
  TJArgsLease lease(*this);
  EvalArgs(e, lease.list);
  if (member.isFunction()) {
    TJValue result;
    CallFunction(member, lease.list, result, o);
    return result;
  }
  if (member.isObject() || member.isString()) return CallOrIndex(member, lease.list, nullptr);
  ThrowCallError();
}

TJValue TJEngine::MakeScriptFunction(const CFunc* f, const std::shared_ptr<TJFunctionSymbolTable>& scope) {
  // Anonymous functions get no name. The compiled CFunc is stored as engine data, and CallScript
  // and CallScriptDirect read it back.
  auto* fn = new IJFunction(f->name ? *f->name : std::string(), fkScript);
  TJValue value = TJValue::Function(fn);
  fn->setDeclaration(f->decl);
  fn->setScope(scope);
  fn->setEngineData(const_cast<CFunc*>(f));
  return value;
}

TJValue TJEngine::MakeFunctionFromDecl(const CFunc* f) {
  // Declared functions close over the scope that the root table keeps for their enclosing
  // statement.
  return MakeScriptFunction(f, root_->DeclarationScope(f->enclosing, f->decl));
}

// Natives run on their owner, or through NativeSelf on the caller's this. The keep values hold the
// owner or the function while the call runs. Kinds other than native and script, such as modules
// and classes, are not callable.
void TJEngine::CallFunction(const TJValue& function, TJValueList& args, TJValue& result, TJObject* self) {
  IJFunction* f = function.function();
  if (!f) ThrowCallError();
  switch (f->kind()) {
    case fkNative: {
      TJObject* owner = f->owner() ? f->owner() : NativeSelf(f, self);
      // A native without a function pointer does nothing and leaves result untouched.
      if (!owner || !f->native()) return;
      TJValue keep = TJValue::Object(owner);
      f->native()(*owner, args, result);
      return;
    }
    case fkScript: {
      TJValue keep = function;
      CallScript(f, args, result, self);
      return;
    }
    default: throw EJThrow("ECallError", "not support function type");
  }
}

void TJEngine::CallScript(IJFunction* f, TJValueList& args, TJValue& result, TJObject* self) {
  const CFunc* cf = static_cast<const CFunc*>(f->engineData());
  // Without compiled data the call does nothing and result keeps its value.
  if (!cf) return;
  // Runs before the mode test, so an owner replaces self on both the normal and the call or apply
  // path.
  EnterScriptCall(f, self);
  if (f->callMode() == cmCall || f->callMode() == cmApply) {
    CallScriptBound(f, cf, args, result);
    return;
  }
  RunScriptBody(f, cf, args, TJValue(), result, self);
}

// f.call(this, a, b) and f.apply(this, [a, b]): the first argument is the
// this object, the rest (or the array's items) are the arguments.
void TJEngine::CallScriptBound(IJFunction* f, const CFunc* cf, TJValueList& args, TJValue& result) {
  // A primitive this is wrapped into an object; thisHolder keeps that wrapper alive for the call.
  const TJValue thisHolder = ToObjectValue(args.at(0));
  TJValueList shifted;
  if (f->callMode() == cmCall) {
    // call drops the first argument; with no arguments the list stays empty. apply with fewer than
    // two arguments also runs with no arguments.
    shifted.items().assign(args.items().begin() + (args.empty() ? 0 : 1), args.items().end());
  } else if (args.count() >= 2) {
    TJObject* a = args[1].object();
    if (!a || !a->Items()) throw EJThrow("ETypeError", f->name() + ".apply arguments error");
    const TJValue argsArray = args[1];
    // The array's items become the arguments, and the array itself is passed on, so the function's
    // arguments value is that same array. Example: f.apply(o, [1, 2]) gives the parameters 1 and
    // 2.
    RunScriptBody(f, cf, *a->Items(), argsArray, result, thisHolder.object());
    return;
  }
  RunScriptBody(f, cf, shifted, TJValue(), result, thisHolder.object());
}

void TJEngine::CallScriptDirect(IJFunction* f, TJValue* args, int given, TJValue& result, TJObject* self) {
  const CFunc* cf = static_cast<const CFunc*>(f->engineData());
  if (!cf) return;
  // The fast path needs normal mode, no arguments array and distinct parameter names; otherwise
  // the evaluated values are moved into a list and the general path runs.
  if (f->callMode() != cmNormal || cf->usesArguments || !cf->distinctParams) {
    TJValueList list;
    list.items().reserve(static_cast<size_t>(given));
    for (int i = 0; i < given; ++i) list.add(std::move(args[i]));
    CallScript(f, list, result, self);
    return;
  }
  EnterScriptCall(f, self);
  TJActivation activation(f->scope().get(), self);  // holds self for the call
  // Captured variables are seeded first; only when there are none can the parameters be added
  // without looking for them.
  if (f->hasCaptured()) activation.Seed(*f->captured());
  DefineParams(activation, cf->params, !f->hasCaptured(), given,
               [args](int at) { return std::move(args[at]); });
  RunActivation(activation, cf, result);
}

// The depth limit counts callDepth_, which RunActivation raises for each script call. A call that
// arrives at depth 0 comes from the host, so the stack limit is taken again. An owner, set on
// class methods, always replaces self.
void TJEngine::EnterScriptCall(IJFunction* f, TJObject*& self) {
  if (callDepth_ == 0) stackLimit_ = TJStackLimit();  // a call from the host, maybe on another thread
  if (callDepth_ >= kMaxCallDepth) TJThrowStackOverflow();
  CheckStack();
  if (f->owner()) self = f->owner();
}

TJValue TJEngine::CallDirect(IJFunction* f, const CExpr* e) {
  const size_t n = e->args.size();
  // Callers pass at most kDirectArgs arguments. They are evaluated from last to first: for three,
  // args[2], then args[1], then args[0].
  TJValue args[kDirectArgs];
  for (size_t i = n; i-- > 0;) args[i] = EvalOperand(e->args[i]);
  TJValue result;
  CallScriptDirect(f, args, static_cast<int>(n), result, ThisObject());
  return result;
}

// scope_ and callDepth_ are restored even when the body throws. currentLine_ is restored only on a
// normal exit, so an error keeps the line where it happened for the report. A return completion
// moves returnValue_ into result and clears it; any other completion gives undefined.
void TJEngine::RunActivation(TJActivation& activation, const CFunc* cf, TJValue& result) {
  TJLocalSymbolTable* savedScope = scope_;
  const int savedLine = currentLine_;
  scope_ = &activation;
  ++callDepth_;
  Completion c;
  {
    const ScopeExit leave([&] {
      scope_ = savedScope;
      --callDepth_;
    });
    c = ExecList(cf->body, 0);
  }
  currentLine_ = savedLine;
  if (c == kReturn) {
    result = std::move(returnValue_);
    returnValue_.clear();
  } else {
    result.clear();
  }
}

void TJEngine::RunScriptBody(IJFunction* f, const CFunc* cf, const TJValueList& list, TJValue argsArray,
                             TJValue& result, TJObject* self) {
  // An arguments array is built from the list unless apply passed one, and its callee member is
  // set to the function. Parameters are then read from that array's items when there is one,
  // otherwise from the list.
  TJActivation activation(f->scope().get(), self);  // holds self for the call
  if (f->hasCaptured()) activation.Seed(*f->captured());
  if (cf->usesArguments) {
    if (!argsArray.isObject()) argsArray = TJMakeArray(factory_, list.items());
    argsArray.object()->PutMember(*TJNames::get().callee, TJValue::Function(f), nullptr);
    activation.DefineLocal(TJNames::get().arguments, argsArray);
  }
  const TJValueList& actual = argsArray.isObject() && argsArray.object()->Items() ? *argsArray.object()->Items() : list;
  const int given = actual.count();
  DefineParams(activation, cf->params, cf->distinctParams && !f->hasCaptured(), given,
               [&actual](int at) { return actual[at]; });
  RunActivation(activation, cf, result);
}

// A script function used with new runs with a fresh object as this, whose class name and
// constructor member name the function. Class declarations go to CreateFromClass; registered
// native classes go to the factory. A name bound to anything else gives a constructor error, and
// an unknown name an object error. The arguments are copied because CallFunction takes a list it
// may change.
TJValue TJEngine::CreateObject(std::string_view className, const TJValueList& args) {
  TJName name = TJIntern(className);
  TJValue found;
  const bool exists = scope_->Lookup(name, found);
  IJFunction* f = exists ? found.function() : nullptr;
  if (f && f->kind() == fkScript) {
    TJValue object = factory_.Create<TJObject>();
    object.object()->setClassName(f->name());
    object.object()->PutMember(*TJNames::get().constructor, found, nullptr);
    TJValueList copy = args;
    TJValue ignored;
    CallFunction(found, copy, ignored, object.object());
    return object;
  }
  if (f && f->kind() == fkClass) return CreateFromClass(f, args);
  if (factory_.FindClass(className)) return factory_.CreateObject(className, args);
  if (f) throw EJThrow("ENameError", "create object constructor error " + std::string(className));
  throw EJThrow("ENameError", "create object error " + std::string(className));
}

TJValue TJEngine::CreateFromClass(IJFunction* cls, const TJValueList& args) {
  const CStmt* cs = static_cast<const CStmt*>(cls->engineData());
  // A parent class is built first with the same arguments, its own constructor included; this
  // class's members then replace any with the same name. Example: for class B whose parent is A,
  // the A object is made and A's constructor runs, then B's members are added and B's constructor
  // runs.
  TJValue object = cs->parent ? CreateObject(*cs->parent, args) : factory_.Create<TJObject>();
  TJObject* o = object.object();
  if (!o) throw EJThrow("ENameError", "create object constructor error " + cls->name());
  o->setClassName(cls->name());
  for (const CStmt* m : cs->alt) {
    // A var statement wrapping a declaration is unwrapped to its first declarator.
    const CStmt* decl = m->kind == skVar && !m->body.empty() ? m->body[0] : m;
    if (decl->kind == skFunction) {
      TJValue fn = MakeScriptFunction(decl->func, root_->DeclarationScope(cs->src, decl->src));
      // Methods are bound to this object through their owner, so they run on it however they are
      // called.
      fn.function()->setOwner(o);
      if (decl->func->name) o->PutMember(*decl->func->name, fn, nullptr);
    } else if (decl->kind == skDeclarator && decl->name) {
      // Field initializers are evaluated in the scope that is current at the new expression; a
      // field without one is null.
      o->PutMember(*decl->name, decl->expr ? Eval(decl->expr) : TJValue::Null(), nullptr);
    }
  }
  // The constructor is the member named after the class and runs last, after every field and
  // method is in place.
  const TJValue* ctor = o->members().find(cls->name());
  if (ctor && ctor->function() && ctor->function()->kind() == fkScript) {
    TJValue c = *ctor;
    TJValueList copy = args;
    TJValue ignored;
    CallFunction(c, copy, ignored, o);
  }
  return object;
}

}  // namespace qv
