// String methods that convert the whole text: letter case, character width
// and kana, character codes, trimming, HTML wrappers and crypt.
#include <crypt.h>
#include <dlfcn.h>

#include <memory>

#include "builtins.h"
#include "exceptions.h"
#include "operators.h"
#include "textio/ja_convert.h"
#include "textio/jis.h"
#include "textio/script_codes.h"
#include "textio/unicode.h"

namespace qv {

namespace {

std::string_view Text(TJObject& o) { return static_cast<TJStringObject&>(o).text(); }

// A method that maps the whole text through one conversion.
template <std::string (*Convert)(std::string_view)>
void MConvert(TJObject& self, const TJValueList&, TJValue& result) {
  result = TJValue::String(Convert(Text(self)));
}

template <int Code>
std::string AutoTo(std::string_view t) {
  return AutoConvert(t, Code);
}

std::string ToUtf8(std::string_view t) { return Cp932ToUtf8(t); }
std::string FromUtf8(std::string_view t) { return Utf8ToCp932(t); }

// UTF-16 little-endian bytes of the whole text (zero bytes included).
std::string ToWide(std::string_view t) {
  std::string out;
  Cp932ToUtf16(t, false, true, out);
  return out;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

template <bool Left, bool Right>
std::string Trim(std::string_view t) {
  size_t b = 0, e = t.size();
  if (Left)
    while (b < e && IsBlank(t[b])) ++b;
  if (Right)
    while (e > b && IsBlank(t[e - 1])) --e;
  return std::string(t.substr(b, e - b));
}

// A salt character as the traditional crypt reads it (six bits), written
// back in the salt alphabet, so any salt text gives a hash.
char SaltChar(unsigned char c) {
  const int v = (c > 'Z' ? c - 59 : c > '9' ? c - 53 : c - 46) & 63;
  if (v < 2) return "./"[v];
  if (v < 12) return static_cast<char>('0' + v - 2);
  if (v < 38) return static_cast<char>('A' + v - 12);
  return static_cast<char>('a' + v - 38);
}

// crypt_r from a libcrypt, or why it cannot be had.
struct CryptLibrary {
  decltype(&::crypt_r) cryptR = nullptr;
  std::string error;
};

CryptLibrary LoadCrypt(const char* soname) {
  CryptLibrary l;
  void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (lib) l.cryptR = reinterpret_cast<decltype(&::crypt_r)>(dlsym(lib, "crypt_r"));
  if (!l.cryptR) {
    const char* why = dlerror();
    l.error = why ? why : soname;
    if (lib) dlclose(lib);
  }
  return l;
}

// The system's libcrypt (QV_CRYPT_SONAME), loaded on the first call; a
// failure is kept and raised as an error by every call.
const CryptLibrary& Library() {
  static const CryptLibrary library = LoadCrypt(QV_CRYPT_SONAME);
  return library;
}

// The DES-based crypt(3) hash of the first 8 bytes with a 2-character salt
// (a missing salt character counts as ".").
std::string Crypt(std::string_view text, std::string_view saltText) {
  const CryptLibrary& library = Library();
  if (!library.cryptR) throw EJThrow("EUnavailableError", "crypt is not available on this system: " + library.error);
  const char salt[3] = {saltText.size() > 0 ? SaltChar(static_cast<unsigned char>(saltText[0])) : '.',
                        saltText.size() > 1 ? SaltChar(static_cast<unsigned char>(saltText[1])) : '.', '\0'};
  const std::string key(text.substr(0, std::min<size_t>(8, text.find('\0'))));
  auto data = std::make_unique<crypt_data>();
  const char* hash = library.cryptR(key.c_str(), salt, data.get());
  return hash && hash[0] != '*' ? std::string(hash) : std::string();
}

void MCrypt(TJObject& self, const TJValueList& args, TJValue& result) {
  result = TJValue::String(Crypt(Text(self), args.empty() ? std::string() : ToString(args[0])));
}

// "<TAG>" text "</TAG>".
template <const char* Open, const char* Close>
void MWrap(TJObject& self, const TJValueList&, TJValue& result) {
  std::string out(Open);
  out.append(Text(self)).append(Close);
  result = TJValue::String(std::move(out));
}

// "<TAG ATTR=\"" argument "\">" text "</TAG>"; undefined without the argument.
template <const char* Open, const char* Close>
void MWrapWith(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) return;
  std::string out = std::string(Open) + ToString(args[0]) + "\">";
  out.append(Text(self)).append(Close);
  result = TJValue::String(std::move(out));
}

constexpr char kAnchor[] = "<A NAME=\"", kLink[] = "<A HREF=\"", kA[] = "</A>";
constexpr char kFontColor[] = "<FONT COLOR=\"", kFontSize[] = "<FONT SIZE=\"", kFont[] = "</FONT>";
constexpr char kBig[] = "<BIG>", kBigEnd[] = "</BIG>", kBlink[] = "<BLINK>", kBlinkEnd[] = "</BLINK>";
constexpr char kBold[] = "<B>", kBoldEnd[] = "</B>", kFixed[] = "<TT>", kFixedEnd[] = "</TT>";
constexpr char kItalics[] = "<I>", kItalicsEnd[] = "</I>", kSmall[] = "<SMALL>", kSmallEnd[] = "</SMALL>";
constexpr char kStrike[] = "<STRIKE>", kStrikeEnd[] = "</STRIKE>", kSub[] = "<SUB>", kSubEnd[] = "</SUB>";
constexpr char kSup[] = "<SUP>", kSupEnd[] = "</SUP>";

}  // namespace

std::string CryptLoadError(const char* soname) { return LoadCrypt(soname).error; }

const TJMethodTable& TJStringConvertMethods() {
  static const TJMethodTable table{
      {"toLowerCase", MConvert<ToLowerCase>},
      {"toUpperCase", MConvert<ToUpperCase>},
      {"trim", MConvert<Trim<true, true>>},
      {"trimLeft", MConvert<Trim<true, false>>},
      {"trimRight", MConvert<Trim<false, true>>},
      {"toZenkaku", MConvert<ToZenkaku>},
      {"toHankaku", MConvert<ToHankaku>},
      {"toHiragana", MConvert<ToHiragana>},
      {"toKatakana", MConvert<ToKatakana>},
      {"toJIS", MConvert<AutoTo<scJis>>},
      {"toEUC", MConvert<AutoTo<scEuc>>},
      {"toSJIS", MConvert<AutoTo<scSjis>>},
      {"fromJIStoSJIS", MConvert<JisToSjisText>},
      {"fromJIStoEUC", MConvert<JisToEuc>},
      {"fromEUCtoSJIS", MConvert<EucToSjis>},
      {"fromEUCtoJIS", MConvert<EucToJis>},
      {"fromSJIStoEUC", MConvert<SjisToEuc>},
      {"fromSJIStoJIS", MConvert<SjisToJisText>},
      {"toUTF8", MConvert<ToUtf8>},
      {"fromUTF8toSJIS", MConvert<FromUtf8>},
      {"toWide", MConvert<ToWide>},
      {"crypt", MCrypt},
      {"anchor", MWrapWith<kAnchor, kA>},
      {"link", MWrapWith<kLink, kA>},
      {"fontcolor", MWrapWith<kFontColor, kFont>},
      {"fontsize", MWrapWith<kFontSize, kFont>},
      {"big", MWrap<kBig, kBigEnd>},
      {"blink", MWrap<kBlink, kBlinkEnd>},
      {"bold", MWrap<kBold, kBoldEnd>},
      {"fixed", MWrap<kFixed, kFixedEnd>},
      {"italics", MWrap<kItalics, kItalicsEnd>},
      {"small", MWrap<kSmall, kSmallEnd>},
      {"strike", MWrap<kStrike, kStrikeEnd>},
      {"sub", MWrap<kSub, kSubEnd>},
      {"sup", MWrap<kSup, kSupEnd>},
  };
  return table;
}

}  // namespace qv
