// Statements, declarations and directives of the grammar.
#include "parser.h"
#include "parser_internal.h"
#include "source_text.h"

namespace qv {

namespace {

// Appends `s` to the list ending at `last`; returns the new last node.
TJStatement* Link(TJStatement*& first, TJStatement* last, TJStatement* s) {
  // When the list is empty, `first` is set through its reference; otherwise `s` is chained after
  // `last` in both directions. ParseDeclaration, ParseSwitch and ParseClass pass a node's Sub1 as
  // `first`, so the head of the list lands directly in that field.
  if (last == nullptr) {
    first = s;
  } else {
    last->Next = s;
    s->Previous = last;
  }
  return s;
}

}  // namespace

// Collects elements until ParseSourceElement yields null at a token that starts no element. That
// token is left unconsumed, and an empty program gives null.
TJStatement* TJParser::ParseSourceElements() {
  TJStatement* first = nullptr;
  TJStatement* last = nullptr;
  while (TJStatement* s = ParseSourceElement()) last = Link(first, last, s);
  return first;
}

// Classes and imports are accepted only at program level.
TJStatement* TJParser::ParseSourceElement() {
  int line = lex_.Line();
  if (Tok() == tkClass) return ParseClass(line);
  if (Tok() == tkImport) return ParseImport(line);
  return ParseStatement();
}

// The list ends where ParseStatement yields null. ParseBlock and ParseCaseClause then deal with
// the token that closes them.
TJStatement* TJParser::ParseStatementList() {
  TJStatement* first = nullptr;
  TJStatement* last = nullptr;
  while (TJStatement* s = ParseStatement()) last = Link(first, last, s);
  return first;
}

// Used where the grammar demands a statement, such as a loop body or an if branch. A missing
// statement is a failure here, not an empty list.
TJStatement* TJParser::RequireStatement() {
  TJStatement* s = ParseStatement();
  if (s == nullptr) Fail();
  return s;
}

// Order matters: "function" and "{" are tested first, then an expression is tried. Keyword
// statements are reached only when ParseExpression yields nothing.
TJStatement* TJParser::ParseStatement() {
  DepthGuard guard(*this);
  int line = lex_.Line();
  if (Tok() == tkFunction) return ParseFunction(line);
  if (Tok() == tkLBrace) return ParseBlock();
  if (TJExpr* e = ParseExpression()) {
    Expect(tkSemicolon);
    return NewStatement(skExpression, line, e);
  }
  // Null here means no statement starts at this token, which ends the enclosing list.
  return ParseKeywordStatement(line);
}

TJStatement* TJParser::ParseKeywordStatement(int line) {
  switch (Tok()) {
    case tkSemicolon: Advance(); return NewStatement(skEmpty, line);
    case tkIf: return ParseConditionalStatement(skIf, line);
    case tkWhile: return ParseConditionalStatement(skWhile, line);
    case tkWith: return ParseConditionalStatement(skWith, line);
    case tkFor: return ParseFor(line);
    case tkContinue: return ParseJump(skContinue, line);
    case tkBreak: return ParseJump(skBreak, line);
    case tkReturn: return ParseJump(skReturn, line);
    case tkThrow: return ParseJump(skThrow, line);
    case tkSwitch: return ParseSwitch(line);
    case tkVar: return ParseDeclaration(skVar, line);
    case tkStatic: return ParseDeclaration(skStatic, line);
    case tkGlobal: return ParseDeclaration(skGlobal, line);
    case tkTry: return ParseTry(line);
    case tkDo: return ParseDo(line);
    case tkAt: return ParseSetDirective(line);
    default: return nullptr;
  }
}

TJStatement* TJParser::ParseBlock() {
  int line = lex_.Line();
  Expect(tkLBrace);
  // The block takes the line of its "{". Its statements hang off Sub1, which stays null for "{}".
  TJStatement* block = NewStatement(skBlock, line);
  block->Sub1 = ParseStatementList();
  Expect(tkRBrace);
  return block;
}

// if, while and with: keyword ( Expression ) statement; if may add else.
TJStatement* TJParser::ParseConditionalStatement(TJStatementKind kind, int line) {
  // Skips the keyword. The condition lands in Expression and the body in Sub1; only if looks for
  // else, which goes in Sub2. Since the nested body is parsed first, an else binds to the nearest
  // unfinished if.
  Advance();
  Expect(tkLParen);
  TJStatement* s = NewStatement(kind, line, RequireExpression());
  Expect(tkRParen);
  s->Sub1 = RequireStatement();
  if (kind == skIf && Accept(tkElse)) s->Sub2 = RequireStatement();
  return s;
}

TJStatement* TJParser::ParseDo(int line) {
  Advance();
  // Sub1 holds the body and Expression the condition. The ";" after while (...) is required.
  TJStatement* s = NewStatement(skDo, line);
  s->Sub1 = RequireStatement();
  Expect(tkWhile);
  Expect(tkLParen);
  s->Expression = RequireExpression();
  Expect(tkRParen);
  Expect(tkSemicolon);
  return s;
}

TJStatement* TJParser::ParseFor(int line) {
  Advance();
  Expect(tkLParen);
  TJExpr* init = nullptr;
  // A leading var wraps the next expression in an ekVar node, so both loop forms see a single init
  // expression.
  if (Accept(tkVar)) {
    init = exprs_.New(ekVar, RequireExpression());
  } else {
    init = ParseExpression();
  }
  // Only an init that is present and followed by "in" makes a for-in loop.
  if (init != nullptr && Accept(tkIn)) return ParseForIn(init, line);
  Expect(tkSemicolon);
  // Classic layout: Expression holds the init, Sub1 the body, and Sub2 a condition statement whose
  // Next is the increment statement. For "for(;;)" the init is null and both chained statements
  // carry null expressions.
  TJStatement* s = NewStatement(skFor, line, init);
  s->Sub2 = NewStatement(skExpression, line, ParseExpression());
  Expect(tkSemicolon);
  TJStatement* increment = NewStatement(skExpression, line, ParseExpression());
  s->Sub2->Next = increment;
  increment->Previous = s->Sub2;
  Expect(tkRParen);
  s->Sub1 = RequireStatement();
  return s;
}

TJStatement* TJParser::ParseForIn(TJExpr* variable, int line) {
  // The object is read with ParsePostfix, not a full expression.
  TJExpr* object = ParsePostfix();
  if (object == nullptr) Fail();
  Expect(tkRParen);
  // Option("VERSION7") reads options_, which an earlier @set directive may have filled, so the
  // loop kind depends on directives above it. Sub2 holds the object.
  TJStatement* s = NewStatement(Option("VERSION7") != 0 ? skForInValues : skForIn, line, variable);
  s->Sub2 = NewStatement(skExpression, line, object);
  s->Sub1 = RequireStatement();
  return s;
}

// continue ; | break ; | return [Expression] ; | throw Expression ;
TJStatement* TJParser::ParseJump(TJStatementKind kind, int line) {
  Advance();
  TJExpr* e = nullptr;
  // Only return takes an optional expression, and only throw requires one. continue and break must
  // be followed directly by ";".
  if (kind == skReturn) e = ParseExpression();
  if (kind == skThrow) e = RequireExpression();
  Expect(tkSemicolon);
  return NewStatement(kind, line, e);
}

TJStatement* TJParser::ParseDeclaration(TJStatementKind kind, int line) {
  Advance();
  TJStatement* s = NewStatement(kind, line);
  // Each declarator becomes an skDeclarator linked under Sub1, so "var a, b = 1;" gives two of
  // them. At least one declarator is required.
  TJStatement* last = Link(s->Sub1, nullptr, ParseDeclarator());
  while (Accept(tkComma)) last = Link(s->Sub1, last, ParseDeclarator());
  Expect(tkSemicolon);
  return s;
}

// identifier [= assignment]; the initialiser becomes the identifier's Left.
TJStatement* TJParser::ParseDeclarator() {
  int line = lex_.Line();
  TJExpr* name = RequireIdentifier();
  if (Accept(tkAssign)) {
    // ParseAssignment rather than a full expression, so a comma separates declarators instead of
    // forming a comma expression.
    name->Left = ParseAssignment();
    if (name->Left == nullptr) Fail();
  }
  return NewStatement(skDeclarator, line, name);
}

TJExpr* TJParser::RequireIdentifier() {
  if (Tok() != tkIdentifier) Fail();
  TJExpr* name = exprs_.NewIdentifier(TokenName());
  Advance();
  return name;
}

TJStatement* TJParser::ParseTry(int line) {
  Advance();
  TJStatement* s = NewStatement(skTry, line);
  s->Sub1 = RequireStatement();
  // catch goes in Sub2 as an skCatch whose identifier is optional, so "catch { }" is accepted.
  // finally goes in Sub3. Each clause node takes its keyword's line, read before Advance.
  if (Tok() == tkCatch) {
    s->Sub2 = NewStatement(skCatch, lex_.Line());
    Advance();
    if (Accept(tkLParen)) {
      s->Sub2->Expression = RequireIdentifier();
      Expect(tkRParen);
    }
    s->Sub2->Sub1 = RequireStatement();
  }
  if (Tok() == tkFinally) {
    s->Sub3 = NewStatement(skFinally, lex_.Line());
    Advance();
    s->Sub3->Sub1 = RequireStatement();
  }
  if (s->Sub2 == nullptr && s->Sub3 == nullptr) Fail("not found catch-statement");
  return s;
}

TJStatement* TJParser::ParseSwitch(int line) {
  Advance();
  Expect(tkLParen);
  TJStatement* s = NewStatement(skSwitch, line, RequireExpression());
  Expect(tkRParen);
  Expect(tkLBrace);
  // Passed by reference to every ParseCaseClause call, so a second default clause in one switch
  // fails.
  bool seenDefault = false;
  TJStatement* last = nullptr;
  while (TJStatement* clause = ParseCaseClause(seenDefault)) last = Link(s->Sub1, last, clause);
  if (s->Sub1 == nullptr) Fail();  // at least one clause
  Expect(tkRBrace);
  return s;
}

// case Expression : {statement} | default : {statement}; none at another token.
TJStatement* TJParser::ParseCaseClause(bool& seenDefault) {
  int line = lex_.Line();
  // Any other token, such as the closing "}", yields null and ends the clause loop.
  if (Tok() != tkCase && Tok() != tkDefault) return nullptr;
  TJStatement* clause = NewStatement(skCase, line);
  if (Accept(tkCase)) {
    // Any expression is accepted here; the message is reported only when none is present.
    clause->Expression = ParseExpression();
    if (clause->Expression == nullptr) Fail("need constant expression.");
  } else {
    if (seenDefault) Fail();
    seenDefault = true;
    Advance();
  }
  Expect(tkColon);
  // A clause's statements run until the next case, default or closing brace.
  clause->Sub1 = ParseStatementList();
  return clause;
}

// @set @NAME = Expression — the expression must fold to an integer or a
// boolean. The following `;` is left for an empty statement of its own.
TJStatement* TJParser::ParseSetDirective(int line) {
  Advance();
  // After "@" the identifier must be exactly "set", followed by "@" and the option's name.
  if (Tok() != tkIdentifier || lex_.TokenText() != u"set") Fail();
  Advance();
  Expect(tkAt);
  if (Tok() != tkIdentifier) Fail();
  std::string name = TokenName();
  Advance();
  Expect(tkAssign);
  TJExpr* e = RequireExpression();
  // Only an expression that is already an ekConstant node is accepted. For example, "@set
  // @VERSION7 = true" stores 1 under that name in options_.
  if (e->Kind != ekConstant) Fail();
  const TJValue& v = *e->Value;
  if (v.kind() == vtInteger) {
    options_[name] = v.asInt();
  } else if (v.kind() == vtBool) {
    options_[name] = v.asBool() ? 1 : 0;
  } else {
    Fail();
  }
  // Nothing of the directive stays in the tree; an empty statement stands in its place.
  return NewStatement(skEmpty, line);
}

// function [name] ( [params] ) block. The declaration is the enclosing scope
// of everything inside it; its body is followed by an implicit return.
TJStatement* TJParser::ParseFunction(int line) {
  Advance();
  TJStatement* decl = NewStatement(skFunction, line);
  if (Tok() == tkIdentifier) decl->Expression = RequireIdentifier();
  // ScopeTop is read before the push, so Sub3 is the enclosing declaration. While the body is
  // parsed this declaration is on top, so nested functions and classes record it as their own
  // scope.
  decl->Sub3 = ScopeTop();
  scopes_.push_back(decl);
  Expect(tkLParen);
  decl->Sub1 = ParseParameters();
  Expect(tkRParen);
  decl->Sub2 = ParseBlock();
  // The implicit return has line -1 and an ekEmpty expression. It follows the body block through
  // Next, so control that runs off the end meets a return.
  TJStatement* ret = NewStatement(skReturn, -1, exprs_.New(ekEmpty));
  decl->Sub2->Next = ret;
  ret->Previous = decl->Sub2;
  scopes_.pop_back();
  return decl;
}

TJStatement* TJParser::ParseParameters() {
  TJStatement* first = nullptr;
  // Without an identifier the list is empty and null is returned. After each comma an identifier
  // is required, so "(a,)" fails.
  if (Tok() != tkIdentifier) return first;
  TJStatement* last = Link(first, nullptr, NewStatement(skParameter, lex_.Line(), RequireIdentifier()));
  while (Accept(tkComma)) {
    last = Link(first, last, NewStatement(skParameter, lex_.Line(), RequireIdentifier()));
  }
  return first;
}

// class Name [ (Parent) | extends Parent ] { member... }
TJStatement* TJParser::ParseClass(int line) {
  Advance();
  TJExpr* name = RequireIdentifier();
  // The parent name goes in name->Left, the slot a declarator uses for its initialiser. "class
  // A(B)" and "class A extends B" give the same tree.
  if (Accept(tkLParen)) {
    name->Left = RequireIdentifier();
    Expect(tkRParen);
  } else if (Accept(tkExtends)) {
    name->Left = RequireIdentifier();
  }
  TJStatement* decl = NewStatement(skClass, line, name);
  // As in ParseFunction, Sub3 records the enclosing declaration, and the class is the scope top
  // while its members are read.
  decl->Sub3 = ScopeTop();
  scopes_.push_back(decl);
  Expect(tkLBrace);
  TJStatement* last = nullptr;
  while (TJStatement* member = ParseClassMember()) last = Link(decl->Sub1, last, member);
  Expect(tkRBrace);
  scopes_.pop_back();
  return decl;
}

// function declaration | var/static/global declaration | declarator ;
TJStatement* TJParser::ParseClassMember() {
  int line = lex_.Line();
  switch (Tok()) {
    case tkFunction: return ParseFunction(line);
    case tkVar: return ParseDeclaration(skVar, line);
    case tkStatic: return ParseDeclaration(skStatic, line);
    case tkGlobal: return ParseDeclaration(skGlobal, line);
    // A bare identifier is a single declarator, such as "x = 1;", with its own ";".
    case tkIdentifier: {
      TJStatement* s = ParseDeclarator();
      Expect(tkSemicolon);
      return s;
    }
    // Any other token ends the member list; ParseClass then requires "}".
    default: return nullptr;
  }
}

}  // namespace qv
