// Shape check of a syntax tree: every node has the operands its kind needs.
// Loaded tree files pass through it, so a damaged or forged file is refused
// instead of reaching the evaluator.
#include "tree_file.h"

namespace qv {

namespace {

// Bits of a need mask naming which of Left, Right, Third, Value and Function a node kind must have
// set; Node rejects any node that lacks a required one.
enum Need : uint8_t { nL = 1, nR = 2, nT = 4, nV = 8, nF = 16 };

// Maps an expression kind to its need mask. The two ranges first give every operator inside them
// both operands; kinds not listed need nothing at this step.
uint8_t ExprNeeds(int kind) {
  if ((kind >= ekComma && kind <= ekOrAssign) || (kind >= ekOr && kind <= ekBitOr)) return nL | nR;
  switch (kind) {
    case ekConstant: return nV;
    case ekPlus: case ekMinus: case ekPreInc: case ekPreDec: case ekPostInc: case ekPostDec:
    case ekDelete: case ekVoid: case ekTypeof: case ekNot: case ekBitNot: case ekVar:
      return nL;
    case ekMember: case ekMethodCall: return nL | nR;
    case ekProperty: case ekNew: case ekCall: return nL;
    case ekSuperMember: case ekList: return nR;
    case ekConditional: return nL | nR | nT;
    case ekFunction: return nF;
    default: return 0;  // empty, identifier, this, object, array
  }
}

// A missing node counts as matching, so these tests only constrain operands that are present.
// Callers add their own non-null test where the operand is required.
bool IsKind(const TJExpr* e, TJExprKind kind) { return e == nullptr || e->Kind == kind; }
bool IsKind(const TJStatement* s, TJStatementKind kind) { return s == nullptr || s->Kind == kind; }

class ShapeChecker {
 public:
  bool List(const TJStatement* s) {
    for (; s != nullptr; s = s->Next) {
      if (!Statement(s)) return false;
    }
    return true;
  }

  // Follows the Left chain in a loop and recurses only into Right, Third and Function. A long
  // left-leaning chain (lists, left-associative operators) therefore costs one stack level rather
  // than one per link.
  bool Expr(const TJExpr* e) {
    for (; e != nullptr; e = e->Left) {
      if (!Node(e) || !Expr(e->Right) || !Expr(e->Third)) return false;
      if (e->Function != nullptr && !Statement(e->Function)) return false;
    }
    return true;
  }

 private:
  bool Node(const TJExpr* e) {
    uint8_t need = ExprNeeds(e->Kind);
    if (((need & nL) && !e->Left) || ((need & nR) && !e->Right) || ((need & nT) && !e->Third) ||
        ((need & nV) && !e->Value) || ((need & nF) && !e->Function)) {
      return false;
    }
    // The need mask has already guaranteed the pointers dereferenced below: Function for a
    // function, Right for member, method call and super member.
    if (e->Kind == ekFunction && e->Function->Kind != skFunction) return false;
    if (e->Kind == ekMember || e->Kind == ekMethodCall || e->Kind == ekSuperMember) {
      if (e->Right->Kind != ekIdentifier) return false;
    }
    if (e->Kind == ekNew && !(IsKind(e->Left, ekIdentifier) && IsKind(e->Right, ekList))) return false;
    if (e->Kind == ekCall && !IsKind(e->Right, ekList)) return false;
    if (e->Kind == ekMethodCall && !IsKind(e->Third, ekList)) return false;
    // An object or array literal that has contents keeps them as a list chain, and each list
    // cell's Left must again be a list cell.
    if ((e->Kind == ekArray || e->Kind == ekObject) && !IsKind(e->Left, ekList)) return false;
    if (e->Kind == ekList && e->Left != nullptr && e->Left->Kind != ekList) return false;
    return true;
  }

  // A name slot: when present it must be an identifier node, whose own operands are then checked
  // as well; when absent it passes only if not required.
  bool Identifier(const TJExpr* e, bool required) {
    return e == nullptr ? !required : e->Kind == ekIdentifier && Expr(e);
  }

  // Function and class Sub3 are not walked, because the reader sets it to the enclosing scope, and
  // following it would revisit outer nodes.
  bool Children(const TJStatement* s) {
    if (s->Kind == skFor) {  // Sub2 holds the condition and increment, either may be none
      return Expr(s->Expression) && List(s->Sub1) && Expr(s->Sub2->Expression) && Expr(s->Sub2->Next->Expression);
    }
    return Expr(s->Expression) && List(s->Sub1) && List(s->Sub2) &&
           (s->Kind == skFunction || s->Kind == skClass || List(s->Sub3));
  }

  bool ListOf(const TJStatement* s, TJStatementKind kind) {
    for (; s != nullptr; s = s->Next) {
      if (s->Kind != kind) return false;
    }
    return true;
  }

  // Shape runs first so that Children may dereference whatever Shape proved present. A function's
  // Sub2 must be its block followed by a return statement.
  bool Statement(const TJStatement* s) {
    if (!Shape(s)) return false;
    if (s->Kind == skFunction && !(s->Sub2->Next && s->Sub2->Next->Kind == skReturn)) return false;
    return Children(s);
  }

  bool Shape(const TJStatement* s) {
    const TJExpr* e = s->Expression;
    switch (s->Kind) {
      case skProgram: return Identifier(e, false);
      case skExpression: case skThrow: return e != nullptr;
      case skIf: case skWhile: case skDo: case skWith: return e && s->Sub1;
      // Sub2 has exactly two entries, both expression statements; either one's Expression may be
      // null when the loop leaves out its condition or increment.
      case skFor: return s->Sub1 && s->Sub2 && s->Sub2->Next && s->Sub2->Next->Next == nullptr &&
                         ListOf(s->Sub2, skExpression);
      case skForIn: case skForInValues:
        return e && s->Sub1 && IsKind(s->Sub2, skExpression) && s->Sub2 && s->Sub2->Expression;
      case skFunction: return Identifier(e, false) && ListOf(s->Sub1, skParameter) && IsKind(s->Sub2, skBlock) && s->Sub2;
      case skParameter: case skDeclarator: return Identifier(e, true);
      case skClass: return Identifier(e, true);
      // A try needs its body and at least one of catch and finally, each of the right kind when
      // present.
      case skTry: return s->Sub1 && IsKind(s->Sub2, skCatch) && IsKind(s->Sub3, skFinally) && (s->Sub2 || s->Sub3);
      case skCatch: return Identifier(e, false) && s->Sub1;
      case skFinally: return s->Sub1 != nullptr;
      case skVar: case skStatic: case skGlobal: return s->Sub1 && ListOf(s->Sub1, skDeclarator);
      case skSwitch: return e && s->Sub1 && ListOf(s->Sub1, skCase);
      default: return true;  // empty, block, break, continue, return, case
    }
  }
};

}  // namespace

// Checks the root list and everything under it; an empty list passes.
bool IsWellFormedTree(const TJStatement* root) { return ShapeChecker().List(root); }

}  // namespace qv
