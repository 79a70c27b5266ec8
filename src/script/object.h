// The base of every script-visible object: members, native methods and
// properties, conversions, reference counting.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "function.h"
#include "hash.h"
#include "limits.h"
#include "name.h"
#include "value.h"

namespace qv {

class TJEngine;
class TJObjectFactory;

struct TJMethodDef {
  const char* name;
  TJNativeMethod method;
};

// The native methods of one class, shared by all its instances.
class TJMethodTable {
 public:
  TJMethodTable(std::initializer_list<TJMethodDef> defs);
  TJNativeMethod find(std::string_view name) const;
  TJNativeMethod find(TJName name) const;
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::unordered_map<std::string_view, TJNativeMethod> map_;  // keys point into defs' literals
  std::unordered_map<TJName, TJNativeMethod> byName_;
  uint64_t bloom_[4] = {};  // one bit per name address: most misses stop here
  std::vector<std::string> names_;
};

// A native property: names match in any letter case; no setter = read-only.
struct TJPropertyDef {
  const char* name;
  TJValue (*get)(TJObject& self);
  void (*set)(TJObject& self, const TJValue& value);
};

class TJPropertyTable {
 public:
  TJPropertyTable(std::initializer_list<TJPropertyDef> defs);
  const TJPropertyDef* find(std::string_view name) const;
  const std::vector<TJPropertyDef>& defs() const { return defs_; }

 private:
  std::vector<TJPropertyDef> defs_;
  std::vector<size_t> lengths_;
};

class TJObject {
 public:
  explicit TJObject(TJObjectFactory* factory);
  TJObject(const TJObject&) = delete;
  TJObject& operator=(const TJObject&) = delete;
  virtual ~TJObject();

  // Called by the factory right after construction: registers the members and
  // reads the constructor arguments.
  void Initialize(const TJValueList& args);

  virtual void RegisterMembers();
  virtual void RegisterMoreMembers() {}
  virtual void Construct(const TJValueList& args) { (void)args; }

  virtual bool GetValue(std::string_view name, TJValue& out);
  virtual bool SetValue(std::string_view name, const TJValue& value);
  virtual void Reset();

  void AddRef() { ++refs_; }
  // The last release deletes the object (through the deletion queue, so
  // freeing a deep graph of objects takes no deep recursion).
  void Release() {
    if (--refs_ <= 0) TJDeleteObject(this);
  }
  int refCount() const { return refs_; }

  virtual bool HasKey(std::string_view name);
  // HasKey for an interned name (the scopes' fast path). A class that
  // overrides HasKey must override this too.
  virtual bool HasKeyName(TJName name);
  // True when HasKeyName(name) is known to answer false: the name was found
  // missing last time and nothing that could add it changed since.
  bool KnownMissing(TJName name) const {
    const MissCache* c = missCache_.get();
    return c && c->names[(reinterpret_cast<uintptr_t>(name) >> 4) & 7] == name &&
           c->generation == members_.generation() && c->tables == methodTableCount_ &&
           c->properties == properties_;
  }
  virtual bool RemoveKey(std::string_view name);
  // GetValue, else raises EKeyError (asKey) or ENameError with the name.
  virtual void GetMember(std::string_view name, bool asKey, TJValue& out, const TJValueList* args);
  // SetValue, else adds or replaces an own member.
  virtual void PutMember(std::string_view name, const TJValue& value, const TJValueList* args);

  virtual std::string ToString(const TJValue* arg);
  virtual TJValue ValueOf();
  virtual double ToNumber() { return 0; }
  virtual bool ToBoolean() { return true; }
  virtual int ToChar() { return 0; }
  virtual bool Equals(TJObject* other) { return other == this; }
  virtual bool IsNumberLike() const { return false; }
  virtual bool IsStringLike() const { return false; }

  virtual void GetPropertyList(std::vector<std::string>& out);
  virtual void GetMethodList(std::vector<std::string>& out);
  virtual void GetEventList(std::vector<std::string>& out);
  // Member names (own members and native methods) in enumeration order.
  std::vector<std::string> MemberNames();

  virtual bool IsArrayLike() const { return false; }
  virtual int GetLength() { return 0; }
  virtual void GetItem(int index, TJValue& out) { (void)index; out.clear(); }
  // Index read / write with a number index, for indexable classes; false
  // when the index is not theirs to answer (the member path is taken then).
  virtual bool GetItemFast(const TJValue& index, TJValue& out) { (void)index; (void)out; return false; }
  virtual bool PutItemFast(const TJValue& index, const TJValue& value) { (void)index; (void)value; return false; }
  // The native method a member read of name would yield, or none (lets a
  // method call skip making a bound function value).
  TJNativeMethod DirectMethod(std::string_view name) const;
  // The element list of an array object; none for other classes.
  virtual TJValueList* Items() { return nullptr; }

  // Drops every value this object holds (used when the engine clears, to
  // break reference cycles between objects).
  virtual void DropReferences();

  const std::string& className() const { return *className_; }
  void setClassName(std::string_view name) { className_ = TJIntern(name); }
  TJObjectFactory* factory() const { return factory_; }
  TJEngine* engine() const;
  TJHash& members() { return members_; }
  bool isPrototype() const { return isPrototype_; }
  TJWeakCell* weakCell();

  void RegisterEventName(std::string name);
  bool registered() const { return registered_; }
  void setRegistered(bool r) { registered_ = r; }
  // Links of the factory's list of registered objects.
  TJObject* nextRegistered = nullptr;
  TJObject* prevRegistered = nullptr;

 protected:
  void AddMethods(const TJMethodTable& table);
  void SetProperties(const TJPropertyTable& table) { properties_ = &table; }
  TJNativeMethod FindMethod(std::string_view name) const;
  TJNativeMethod FindMethod(TJName name) const;
  // A native method as a function value bound to this object.
  TJValue BoundMethod(std::string_view name, TJNativeMethod m);
  void markPrototype() { isPrototype_ = true; }

 private:
  int refs_ = 0;
  bool isPrototype_ = false;
  bool registered_ = false;
  TJName className_ = DefaultClassName();
  static TJName DefaultClassName();
  TJHash members_{23};
  static constexpr int kMaxMethodTables = 4;
  const TJMethodTable* methodTables_[kMaxMethodTables] = {};
  int methodTableCount_ = 0;
  const TJPropertyTable* properties_ = nullptr;
  std::unique_ptr<std::vector<std::string>> eventNames_;
  TJObjectFactory* factory_;
  TJWeakCell* weak_ = nullptr;
  // Names recently found missing by HasKeyName (objects used as scopes are
  // asked for every outer name on every lookup).
  struct MissCache {
    uint32_t generation = 0;
    int tables = 0;
    const TJPropertyTable* properties = nullptr;
    TJName names[8] = {};
  };
  std::unique_ptr<MissCache> missCache_;
};

// The base methods every object answers.
const TJMethodTable& TJObjectBaseMethods();

// A new Array object (registered class "Array") holding the values.
TJValue TJMakeArray(TJObjectFactory& factory, std::vector<TJValue> values);
TJValue TJMakeStringArray(TJObjectFactory& factory, const std::vector<std::string>& texts);

}  // namespace qv
