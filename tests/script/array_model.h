// A reference model for script arrays: lists of Array operations run
// through the script engine and, side by side, on a plain vector; the
// whole array and each operation's result are compared after every step.
// Shared by the model test and the script_array fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::arraymodel {

// One operation on the script array `a`. Element values are small codes
// (see ValueLiteral in the .cpp): 0-9 integers, 10-19 the texts "0"-"9",
// 20-23 the texts "x0"-"x3", 24 null, 25 undefined, 26-29 objects {id: 0-3}.
struct ArrayOp {
  enum Kind : uint8_t {
    kPush,       // a.push(values...)
    kPop,        // a.pop()
    kShift,      // a.shift()
    kUnshift,    // a.unshift(values...)
    kAdd,        // a.add(values...)
    kSplice,     // c = argument count before the items (0-2): a.splice(a, b, values...)
    kReverse,    // a.reverse()
    kJoin,       // a.join(separator a), a = -1 for none
    kSlice,      // c = argument count (0-2): a.slice(a, b)
    kConcat,     // a.concat([] when b, [the first a values], the other values...)
    kWrite,      // a[a] = values[0]
    kRead,       // a[a]
    kSetLength,  // a.length = a (a + 0.5 when b)
    kDelete,     // a.delete(a)
    kClear,      // a.clear()
    kAssign,     // a.assign([values...]), a.assign(5) when a
    kSort,       // a.sort(comparator a); b, c and values[0] are the comparator's P, N and V
    kKindCount
  };
  Kind kind = kPush;
  int a = 0, b = 0, c = 0;
  std::vector<int> values;
};

// Operations read from bytes (a fuzz input, or random bytes in the test).
std::vector<ArrayOp> DecodeArrayOps(const uint8_t* data, size_t size);

struct ArrayModelReport {
  bool agreed = true;
  size_t step = 0;         // index of the first operation that disagreed
  std::string difference;  // what the engine did against what the model says
};

// Runs the operations in a fresh engine and on the model.
ArrayModelReport RunArrayModel(const std::vector<ArrayOp>& ops);

// A shorter list that still disagrees (ops must disagree).
std::vector<ArrayOp> ShrinkArrayOps(std::vector<ArrayOp> ops);

// The list as C++ initializers ready for a regression test, with the
// script it runs as a comment, and the report of its run.
std::string ArrayOpsAsTestCase(const std::vector<ArrayOp>& ops);

}  // namespace qv::arraymodel
