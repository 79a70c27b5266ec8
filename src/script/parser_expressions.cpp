// Expressions of the grammar, from the comma operator down to primaries, and
// constant folding.
#include "operators.h"
#include "parser.h"
#include "parser_internal.h"
#include "source_text.h"

namespace qv {

namespace {

// Binary levels from the loosest (||) to the tightest (* / %).
enum BinaryLevel { blOr, blAnd, blBitOr, blBitXor, blBitAnd, blEquality, blRelational, blShift,
                   blAdditive, blMultiplicative, blCount };

// Maps the lexer's operator character of a compound-assignment token to its kind; '<' and '>' give
// the shift-left and shift-right forms and '3' the unsigned shift, and every unlisted character
// falls through to the `|=` kind.
TJExprKind CompoundKind(char16_t op) {
  switch (op) {
    case u'*': return ekMulAssign;
    case u'/': return ekDivAssign;
    case u'+': return ekAddAssign;
    case u'-': return ekSubAssign;
    case u'%': return ekModAssign;
    case u'<': return ekShlAssign;
    case u'>': return ekShrAssign;
    case u'3': return ekUShrAssign;
    case u'&': return ekAndAssign;
    case u'^': return ekXorAssign;
    default: return ekOrAssign;  // '|'
  }
}

// Each operator token carries one character that picks the exact kind. For equality, '=', '!' and
// '3' give ==, != and ===, and anything else gives !==. For relational, '(' gives <= and anything
// else gives >=. Other tokens give ekEmpty.
TJExprKind OperatorKind(int token, char16_t op) {
  switch (token) {
    case tkEquality: return op == u'=' ? ekEq : op == u'!' ? ekNotEq : op == u'3' ? ekStrictEq : ekStrictNotEq;
    case tkRelational: return op == u'<' ? ekLess : op == u'>' ? ekGreater : op == u'(' ? ekLessEq : ekGreaterEq;
    case tkShift: return op == u'<' ? ekShl : op == u'>' ? ekShr : ekUShr;
    case tkAdditive: return op == u'+' ? ekAdd : ekSub;
    case tkMultiplicative: return op == u'/' ? ekDiv : op == u'*' ? ekMul : ekMod;
    default: return ekEmpty;
  }
}

// Logical not is left out, so `!1` stays a node and is evaluated at run time.
bool FoldsUnary(TJExprKind k) { return k == ekPlus || k == ekMinus || k == ekBitNot; }

// These ranges depend on the order of the TJExprKind values; any kind placed inside a range would
// be folded as well.
bool FoldsBinary(TJExprKind k) {
  return (k >= ekAdd && k <= ekIntDiv) || (k >= ekOr && k <= ekStrictNotEq) ||
         (k >= ekBitAnd && k <= ekBitOr);
}

}  // namespace

// The comma operator binds left-associatively: `a, b, c` becomes Comma(Comma(a, b), c), and each
// comma adds one link to the nesting budget.
TJExpr* TJParser::ParseExpression() {
  TJExpr* left = ParseAssignment();
  if (left == nullptr) return nullptr;
  ChainGuard chain(*this);
  while (Accept(tkComma)) {
    chain.Link();
    TJExpr* right = ParseAssignment();
    // A trailing comma, as in `a, )`, is a syntax error.
    if (right == nullptr) Fail();
    left = exprs_.New(ekComma, left, right);
  }
  return left;
}

TJExpr* TJParser::RequireExpression() {
  TJExpr* e = ParseExpression();
  if (e == nullptr) Fail();
  return e;
}

// The operator is taken only when the left side read an identifier or a
// member access somewhere in it, so `1 = 2` stops before the `=`.
TJExpr* TJParser::ParseAssignment() {
  DepthGuard guard(*this);
  int before = lvalues_;
  TJExpr* left = ParseConditional();
  // Assignment is tried only when the left side read an identifier or a member, so `1 = 2` returns
  // 1 and leaves `=` for the caller to reject. A side such as `(a)` or `f(x)` also passes this
  // check.
  if (left == nullptr || lvalues_ == before) return left;
  TJExprKind kind = ekEmpty;
  if (Tok() == tkAssign) kind = ekAssign;
  if (Tok() == tkCompoundAssign) kind = CompoundKind(lex_.Operator());
  if (kind == ekEmpty) return left;
  Advance();
  // Parsing the right side recursively makes `a = b = c` nest to the right, as a = (b = c).
  TJExpr* right = ParseAssignment();
  if (right == nullptr) Fail();
  return exprs_.New(kind, left, right);
}

TJExpr* TJParser::ParseConditional() {
  DepthGuard guard(*this);
  TJExpr* condition = ParseBinary(blOr);
  if (condition == nullptr || !Accept(tkQuestion)) return condition;
  // The middle operand may be a full comma expression because the colon ends it. The recursive
  // false branch makes `a ? b : c ? d : e` nest to the right.
  TJExpr* whenTrue = RequireExpression();
  Expect(tkColon);
  TJExpr* whenFalse = ParseConditional();
  if (whenFalse == nullptr) Fail();
  return exprs_.New(ekConditional, condition, whenTrue, whenFalse);
}

TJExpr* TJParser::ParseBinary(int level) {
  // Past the tightest level come the unary operators, so each level parses its operands at the
  // next tighter level.
  if (level == blCount) return ParseUnary();
  TJExpr* left = ParseBinary(level + 1);
  if (left == nullptr) return nullptr;
  ChainGuard chain(*this);
  // For `1 + 2 + x`, 1 + 2 folds to the constant 3 and Folded gives back its link; `3 + x` then
  // holds one link until the chain ends.
  for (TJExprKind kind = BinaryKindAt(level); kind != ekEmpty; kind = BinaryKindAt(level)) {
    Advance();
    chain.Link();
    TJExpr* right = ParseBinary(level + 1);
    if (right == nullptr) Fail();
    left = Fold(exprs_.New(kind, left, right));
    if (left->Kind == ekConstant) chain.Folded();
  }
  return left;
}

// The operator kind the current token gives at `level`, or ekEmpty.
TJExprKind TJParser::BinaryKindAt(int level) const {
  int t = Tok();
  // `||` and `&&` become the OrAll and AndAll kinds only when an `@set SHORT_CIRCUIT` option was
  // given with the value 0; without the option the plain kinds are used.
  bool bothSides = options_.count("SHORT_CIRCUIT") != 0 && Option("SHORT_CIRCUIT") == 0;
  switch (level) {
    case blOr: return t == tkLogicalOr ? (bothSides ? ekOrAll : ekOr) : ekEmpty;
    case blAnd: return t == tkLogicalAnd ? (bothSides ? ekAndAll : ekAnd) : ekEmpty;
    case blBitOr: return t == tkBitOr ? ekBitOr : ekEmpty;
    case blBitXor: return t == tkBitXor ? ekBitXor : ekEmpty;
    case blBitAnd: return t == tkBitAnd ? ekBitAnd : ekEmpty;
    case blEquality: return t == tkEquality ? OperatorKind(t, lex_.Operator()) : ekEmpty;
    case blRelational: return t == tkRelational ? OperatorKind(t, lex_.Operator()) : ekEmpty;
    case blShift: return t == tkShift ? OperatorKind(t, lex_.Operator()) : ekEmpty;
    case blAdditive: return t == tkAdditive ? OperatorKind(t, lex_.Operator()) : ekEmpty;
    // Only blMultiplicative reaches this default, because ParseBinary handles blCount before
    // calling here.
    default: return t == tkMultiplicative ? OperatorKind(t, lex_.Operator()) : ekEmpty;
  }
}

TJExpr* TJParser::ParseUnary() {
  DepthGuard guard(*this);
  TJExprKind kind = ekEmpty;
  char16_t op = lex_.Operator();
  // The token kind chooses the prefix operator and its character chooses the variant; an additive
  // token in front of an operand gives unary plus or minus.
  if (Tok() == tkIncDec) kind = op == u'+' ? ekPreInc : ekPreDec;
  if (Tok() == tkAdditive) kind = op == u'+' ? ekPlus : ekMinus;
  if (Tok() == tkUnary) kind = op == u'!' ? ekNot : ekBitNot;
  if (kind == ekEmpty) return ParsePostfix();
  Advance();
  // The operand is parsed by recursion, so `- - x` nests, and each level counts against the depth
  // budget through the DepthGuard.
  TJExpr* operand = ParseUnary();
  if (operand == nullptr) Fail();
  return Fold(exprs_.New(kind, operand));
}

TJExpr* TJParser::ParsePostfix() {
  TJExpr* e = ParsePrimary();
  if (e == nullptr) return nullptr;
  ChainGuard chain(*this);
  // Link runs after each suffix, so `a.b.c` or `f()()` adds one level per suffix while a plain
  // primary adds none.
  for (;; chain.Link()) {
    if (Tok() == tkLParen || Tok() == tkLBracket) {
      // A call opens with `(` or `[`, and its argument list is null when it is empty.
      e = exprs_.New(ekCall, e, ParseCallSuffix());
    } else if (Accept(tkDot)) {
      e = ParseMemberSuffix(e);
    } else if (Tok() == tkIncDec) {
      // Postfix ++ or -- wraps everything read so far and the loop goes on, so further suffixes
      // may follow it.
      e = exprs_.New(lex_.Operator() == u'+' ? ekPostInc : ekPostDec, e);
      Advance();
    } else {
      return e;
    }
  }
}

// `.` name [ (args) | [args] ]: a member access or a method call.
TJExpr* TJParser::ParseMemberSuffix(TJExpr* object) {
  TJExpr* name = RequireIdentifier();
  // The member name counts as an lvalue read, so `a.b = 1` and `f().x = 1` are accepted as
  // assignments.
  ++lvalues_;
  if (Tok() == tkLParen || Tok() == tkLBracket) {
    TJExpr* args = ParseCallSuffix();
    return exprs_.New(ekMethodCall, object, name, args);
  }
  return exprs_.New(ekMember, object, name);
}

// ( args ) or [ args ]; either bracket may close either opening.
TJExpr* TJParser::ParseCallSuffix() {
  // Skips the opening bracket that the caller has already checked.
  Advance();
  TJExpr* args = ParseArguments();
  ExpectClose();
  return args;
}

void TJParser::ExpectClose() {
  if (!Accept(tkRParen) && !Accept(tkRBracket)) Fail();
}

// assignment { , assignment } as a chain of list cells; none when empty.
TJExpr* TJParser::ParseArguments() {
  // Items are chained through Left: `a, b, c` gives List(List(List(null, a), b), c), so the last
  // item is on top. These Left links are not counted against the nesting budget.
  TJExpr* item = ParseAssignment();
  if (item == nullptr) return nullptr;
  TJExpr* list = exprs_.New(ekList, nullptr, item);
  while (Accept(tkComma)) {
    item = ParseAssignment();
    if (item == nullptr) Fail();
    list = exprs_.New(ekList, list, item);
  }
  return list;
}

TJExpr* TJParser::ParsePrimary() {
  switch (Tok()) {
    case tkLParen: {
      Advance();
      TJExpr* e = RequireExpression();
      Expect(tkRParen);
      return e;
    }
    case tkTypeof: Advance(); return exprs_.New(ekTypeof, ParseOperand());
    case tkVoid: Advance(); return exprs_.New(ekVoid, ParseOperand());
    // Unlike typeof and void, delete always takes a whole comma expression.
    case tkDelete: Advance(); return exprs_.New(ekDelete, RequireExpression());
    case tkLBrace: return ParseObjectLiteral();
    case tkLBracket: return ParseArrayLiteral();
    // Counting the identifier is what lets an assignment follow it.
    case tkIdentifier: ++lvalues_; return RequireIdentifier();
    case tkFunction: return ParseFunctionExpression();
    case tkNew: return ParseNew();
    case tkThis: Advance(); return exprs_.New(ekThis);
    case tkSuper: return ParseSuper();
    // A token that starts no expression gives null from ParseLiteral, and callers treat that as an
    // absent expression.
    default: return ParseLiteral();
  }
}

// The operand of typeof and void: ( Expression ) when a parenthesis follows,
// else a whole Expression.
TJExpr* TJParser::ParseOperand() {
  if (!Accept(tkLParen)) return RequireExpression();
  TJExpr* e = RequireExpression();
  Expect(tkRParen);
  return e;
}

TJExpr* TJParser::ParseLiteral() {
  TJValue v;
  switch (Tok()) {
    case tkInteger: v = TJValue::Integer(lex_.IntValue()); break;
    case tkFloat: v = TJValue::Double(lex_.FloatValue()); break;
    case tkNaN: v = TJValue::NaN(); break;
    case tkString: v = TJValue::String(TokenName()); break;
    case tkTrue: v = TJValue::Bool(true); break;
    case tkFalse: v = TJValue::Bool(false); break;
    case tkNull: v = TJValue::Null(); break;
    case tkRegExp: {
      const std::u16string& text = lex_.TokenText();
      // The pattern and the flags come in one token text, separated by a NUL character, and are
      // split at that point.
      std::size_t sep = text.find(u'\0');
      std::u16string_view view(text);
      v = TJValue::RegExp(NarrowScriptText(view.substr(0, sep)), NarrowScriptText(view.substr(sep + 1)));
      break;
    }
    default: return nullptr;
  }
  // The token is consumed only once it has been recognized as a literal, so the null path leaves
  // the token for the caller.
  Advance();
  return exprs_.NewConstant(std::move(v));
}

TJExpr* TJParser::ParseObjectLiteral() {
  Advance();
  TJExpr* list = nullptr;
  if (Tok() != tkRBrace) {
    // Every property must have a key, so `{,}` and a trailing comma fail in ParseProperty. Empty
    // braces give a null list.
    list = exprs_.New(ekList, nullptr, ParseProperty());
    while (Accept(tkComma)) list = exprs_.New(ekList, list, ParseProperty());
  }
  Expect(tkRBrace);
  return exprs_.New(ekObject, list);
}

// (identifier | string | number) [: assignment]
TJExpr* TJParser::ParseProperty() {
  TJExpr* key = nullptr;
  if (Tok() == tkIdentifier) {
    key = RequireIdentifier();
  } else if (Tok() == tkString || Tok() == tkInteger || Tok() == tkFloat) {
    key = ParseLiteral();
  } else {
    Fail();
  }
  TJExpr* value = nullptr;
  // Without a colon the property has no value node.
  if (Accept(tkColon)) {
    value = ParseAssignment();
    if (value == nullptr) Fail();
  }
  return exprs_.New(ekProperty, key, value);
}

TJExpr* TJParser::ParseArrayLiteral() {
  Advance();
  // `[]` gives a null element list, and unlike a call only `]` may close it.
  TJExpr* elements = ParseArguments();
  Expect(tkRBracket);
  return exprs_.New(ekArray, elements);
}

// new Name [ ( args ) ]
TJExpr* TJParser::ParseNew() {
  Advance();
  ++lvalues_;
  TJExpr* name = RequireIdentifier();
  TJExpr* args = nullptr;
  if (Accept(tkLParen)) {
    args = ParseArguments();
    Expect(tkRParen);
  }
  return exprs_.New(ekNew, name, args);
}

// super.name, or a bare super that stands for this.
TJExpr* TJParser::ParseSuper() {
  Advance();
  // A bare `super` produces the same node as `this`.
  if (!Accept(tkDot)) return exprs_.New(ekThis);
  ++lvalues_;
  return exprs_.New(ekSuperMember, nullptr, RequireIdentifier());
}

// A named function expression becomes `name = function literal`.
TJExpr* TJParser::ParseFunctionExpression() {
  TJStatement* decl = ParseFunction(lex_.Line());
  TJExpr* literal = exprs_.New(ekFunction);
  literal->Function = decl;
  // For `function f(){...}` the result is `f = <literal>`, so the name is bound where the
  // expression is evaluated.
  if (decl->Expression == nullptr) return literal;
  return exprs_.New(ekAssign, exprs_.NewIdentifier(decl->Expression->Name), literal);
}

// Operators on constants are computed now with the evaluator's rules.
TJExpr* TJParser::Fold(TJExpr* e) {
  // The expression kind is passed as the operator kind, so the folded TJExprKind values must equal
  // the numbers of TJBinaryOp and TJUnaryOp. An operator error such as an invalid operand is
  // thrown here at parse time.
  if (FoldsUnary(e->Kind) && e->Left->Kind == ekConstant) {
    return exprs_.NewConstant(UnaryOp(e->Kind, *e->Left->Value));
  }
  if (FoldsBinary(e->Kind) && e->Left->Kind == ekConstant && e->Right->Kind == ekConstant) {
    return exprs_.NewConstant(BinaryOp(e->Kind, *e->Left->Value, *e->Right->Value));
  }
  return e;
}

}  // namespace qv
