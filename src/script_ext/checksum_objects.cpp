// CRC and Base64 objects.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "script/operators.h"
#include "script_ext/ext_util.h"
#include "script_ext/system_objects.h"
#include "textio/script_codes.h"

namespace qv {

using ext::Fail;
using ext::Self;

namespace {

// Reflected table-driven CRCs: CRC-16 with 0x8408 (the reflected 0x1021),
// CRC-32 with 0xEDB88320.
template <typename T, T Poly>
std::array<T, 256> MakeTable() {
  // Each entry is the byte value shifted right eight times, one bit per step, with the polynomial
  // XORed in whenever the bit shifted out is 1; entry 0 stays 0.
  std::array<T, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    T c = static_cast<T>(i);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<T>((c >> 1) ^ Poly) : static_cast<T>(c >> 1);
    table[i] = c;
  }
  return table;
}

// The methods and properties below are registered on CRC objects only, and this cast relies on
// that.
TJCRCObject& C(TJObject& o) { return static_cast<TJCRCObject&>(o); }

void MCalc(TJObject& self, const TJValueList& a, TJValue& r) {
  if (a.empty()) Fail("ECRCError", "calc error");
  // Restarting first makes each calc cover only its argument, and returning the object itself lets
  // a script read CRC16 or CRC32 straight off the call.
  C(self).Restart();
  C(self).Add(ToString(a[0]));
  r = Self(self);
}

// Reads the file in blocks of 65535 bytes; false when it cannot be read.
bool AddFile(TJCRCObject& crc, const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char block[65535];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    // A read interrupted by a signal is retried; 0 means end of file and is the only clean way
    // out, and any other failure makes the result false.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    crc.Add(std::string_view(block, static_cast<size_t>(n)));
  }
  ::close(fd);
  return ok;
}

void MCalcFile(TJObject& self, const TJValueList& a, TJValue& r) {
  // Restart comes before the checks, so after a failure the sums cover only the blocks read before
  // it.
  C(self).Restart();
  if (a.empty() || !AddFile(C(self), ToString(a[0]))) Fail("ECRCError", "calcFile error");
  r = Self(self);
}

TJValue P16(TJObject& s) { return TJValue::Integer(C(s).crc16()); }
// The 32 bits are read as signed, so a sum of 0xFFFFFFFF comes out as -1.
TJValue P32(TJObject& s) { return TJValue::Integer(static_cast<int32_t>(C(s).crc32())); }

// Name is a template argument of pointer type, so it must point to an object with static storage;
// that is why the names are the arrays below and not string literals.
template <std::string (*Fn)(std::string_view), const char* Name>
void Convert(TJObject&, const TJValueList& a, TJValue& r) {
  if (a.empty()) Fail("EBase64Error", std::string(Name) + " error");
  r = TJValue::String(Fn(ToString(a[0])));
}

std::string DecodeHeaderToSjis(std::string_view text) { return AutoConvert(DecodeMimeHeader(text), scSjis); }

constexpr char kEncode[] = "encode";
constexpr char kDecode[] = "decode";
constexpr char kEncodeHeader[] = "encodeHeader";
constexpr char kDecodeHeader[] = "decodeHeader";

}  // namespace

TJCRCObject::TJCRCObject(TJObjectFactory* factory) : TJObject(factory) { setClassName("CRC"); }

void TJCRCObject::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{{"calc", MCalc}, {"calcFile", MCalcFile}};
  static const TJPropertyTable props{{"CRC16", P16, nullptr}, {"CRC32", P32, nullptr}};
  AddMethods(methods);
  SetProperties(props);
}

void TJCRCObject::Add(std::string_view bytes) {
  // The tables are built once, on first use. For each byte, the low byte of the register XORed
  // with the input byte picks the table entry, which is then XORed into the register shifted right
  // by eight.
  static const auto t16 = MakeTable<uint16_t, 0x8408>();
  static const auto t32 = MakeTable<uint32_t, 0xEDB88320u>();
  for (unsigned char b : bytes) {
    crc16_ = static_cast<uint16_t>((crc16_ >> 8) ^ t16[(crc16_ ^ b) & 0xFF]);
    crc32_ = (crc32_ >> 8) ^ t32[(crc32_ ^ b) & 0xFF];
  }
}

TJBase64Object::TJBase64Object(TJObjectFactory* factory) : TJObject(factory) { setClassName("Base64"); }

void TJBase64Object::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{
      {"encode", Convert<Base64Encode, kEncode>},
      {"decode", Convert<Base64Decode, kDecode>},
      {"encodeHeader", Convert<EncodeMimeHeader, kEncodeHeader>},
      {"decodeHeader", Convert<DecodeHeaderToSjis, kDecodeHeader>},
  };
  AddMethods(methods);
}

}  // namespace qv
