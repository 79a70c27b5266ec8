// Conversion and operator rules of the script language, shared by the
// evaluator and by the parser's constant folding. Errors are raised as EJThrow
// with the language's error names and messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "value.h"

namespace qv {

// Conversions.
int32_t ToInteger(const TJValue& v);
double ToDouble(const TJValue& v);
bool ToBoolean(const TJValue& v);
std::string ToString(const TJValue& v);
// Appends the string form of v to out (avoids a temporary for strings).
void AppendString(std::string& out, const TJValue& v);
bool IsNumberLike(const TJValue& v);
bool IsStringLike(const TJValue& v);
// typeof: "number", "string", "object", ... ("" for infinity and regexps).
std::string_view TypeOfName(const TJValue& v);

// Text conversions used by the rules above and by built-ins.
std::string FormatDouble(double d);  // general format, up to 15 significant digits
bool ParseIntegerText(std::string_view text, int32_t& out);  // decimal, $hex, 0xhex
bool ParseFloatText(std::string_view text, double& out);
// Rounds half to even and cuts to 32 bits.
int32_t RoundToInt32(double d);

// Binary operators by expression kind of the syntax tree:
//   2 +, 3 -, 4 /, 5 *, 6 %, 7 integer division, 45 <<, 46 >>, 47 >>>,
//   56 &, 57 ^, 58 |, 41 and 42 ||, 43 and 44 &&, 48 <, 49 >, 50 <=, 51 >=,
//   52 ==, 53 !=, 54 ===, 55 !==.
enum TJBinaryOp : uint8_t {
  boAdd = 2, boSub = 3, boDiv = 4, boMul = 5, boMod = 6, boIntDiv = 7,
  boOr = 41, boOrAll = 42, boAnd = 43, boAndAll = 44,
  boShl = 45, boShr = 46, boUShr = 47,
  boLess = 48, boGreater = 49, boLessEq = 50, boGreaterEq = 51,
  boEq = 52, boNotEq = 53, boStrictEq = 54, boStrictNotEq = 55,
  boBitAnd = 56, boBitXor = 57, boBitOr = 58,
};
// Unary operators by expression kind: 22 +, 23 -, 59 ~, 40 !.
enum TJUnaryOp : uint8_t { uoPlus = 22, uoMinus = 23, uoNot = 40, uoBitNot = 59 };

// True for the kinds BinaryOp / UnaryOp accept.
bool IsBinaryOpKind(int kind);
bool IsUnaryOpKind(int kind);

TJValue BinaryOp(int kind, const TJValue& left, const TJValue& right);
TJValue UnaryOp(int kind, const TJValue& operand);

// The individual rules.
TJValue Arithmetic(int kind, const TJValue& left, const TJValue& right);
bool Relational(int kind, const TJValue& left, const TJValue& right);
bool LooseEquals(const TJValue& left, const TJValue& right);
bool StrictEquals(const TJValue& left, const TJValue& right);

}  // namespace qv
