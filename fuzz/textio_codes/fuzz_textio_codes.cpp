// Character-code detection and conversion. Any bytes go through detection,
// every arithmetic conversion and the Unicode decoders (nothing may read or
// write past its data); internal text made from the input must survive the
// round trips:
//   - Shift_JIS -> EUC-JP -> Shift_JIS gives the text back (JIS X 0208 rows);
//   - Shift_JIS -> JIS -> Shift_JIS -> JIS gives the same JIS again (JIS has
//     no half-width katakana, so the first trip may widen them);
//   - code page 932 -> UTF-8 / UTF-16 -> code page 932 -> UTF-8 / UTF-16 gives
//     the same Unicode again, and nothing coming back is lost;
//   - line ends converted to any style and back give the text back.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "textio/codes.h"
#include "textio/cp932.h"
#include "textio/jis.h"
#include "textio/unicode.h"

namespace {

using qv::fuzz::Check;

// Turns any bytes into internal text within the JIS X 0208 area: ASCII,
// half-width katakana, and double-byte characters of rows 1 to 94.
std::string JisAreaText(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80 && c != 0x1B && c != 0x0E && c != 0x0F) {
      out += static_cast<char>(c);
    } else if (qv::IsHalfWidthKana(c)) {
      out += static_cast<char>(c);
    } else if (i + 1 < bytes.size()) {
      // Lead 0x81-0x9F or 0xE0-0xEF, trail 0x40-0x7E or 0x80-0xFC.
      const unsigned lead = c % 47 < 31 ? 0x81 + c % 47 : 0xE0 + (c % 47 - 31);
      unsigned trail = 0x40 + static_cast<unsigned char>(bytes[++i]) % 188;
      if (trail >= 0x7F) ++trail;
      out += static_cast<char>(lead);
      out += static_cast<char>(trail);
    }
  }
  return out;
}

void Detect(std::string_view bytes) {
  const int code = qv::DetectCode(bytes);
  Check(code >= qv::ccAscii && code <= qv::ccUndecided, "DetectCode range");
  const int full = qv::DetectTextCode(bytes);
  Check(full != qv::ccDetect, "DetectTextCode settles");
  qv::IsUtf8Text(bytes);
  const int lineEnd = qv::DetectLineEnd(bytes);
  Check(lineEnd >= qv::leNone && lineEnd <= qv::leLf, "DetectLineEnd range");
}

void RawConversions(std::string_view bytes) {
  static const int kCodes[] = {qv::ccJis, qv::ccEuc, qv::ccSjis};
  for (int from : kCodes) {
    for (int to : kCodes) qv::ConvertCode(bytes, from, to);
  }
  std::string out;
  qv::Utf8ToCp932(bytes, true, out);
  qv::Utf16ToCp932(bytes, false, true, out);
  qv::Utf16ToCp932(bytes, true, true, out);
  qv::Cp932ToUtf16(bytes, false, true, out);
  qv::Cp932ToUtf8(bytes, true, out);
  qv::UrlEncode(bytes);
}

void ArithmeticRoundTrips(std::string_view bytes) {
  const std::string text = JisAreaText(bytes);
  const std::string euc = qv::ConvertCode(text, qv::ccSjis, qv::ccEuc);
  Check(qv::ConvertCode(euc, qv::ccEuc, qv::ccSjis) == text, "SJIS -> EUC -> SJIS");
  const std::string jis = qv::ConvertCode(text, qv::ccSjis, qv::ccJis);
  const std::string back = qv::ConvertCode(jis, qv::ccJis, qv::ccSjis);
  Check(qv::ConvertCode(back, qv::ccSjis, qv::ccJis) == jis, "SJIS -> JIS -> SJIS -> JIS");
  Check(qv::ConvertCode(qv::ConvertCode(euc, qv::ccEuc, qv::ccJis), qv::ccJis, qv::ccEuc) ==
            qv::ConvertCode(back, qv::ccSjis, qv::ccEuc),
        "EUC -> JIS -> EUC");
}

void UnicodeRoundTrips(std::string_view text) {
  std::size_t lost = 0;
  const std::string utf8 = qv::Cp932ToUtf8(text);
  const std::string again = qv::Utf8ToCp932(utf8, &lost);
  Check(lost == 0, "UTF-8 of code page 932 text maps back");
  Check(qv::Cp932ToUtf8(again) == utf8, "cp932 -> UTF-8 -> cp932 -> UTF-8");
  for (const bool big : {false, true}) {
    std::string units;
    qv::Cp932ToUtf16(text, big, true, units);
    std::string fromUnits;
    const qv::PieceResult r = qv::Utf16ToCp932(units, big, true, fromUnits);
    // U+0000 ends UTF-16 text, so compare up to the first NUL byte only.
    const std::size_t nul = text.find('\0');
    std::string expected;
    qv::Cp932ToUtf16(text.substr(0, nul), big, true, expected);
    std::string unitsAgain;
    qv::Cp932ToUtf16(fromUnits, big, true, unitsAgain);
    Check(r.replaced == 0, "UTF-16 of code page 932 text maps back");
    Check(unitsAgain == expected, "cp932 -> UTF-16 -> cp932 -> UTF-16");
  }
}

void LineEnds(std::string_view bytes) {
  // Text as the writer hands it over: CR LF between lines, no lone CR or LF.
  std::string text;
  for (char c : bytes) {
    if (c == '\n') text += "\r\n";
    else if (c != '\r') text += c;
  }
  for (int target : {qv::leCrlf, qv::leCr, qv::leLf}) {
    const std::string converted = qv::ConvertLineEnds(text, target);
    Check(qv::ConvertLineEnds(converted, qv::leCrlf) == text, "line ends round trip");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Detect(bytes);
  RawConversions(bytes);
  ArithmeticRoundTrips(bytes);
  UnicodeRoundTrips(bytes);
  LineEnds(bytes);
  return 0;
}
