// Shared between the parser's source files; not part of the public interface.
#pragma once

#include "parser.h"

namespace qv {

// Deepest nesting of statements and expressions the parser accepts. Deeper
// text is rejected with a syntax error instead of exhausting the stack here
// or in the evaluator.
constexpr int kMaxParseDepth = 1000;

class TJParser::DepthGuard {
 public:
  explicit DepthGuard(TJParser& parser) : parser_(parser) {
    if (++parser_.depth_ > kMaxParseDepth) parser_.Fail("nesting too deep");
  }
  ~DepthGuard() { --parser_.depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  TJParser& parser_;
};

// One left-associative chain (a + b + c, a, b, c, a.b.c, f()()): every link
// puts the tree one level deeper, so the links count against the same
// nesting budget as brackets do, until the chain ends.
class TJParser::ChainGuard {
 public:
  explicit ChainGuard(TJParser& parser) : parser_(parser) {}
  ~ChainGuard() { parser_.depth_ -= links_; }
  ChainGuard(const ChainGuard&) = delete;
  ChainGuard& operator=(const ChainGuard&) = delete;
  void Link() {
    ++links_;
    if (++parser_.depth_ > kMaxParseDepth) parser_.Fail("nesting too deep");
  }
  // The chain so far folded into one constant: it adds no depth any more.
  void Folded() {
    parser_.depth_ -= links_;
    links_ = 0;
  }

 private:
  TJParser& parser_;
  int links_ = 0;
};

}  // namespace qv
