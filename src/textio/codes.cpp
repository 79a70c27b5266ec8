/*
 * Translates between the converter, document and line-end numberings and gives their labels. It
 * also runs the shared detection scans over an in-memory string through ViewBytes. Line-end
 * conversion and percent-encoding are separate loops over the text.
 */
#include "codes.h"

#include "sjis_euc_judge.h"

namespace qv {

int TextCodeFromConverter(int converterCode) {
  switch (converterCode) {
    case ccEuc: return tcEuc;
    case ccJis: return tcJis;
    // These four values pass through unchanged because both enums number the Unicode codes 10 to
    // 13 alike.
    case ccUtf16Le: case ccUtf16Be: case ccUtf8: case ccUtf8N: return converterCode;
    default: return tcSjis;
  }
}

int ConverterFromTextCode(int textCode) {
  switch (textCode) {
    case tcEuc: return ccEuc;
    case tcJis: return ccJis;
    case tcUnicodeLe: case tcUnicodeBe: case tcUtf8: case tcUtf8N: return textCode;
    default: return ccSjis;
  }
}

int RetCodeFromLineEnd(int lineEnd) {
  return lineEnd == leCr || lineEnd == leLf ? lineEnd : leCrlf;
}

std::string_view TextCodeLabel(int textCode) {
  switch (textCode) {
    case tcEuc: return "EUC";
    case tcJis: return "JIS";
    case tcUnicodeLe: return "UnicodeLE";
    case tcUnicodeBe: return "UnicodeBE";
    case tcUtf8: return "UTF-8";
    case tcUtf8N: return "UTF-8N";
    default: return "SJIS";
  }
}

std::string_view RetCodeLabel(int retCode) {
  return retCode == leCr ? "CR" : retCode == leLf ? "LF" : "CR+LF";
}

std::string_view LineEndBytes(int lineEnd) {
  return lineEnd == leCr ? "\r" : lineEnd == leLf ? "\n" : "\r\n";
}

int DetectCode(std::string_view text) { return detail::DetectCodeIn(detail::ViewBytes{text}); }

int JudgeSjisOrEuc(std::string_view text) {
  return detail::JudgeSjisOrEucIn(detail::ViewBytes{text});
}

Utf8Check IsUtf8Text(std::string_view text) {
  const int r = detail::Utf8TestIn(detail::ViewBytes{text});
  // Utf8TestIn yields 0, 12 or 13. Any non-zero value means UTF-8, and only 12, returned for a
  // leading EF BB BF, sets hasMark.
  return {r != 0, r == ccUtf8};
}

bool IsWellFormedUtf8WithMultibyte(std::string_view text) {
  return detail::WellFormedUtf8In(detail::ViewBytes{text});
}

bool HasUtf16LeBom(std::string_view text) { return text.size() > 2 && text.starts_with("\xFF\xFE"); }

bool HasUtf16BeBom(std::string_view text) { return text.size() > 2 && text.starts_with("\xFE\xFF"); }

int DetectTextCode(std::string_view text) {
  return detail::DetectTextCodeIn(detail::ViewBytes{text});
}

int DetectLineEnd(std::string_view text) {
  // Only the first CR or LF decides. A CR followed by LF is CR LF, and a CR as the very last byte
  // counts as a lone CR.
  const std::size_t p = text.find_first_of("\r\n");
  if (p == std::string_view::npos) return leNone;
  if (text[p] == '\n') return leLf;
  return p + 1 < text.size() && text[p + 1] == '\n' ? leCrlf : leCr;
}

std::string ConvertLineEnds(std::string_view text, int target) {
  const int source = DetectLineEnd(text);
  // Only line ends of the detected kind are replaced: for "a\r\nb\nc" with target leLf the source
  // is CR LF, so "a\nb\nc" results and the lone LF is copied unchanged.
  if (source == leNone || source == target) return std::string(text);
  const std::string_view from = LineEndBytes(source), to = LineEndBytes(target);
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  std::size_t start = 0;
  for (std::size_t p; (p = text.find(from, start)) != std::string_view::npos; start = p + from.size()) {
    out.append(text.substr(start, p - start));
    out.append(to);
  }
  out.append(text.substr(start));
  return out;
}

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = c == '-' || c == '.' || c == '_' || (c >= '0' && c <= '9') ||
                       (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (plain) out.push_back(ch);
    else if (c == ' ') out.push_back('+');
    else out.append({'%', kHex[c >> 4], kHex[c & 15]});
  }
  return out;
}

}  // namespace qv
