// Character-code identifiers, code detection, line ends and percent-encoding.
// Everything here is a pure function over byte strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

// The converter numbering used by the reader, the writer and the arithmetic
// conversions. Detection also yields ccAscii, ccBinary and ccUndecided;
// ccDetect asks the reader to detect.
enum ConverterCode : int {
  ccAscii = 0,
  ccBinary = 1,
  ccJis = 2,
  ccEuc = 3,
  ccSjis = 4,
  ccUndecided = 5,
  ccUtf16Le = 10,
  ccUtf16Be = 11,
  ccUtf8 = 12,
  ccUtf8N = 13,
  ccDetect = 99,
};

// The document numbering kept in a document's TextCode.
enum TextCodeValue : int {
  tcSjis = 1,
  tcEuc = 2,
  tcJis = 3,
  tcUnicodeLe = 10,
  tcUnicodeBe = 11,
  tcUtf8 = 12,
  tcUtf8N = 13,
};

// Line ends: 0 = none found, 1 = CR LF, 2 = CR, 3 = LF (a document's RetCode
// uses 1 to 3).
enum LineEnd : int { leNone = 0, leCrlf = 1, leCr = 2, leLf = 3 };

// Document value for a converter value (0, 1, 4, 5 and unknown values give 1).
int TextCodeFromConverter(int converterCode);
// Converter value for a document value (unknown values give 4).
int ConverterFromTextCode(int textCode);
// RetCode for a detected line end (0 gives 1).
int RetCodeFromLineEnd(int lineEnd);
// Status-bar label: "SJIS", "EUC", "JIS", "UnicodeLE", "UnicodeBE", "UTF-8",
// "UTF-8N"; unknown values give "SJIS".
std::string_view TextCodeLabel(int textCode);
// "CR+LF", "CR" or "LF" (unknown values give "CR+LF").
std::string_view RetCodeLabel(int retCode);
// The bytes of a line end: "\r\n", "\r" or "\n" (unknown values give "\r\n").
std::string_view LineEndBytes(int lineEnd);

// Returns ccAscii, ccBinary, ccJis, ccEuc, ccSjis or ccUndecided. The scan
// stops at the first byte that decides.
int DetectCode(std::string_view text);

// The second look at a text DetectCode leaves undecided: scores the Shift_JIS
// and the EUC-JP reading of the bytes by how likely real Japanese text is to
// produce them (valid byte pairs, the common kana and kanji, half-width
// katakana being rare in EUC-JP) and returns ccSjis or ccEuc when one is
// clearly ahead, else ccUndecided.
int JudgeSjisOrEuc(std::string_view text);

struct Utf8Check {
  bool isUtf8 = false;
  bool hasMark = false;
};
// Decides by the byte-order mark or by the first byte above 0x7F alone; a
// two-byte sequence as the first non-ASCII character does not count.
Utf8Check IsUtf8Text(std::string_view text);

// True when the whole text is well-formed UTF-8 (sequences of one to four
// bytes, no surrogates, no overlong forms) and holds at least one multi-byte
// sequence. Used after IsUtf8Text so that texts starting with "é" or an emoji
// are still read as UTF-8.
bool IsWellFormedUtf8WithMultibyte(std::string_view text);

// True when the text is longer than 2 bytes and starts FF FE (resp. FE FF).
bool HasUtf16LeBom(std::string_view text);
bool HasUtf16BeBom(std::string_view text);

// The automatic detection order without the question: UTF-16 marks, the
// UTF-8 test (with the well-formed UTF-8 rescue), then DetectCode, and
// JudgeSjisOrEuc when that is undecided. May still return ccUndecided, which
// the caller settles.
int DetectTextCode(std::string_view text);

// Kind of the first line end in the text.
int DetectLineEnd(std::string_view text);
// Replaces every line end of the kind DetectLineEnd finds by the target kind.
std::string ConvertLineEnds(std::string_view text, int target);

// "-", ".", "_", digits and ASCII letters pass; space becomes "+"; every other
// byte becomes "%" and two upper-case hexadecimal digits.
std::string UrlEncode(std::string_view text);

}  // namespace qv
