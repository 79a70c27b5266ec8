// The nine native classes every engine registers: Object, Global, Array,
// String, Number, Boolean, RegExp, Math and Date.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "object.h"
#include "value.h"

namespace qv {

class TJEngine;

// Registers the nine classes, in order, with the engine.
void RegisterBuiltinClasses(TJEngine& engine);

class TJGlobalObject : public TJObject {
 public:
  explicit TJGlobalObject(TJObjectFactory* factory);
  void RegisterMembers() override;
  void Reset() override;
  void DropReferences() override;

  void SetArguments(const std::vector<TJValue>& args);
  bool terminated() const { return terminated_; }
  void setTerminated(bool t) { terminated_ = t; }
  const TJValue& argumentsArray() const { return arguments_; }
  const TJValue& finalizerArray() const { return finalizer_; }

  // Output and input through the engine's hooks.
  void Output(std::string_view text);
  std::string Input(int count, bool line);

 private:
  TJValue arguments_;
  TJValue finalizer_;
  bool terminated_ = true;
};

class TJArrayObject : public TJObject {
 public:
  explicit TJArrayObject(TJObjectFactory* factory);
  ~TJArrayObject() override;
  void RegisterMembers() override;
  void Construct(const TJValueList& args) override;
  void DropReferences() override;

  // The element list (dead slots at the front are dropped first, so the
  // list holds exactly the elements).
  TJValueList* Items() override {
    Compact();
    return &items_;
  }
  bool IsArrayLike() const override { return true; }
  int GetLength() override { return static_cast<int>(Size()); }
  void GetItem(int index, TJValue& out) override {
    if (index >= 0 && static_cast<size_t>(index) < Size()) out = At(static_cast<size_t>(index));
    else out.clear();
  }
  bool GetItemFast(const TJValue& index, TJValue& out) override;
  bool PutItemFast(const TJValue& index, const TJValue& value) override;
  void GetMember(std::string_view name, bool asKey, TJValue& out, const TJValueList* args) override;
  void PutMember(std::string_view name, const TJValue& value, const TJValueList* args) override;
  std::string ToString(const TJValue* arg) override { (void)arg; return Join(","); }
  TJValue ValueOf() override { return TJValue::String(Join(",")); }

  std::string Join(std::string_view separator) const;
  // Stable merge sort, by the elements' integer values or by a script
  // comparator (which may change the array meanwhile; see the .cpp).
  void Sort(const TJValue& comparator);
  // Makes room for n elements, charging the memory budget before the
  // element storage grows ("out of memory" when it would pass the budget).
  void Reserve(size_t n);

  size_t Size() const { return items_.items().size() - head_; }
  TJValue& At(size_t i) { return items_.items()[head_ + i]; }
  // Removes the element at the front in amortised constant time.
  TJValue Shift();
  // Replaces count elements at start by the inserted ones (bounds checked by
  // the caller) and returns the removed elements. Moves whichever side of
  // the array is shorter, so work at either end costs no more than the
  // elements touched.
  std::vector<TJValue> Splice(size_t start, size_t count, const TJValue* inserted, size_t insertedCount);
  // Resizes to n elements (new ones undefined).
  void Resize(size_t n);

 private:
  // Drops the dead slots at the front of the storage.
  void Compact();

  // The storage; its first head_ slots are dead (left by shift and splice at
  // the front, holding undefined), so removing from the front moves nothing.
  TJValueList items_;
  size_t head_ = 0;
  size_t charged_ = 0;  // bytes of element storage charged to the budget
};

// Characters in a code-page-932 text (the length of a string value).
int TJCharCount(std::string_view text);

class TJStringObject : public TJObject {
 public:
  explicit TJStringObject(TJObjectFactory* factory);
  void RegisterMembers() override;
  void Construct(const TJValueList& args) override;

  // The text; the view lasts until the text is next replaced.
  std::string_view text() const { return text_.str(); }
  // The text as a value sharing the buffer (no copy).
  const TJValue& textValue() const { return text_; }
  void setText(std::string t) { text_ = TJValue::String(std::move(t)); }
  bool IsStringLike() const override { return true; }
  bool IsArrayLike() const override { return true; }
  int GetLength() override;
  void GetItem(int index, TJValue& out) override;
  bool GetItemFast(const TJValue& index, TJValue& out) override;
  bool PutItemFast(const TJValue& index, const TJValue& value) override;
  std::string ToString(const TJValue* arg) override { (void)arg; return std::string(text()); }
  TJValue ValueOf() override { return text_; }
  double ToNumber() override;
  bool ToBoolean() override { return !text().empty(); }
  int ToChar() override;
  // s[i] reads character i, s[a, b] the characters a ... b - 1.
  void GetMember(std::string_view name, bool asKey, TJValue& out, const TJValueList* args) override;
  // s[i] = v replaces character i, s[a, b] = v the characters a ... b - 1.
  void PutMember(std::string_view name, const TJValue& value, const TJValueList* args) override;

 private:
  // Character i (a negative i counts from the end); false outside the text.
  bool CharAt(long long i, std::string_view& out) const;
  // Replaces character i by the text of value; EIndexError with `indexText`
  // outside the text.
  void WriteChar(long long i, std::string_view indexText, const TJValue& value);
  void ReplaceChars(long long a, long long b, const TJValue& value);

  // Always a string value: a string value's methods share its buffer.
  TJValue text_ = TJValue::String(std::string_view());
};

// The String methods that convert the whole text (case, width, kana, codes,
// trims, HTML wrappers, crypt).
const TJMethodTable& TJStringConvertMethods();
// Why crypt(3) cannot be loaded from the named library (empty when it can):
// what String.crypt raises, as EUnavailableError, when the system's cannot.
std::string CryptLoadError(const char* soname);

class TJNumberObject : public TJObject {
 public:
  explicit TJNumberObject(TJObjectFactory* factory);
  void RegisterMembers() override;
  void RegisterMoreMembers() override;
  void Construct(const TJValueList& args) override;

  const TJValue& value() const { return value_; }
  void setValue(TJValue v) { value_ = std::move(v); }
  bool IsNumberLike() const override { return true; }
  std::string ToString(const TJValue* arg) override;
  TJValue ValueOf() override { return value_; }
  double ToNumber() override;
  bool ToBoolean() override;
  int ToChar() override;

 private:
  TJValue value_ = TJValue::Integer(0);
};

class TJBooleanObject : public TJObject {
 public:
  explicit TJBooleanObject(TJObjectFactory* factory);
  void RegisterMembers() override;
  void Construct(const TJValueList& args) override;

  bool value() const { return value_; }
  void setValue(bool v) { value_ = v; }
  bool IsNumberLike() const override { return true; }
  std::string ToString(const TJValue* arg) override { (void)arg; return value_ ? "true" : "false"; }
  TJValue ValueOf() override { return TJValue::Bool(value_); }
  double ToNumber() override { return value_ ? 1 : 0; }
  bool ToBoolean() override { return value_; }
  int ToChar() override { return value_ ? 1 : 0; }

 private:
  bool value_ = false;
};

class TJMathObject : public TJObject {
 public:
  explicit TJMathObject(TJObjectFactory* factory);
  void RegisterMembers() override;
};

class TJDateObject : public TJObject {
 public:
  explicit TJDateObject(TJObjectFactory* factory);
  void RegisterMembers() override;
  void Construct(const TJValueList& args) override;
  // Construction arguments for this instant (its millisecond count).
  static TJValueList Now();

  // The instant as a UTC day count (days since 1899-12-30; fraction = time).
  double dayCount() const { return days_; }
  void setDayCount(double d) { days_ = d; }
  const std::string& format() const { return format_; }
  void setFormat(std::string f) { format_ = std::move(f); }
  std::string ToString(const TJValue* arg) override;
  TJValue ValueOf() override;
  double ToNumber() override;

 private:
  double days_ = 0;
  std::string format_;
};

struct TJRegExpMatcher;

class TJRegExpObject : public TJObject {
 public:
  explicit TJRegExpObject(TJObjectFactory* factory);
  ~TJRegExpObject() override;
  void RegisterMembers() override;
  void Construct(const TJValueList& args) override;
  void Reset() override;

  // Sets the pattern and the flags named by letters anywhere in `flags`
  // ("g" global, "i" ignore case, "m" multi-line). A pattern that does not
  // compile is accepted; it fails at the first match.
  void Compile(std::string_view pattern, std::string_view flags);
  // The script's exec and test: clear the state, search `text` (with none,
  // the default input), record the results and the $0 ... $9 members, and
  // run the hooks that mirror the state into the shared RegExp object.
  // Exec gives an Array of the whole matches, or null.
  TJValue Exec(const std::string* text);
  bool Test(const std::string& text);
  // The text with matches replaced (only the first unless global) by a
  // template or by what a function returns for each match. A library error
  // ends the result where it happened.
  std::string Replace(std::string_view text, const TJValue& replacement);
  // The parts between all matches (see SplitText); an empty array when the
  // pattern fails.
  TJValue Split(std::string_view text, long long limit);

  // The RegExp a String method works with: `pattern` itself when it is a
  // RegExp object, else a private one (no hooks) made as new RegExp(pattern,
  // flags) would make it; `holder` keeps it alive.
  static TJRegExpObject* ForPattern(TJObjectFactory& factory, const TJValue& pattern, const TJValue* flags,
                                    TJValue& holder);

  TJRegExpMatcher& matcher() { return *matcher_; }
  std::string ToString(const TJValue* arg) override;

 private:
  // The shared RegExp object this one mirrors its matches into, if any.
  TJRegExpObject* HookTarget();
  void SetFlags(std::string_view flags);
  bool MatchAll(std::string_view text, std::vector<TJValue>* wholes);
  void AfterMatch(TJRegExpObject* shared);

  std::unique_ptr<TJRegExpMatcher> matcher_;
  bool hooked_ = true;
};

// Number formatting helpers shared by Number and Global.
std::string FormatFixed(double value, int digits);
std::string FormatExponential(double value, int digits);

}  // namespace qv
