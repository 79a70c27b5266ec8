// Expression evaluation.
#include "builtins.h"
#include "engine.h"
#include "operators.h"
#include "textio/scope_guard.h"

namespace qv {

namespace {

// Operator kind combined by a compound assignment (9 *= ... 19 |=).
int CompoundOperator(int kind) {
  // The table follows the order of the compound-assignment kinds starting at ekMulAssign, and the
  // kind minus ekMulAssign indexes it. Eval's default branch only sends kinds from ekMulAssign to
  // ekOrAssign here.
  static const int kOps[] = {boMul, boDiv, boAdd, boSub, boMod, boShl, boShr, boUShr, boBitAnd, boBitXor, boBitOr};
  return kOps[kind - ekMulAssign];
}

// Operands whose text the string fast paths append directly after a string. Undefined, functions,
// infinities and NaN go through BinaryOp's full rules instead.
bool IsPlainAddOperand(const TJValue& v) {
  return v.kind() != vtUndefined && v.kind() != vtFunction && v.kind() != vtInfinity && v.kind() != vtNaN;
}

}  // namespace

// Interned once, on the first call, into a function-local static. Every later call returns the
// same names, so callers can compare them with the names they meet.
const TJNames& TJNames::get() {
  static const TJNames names{TJIntern("arguments"), TJIntern("callee"),   TJIntern("prototype"),
                             TJIntern("constructor"), TJIntern("call"),   TJIntern("apply"),
                             TJIntern("length"),    TJIntern("__MAIN__")};
  return names;
}

// A null expression yields an undefined value. Small cases answer here, and the larger ones go to
// their noinline evaluators so that each dispatch keeps a small frame.
TJValue TJEngine::Eval(const CExpr* e) {
  if (!e) return TJValue();
  switch (e->kind) {
    case ekConstant: return e->value;
    case ekIdentifier: return EvalIdentifier(e);
    // The left side is evaluated only for its side effects; the value is the right side.
    case ekComma:
      Eval(e->a);
      return Eval(e->b);
    case ekAssign: return EvalAssign(e);
    case ekPlus:
    case ekMinus:
    case ekBitNot: return UnaryOp(e->kind, Eval(e->a));
    case ekNot: return TJValue::Bool(!ToBoolean(Eval(e->a)));
    case ekThis: {
      TJObject* self = ThisObject();
      return self ? TJValue::Object(self) : TJValue::Null();
    }
    case ekMember: return EvalMemberExpr(e, false);
    // A super member is rejected here with an ESyntaxError.
    case ekSuperMember: throw EJThrow("ESyntaxError", "super");
    case ekNew: return EvalNew(e);
    case ekObject: return EvalObjectLiteral(e);
    case ekArray: return EvalArrayLiteral(e);
    case ekCall: return EvalCall(e);
    case ekEmpty: return TJValue();
    // Both parts are evaluated for their side effects, and the result is undefined.
    case ekProperty:
    case ekList:
      Eval(e->a);
      Eval(e->b);
      return TJValue();
    case ekPreInc:
    case ekPreDec:
    case ekPostInc:
    case ekPostDec: return EvalIncDec(e);
    case ekDelete: return EvalDelete(e);
    case ekVoid:
      Eval(e->a);
      return TJValue::Null();
    case ekTypeof: return EvalTypeof(e);
    // C++ short-circuiting skips the right side once the left decides. The result is always a
    // boolean, not an operand: 0 || "x" gives true.
    case ekOr: return TJValue::Bool(ToBoolean(Eval(e->a)) || ToBoolean(Eval(e->b)));
    case ekAnd: return TJValue::Bool(ToBoolean(Eval(e->a)) && ToBoolean(Eval(e->b)));
    // Only the chosen branch is evaluated.
    case ekConditional: return ToBoolean(Eval(e->a)) ? Eval(e->b) : Eval(e->c);
    case ekFunction: return MakeFunctionFromDecl(e->func);
    case ekMethodCall: return EvalMethodCall(e);
    case ekVar: return EvalDeclarationMode(e);
    // Binary and compound operators recurse through both operands, so the stack is checked before
    // either is evaluated.
    default:
      CheckStack();
      if (e->kind >= ekMulAssign && e->kind <= ekOrAssign) return EvalCompound(e);
      return EvalBinary(e);
  }
}

namespace {

bool IsNum(const TJValue& v) { return v.kind() == vtInteger || v.kind() == vtDouble; }
// Widens an integer to a double; only called after IsNum has accepted the value.
double Num(const TJValue& v) { return v.kind() == vtInteger ? v.asInt() : v.asDouble(); }

// Plain numbers take a short path for the common operators; everything else
// (and every overflow) goes through the full rules.
// Two integers: comparisons answer directly; sums, differences and products
// are finite doubles, computed exactly as the double path below would.
[[gnu::always_inline]] inline bool FastIntegers(int kind, int32_t a, int32_t b, TJValue& out) {
  // Each int32 converts to a double exactly, so the result matches the double path below and can
  // never be infinite. For example, 2147483647 + 1 gives 2147483648.0 instead of wrapping.
  switch (kind) {
    case ekAdd: out = TJValue::FiniteDouble(static_cast<double>(a) + b); return true;
    case ekSub: out = TJValue::FiniteDouble(static_cast<double>(a) - b); return true;
    case ekMul: out = TJValue::FiniteDouble(static_cast<double>(a) * b); return true;
    case ekLess: out = TJValue::Bool(a < b); return true;
    case ekGreater: out = TJValue::Bool(a > b); return true;
    case ekLessEq: out = TJValue::Bool(a <= b); return true;
    case ekGreaterEq: out = TJValue::Bool(a >= b); return true;
    default: return false;
  }
}

// Returns false for a non-number operand or an operator it does not handle, so the caller falls
// back to BinaryOp.
[[gnu::always_inline]] inline bool FastNumeric(int kind, const TJValue& l, const TJValue& r, TJValue& out) {
  if (l.kind() == vtInteger && r.kind() == vtInteger) return FastIntegers(kind, l.asInt(), r.asInt(), out);
  if (!IsNum(l) || !IsNum(r)) return false;
  const double a = Num(l), b = Num(r);
  switch (kind) {
    case ekAdd: out = TJValue::Double(a + b); break;
    case ekSub: out = TJValue::Double(a - b); break;
    case ekMul: out = TJValue::Double(a * b); break;
    case ekLess: out = TJValue::Bool(a < b); return true;
    case ekGreater: out = TJValue::Bool(a > b); return true;
    case ekLessEq: out = TJValue::Bool(a <= b); return true;
    case ekGreaterEq: out = TJValue::Bool(a >= b); return true;
    default: return false;
  }
  // A result that is not a plain double, such as an overflow to infinity after 1e308 * 10, is
  // refused. The caller then recomputes it through BinaryOp.
  return out.kind() == vtDouble;  // an infinity needs the sign rules
}

}  // namespace

// Only the current table's own entry is found (FindFirst), and the pointer points into that
// table's storage. It stays valid only while nothing evaluated later changes that variable.
const TJValue* TJEngine::Peek(const CExpr* e) const {
  if (e->kind == ekConstant) return &e->value;
  if (e->kind == ekIdentifier) return scope_->FindFirst(e->name);
  return nullptr;
}

TJValue TJEngine::EvalBinary(const CExpr* e) {
  // Numbers read in place skip two copies; the right operand is read first,
  // as always, and a variable is only read in place when nothing evaluated
  // after it could change it.
  if (const TJValue* r = e->b->kind == ekConstant || Peek(e->a) ? Peek(e->b) : nullptr) {
    if (const TJValue* l = Peek(e->a); l && IsNum(*l) && IsNum(*r)) {
      TJValue fast;
      if (FastNumeric(e->kind, *l, *r, fast)) return fast;
    }
  }
  // The right operand is evaluated before the left, the same order EvalArgs uses for arguments.
  TJValue right = EvalOperand(e->b);
  TJValue left = EvalOperand(e->a);
  TJValue fast;
  if (FastNumeric(e->kind, left, right, fast)) return fast;
  // left is a local copy, so appending to it leaves the source variable untouched. Other value
  // kinds are first converted to text with AppendString.
  if (e->kind == boAdd && left.kind() == vtString && IsPlainAddOperand(right)) {
    // Appending to a copy shares the buffer: s = s + piece costs O(piece).
    if (right.kind() == vtString) {
      left.appendString(right.str());
    } else {
      std::string piece;
      AppendString(piece, right);
      left.appendString(piece);
    }
    return left;
  }
  return BinaryOp(e->kind, left, right);
}

// Resolve uses the node's cache. When no variable answers but a with-object does, the member is
// read from that object. Otherwise ThrowUndefined raises ENameError and does not return.
TJValue TJEngine::EvalIdentifier(const CExpr* e) {
  TJObject* with = nullptr;
  if (const TJValue* v = scope_->Resolve(e->name, e->cache, with)) return *v;
  if (with) {
    TJValue v;
    with->GetMember(*e->name, false, v, nullptr);
    return v;
  }
  ThrowUndefined(e->name);
}

void TJEngine::ThrowUndefined(TJName name) { throw EJThrow("ENameError", "undefined - " + *name); }

// The with-object found by Resolve is dropped, so null covers both a with-object member and an
// unknown name.
TJValue* TJEngine::VariableSlot(const CExpr* e) {
  TJObject* with = nullptr;
  return scope_->Resolve(e->name, e->cache, with);
}

// Returns the with-object of the nearest table that has one. StartModuleScope gives each module
// namespace the Global object, so at module level `this` is Global. Null becomes a null `this` in
// Eval.
TJObject* TJEngine::ThisObject() const {
  for (TJLocalSymbolTable* t = scope_; t; t = t->parent())
    if (TJObject* o = t->withObject()) return o;
  return nullptr;
}

// In declaration mode the name is defined in the current scope even if an outer scope already has
// it. Otherwise an existing variable is written in place, and anything else is left to
// ScopeAssign.
void TJEngine::AssignIdentifier(const CExpr* target, const TJValue& value) {
  if (declarationMode_) {
    scope_->DefineLocal(target->name, value);
    return;
  }
  if (TJValue* slot = VariableSlot(target)) {
    *slot = value;
    return;
  }
  scope_->ScopeAssign(target->name, value);
}

// A call-shaped target such as a(i) = v becomes an indexed write with the evaluated arguments.
// o.m(i) = v first reads member m and then writes into it. Any other target raises ETypeError.
void TJEngine::AssignTo(const CExpr* target, const TJValue& value) {
  switch (target->kind) {
    case ekIdentifier: AssignIdentifier(target, value); return;
    case ekMember: {
      TJValue object = Eval(target->a);
      MemberWrite(object, target->b->name, value);
      return;
    }
    case ekCall: {
      TJValue callee = Eval(target->a);
      TJValueList args;
      EvalArgs(target, args);
      IndexedWrite(callee, args, value);
      return;
    }
    case ekMethodCall: {
      TJValue object = Eval(target->a);
      TJValue member = MemberRead(object, target->b->name, false);
      TJValueList args;
      EvalArgs(target, args);
      IndexedWrite(member, args, value);
      return;
    }
    default: {
      const std::string name = target->name ? *target->name : std::string();
      throw EJThrow("ETypeError", "can not assign - " + name);
    }
  }
}

// The value is computed before any part of the target is evaluated, and that value is the result
// of the assignment.
TJValue TJEngine::EvalAssign(const CExpr* e) {
  TJValue value = EvalOperand(e->b);
  AssignTo(e->a, value);
  return value;
}

// The right side is evaluated first. For a string variable, += appends in place: with s = "ab", s
// += 1 leaves "ab1" in the same slot. Without a slot, EvalIdentifier reads the value (or raises
// ENameError) and AssignIdentifier stores the result.
TJValue TJEngine::EvalCompound(const CExpr* e) {
  const int op = CompoundOperator(e->kind);
  TJValue right = Eval(e->b);
  const CExpr* target = e->a;
  if (target->kind == ekIdentifier && !declarationMode_) {
    TJValue* slot = VariableSlot(target);
    if (slot && op == boAdd && slot->kind() == vtString && IsPlainAddOperand(right)) {
      if (right.kind() == vtString) {
        slot->appendString(right.str());
      } else {
        std::string piece;
        AppendString(piece, right);
        slot->appendString(piece);
      }
      return *slot;
    }
    if (slot) {
      *slot = BinaryOp(op, *slot, right);
      return *slot;
    }
    TJValue current = EvalIdentifier(target);
    TJValue result = BinaryOp(op, current, right);
    AssignIdentifier(target, result);
    return result;
  }
  // The object expression or the call arguments are evaluated once and used for both the read and
  // the write.
  switch (target->kind) {
    case ekMember: {
      TJValue object = Eval(target->a);
      TJValue result = BinaryOp(op, MemberRead(object, target->b->name, false), right);
      MemberWrite(object, target->b->name, result);
      return result;
    }
    case ekCall: {
      TJValue callee = Eval(target->a);
      TJValueList args;
      EvalArgs(target, args);
      TJValue result = BinaryOp(op, CallOrIndex(callee, args, ThisObject()), right);
      IndexedWrite(callee, args, result);
      return result;
    }
    default: {
      TJValue result = BinaryOp(op, Eval(target), right);
      AssignTo(target, result);
      return result;
    }
  }
}

// ToInteger, then an unsigned add of 1 or of ~0u (minus one modulo 2^32), so 2147483647
// incremented wraps to -2147483648. Postfix returns the value that was stored before: x = "5"; x++
// yields "5" and leaves the integer 6 in x.
TJValue TJEngine::EvalIncDec(const CExpr* e) {
  const bool inc = e->kind == ekPreInc || e->kind == ekPostInc;
  const bool prefix = e->kind == ekPreInc || e->kind == ekPreDec;
  const CExpr* target = e->a;
  if (target && target->kind == ekIdentifier && !declarationMode_) {
    if (TJValue* slot = VariableSlot(target)) {
      const int32_t next = static_cast<int32_t>(static_cast<uint32_t>(ToInteger(*slot)) + (inc ? 1u : ~0u));
      TJValue old = prefix ? TJValue() : *slot;
      *slot = TJValue::Integer(next);
      return prefix ? *slot : old;
    }
  }
  // Reached in declaration mode, when no slot exists, or for a non-identifier target. Only an
  // identifier is written back, through AssignIdentifier.
  TJValue old = Eval(target);
  const int32_t next = static_cast<int32_t>(static_cast<uint32_t>(ToInteger(old)) + (inc ? 1u : ~0u));
  if (target && target->kind == ekIdentifier) AssignIdentifier(target, TJValue::Integer(next));
  return prefix ? TJValue::Integer(next) : old;
}

TJValue TJEngine::EvalMemberExpr(const CExpr* e, bool deleteMode) {
  TJValue object = Eval(e->a);
  return MemberRead(object, e->b->name, deleteMode);
}

// For a member operand, MemberRead receives deleteMode true and its result is the answer. Any
// other operand is evaluated and gives false.
TJValue TJEngine::EvalDelete(const CExpr* e) {
  if (e->a && e->a->kind == ekMember) return EvalMemberExpr(e->a, true);
  Eval(e->a);
  return TJValue::Bool(false);
}

// typeof of an unknown name or a missing key yields "undefined" instead of an error. Any other
// error propagates.
TJValue TJEngine::EvalTypeof(const CExpr* e) {
  try {
    return TJValue::String(TypeOfName(Eval(e->a)));
  } catch (const EJThrow& err) {
    if (err.errorName() == "ENameError" || err.errorName() == "EKeyError") return TJValue::String("undefined");
    throw;
  }
}

// declarationMode_ stays set for the whole subexpression, and ScopeExit restores it even when
// evaluation throws. var x defines x as undefined locally. var x = 1 reaches AssignIdentifier's
// declaration path.
TJValue TJEngine::EvalDeclarationMode(const CExpr* e) {
  const bool saved = declarationMode_;
  declarationMode_ = true;
  const ScopeExit restore([&] { declarationMode_ = saved; });
  TJValue v = e->a && e->a->kind == ekIdentifier ? TJValue() : Eval(e->a);
  if (e->a && e->a->kind == ekIdentifier) scope_->DefineLocal(e->a->name, TJValue());
  return v;
}

// Arguments are filled from last to first, so in f(a(), b()) b runs before a.
void TJEngine::EvalArgs(const CExpr* e, TJValueList& out) {
  const int n = static_cast<int>(e->args.size());
  out.items().resize(static_cast<size_t>(n));
  for (int i = n - 1; i >= 0; --i) out[i] = EvalOperand(e->args[static_cast<size_t>(i)]);
}

// The argument count is passed to CreatePlain as a size. Identifier keys are used as written, and
// constant keys are converted with ToString. A property without a value expression gets undefined.
TJValue TJEngine::EvalObjectLiteral(const CExpr* e) {
  TJValue result = factory_.CreatePlain(static_cast<int>(e->args.size()));
  TJObject* o = result.object();
  for (const CExpr* prop : e->args) {
    const CExpr* key = prop->a;
    std::string name;
    if (key->kind == ekIdentifier) {
      name = *key->name;
    } else {
      name = ToString(key->value);
    }
    o->PutMember(name, prop->b ? Eval(prop->b) : TJValue(), nullptr);
  }
  return result;
}

// Elements are evaluated last to first through EvalArgs, then moved into the array.
TJValue TJEngine::EvalArrayLiteral(const CExpr* e) {
  TJValueList items;
  EvalArgs(e, items);
  return TJMakeArray(factory_, std::move(items.items()));
}

// The arguments are evaluated before the class name is read. A target without a name passes an
// empty class name to CreateObject.
TJValue TJEngine::EvalNew(const CExpr* e) {
  TJValueList args;
  EvalArgs(e, args);
  const std::string name = e->a && e->a->name ? *e->a->name : std::string();
  return CreateObject(name, args);
}

}  // namespace qv
