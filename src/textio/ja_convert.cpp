#include "ja_convert.h"

#include <array>
#include <cstdint>

#include "cp932.h"
#include "unicode.h"

namespace qv {
namespace {

// The full-width forms of the half-width katakana 0xA1 ... 0xDF, in order.
constexpr char16_t kHalfKanaToFull[] =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
static_assert(sizeof(kHalfKanaToFull) / sizeof(char16_t) == 0xDF - 0xA1 + 2);

constexpr unsigned char kVoicedMark = 0xDE;      // half-width dakuten
constexpr unsigned char kSemiVoicedMark = 0xDF;  // half-width handakuten

// Half-width syllables that take the voiced mark (U, KA ... TO, HA ... HO),
// and those that take the semi-voiced mark (HA ... HO).
constexpr bool TakesVoiced(unsigned char b) { return b == 0xB3 || (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE); }
constexpr bool TakesSemiVoiced(unsigned char b) { return b >= 0xCA && b <= 0xCE; }

// Unicode scalar of the voiced (+1) or semi-voiced (+2) form; VU is apart.
char16_t VoicedForm(unsigned char half, int step) {
  const char16_t base = kHalfKanaToFull[half - 0xA1];
  return base == u'ウ' ? u'ヴ' : static_cast<char16_t>(base + step);
}

struct Tables {
  // Half-width katakana block of Unicode (U+3000 ... U+30FF) to the half-width
  // bytes: low byte first, 0 when there is no half-width form.
  std::array<std::uint16_t, 0x100> fullToHalf{};
  Tables() {
    for (unsigned b = 0xA1; b <= 0xDF; ++b) {
      Put(kHalfKanaToFull[b - 0xA1], b, 0);
      if (TakesVoiced(static_cast<unsigned char>(b))) Put(VoicedForm(static_cast<unsigned char>(b), 1), b, kVoicedMark);
      if (TakesSemiVoiced(static_cast<unsigned char>(b))) Put(VoicedForm(static_cast<unsigned char>(b), 2), b, kSemiVoicedMark);
    }
  }
  void Put(char16_t full, unsigned first, unsigned second) {
    if (full >= 0x3000 && full <= 0x30FF) fullToHalf[full - 0x3000] = static_cast<std::uint16_t>(first | second << 8);
  }
};

const Tables& GetTables() {
  static const Tables tables;
  return tables;
}

void AppendCode(std::string& out, long code) {
  if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
  out.push_back(static_cast<char>(code & 0xFF));
}

// Walks the text: `single(byte, next, out)` handles a one-byte character
// and returns how many bytes it consumed (1, or 2 with a following mark);
// `mapScalar(u)` maps the Unicode scalar of a double-byte character to the
// code-page code to write (or, above 0xFFFF, to packed half-width bytes), or
// returns -1 to keep it. Broken sequences are copied unchanged.
template <class Single, class Map>
std::string Convert(std::string_view text, Single single, Map mapScalar) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (CharLengthAt(text, i) == 1) {
      const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
      i += single(static_cast<unsigned char>(text[i]), next, out);
      continue;
    }
    const unsigned code = static_cast<unsigned char>(text[i]) << 8 | static_cast<unsigned char>(text[i + 1]);
    const long u = Cp932CodeToUnicode(code);
    const long mapped = u < 0 ? -1 : mapScalar(static_cast<unsigned long>(u));
    if (mapped < 0) {
      out.append(text.substr(i, 2));
    } else if (mapped >= 0x10000) {  // half-width bytes, low byte first
      const long bytes = mapped - 0x10000;
      out.push_back(static_cast<char>(bytes & 0xFF));
      if (bytes >> 8) out.push_back(static_cast<char>(bytes >> 8));
    } else {
      AppendCode(out, mapped);
    }
    i += 2;
  }
  return out;
}

// A mapped Unicode scalar as the code-page code to write, or -1 to keep the
// original when the code page lacks it.
long ToCode(unsigned long scalar) { return UnicodeToCp932Code(scalar); }

std::size_t CopyByte(unsigned char b, unsigned char, std::string& out) {
  out.push_back(static_cast<char>(b));
  return 1;
}

std::size_t ZenkakuByte(unsigned char b, unsigned char next, std::string& out) {
  long code = -1;
  std::size_t used = 1;
  if (b == ' ') {
    code = ToCode(0x3000);
  } else if (b >= 0x21 && b <= 0x7E) {
    code = ToCode(0xFF01 + (b - 0x21));
  } else if (IsHalfWidthKana(b)) {
    char16_t full = kHalfKanaToFull[b - 0xA1];
    if (next == kVoicedMark && TakesVoiced(b)) {
      full = VoicedForm(b, 1);
      used = 2;
    } else if (next == kSemiVoicedMark && TakesSemiVoiced(b)) {
      full = VoicedForm(b, 2);
      used = 2;
    }
    code = ToCode(full);
  }
  if (code < 0) return CopyByte(b, next, out);
  AppendCode(out, code);
  return used;
}

// Half-width bytes as a pseudo scalar above 0xFFFF: 0x10000 + packed bytes.
long HankakuScalar(unsigned long u) {
  if (u == 0x3000) return 0x10000 + ' ';
  if (u >= 0xFF01 && u <= 0xFF5E) return 0x10000 + static_cast<long>(u - 0xFF01 + 0x21);
  if (u >= 0x3000 && u <= 0x30FF) {
    const std::uint16_t half = GetTables().fullToHalf[u - 0x3000];
    if (half) return 0x10000 + half;
  }
  return -1;
}

long ShiftKana(unsigned long u, unsigned long from, unsigned long to, long delta) {
  if (u >= from && u <= to) return ToCode(static_cast<unsigned long>(static_cast<long>(u) + delta));
  return -1;
}

long KatakanaScalar(unsigned long u) {
  if (u == 0x309D || u == 0x309E) return ToCode(u + 0x60);  // iteration marks
  return ShiftKana(u, 0x3041, 0x3096, 0x60);
}

long HiraganaScalar(unsigned long u) {
  if (u == 0x30FD || u == 0x30FE) return ToCode(u - 0x60);
  return ShiftKana(u, 0x30A1, 0x30F6, -0x60);
}

bool IsLowerLetter(unsigned long u) {
  return (u >= 0xFF41 && u <= 0xFF5A) || (u >= 0x03B1 && u <= 0x03C9) || (u >= 0x0430 && u <= 0x044F);
}
bool IsUpperLetter(unsigned long u) {
  return (u >= 0xFF21 && u <= 0xFF3A) || (u >= 0x0391 && u <= 0x03A9) || (u >= 0x0410 && u <= 0x042F);
}

long UpperScalar(unsigned long u) {
  if (u == 0x0451) return ToCode(0x0401);  // Cyrillic IO
  return IsLowerLetter(u) ? ToCode(u - 0x20) : -1;
}

long LowerScalar(unsigned long u) {
  if (u == 0x0401) return ToCode(0x0451);
  return IsUpperLetter(u) ? ToCode(u + 0x20) : -1;
}

std::size_t UpperByte(unsigned char b, unsigned char, std::string& out) {
  out.push_back(static_cast<char>(b >= 'a' && b <= 'z' ? b - 0x20 : b));
  return 1;
}

std::size_t LowerByte(unsigned char b, unsigned char, std::string& out) {
  out.push_back(static_cast<char>(b >= 'A' && b <= 'Z' ? b + 0x20 : b));
  return 1;
}

}  // namespace

std::string ToZenkaku(std::string_view text) { return Convert(text, ZenkakuByte, [](unsigned long) { return -1L; }); }
std::string ToHankaku(std::string_view text) { return Convert(text, CopyByte, HankakuScalar); }
std::string ToHiragana(std::string_view text) { return Convert(text, CopyByte, HiraganaScalar); }
std::string ToKatakana(std::string_view text) { return Convert(text, CopyByte, KatakanaScalar); }
std::string ToUpperCase(std::string_view text) { return Convert(text, UpperByte, UpperScalar); }
std::string ToLowerCase(std::string_view text) { return Convert(text, LowerByte, LowerScalar); }

}  // namespace qv
