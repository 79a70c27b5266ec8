/*
 * Renders syntax trees as the compact text the header describes. DumpExpr handles a few expression
 * kinds specially and otherwise prints "(operator operands)", recursing into Left, Right and
 * Third. Statement and Parts handle statements, and Join strings statement lists together with
 * single blanks. Statement and DumpExpr call each other through function expressions, which is why
 * Statement is declared ahead of its use. Operator and keyword names come from two tables indexed
 * by the node kind, so their order must follow the kind enums.
 */
#include "tree_dump.h"

#include <array>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "operators.h"

namespace qv {

namespace {

// One name per expression kind, in enum order; DumpExpr indexes it directly with e->Kind.
const std::array<const char*, ekLastKind + 1> kExprNames = {
    "empty", ",", "+", "-", "/", "*", "%", "div", "=", "*=", "/=", "+=", "-=", "%=", "<<=", ">>=",
    ">>>=", "&=", "^=", "|=", "const", "id", "pos", "neg", "this", ".", "prop", "super.", "new",
    "object", "array", "call", "list", "++x", "--x", "x++", "x--", "delete", "void", "typeof", "!",
    "||", "||all", "&&", "&&all", "<<", ">>", ">>>", "<", ">", "<=", ">=", "==", "!=", "===", "!==",
    "&", "^", "|", "~", "?:", "function", "method", "var"};

const std::array<const char*, skLastKind + 1> kStatementNames = {
    ";", "program", "block", "expr", "if", "while", "do", "for", "for-in", "for-in-values",
    "function", "param", "class", "decl", "break", "continue", "return", "try", "catch", "finally",
    "throw", "with", "var", "case", "switch", "static", "global"};

// Concatenation without temporaries (and without a false -Wrestrict alarm).
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

// Strings are quoted and regular expressions get slashes and their flags. Doubles get a trailing
// "d" so they read apart from integers with the same digits.
std::string Constant(const TJValue& v) {
  switch (v.kind()) {
    case vtString: return Cat({"\"", v.str(), "\""});
    case vtRegExp: return Cat({"/", v.str(), "/", v.regexpFlags()});
    case vtDouble: return Cat({ToString(v), "d"});
    case vtInfinity: return v.negative() ? "-inf" : "inf";
    default: return ToString(v);
  }
}

// A list is a chain of cells linked through Left, with each item in Right and the last item
// outermost. The items are gathered and then printed in reverse, so cells holding a then b print
// as "[a b]". The walk stops at the first node that is not a list cell.
std::string List(const TJExpr* cell) {
  std::vector<const TJExpr*> items;
  for (; cell != nullptr && cell->Kind == ekList; cell = cell->Left) items.push_back(cell->Right);
  std::string s = "[";
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (it != items.rbegin()) s += " ";
    s += DumpExpr(*it);
  }
  return s + "]";
}

std::string Statement(const TJStatement* s);

std::string Join(const TJStatement* list) {
  std::string out;
  for (; list != nullptr; list = list->Next) {
    // A return statement at line -1 is the implicit return that function bodies carry, and it is
    // left out of the text.
    if (list->Line == -1 && list->Kind == skReturn) continue;  // implicit return
    if (!out.empty()) out += ' ';
    out += Statement(list);
  }
  return out;
}

// A missing optional operand prints as "-", so each operand keeps its position in the output.
std::string Opt(const TJExpr* e) { return e == nullptr ? "-" : DumpExpr(e); }

// Words joined by single blanks, empty words left out.
std::string Words(std::initializer_list<std::string> words) {
  std::string out;
  for (const std::string& w : words) {
    if (w.empty()) continue;
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

// A for loop prints init, condition and increment, each "-" when absent, before its body. A try
// prints its catch and finally as whole statements. Every other kind prints its expression, Sub1
// and Sub2, and Words drops the parts that come out empty.
std::string Parts(const TJStatement* s) {
  const TJExpr* e = s->Expression;
  switch (s->Kind) {
    case skEmpty: case skBreak: case skContinue: return "";
    case skFor:
      return Words({Opt(e), Opt(s->Sub2->Expression), Opt(s->Sub2->Next->Expression), Join(s->Sub1)});
    case skForIn: case skForInValues: return Words({DumpExpr(e), DumpExpr(s->Sub2->Expression), Join(s->Sub1)});
    case skFunction: return Words({Opt(e), Cat({"(", Join(s->Sub1), ")"}), Join(s->Sub2)});
    case skTry:
      return Words({Join(s->Sub1), s->Sub2 ? Statement(s->Sub2) : "", s->Sub3 ? Statement(s->Sub3) : ""});
    case skCase: return Words({e ? DumpExpr(e) : "default", Join(s->Sub1)});
    default: return Words({e ? DumpExpr(e) : "", Join(s->Sub1), Join(s->Sub2)});
  }
}

// Expression statements, empty statements, blocks and parameters have short forms. Every other
// statement is "(keyword parts)", or just "(keyword)" when it has no parts.
std::string Statement(const TJStatement* s) {
  if (s->Kind == skExpression) return Cat({DumpExpr(s->Expression), ";"});
  if (s->Kind == skEmpty) return ";";
  if (s->Kind == skBlock) return Cat({"{", Join(s->Sub1), "}"});
  if (s->Kind == skParameter) return DumpExpr(s->Expression);
  std::string parts = Parts(s);
  return Cat({"(", kStatementNames[s->Kind], parts.empty() ? "" : " ", parts, ")"});
}

}  // namespace

std::string DumpExpr(const TJExpr* e) {
  if (e == nullptr) return "-";
  switch (e->Kind) {
    case ekConstant: return Constant(*e->Value);
    // An identifier with a Left operand prints as "(name operand)".
    case ekIdentifier: return e->Left ? Cat({"(", e->Name, " ", DumpExpr(e->Left), ")"}) : e->Name;
    case ekList: return List(e);
    case ekThis: return "this";
    case ekFunction: return Statement(e->Function);
    default: break;
  }
  std::string s = Cat({"(", kExprNames[e->Kind]});
  for (const TJExpr* operand : {e->Left, e->Right, e->Third}) {
    if (operand != nullptr) s += Cat({" ", DumpExpr(operand)});
  }
  return s + ")";
}

std::string DumpTree(const TJStatement* statements) { return Join(statements); }

}  // namespace qv
