/*
 * Turns the parser's tree into the compiled nodes the evaluator runs. Stmt, List and Expr recurse
 * through the tree, and Function collects a function's parameter names and compiles its body.
 * While a body is being compiled its CFunc sits on funcStack_, so an identifier found inside can
 * mark every function that encloses it. Nodes are kept in deques, so pointers handed out stay
 * valid as more are appended, and Clear drops them all at once. DepthGuard counts the nesting of
 * the recursion and stops it with a syntax error.
 */
#include "compiled.h"

#include <algorithm>

#include "exceptions.h"

namespace qv {

namespace {
// Interned once, on first use, and then compared by pointer against each identifier's interned
// name.
TJName ArgumentsName() {
  static TJName n = TJIntern("arguments");
  return n;
}
TJName EvalName() {
  static TJName n = TJIntern("eval");
  return n;
}
}  // namespace

namespace {
// Deeper than any tree the parser builds (its nesting budget is 1000 levels,
// each a few tree levels at most).
constexpr int kMaxTreeDepth = 5000;
}  // namespace

class TJCompiled::DepthGuard {
 public:
  // The count goes up before the test, so the node that goes past kMaxTreeDepth is the one
  // refused, reported at the line of the statement being compiled.
  DepthGuard(TJCompiled& c, int line) : c_(c) {
    if (++c_.depth_ > kMaxTreeDepth) throw EJSyntaxError("nesting too deep", line);
  }
  ~DepthGuard() { --c_.depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  TJCompiled& c_;
};

// depth_ goes back to zero here as well, so a compile that ended in "nesting too deep" leaves no
// count behind for the next one.
void TJCompiled::Clear() {
  depth_ = 0;
  exprs_.clear();
  stmts_.clear();
  funcs_.clear();
  funcStack_.clear();
}

// A program is compiled from its one root statement; a null root gives an empty list.
CList TJCompiled::CompileProgram(const TJStatement* root) {
  CList out;
  if (root) out.push_back(Stmt(root));
  return out;
}

CFunc* TJCompiled::CompileFunctionLiteral(const TJExpr* literal) {
  if (!literal || literal->Kind != ekFunction || !literal->Function) return nullptr;
  return Function(literal->Function);
}

// A list arrives as left-nested cells whose top cell holds the last item: each cell's Right is an
// item and its Left is the rest. Walking Left collects the items last to first, and the reverse
// restores source order. Example: cells ((a, b), c) collect c, b, a and come out as a, b, c.
void TJCompiled::FlattenList(const TJExpr* last, std::vector<CExpr*>& out) {
  std::vector<const TJExpr*> items;
  for (const TJExpr* cell = last; cell; cell = cell->Left) {
    if (cell->Kind != ekList) {  // a single item without a cell
      items.push_back(cell);
      break;
    }
    items.push_back(cell->Right);
  }
  std::reverse(items.begin(), items.end());
  for (const TJExpr* item : items) out.push_back(Expr(item));
}

CExpr* TJCompiled::Expr(const TJExpr* e) {
  if (!e) return nullptr;
  DepthGuard guard(*this, line_);
  CExpr& c = exprs_.emplace_back();
  c.kind = e->Kind;
  switch (e->Kind) {
    case ekConstant:
      if (e->Value) c.value = *e->Value;
      return &c;
    case ekIdentifier:
      c.name = TJIntern(e->Name);
      // Every function being compiled around this identifier is marked, not only the innermost, so
      // each of them builds an arguments array when called.
      if ((c.name == ArgumentsName() || c.name == EvalName()))
        for (CFunc* f : funcStack_) f->usesArguments = true;
      c.a = Expr(e->Left);
      return &c;
    case ekFunction:
      c.func = Function(e->Function);
      return &c;
    case ekNew:
    case ekCall:
    case ekArray:
    case ekObject:
    case ekMethodCall: {
      // Which child holds the list depends on the kind: Third for method calls, Left for array and
      // object literals, Right for new and calls.
      const TJExpr* list = e->Kind == ekMethodCall ? e->Third
                           : (e->Kind == ekArray || e->Kind == ekObject) ? e->Left
                                                                          : e->Right;
      // Records whether the source gave a list at all; a missing list and an empty one both leave
      // args empty.
      c.hasArgs = list != nullptr;
      FlattenList(list, c.args);
      if (e->Kind == ekNew || e->Kind == ekCall || e->Kind == ekMethodCall) c.a = Expr(e->Left);
      if (e->Kind == ekMethodCall) c.b = Expr(e->Right);
      return &c;
    }
    case ekProperty:
      c.a = Expr(e->Left);
      c.b = Expr(e->Right);
      return &c;
    default:
      c.a = Expr(e->Left);
      c.b = Expr(e->Right);
      c.c = Expr(e->Third);
      if (!e->Name.empty()) c.name = TJIntern(e->Name);
      return &c;
  }
}

CList TJCompiled::List(const TJStatement* first) {
  CList out;
  for (const TJStatement* s = first; s; s = s->Next) out.push_back(Stmt(s));
  return out;
}

CFunc* TJCompiled::Function(const TJStatement* decl) {
  CFunc& f = funcs_.emplace_back();
  f.decl = decl;
  f.enclosing = decl->Sub3;
  if (decl->Expression) f.name = TJIntern(decl->Expression->Name);
  for (const TJStatement* p = decl->Sub1; p; p = p->Next)
    if (p->Expression) f.params.push_back(TJIntern(p->Expression->Name));
  // A parameter named arguments, or one that repeats an earlier name, clears distinctParams.
  // Example: (a, b, a) at index 2 finds a at index 0.
  for (size_t i = 0; i < f.params.size(); ++i) {
    if (f.params[i] == ArgumentsName() ||
        std::find(f.params.begin(), f.params.begin() + static_cast<std::ptrdiff_t>(i), f.params[i]) !=
            f.params.begin() + static_cast<std::ptrdiff_t>(i))
      f.distinctParams = false;
  }
  // The function stays on the stack only while its body compiles, so identifiers after it do not
  // mark it.
  funcStack_.push_back(&f);
  f.body = List(decl->Sub2);
  funcStack_.pop_back();
  return &f;
}

void TJCompiled::CompileLoopParts(const TJStatement* s, CStmt* c) {
  if (s->Sub2) {
    c->expr2 = Expr(s->Sub2->Expression);
    if (s->Kind == skFor && s->Sub2->Next) c->expr3 = Expr(s->Sub2->Next->Expression);
  }
}

void TJCompiled::CompileTry(const TJStatement* s, CStmt* c) {
  if (s->Sub2) {
    c->hasCatch = true;
    if (s->Sub2->Expression) c->name = TJIntern(s->Sub2->Expression->Name);
    c->alt = List(s->Sub2->Sub1);
  }
  if (s->Sub3) {
    c->hasFinally = true;
    c->fin = List(s->Sub3->Sub1);
  }
}

CStmt* TJCompiled::Stmt(const TJStatement* s) {
  // Set before the guard so that a depth error, and every expression inside this statement,
  // reports this statement's line.
  line_ = s->Line;
  DepthGuard guard(*this, line_);
  CStmt& c = stmts_.emplace_back();
  c.kind = s->Kind;
  c.line = s->Line;
  c.src = s;
  switch (s->Kind) {
    case skFunction:
      c.func = Function(s);
      return &c;
    case skClass:
      if (s->Expression) {
        c.name = TJIntern(s->Expression->Name);
        if (s->Expression->Left) c.parent = TJIntern(s->Expression->Left->Name);
      }
      c.alt = List(s->Sub1);
      return &c;
    case skDeclarator:
      if (s->Expression) {
        c.name = TJIntern(s->Expression->Name);
        c.expr = Expr(s->Expression->Left);
      }
      return &c;
    case skTry:
      c.body = List(s->Sub1);
      CompileTry(s, &c);
      return &c;
    case skCatch:
    case skFinally:
      c.body = List(s->Sub1);
      return &c;
    default:
      break;
  }
  c.expr = Expr(s->Expression);
  // In loops, Sub2 holds the condition and the increment for a for loop, or the object for the
  // for-in kinds.
  if (s->Kind == skFor || s->Kind == skForIn || s->Kind == skForInValues) {
    CompileLoopParts(s, &c);
    c.body = List(s->Sub1);
    return &c;
  }
  c.body = List(s->Sub1);
  c.alt = List(s->Sub2);
  return &c;
}

}  // namespace qv
