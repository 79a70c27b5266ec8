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

}  // namespace qv
