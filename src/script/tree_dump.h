// A compact text form of syntax trees, for tests and debugging: expressions
// as (operator operands...) with constants and names written plainly, lists
// as [items], statements as (keyword parts...). Implicit returns are left out.
#pragma once

#include <string>

#include "tree.h"

namespace qv {

std::string DumpTree(const TJStatement* statements);  // the whole list
std::string DumpExpr(const TJExpr* e);

}  // namespace qv
