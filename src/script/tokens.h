// Token kinds of the script lexer and the operator codes it leaves in the
// value of punctuator tokens. The numbers are part of the debug trace, so
// they never change.
#pragma once

namespace qv {

enum TJToken : int {
  tkNone = 0,  // no token: end of the text
  // Reserved words.
  tkVar = 257,
  tkFunction = 258,
  tkIf = 260,
  tkElse = 261,
  tkWhile = 262,
  tkFor = 263,
  tkContinue = 264,
  tkBreak = 265,
  tkReturn = 266,
  tkWith = 267,
  tkThis = 268,
  tkNull = 269,
  tkTrue = 270,
  tkFalse = 271,
  tkNew = 272,
  tkDelete = 273,
  tkVoid = 274,
  tkTypeof = 275,
  tkTry = 276,
  tkCatch = 277,
  tkFinally = 278,
  tkThrow = 279,
  tkUndefined = 280,
  tkInfinity = 281,
  tkIn = 282,
  tkCase = 283,
  tkClass = 284,
  tkConst = 285,
  tkDebugger = 286,
  tkDo = 287,
  tkEnum = 288,
  tkExport = 289,
  tkExtends = 290,
  tkImport = 291,
  tkSuper = 292,
  tkSwitch = 293,
  tkDefault = 326,
  tkStatic = 328,
  tkGlobal = 329,
  tkNaN = 502,  // also a numeric literal that cannot be converted
  // Literals and names.
  tkString = 294,
  tkIdentifier = 295,
  tkInteger = 296,
  tkFloat = 297,
  tkRegExp = 325,  // text: pattern, U+0000, flags
  // Punctuators.
  tkLParen = 299,
  tkRParen = 300,
  tkLBrace = 301,
  tkRBrace = 302,
  tkLBracket = 303,
  tkRBracket = 304,
  tkSemicolon = 305,
  tkComma = 306,
  tkAdditive = 308,        // + -            op: '+' '-'
  tkShift = 309,           // << >> >>>      op: '<' '>' '3'
  tkMultiplicative = 310,  // * / %          op: the character
  tkRelational = 311,      // < > <= >=      op: '<' '>' '(' ')'
  tkEquality = 312,        // == != === !==  op: '=' '!' '3' '2'
  tkCompoundAssign = 313,  // += ... >>>=    op: + - * / % & | ^ < > and '3'
  tkIncDec = 314,          // ++ --          op: '+' '-'
  tkUnary = 315,           // ! ~            op: '!' '~'
  tkAssign = 316,
  tkQuestion = 317,
  tkColon = 318,
  tkLogicalOr = 319,
  tkLogicalAnd = 320,
  tkBitOr = 321,
  tkBitXor = 322,
  tkBitAnd = 323,
  tkDot = 324,
  tkAt = 327,
};

}  // namespace qv
