/*
 * Implements TJValue's out-of-line parts: reference counting of string buffers, objects and
 * functions, construction of each kind, and appending to strings. Strings of up to kShortString
 * bytes stay inside the value. Longer ones, and every regular expression, live in a TJStrBuf whose
 * bytes are charged to the memory budget when it is created or grows and credited back when the
 * last reference goes. appendString grows a shared buffer in place when the caller's length
 * reaches its end, and otherwise copies into a new value.
 */
#include "value.h"

#include <cmath>
#include <cstring>

#include "exceptions.h"
#include "function.h"
#include "limits.h"
#include "object.h"

namespace qv {

const char* TJValueTypeName(TJValueType kind) {
  static const char* const kNames[] = {
      "vtUndefined", "vtNull",     "vtInteger", "vtDouble", "vtString", "vtObject",  "vtBool",
      "vtFunction",  "vtInfinity", "vtNaN",     "vtDispatch", "vtRegExp", "vtEvent"};
  // A kind beyond vtEvent maps to "vtUnknown" instead of indexing past the table.
  return kind <= vtEvent ? kNames[kind] : "vtUnknown";
}

// Builds a temporary that owns the old payload, and its destructor releases it; Replace calls this
// only after the new contents are installed.
void TJValue::ReleaseOld(TJValueType kind, Payload u) noexcept {
  TJValue old;
  old.kind_ = kind;
  old.counted_ = true;
  old.u_ = u;
}

void TJValue::clear() noexcept {
  // Moving out leaves this value undefined, and the temporary's destructor then drops the
  // reference.
  TJValue old(std::move(*this));
}

void TJValue::AddRefPayload() const noexcept {
  switch (kind_) {
    case vtString:
    case vtRegExp:
      ++u_.buf->refs;
      break;
    case vtObject:
      u_.obj->AddRef();
      break;
    case vtFunction:
      u_.fn->AddRef();
      break;
    default:
      break;
  }
}

void TJValue::ReleasePayload() noexcept {
  switch (kind_) {
    case vtString:
    case vtRegExp:
      // The last holder returns the charged bytes to the budget before freeing the buffer.
      if (--u_.buf->refs == 0) {
        TJCreditMemory(u_.buf->charged);
        delete u_.buf;
      }
      break;
    case vtObject:
      u_.obj->Release();
      break;
    case vtFunction:
      u_.fn->Release();
      break;
    default:
      break;
  }
}

namespace {

// A string buffer holding text, charged to the memory budget.
TJStrBuf* NewBuf(std::string&& text) {
  // The cost is the text length plus the buffer record. It is charged before the buffer is
  // allocated and credited back in full on release.
  const size_t cost = text.size() + sizeof(TJStrBuf);
  TJChargeMemory(cost);
  auto* buf = new TJStrBuf;
  buf->charged = cost;
  buf->data = std::move(text);
  return buf;
}

// Charges the bytes a buffer grows by before it grows.
void ChargeGrowth(TJStrBuf* buf, size_t bytes) {
  TJChargeMemory(bytes);
  buf->charged += bytes;
}

}  // namespace

TJValue TJValue::FromBuf(TJStrBuf* buf, uint32_t len, TJValueType kind) {
  TJValue v;
  v.kind_ = kind;
  v.counted_ = true;
  v.aux_ = len;
  v.u_.buf = buf;
  return v;
}

// Copies up to 8 bytes into the payload; no reference is held.
TJValue TJValue::Short(std::string_view text) {
  TJValue v;
  v.kind_ = vtString;
  v.aux_ = static_cast<uint32_t>(text.size());
  if (!text.empty()) std::memcpy(v.u_.text, text.data(), text.size());
  return v;
}

TJValue TJValue::String(std::string_view text) {
  // Example: "abcdefgh" (8 bytes) stays inside the value, while "abcdefghi" (9 bytes) gets a
  // buffer.
  if (text.size() <= kShortString) return Short(text);
  TJStrBuf* buf = NewBuf(std::string(text));
  return FromBuf(buf, static_cast<uint32_t>(text.size()), vtString);
}

TJValue TJValue::String(std::string&& text) {
  if (text.size() <= kShortString) return Short(text);
  const auto len = static_cast<uint32_t>(text.size());
  TJStrBuf* buf = NewBuf(std::move(text));
  return FromBuf(buf, len, vtString);
}

// Stores the pattern, a zero byte and then the flags in one buffer, with the length set to the
// pattern's. For pattern "ab" and flags "gi" the data is "ab\0gi" with length 2, and regexpFlags
// returns the bytes from offset 3.
TJValue TJValue::RegExp(std::string_view pattern, std::string_view flags) {
  if (flags.size() > 7) flags = flags.substr(0, 7);
  std::string data(pattern);
  data.push_back('\0');
  data.append(flags.data(), flags.size());
  TJStrBuf* buf = NewBuf(std::move(data));
  return FromBuf(buf, static_cast<uint32_t>(pattern.size()), vtRegExp);
}

TJValue TJValue::Object(TJObject* object) {
  TJValue v;
  v.kind_ = vtObject;
  v.u_.obj = object;
  // A null object gives an object-kind value without a counted reference, which isObject reports
  // as no object.
  if (object) {
    object->AddRef();
    v.counted_ = true;
  }
  return v;
}

TJValue TJValue::Function(IJFunction* function) {
  // A null function gives undefined.
  if (!function) return TJValue();
  TJValue v;
  v.kind_ = vtFunction;
  v.counted_ = true;
  v.u_.fn = function;
  function->AddRef();
  return v;
}

TJValue TJValue::Dispatch(void* handle) {
  TJValue v;
  v.kind_ = vtDispatch;
  v.u_.ptr = handle;
  return v;
}

TJValue TJValue::Event(void* handle) {
  TJValue v;
  v.kind_ = vtEvent;
  v.u_.ptr = handle;
  return v;
}

std::string_view TJValue::str() const {
  if (kind_ != vtString && kind_ != vtRegExp) return {};
  if (!counted_) return std::string_view(u_.text, aux_);
  return std::string_view(u_.buf->data.data(), aux_);
}

std::string_view TJValue::regexpFlags() const {
  if (kind_ != vtRegExp) return {};
  std::string_view all(u_.buf->data);
  return all.substr(aux_ + 1);
}

void TJValue::appendString(std::string_view piece) {
  if (kind_ != vtString) return;
  // The sum is taken in 64 bits so the limit check cannot overflow.
  if (static_cast<uint64_t>(aux_) + piece.size() > kMaxStringLength)
    throw EJThrow("ERangeError", "string too long");
  if (!counted_) {
    AppendShort(piece);
    return;
  }
  TJStrBuf* buf = u_.buf;
  // Example: a holds a 10-byte buffer and b = a shares it, both at length 10. a.appendString("k")
  // finds the buffer size equal to its length, appends in place and reaches 11, while b still sees
  // 10. b.appendString("z") then finds 11 ≠ 10 and copies.
  if (buf->data.size() == aux_) {
    ChargeGrowth(buf, piece.size());
    // This holder owns the tail of the buffer: others see shorter prefixes.
    const char* base = buf->data.data();
    // A piece taken from this same buffer is copied first, because growing the string may move the
    // bytes it points into.
    if (piece.data() >= base && piece.data() < base + buf->data.size()) {
      std::string copy(piece);
      buf->data.append(copy);
    } else {
      buf->data.append(piece.data(), piece.size());
    }
    aux_ = static_cast<uint32_t>(buf->data.size());
    return;
  }
  // The buffer reaches past this holder's prefix, so the prefix and the piece go into a new value
  // with 16 spare bytes. The assignment then drops this holder's reference to the old buffer.
  std::string text;
  text.reserve(aux_ + piece.size() + 16);
  text.append(buf->data.data(), aux_);
  text.append(piece.data(), piece.size());
  *this = String(std::move(text));
}

void TJValue::AppendShort(std::string_view piece) {
  // Example: 5 bytes plus 3 stays inside the value at 8 bytes, while 5 plus 4 moves into a new
  // buffer.
  if (aux_ + piece.size() <= kShortString) {
    // memmove: the piece may be this value's own bytes.
    if (!piece.empty()) std::memmove(u_.text + aux_, piece.data(), piece.size());
    aux_ += static_cast<uint32_t>(piece.size());
    return;
  }
  // Grows out of the value: room for further appends, as a builder would.
  std::string text;
  text.reserve(aux_ + piece.size() + 16);
  text.append(u_.text, aux_);
  text.append(piece.data(), piece.size());
  TJStrBuf* buf = NewBuf(std::move(text));
  aux_ = static_cast<uint32_t>(buf->data.size());
  u_.buf = buf;
  counted_ = true;
}

}  // namespace qv
