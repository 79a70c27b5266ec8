#include "value.h"

#include <cmath>
#include <cstring>

#include "exceptions.h"
#include "function.h"
#include "object.h"

namespace qv {

const char* TJValueTypeName(TJValueType kind) {
  static const char* const kNames[] = {
      "vtUndefined", "vtNull",     "vtInteger", "vtDouble", "vtString", "vtObject",  "vtBool",
      "vtFunction",  "vtInfinity", "vtNaN",     "vtDispatch", "vtRegExp", "vtEvent"};
  return kind <= vtEvent ? kNames[kind] : "vtUnknown";
}

void TJValue::ReleaseOld(TJValueType kind, Payload u) noexcept {
  TJValue old;
  old.kind_ = kind;
  old.u_ = u;
}

void TJValue::clear() noexcept {
  TJValue old(std::move(*this));
}

void TJValue::AddRefPayload() const noexcept {
  switch (kind_) {
    case vtString:
    case vtRegExp:
      ++u_.buf->refs;
      break;
    case vtObject:
      if (u_.obj) u_.obj->AddRef();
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
      if (--u_.buf->refs == 0) delete u_.buf;
      break;
    case vtObject:
      if (u_.obj) u_.obj->Release();
      break;
    case vtFunction:
      u_.fn->Release();
      break;
    default:
      break;
  }
}

TJValue TJValue::Null() {
  TJValue v;
  v.kind_ = vtNull;
  return v;
}

TJValue TJValue::Integer(int32_t i) {
  TJValue v;
  v.kind_ = vtInteger;
  v.u_.ptr = nullptr;
  v.u_.i = i;
  return v;
}

TJValue TJValue::Double(double d) {
  if (std::isnan(d)) return NaN();
  if (std::isinf(d)) return Infinity(d < 0);
  TJValue v;
  v.kind_ = vtDouble;
  v.u_.d = d;
  return v;
}

TJValue TJValue::FromBuf(TJStrBuf* buf, uint32_t len, TJValueType kind) {
  TJValue v;
  v.kind_ = kind;
  v.aux_ = len;
  v.u_.buf = buf;
  return v;
}

TJValue TJValue::String(std::string_view text) {
  auto* buf = new TJStrBuf;
  buf->data.assign(text.data(), text.size());
  return FromBuf(buf, static_cast<uint32_t>(text.size()), vtString);
}

TJValue TJValue::String(std::string&& text) {
  auto* buf = new TJStrBuf;
  const auto len = static_cast<uint32_t>(text.size());
  buf->data = std::move(text);
  return FromBuf(buf, len, vtString);
}

TJValue TJValue::Bool(bool b) {
  TJValue v;
  v.kind_ = vtBool;
  v.u_.ptr = nullptr;
  v.u_.b = b;
  return v;
}

TJValue TJValue::Infinity(bool negative) {
  TJValue v;
  v.kind_ = vtInfinity;
  v.u_.ptr = nullptr;
  v.u_.b = negative;
  return v;
}

TJValue TJValue::NaN() {
  TJValue v;
  v.kind_ = vtNaN;
  return v;
}

TJValue TJValue::RegExp(std::string_view pattern, std::string_view flags) {
  if (flags.size() > 7) flags = flags.substr(0, 7);
  auto* buf = new TJStrBuf;
  buf->data.assign(pattern.data(), pattern.size());
  buf->data.push_back('\0');
  buf->data.append(flags.data(), flags.size());
  return FromBuf(buf, static_cast<uint32_t>(pattern.size()), vtRegExp);
}

TJValue TJValue::Object(TJObject* object) {
  TJValue v;
  v.kind_ = vtObject;
  v.u_.obj = object;
  if (object) object->AddRef();
  return v;
}

TJValue TJValue::Function(IJFunction* function) {
  if (!function) return TJValue();
  TJValue v;
  v.kind_ = vtFunction;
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
  return std::string_view(u_.buf->data.data(), aux_);
}

std::string_view TJValue::regexpFlags() const {
  if (kind_ != vtRegExp) return {};
  std::string_view all(u_.buf->data);
  return all.substr(aux_ + 1);
}

void TJValue::appendString(std::string_view piece) {
  if (kind_ != vtString) return;
  if (static_cast<uint64_t>(aux_) + piece.size() > kMaxStringLength)
    throw EJThrow("ERangeError", "string too long");
  TJStrBuf* buf = u_.buf;
  if (buf->data.size() == aux_) {
    // This holder owns the tail of the buffer: others see shorter prefixes.
    const char* base = buf->data.data();
    if (piece.data() >= base && piece.data() < base + buf->data.size()) {
      std::string copy(piece);
      buf->data.append(copy);
    } else {
      buf->data.append(piece.data(), piece.size());
    }
    aux_ = static_cast<uint32_t>(buf->data.size());
    return;
  }
  std::string text;
  text.reserve(aux_ + piece.size() + 16);
  text.append(buf->data.data(), aux_);
  text.append(piece.data(), piece.size());
  *this = String(std::move(text));
}

}  // namespace qv
