// TJParser: recursive-descent parser of the macro language. Builds the syntax
// tree of tree.h from the tokens of TJLex, resolves imports, keeps the `@set`
// options of a parse, folds constant sub-expressions with the evaluator's
// operator rules, and writes and reads tree files (".krc").
//
// Errors: every grammar error raises EJSyntaxError with the line of the
// current token and the message "<specific>: Text( <token text> )" (or just
// "Text( <token text> )"); import failures raise EJSyntaxError with
// "file not found: <name>", "can not open: <name>" or "import cycle: <name>";
// a folding error is the operator's own EJThrow. Statements and expressions
// nested more than 1000 deep are refused ("nesting too deep: Text( ... )");
// the links of left-associative chains (a + b + ..., a.b.c, f()(), comma
// lists) count as nesting too, which bounds the depth of every tree (and of
// any walk over it) to a few thousand nodes, except along Left links of
// argument and element lists, which may be arbitrarily long.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lexer.h"
#include "tree.h"

namespace qv {

class TJParser {
 public:
  TJParser();
  ~TJParser();
  TJParser(const TJParser&) = delete;
  TJParser& operator=(const TJParser&) = delete;

  // The UTF-16 text Parse reads.
  void SetSource(std::u16string source) { source_ = std::move(source); }
  const std::u16string& Source() const { return source_; }

  // Parses the source as a program (empty module name) or as the module of
  // that name. False when the text holds no statement; the root then is none.
  bool Parse(std::string_view moduleName = {});
  // Parses "function(){return <code> ;}" and returns its function-literal
  // node (ekFunction). The tree parsed before stays valid.
  TJExpr* ParseExpressionFunction(std::u16string_view code);

  // Frees every node, the sub-parsers, the options and the root; keeps the
  // source and the library path.
  void Clear();

  TJStatement* Root() const { return root_; }

  // Writes the tree of the last parse; false without a root or when the file
  // cannot be written.
  bool SaveTree(const std::string& fileName) const;
  // Clears the parser and its source, then reads a tree file; false (and no
  // root) when the file is missing, unreadable or not a valid tree file.
  bool LoadTree(const std::string& fileName);

  // Directories searched, in order, for imported files.
  std::vector<std::string>& LibraryPath() { return libraryPath_; }
  // `name` when that file exists, else the first library directory holding
  // it; empty when none does.
  std::string FindImportFile(const std::string& name) const;

  // Value of an `@set` option of the last parse, or `fallback`.
  int Option(const std::string& name, int fallback = 0) const;

  TJLex& Lexer() { return lex_; }
  TJExprFactory& Expressions() { return exprs_; }
  TJStatementFactory& Statements() { return statements_; }

 private:
  struct TextImport {
    std::size_t end;   // offset in the lexer source where the spliced text ends
    std::string path;  // canonical file name
  };
  class DepthGuard;
  class ChainGuard;

  // Token helpers.
  int Tok() const { return lex_.Token(); }
  void Advance() { lex_.Next(); }
  bool Accept(int kind);
  void Expect(int kind);
  std::string TokenName() const;
  [[noreturn]] void Fail(std::string_view specific = {}) const;

  // Statements (parser_statements.cpp).
  TJStatement* NewStatement(TJStatementKind kind, int line, TJExpr* e = nullptr);
  TJStatement* ParseSourceElements();
  TJStatement* ParseSourceElement();
  TJStatement* ParseStatementList();
  TJStatement* ParseStatement();
  TJStatement* ParseKeywordStatement(int line);
  TJStatement* RequireStatement();
  TJStatement* ParseBlock();
  TJStatement* ParseConditionalStatement(TJStatementKind kind, int line);
  TJStatement* ParseDo(int line);
  TJStatement* ParseFor(int line);
  TJStatement* ParseForIn(TJExpr* variable, int line);
  TJStatement* ParseJump(TJStatementKind kind, int line);
  TJStatement* ParseDeclaration(TJStatementKind kind, int line);
  TJStatement* ParseDeclarator();
  TJStatement* ParseTry(int line);
  TJStatement* ParseSwitch(int line);
  TJStatement* ParseCaseClause(bool& seenDefault);
  TJStatement* ParseSetDirective(int line);
  TJStatement* ParseFunction(int line);
  TJStatement* ParseParameters();
  TJStatement* ParseClass(int line);
  TJStatement* ParseClassMember();
  TJExpr* RequireIdentifier();

  // Imports (parser_import.cpp).
  TJStatement* ParseImport(int line);
  std::string LocateImport(const std::string& fileName) const;
  std::u16string ReadImport(const std::string& path, const std::string& fileName) const;
  TJStatement* ImportModule(const std::string& name, const std::string& path);
  void SpliceImport(const std::string& path, const std::string& fileName);
  bool InImportChain(const std::string& path);

  // Expressions (parser_expressions.cpp).
  TJExpr* ParseExpression();
  TJExpr* RequireExpression();
  TJExpr* ParseAssignment();
  TJExpr* ParseConditional();
  TJExpr* ParseBinary(int level);
  TJExprKind BinaryKindAt(int level) const;
  TJExpr* ParseUnary();
  TJExpr* ParsePostfix();
  TJExpr* ParseMemberSuffix(TJExpr* object);
  TJExpr* ParseCallSuffix();
  TJExpr* ParsePrimary();
  TJExpr* ParseOperand();
  TJExpr* ParseLiteral();
  TJExpr* ParseObjectLiteral();
  TJExpr* ParseProperty();
  TJExpr* ParseArrayLiteral();
  TJExpr* ParseNew();
  TJExpr* ParseSuper();
  TJExpr* ParseFunctionExpression();
  TJExpr* ParseArguments();
  void ExpectClose();
  TJExpr* Fold(TJExpr* e);

  TJStatement* ScopeTop() const { return scopes_.empty() ? nullptr : scopes_.back(); }

  TJLex lex_;
  TJExprFactory exprs_;
  TJStatementFactory statements_;
  TJStatement* root_ = nullptr;
  std::vector<std::string> libraryPath_;
  std::vector<std::unique_ptr<TJParser>> subParsers_;
  std::u16string source_;
  std::unordered_map<std::string, int> options_;
  std::vector<TJStatement*> scopes_;
  // Files being parsed as modules above this parser, for cycle detection.
  std::vector<std::string> moduleChain_;
  std::vector<TextImport> textImports_;
  int depth_ = 0;
  int lvalues_ = 0;  // identifiers and member accesses read so far
};

}  // namespace qv
