// The syntax tree of the macro language: statement and expression nodes as
// the parser builds them and the evaluator walks them, and the factories that
// own them. Nodes are plain records; all links are raw pointers into the
// owning factory, which frees every node (and constant value) at once.
//
// Expression nodes (TJExpr). Operands: L = Left, R = Right, T = Third.
//   ekEmpty 0          the implicit return value of a function body
//   ekComma 1          L , R
//   ekAdd..ekMod 2-6   L + R, L - R, L / R, L * R, L % R
//   ekIntDiv 7         integer division (no syntax produces it)
//   ekAssign 8         L = R (L is the target)
//   ekMulAssign..ekOrAssign 9-19   *= /= += -= %= <<= >>= >>>= &= ^= |=
//   ekConstant 20      Value
//   ekIdentifier 21    Name
//   ekPlus, ekMinus 22, 23     unary + and - of L
//   ekThis 24          `this` (also a bare `super`)
//   ekMember 25        L.name, R is the identifier node of the name
//   ekProperty 26      object-literal property: L key (identifier, string or
//                      number constant), R value or none
//   ekSuperMember 27   super.name, R identifier node
//   ekNew 28           new L(R): L class-name identifier, R argument list or none
//   ekObject 29        object literal, L property list (cells of ekProperty)
//   ekArray 30         array literal, L element list or none
//   ekCall 31          L(R) or L[R]: R argument list or none
//   ekList 32          list cell: L previous cell, R item. A list is its LAST
//                      cell; walking Left visits the items from last to first.
//   ekPreInc..ekPostDec 33-36  ++L --L L++ L--
//   ekDelete, ekVoid, ekTypeof 37-39, ekNot 40   operator applied to L
//   ekOr, ekOrAll 41, 42       || short-circuit / evaluating both sides
//   ekAnd, ekAndAll 43, 44     && likewise
//   ekShl, ekShr, ekUShr 45-47
//   ekLess, ekGreater, ekLessEq, ekGreaterEq 48-51
//   ekEq, ekNotEq, ekStrictEq, ekStrictNotEq 52-55
//   ekBitAnd, ekBitXor, ekBitOr 56-58, ekBitNot 59 (~L)
//   ekConditional 60   L ? R : T
//   ekFunction 61      function literal, Function = its declaration (skFunction)
//   ekMethodCall 62    L.name(T) / L.name[T]: R identifier node, T arguments or none
//   ekVar 63           `var` L in a for head
//
// Statement nodes (TJStatement). Lists run through Next (and Previous).
//   skEmpty 0          also what `@set` and `import x.*;` leave
//   skProgram 1        program or imported module. Expression: module name
//                      identifier (none for the main program); Sub1 first statement
//   skBlock 2          Sub1 first statement
//   skExpression 3     Expression
//   skIf 4             Expression; Sub1 then; Sub2 else or none
//   skWhile 5, skDo 6  Expression; Sub1 body
//   skFor 7            Expression initialiser or none; Sub1 body; Sub2 a node
//                      (skExpression) whose Expression is the condition or none
//                      and whose Next node (skExpression) holds the increment
//   skForIn 8, skForInValues 9 (option VERSION7)   Expression the variable
//                      (identifier, or ekVar of one); Sub1 body; Sub2 a node
//                      (skExpression) whose Expression is the object
//   skFunction 10      Expression name identifier or none; Sub1 first
//                      parameter; Sub2 body block, whose Next is the implicit
//                      skReturn of ekEmpty (Line -1); Sub3 enclosing declaration
//   skParameter 11     Expression identifier
//   skClass 12         Expression class-name identifier whose Left is the parent
//                      class identifier or none; Sub1 first member; Sub3 enclosing
//   skDeclarator 13    Expression identifier whose Left is the initialiser or none
//   skBreak 14, skContinue 15
//   skReturn 16        Expression or none
//   skTry 17           Sub1 body; Sub2 catch clause or none; Sub3 finally or none
//   skCatch 18         Expression identifier or none; Sub1 body
//   skFinally 19       Sub1 body
//   skThrow 20         Expression
//   skWith 21          Expression; Sub1 body
//   skVar 22, skStatic 25, skGlobal 26   Sub1 first declarator
//   skCase 23          Expression case value (none for default); Sub1 first statement
//   skSwitch 24        Expression; Sub1 first clause
// skProgram, skFunction and skClass own a scope.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "value.h"

namespace qv {

enum TJExprKind : uint8_t {
  ekEmpty = 0, ekComma, ekAdd, ekSub, ekDiv, ekMul, ekMod, ekIntDiv,
  ekAssign = 8, ekMulAssign, ekDivAssign, ekAddAssign, ekSubAssign, ekModAssign,
  ekShlAssign, ekShrAssign, ekUShrAssign, ekAndAssign, ekXorAssign, ekOrAssign,
  ekConstant = 20, ekIdentifier, ekPlus, ekMinus, ekThis, ekMember, ekProperty,
  ekSuperMember, ekNew, ekObject, ekArray, ekCall, ekList,
  ekPreInc = 33, ekPreDec, ekPostInc, ekPostDec, ekDelete, ekVoid, ekTypeof, ekNot,
  ekOr = 41, ekOrAll, ekAnd, ekAndAll, ekShl, ekShr, ekUShr,
  ekLess = 48, ekGreater, ekLessEq, ekGreaterEq, ekEq, ekNotEq, ekStrictEq, ekStrictNotEq,
  ekBitAnd = 56, ekBitXor, ekBitOr, ekBitNot, ekConditional, ekFunction, ekMethodCall, ekVar,
  ekLastKind = ekVar,
};

enum TJStatementKind : uint8_t {
  skEmpty = 0, skProgram, skBlock, skExpression, skIf, skWhile, skDo, skFor, skForIn,
  skForInValues, skFunction, skParameter, skClass, skDeclarator, skBreak, skContinue,
  skReturn, skTry, skCatch, skFinally, skThrow, skWith, skVar, skCase, skSwitch,
  skStatic, skGlobal,
  skLastKind = skGlobal,
};

struct TJStatement;

struct TJExpr {
  TJExprKind Kind = ekEmpty;
  TJExpr* Left = nullptr;
  TJExpr* Right = nullptr;
  TJExpr* Third = nullptr;
  TJValue* Value = nullptr;         // ekConstant; owned by the factory
  TJStatement* Function = nullptr;  // ekFunction
  std::string Name;                 // ekIdentifier (code-page-932 bytes)
};

struct TJStatement {
  TJStatementKind Kind = skEmpty;
  int32_t Line = 0;  // -1 for the implicit return of a function
  TJExpr* Expression = nullptr;
  TJStatement* Previous = nullptr;
  TJStatement* Next = nullptr;
  TJStatement* Sub1 = nullptr;
  TJStatement* Sub2 = nullptr;
  TJStatement* Sub3 = nullptr;
};

// Creates expression nodes and keeps them (and their constant values) until
// Clear. Node addresses stay valid while the factory lives.
class TJExprFactory {
 public:
  TJExpr* New(TJExprKind kind, TJExpr* left = nullptr, TJExpr* right = nullptr,
              TJExpr* third = nullptr);
  TJExpr* NewConstant(TJValue value);
  TJValue* NewValue(TJValue value) { return &values_.emplace_back(std::move(value)); }
  TJExpr* NewIdentifier(std::string name);
  void Clear();
  std::size_t Count() const { return nodes_.size(); }

 private:
  std::deque<TJExpr> nodes_;
  std::deque<TJValue> values_;
};

class TJStatementFactory {
 public:
  TJStatement* New(TJStatementKind kind, int32_t line, TJExpr* expression = nullptr);
  void Clear() { nodes_.clear(); }
  std::size_t Count() const { return nodes_.size(); }

 private:
  std::deque<TJStatement> nodes_;
};

// Structural equality of two trees (kinds, lines, names, constant values and
// every link except Previous); used to check tree files.
bool SameTree(const TJStatement* a, const TJStatement* b);
bool SameTree(const TJExpr* a, const TJExpr* b);

}  // namespace qv
