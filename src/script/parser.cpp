/*
 * Implements the core of TJParser: resetting its state, parsing a whole program or one wrapped
 * expression, reporting errors, and saving and loading trees. Parse clears everything, hands the
 * stored source to the lexer, and parses the statements under a program node that sits on the
 * scope stack while they are read. The root is set only when at least one statement was read.
 * ParseExpressionFunction gives the lexer new text but keeps the node factories, so nodes from an
 * earlier parse stay alive. Fail turns the current token and line into every grammar error.
 */
#include "parser.h"

#include "exceptions.h"
#include "parser_internal.h"
#include "source_text.h"
#include "tree_file.h"
#include "textio/scope_guard.h"

namespace qv {

TJParser::TJParser() = default;
TJParser::~TJParser() = default;

void TJParser::Clear() {
  lex_.Clear();
  exprs_.Clear();
  statements_.Clear();
  subParsers_.clear();
  root_ = nullptr;
  options_.clear();
  scopes_.clear();
  textImports_.clear();
  depth_ = 0;
  lvalues_ = 0;
}

bool TJParser::Parse(std::string_view moduleName) {
  // Clear drops the nodes, options and scopes of an earlier parse but keeps source_, which is the
  // text the lexer reads next.
  Clear();
  lex_.SetSource(source_);
  // No first token means an empty text, so the root stays null.
  if (!lex_.Next()) return false;
  TJExpr* name = moduleName.empty() ? nullptr : exprs_.NewIdentifier(std::string(moduleName));
  TJStatement* program = NewStatement(skProgram, 1, name);
  scopes_.push_back(program);
  program->Sub1 = ParseSourceElements();
  scopes_.pop_back();
  // The program node is discarded when no statement was read, so Root() stays null.
  if (program->Sub1 == nullptr) return false;
  root_ = program;
  return true;
}

TJExpr* TJParser::ParseExpressionFunction(std::u16string_view code) {
  std::u16string text = u"function(){return ";
  text += code;
  text += u" ;}";
  lex_.SetSource(std::move(text));
  lex_.Next();
  // The budget restarts at zero because the wrapped text is parsed on its own.
  depth_ = 0;
  std::vector<TJStatement*> saved;
  // Any outer scope stack is set aside and a null scope is put on top, so the function is parsed
  // as if nothing encloses it; the ScopeExit puts the stack back even when Fail throws.
  saved.swap(scopes_);
  scopes_.push_back(nullptr);
  const ScopeExit restore([&] { scopes_.swap(saved); });
  return ParseFunctionExpression();
}

int TJParser::Option(const std::string& name, int fallback) const {
  auto it = options_.find(name);
  return it == options_.end() ? fallback : it->second;
}

bool TJParser::Accept(int kind) {
  if (Tok() != kind) return false;
  Advance();
  return true;
}

void TJParser::Expect(int kind) {
  if (!Accept(kind)) Fail();
}

std::string TJParser::TokenName() const { return NarrowScriptText(lex_.TokenText()); }

void TJParser::Fail(std::string_view specific) const {
  std::string message;
  if (!specific.empty()) {
    message = specific;
    message += ": ";
  }
  // For example, a stray `)` with the text "expected" gives "expected: Text( ) )".
  message += "Text( " + TokenName() + " )";
  throw EJSyntaxError(message, lex_.Line());
}

TJStatement* TJParser::NewStatement(TJStatementKind kind, int line, TJExpr* e) {
  return statements_.New(kind, line, e);
}

bool TJParser::SaveTree(const std::string& fileName) const {
  return root_ != nullptr && WriteTreeFile(fileName, root_);
}

bool TJParser::LoadTree(const std::string& fileName) {
  Clear();
  source_.clear();
  root_ = ReadTreeFile(fileName, exprs_, statements_);
  return root_ != nullptr;
}

}  // namespace qv
