/*
 * Builds syntax-tree nodes in deque-backed factories and compares two trees structurally. The
 * factories append to deques, so every returned address stays valid until Clear frees them all at
 * once. SameTree walks statement lists through Next and expression chains through Left, recursing
 * into the other links. The Sub3 back-link of scope-owning declarations is checked through a map
 * of declarations already paired, so it is never walked upward.
 */
#include "tree.h"

#include <cstring>
#include <unordered_map>

namespace qv {

TJExpr* TJExprFactory::New(TJExprKind kind, TJExpr* left, TJExpr* right, TJExpr* third) {
  // Appending to a deque never moves existing elements, so pointers handed out earlier stay valid.
  TJExpr& e = nodes_.emplace_back();
  e.Kind = kind;
  e.Left = left;
  e.Right = right;
  e.Third = third;
  return &e;
}

TJExpr* TJExprFactory::NewConstant(TJValue value) {
  TJExpr* e = New(ekConstant);
  // The constant lives in values_ of the same factory, so node and value are freed together by
  // Clear.
  e->Value = &values_.emplace_back(std::move(value));
  return e;
}

TJExpr* TJExprFactory::NewIdentifier(std::string name) {
  TJExpr* e = New(ekIdentifier);
  e->Name = std::move(name);
  return e;
}

// Every pointer this factory returned, including the Value pointers in nodes, is dangling after
// this.
void TJExprFactory::Clear() {
  nodes_.clear();
  values_.clear();
}

TJStatement* TJStatementFactory::New(TJStatementKind kind, int32_t line, TJExpr* expression) {
  TJStatement& s = nodes_.emplace_back();
  s.Kind = kind;
  s.Line = line;
  s.Expression = expression;
  return &s;
}

namespace {

// Bitwise: a NaN equals a NaN with the same bits, while 0.0 and -0.0 differ.
bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameValue(const TJValue* a, const TJValue* b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->kind() != b->kind()) return false;
  switch (a->kind()) {
    case vtInteger: return a->asInt() == b->asInt();
    case vtDouble: return SameDouble(a->asDouble(), b->asDouble());
    case vtBool: return a->asBool() == b->asBool();
    case vtInfinity: return a->negative() == b->negative();
    case vtString: return a->str() == b->str();
    case vtRegExp: return a->str() == b->str() && a->regexpFlags() == b->regexpFlags();
    default: return true;
  }
}

// Walks two trees side by side. Sub3 of a declaration points back up the
// tree, so it is compared through the pairing of declarations already seen.
class TreeComparer {
 public:
  bool Same(const TJStatement* a, const TJStatement* b) {
    for (; a != nullptr && b != nullptr; a = a->Next, b = b->Next) {
      if (!SameNode(a, b)) return false;
    }
    // Both lists must end together; a longer list leaves one pointer non-null.
    return a == b;
  }

  bool Same(const TJExpr* a, const TJExpr* b) {
    for (; a != nullptr && b != nullptr; a = a->Left, b = b->Left) {
      if (a->Kind != b->Kind || a->Name != b->Name || !SameValue(a->Value, b->Value)) return false;
      if (!Same(a->Right, b->Right) || !Same(a->Third, b->Third)) return false;
      if (!Same(a->Function, b->Function)) return false;
    }
    return a == b;
  }

 private:
  static bool OwnsScope(const TJStatement* s) {
    return s->Kind == skProgram || s->Kind == skFunction || s->Kind == skClass;
  }

  bool SameNode(const TJStatement* a, const TJStatement* b) {
    if (a->Kind != b->Kind || a->Line != b->Line) return false;
    if (OwnsScope(a)) {
      // Paired before the children are compared: for a function f in program P paired with P', f's
      // Sub3 (P) maps to P', so f's counterpart must point to P'.
      pairs_[a] = b;
      auto it = pairs_.find(a->Sub3);
      const TJStatement* expected = a->Sub3 == nullptr ? nullptr
                                    : it == pairs_.end() ? b  // never matches b->Sub3
                                                         : it->second;
      if (b->Sub3 != expected) return false;
    } else if (!Same(a->Sub3, b->Sub3)) {
      return false;
    }
    return Same(a->Expression, b->Expression) && Same(a->Sub1, b->Sub1) && Same(a->Sub2, b->Sub2);
  }

  std::unordered_map<const TJStatement*, const TJStatement*> pairs_;
};

}  // namespace

// A fresh comparer per call, so pairings never carry over between comparisons.
bool SameTree(const TJStatement* a, const TJStatement* b) { return TreeComparer().Same(a, b); }

bool SameTree(const TJExpr* a, const TJExpr* b) { return TreeComparer().Same(a, b); }

}  // namespace qv
