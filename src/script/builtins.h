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
  void RegisterMembers() override;
  void Construct(const TJValueList& args) override;
  void DropReferences() override;

  TJValueList* Items() override { return &items_; }
  bool IsArrayLike() const override { return true; }
  int GetLength() override { return items_.count(); }
  void GetItem(int index, TJValue& out) override { out = items_.at(index); }
  bool GetItemFast(const TJValue& index, TJValue& out) override;
  bool PutItemFast(const TJValue& index, const TJValue& value) override;
  void GetMember(std::string_view name, bool asKey, TJValue& out, const TJValueList* args) override;
  void PutMember(std::string_view name, const TJValue& value, const TJValueList* args) override;
  std::string ToString(const TJValue* arg) override { (void)arg; return Join(","); }
  TJValue ValueOf() override { return TJValue::String(Join(",")); }

  std::string Join(std::string_view separator) const;
  void Sort(const TJValue& comparator);

 private:
  TJValueList items_;
};

class TJStringObject : public TJObject {
 public:
  explicit TJStringObject(TJObjectFactory* factory);
  void RegisterMembers() override;
  void Construct(const TJValueList& args) override;

  const std::string& text() const { return text_; }
  void setText(std::string t) { text_ = std::move(t); }
  bool IsStringLike() const override { return true; }
  bool IsArrayLike() const override { return true; }
  int GetLength() override;
  void GetItem(int index, TJValue& out) override;
  bool GetItemFast(const TJValue& index, TJValue& out) override;
  bool PutItemFast(const TJValue& index, const TJValue& value) override;
  std::string ToString(const TJValue* arg) override { (void)arg; return text_; }
  TJValue ValueOf() override { return TJValue::String(text_); }
  double ToNumber() override;
  bool ToBoolean() override { return !text_.empty(); }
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

  std::string text_;
};

// The String methods that convert the whole text (case, width, kana, codes,
// trims, HTML wrappers, crypt).
const TJMethodTable& TJStringConvertMethods();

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
