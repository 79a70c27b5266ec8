// Tree files (".krc"): a parsed syntax tree saved so that a script need not
// be parsed again. Layout (integers little-endian):
//   "DADazeri", version byte 18, then the statement record of the root.
//   statement:  flags (bit0 1, bit1 expression, bit2 sub1, bit3 sub2,
//               bit4 sub3 (never for program, function and class nodes, whose
//               sub3 is rebuilt from the enclosing ones), bit5 next), kind
//               byte, line int32, then expression, sub1, sub2, sub3, next.
//   expression: flags (bit0 1, bit1 name, bit2 value, bit3 left, bit4 right,
//               bit5 third, bit6 function), kind byte, then name (int32 length
//               and bytes), value, left, right, third, function statement.
//   value:      flags (bit0 1, bit1 string), value-kind byte, payload (4 bytes
//               for undefined, null, integer, boolean, infinity (negative
//               flag) and NaN; 8 for double (IEEE) and regular expression
//               (flag length byte and up to 7 flag bytes); none for string),
//               then the string (int32 length and bytes).
#pragma once

#include <string>
#include <string_view>

#include "tree.h"

namespace qv {

constexpr std::string_view kTreeFileMagic = "DADazeri";
constexpr unsigned char kTreeFileVersion = 18;

// The file image of a tree; empty when the tree holds a constant no tree file
// can carry (objects, functions).
std::string EncodeTree(const TJStatement* root);
// Rebuilds a tree from a file image into the factories; none when the image
// is not a valid, well-formed tree file (the factories may then hold
// unreachable nodes until cleared).
TJStatement* DecodeTree(std::string_view image, TJExprFactory& exprs, TJStatementFactory& statements);

// Replaces the file atomically (AtomicFile: temporary file, flush, rename),
// so a reader never sees half a file. False when it cannot be written.
bool WriteTreeFile(const std::string& fileName, const TJStatement* root);
TJStatement* ReadTreeFile(const std::string& fileName, TJExprFactory& exprs,
                          TJStatementFactory& statements);

// True when every node has the operands its kind needs (what the evaluator
// relies on); the parser only builds such trees, and loaded files are checked.
bool IsWellFormedTree(const TJStatement* root);

}  // namespace qv
