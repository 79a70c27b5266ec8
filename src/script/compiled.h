// The evaluator's executable form of the syntax tree: the same node kinds,
// with identifier names interned, argument lists flattened into vectors (in
// source order), statement lists as vectors, and facts about each function
// (does it use `arguments`?) found once instead of on every call.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "name.h"
#include "scope.h"
#include "tree.h"
#include "value.h"

namespace qv {

struct CFunc;
struct CStmt;

struct CExpr {
  uint8_t kind = 0;
  CExpr* a = nullptr;  // left
  CExpr* b = nullptr;  // right
  CExpr* c = nullptr;  // third
  TJValue value;       // constant; for object-literal keys the key text
  TJName name = nullptr;
  std::vector<CExpr*> args;  // call arguments / elements / properties, source order
  bool hasArgs = false;
  CFunc* func = nullptr;  // function literal
  mutable TJNameCache cache;  // identifiers: where the name was last found
};

using CList = std::vector<CStmt*>;

struct CStmt {
  uint8_t kind = 0;
  int line = 0;
  CExpr* expr = nullptr;
  CExpr* expr2 = nullptr;  // for: condition; for-in: object
  CExpr* expr3 = nullptr;  // for: increment
  CList body;              // sub1 list
  CList alt;               // if: else; try: catch body; class: members
  CList fin;               // try: finally body
  bool hasCatch = false;
  bool hasFinally = false;
  TJName name = nullptr;   // catch variable, declarator / class name
  TJName parent = nullptr; // class parent name
  CFunc* func = nullptr;   // function declaration
  const TJStatement* src = nullptr;
};

struct CFunc {
  TJName name = nullptr;  // none for anonymous functions
  std::vector<TJName> params;
  CList body;
  const TJStatement* decl = nullptr;
  const TJStatement* enclosing = nullptr;
  bool usesArguments = false;  // mentions `arguments` or `eval`
  // No two parameters share a name and none is `arguments`: a new call's
  // variables can take them in order without looking for earlier ones.
  bool distinctParams = true;
};

// Owns every compiled node of one program (and of Evaluate-code snippets).
class TJCompiled {
 public:
  CList CompileProgram(const TJStatement* root);
  CFunc* CompileFunctionLiteral(const TJExpr* literal);
  void Clear();

 private:
  CExpr* Expr(const TJExpr* e);
  CStmt* Stmt(const TJStatement* s);
  CList List(const TJStatement* first);
  CFunc* Function(const TJStatement* decl);
  void FlattenList(const TJExpr* last, std::vector<CExpr*>& out);
  void CompileLoopParts(const TJStatement* s, CStmt* c);
  void CompileTry(const TJStatement* s, CStmt* c);

  // Nesting of the node being compiled. The parser bounds the trees it
  // builds; a tree read from a file could be deeper and is refused
  // ("nesting too deep") instead of recursing without end.
  class DepthGuard;
  int depth_ = 0;
  int line_ = 0;  // line of the statement being compiled
  std::deque<CExpr> exprs_;
  std::deque<CStmt> stmts_;
  std::deque<CFunc> funcs_;
  std::vector<CFunc*> funcStack_;
};

}  // namespace qv
