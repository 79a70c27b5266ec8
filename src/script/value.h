// Script values: the small record every script computation passes around.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TJObject;
class IJFunction;

// Value kinds, in this order; the names appear in error messages.
enum TJValueType : uint8_t {
  vtUndefined = 0,
  vtNull,
  vtInteger,
  vtDouble,
  vtString,
  vtObject,
  vtBool,
  vtFunction,
  vtInfinity,
  vtNaN,
  vtDispatch,
  vtRegExp,
  vtEvent,
};

// "vtUndefined", "vtInteger", ...
const char* TJValueTypeName(TJValueType kind);

// Shared byte buffer behind string values. Holders see only their own prefix
// (their length), so a holder whose length equals the buffer size may append
// in place without any other holder noticing: value semantics, and building a
// text piece by piece costs amortised O(piece) instead of O(whole text).
struct TJStrBuf {
  int refs = 1;
  size_t charged = 0;  // bytes charged to the memory budget for this buffer
  // Character count of the prefix of countedLength bytes (a loop reading
  // s.length counts a long text once, not on every turn).
  uint32_t countedLength = UINT32_MAX;
  int charCount = 0;
  // A character index and its byte offset, remembered by the last character
  // access (reading a long text character by character walks on from there
  // instead of from the start). Valid for every holder whose prefix reaches
  // cursorOffset: the bytes of a prefix never change.
  uint32_t cursorIndex = 0;
  uint32_t cursorOffset = 0;
  std::string data;
};

// Longest string a script may build (a runaway loop gets an error instead of
// exhausting memory).
constexpr uint64_t kMaxStringLength = uint64_t{1} << 28;

// Longest string kept inside the value itself.
constexpr uint32_t kShortString = 8;

// A value: a kind and its payload. Copies count the references they hold
// (strings, functions and objects), so a value never dangles. Strings of up
// to kShortString bytes live inside the value (no allocation); a view from
// str() of such a string lives only as long as the value it came from.
class TJValue {
 public:
  TJValue() noexcept : kind_(vtUndefined), counted_(false), aux_(0) { u_.ptr = nullptr; }
  TJValue(const TJValue& other) noexcept
      : kind_(other.kind_), counted_(other.counted_), aux_(other.aux_), u_(other.u_) {
    if (counted_) AddRefPayload();
  }
  TJValue(TJValue&& other) noexcept
      : kind_(other.kind_), counted_(other.counted_), aux_(other.aux_), u_(other.u_) {
    other.kind_ = vtUndefined;
    other.counted_ = false;
    other.u_.ptr = nullptr;
  }
  // Assignments sit on every path of the evaluator: always inline.
  [[gnu::always_inline]] TJValue& operator=(const TJValue& other) noexcept {
    if (other.counted_) other.AddRefPayload();
    Replace(other.kind_, other.counted_, other.aux_, other.u_);
    return *this;
  }
  [[gnu::always_inline]] TJValue& operator=(TJValue&& other) noexcept {
    if (this != &other) {
      const TJValueType k = other.kind_;
      const bool counted = other.counted_;
      other.kind_ = vtUndefined;
      other.counted_ = false;
      Replace(k, counted, other.aux_, other.u_);
    }
    return *this;
  }
  ~TJValue() { if (counted_) ReleasePayload(); }

  static TJValue Undefined() { return TJValue(); }
  static TJValue Null() { return Plain(vtNull, nullptr); }
  // Integers and booleans fill the whole payload word: a value is copied
  // as whole words, and a copy read right after a partial write would wait
  // for the store to retire.
  static TJValue Integer(int32_t i) { return TJValue(vtInteger, static_cast<uint32_t>(i)); }
  // A double; an infinite result becomes vtInfinity and a NaN vtNaN.
  static TJValue Double(double d) {
    if (std::isnan(d)) return NaN();
    if (std::isinf(d)) return Infinity(d < 0);
    return TJValue(vtDouble, std::bit_cast<uint64_t>(d));
  }
  static TJValue String(std::string_view text);
  static TJValue String(std::string&& text);
  static TJValue String(const char* text) { return String(std::string_view(text)); }
  // A double known to be finite and a number (no checks).
  static TJValue FiniteDouble(double d) { return TJValue(vtDouble, std::bit_cast<uint64_t>(d)); }
  static TJValue Bool(bool b) { return TJValue(vtBool, b ? 1 : 0); }
  static TJValue Infinity(bool negative) { return TJValue(vtInfinity, negative ? 1 : 0); }
  static TJValue NaN() { return Plain(vtNaN, nullptr); }
  // A regular-expression literal: pattern and flag text (at most 7 bytes kept).
  static TJValue RegExp(std::string_view pattern, std::string_view flags);
  // Counted references: the value takes one reference of its own.
  static TJValue Object(TJObject* object);
  static TJValue Function(IJFunction* function);
  // Opaque handles kept for completeness (no automation on this platform).
  static TJValue Dispatch(void* handle);
  static TJValue Event(void* handle);

  TJValueType kind() const { return kind_; }
  bool isUndefined() const { return kind_ == vtUndefined; }
  bool isNull() const { return kind_ == vtNull; }
  bool isString() const { return kind_ == vtString; }
  bool isFunction() const { return kind_ == vtFunction; }
  // An object kind without an object is not an object.
  bool isObject() const { return kind_ == vtObject && u_.obj != nullptr; }

  int32_t asInt() const { return u_.i; }
  double asDouble() const { return u_.d; }
  bool asBool() const { return u_.b; }
  bool negative() const { return u_.b; }  // sign of an infinity
  std::string_view str() const;           // text of a string, pattern of a regexp
  std::string_view regexpFlags() const;
  TJObject* object() const { return kind_ == vtObject ? u_.obj : nullptr; }
  IJFunction* function() const { return kind_ == vtFunction ? u_.fn : nullptr; }
  void* handle() const { return u_.ptr; }

  // Character count of a string value: the cached one when its buffer
  // remembers it, else count(text), which is then remembered.
  int charCount(int (*count)(std::string_view)) const {
    if (kind_ != vtString || !counted_) return count(str());
    if (u_.buf->countedLength != aux_) {
      u_.buf->charCount = count(str());
      u_.buf->countedLength = aux_;
    }
    return u_.buf->charCount;
  }

  // The remembered character position of a string's shared buffer (index
  // 0 at offset 0 for a short string or a cursor beyond this prefix).
  void charCursor(uint32_t& index, uint32_t& offset) const {
    if (kind_ == vtString && counted_ && u_.buf->cursorOffset <= aux_) {
      index = u_.buf->cursorIndex;
      offset = u_.buf->cursorOffset;
    } else {
      index = offset = 0;
    }
  }
  void setCharCursor(uint32_t index, uint32_t offset) const {
    if (kind_ != vtString || !counted_) return;
    u_.buf->cursorIndex = index;
    u_.buf->cursorOffset = offset;
  }

  void clear() noexcept;
  // Appends to a string value in place (the value must be a string).
  void appendString(std::string_view piece);

 private:
  union Payload {
    uint64_t bits;  // the whole word (its low bytes are i and b)
    int32_t i;
    double d;
    bool b;
    TJObject* obj;
    IJFunction* fn;
    TJStrBuf* buf;
    void* ptr;
    char text[8];  // a short string's bytes, kept inside the value
  };
  // Takes the new contents, then releases the old (releasing may destroy
  // objects that refer back to this value's container).
  [[gnu::always_inline]] void Replace(TJValueType kind, bool counted, uint32_t aux, Payload u) noexcept {
    const TJValueType oldKind = kind_;
    const bool oldCounted = counted_;
    const Payload oldU = u_;
    kind_ = kind;
    counted_ = counted;
    aux_ = aux;
    u_ = u;
    if (oldCounted) ReleaseOld(oldKind, oldU);
  }
  static void ReleaseOld(TJValueType kind, Payload u) noexcept;
  void AddRefPayload() const noexcept;
  void ReleasePayload() noexcept;
  static TJValue FromBuf(TJStrBuf* buf, uint32_t len, TJValueType kind);
  static TJValue Short(std::string_view text);
  static TJValue Plain(TJValueType kind, void* ptr) {
    TJValue v;
    v.kind_ = kind;
    v.u_.ptr = ptr;
    return v;
  }
  // A value without a counted reference, every field written at once (a
  // copy read right after field-by-field writes of the kind and flag would
  // wait for those stores to retire).
  TJValue(TJValueType kind, uint64_t bits) noexcept : kind_(kind), counted_(false), aux_(0) { u_.bits = bits; }
  void AppendShort(std::string_view piece);
  bool isShortString() const { return kind_ == vtString && !counted_; }

  TJValueType kind_;
  // The payload holds a counted reference (shared string buffer, object,
  // function); a string without one keeps its bytes in the payload itself.
  bool counted_;
  uint32_t aux_;  // string length for vtString / vtRegExp
  Payload u_;
};

// Integers and booleans are written as the payload's whole word and read
// back from its low bytes.
static_assert(std::endian::native == std::endian::little, "payload words are little-endian");

// Arrays of values stay compact: kind, flags and length share one word.
static_assert(sizeof(TJValue) == 16, "a value is two words");

// An ordered list of values (arguments, array elements). Holds a reference on
// every object it contains through its values.
class TJValueList {
 public:
  TJValueList() = default;
  explicit TJValueList(std::vector<TJValue> items) : items_(std::move(items)) {}

  int count() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }
  const TJValue& operator[](int i) const { return items_[static_cast<size_t>(i)]; }
  TJValue& operator[](int i) { return items_[static_cast<size_t>(i)]; }
  // The value at i, or undefined beyond the end.
  TJValue at(int i) const { return i >= 0 && i < count() ? items_[static_cast<size_t>(i)] : TJValue(); }
  void add(TJValue v) { items_.push_back(std::move(v)); }
  void insert(int i, TJValue v) { items_.insert(items_.begin() + i, std::move(v)); }
  void remove(int i) { items_.erase(items_.begin() + i); }
  void clear() { items_.clear(); }
  void reserve(int n) { items_.reserve(static_cast<size_t>(n)); }
  std::vector<TJValue>& items() { return items_; }
  const std::vector<TJValue>& items() const { return items_; }

 private:
  std::vector<TJValue> items_;
};

}  // namespace qv
