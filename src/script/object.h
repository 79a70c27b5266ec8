// The base of every script-visible object: members, native methods and
// properties, conversions, reference counting.
#pragma once

#include <atomic>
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
    if (!extras_) return false;
    const MissCache& c = extras_->missCache;
    return c.names[(reinterpret_cast<uintptr_t>(name) >> 4) & 7] == name &&
           c.generation == members_.generation() && c.cls == cls_;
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

  const std::string& className() const { return *cls_->className; }
  void setClassName(std::string_view name);
  TJObjectFactory* factory() const { return factory_; }
  TJEngine* engine() const;
  TJHash& members() { return members_; }
  bool isPrototype() const { return cls_->isPrototype; }
  TJWeakCell* weakCell();

  void RegisterEventName(std::string name);
  bool registered() const { return registryIndex_ != kNotRegistered; }
  // The object's place in the factory's list of registered objects.
  static constexpr uint32_t kNotRegistered = UINT32_MAX;
  uint32_t registryIndex() const { return registryIndex_; }
  void setRegistryIndex(uint32_t index) { registryIndex_ = index; }

  // A plain object (class "Object") whose first `capacity` member values
  // live in the same allocation as the object itself (object literals know
  // their member count: one allocation instead of two).
  static TJObject* NewPlain(TJObjectFactory* factory, int capacity);
  // Objects may carry member storage behind them (NewPlain): every object
  // is freed as the single block it was allocated as.
  static void operator delete(void* p) { ::operator delete(p); }

 protected:
  void AddMethods(const TJMethodTable& table);
  void SetProperties(const TJPropertyTable& table);
  TJNativeMethod FindMethod(std::string_view name) const;
  TJNativeMethod FindMethod(TJName name) const;
  // A native method as a function value bound to this object.
  TJValue BoundMethod(std::string_view name, TJNativeMethod m);
  void markPrototype();

 private:
  // What instances of one kind share: class name, method tables, property
  // table, prototype flag. Each combination exists once for the life of the
  // process (there are few: one per native class and stage of its set-up),
  // so an object holds one pointer instead of the whole set.
  struct ClassKey {
    TJName className;
    static constexpr int kMaxMethodTables = 4;
    const TJMethodTable* tables[kMaxMethodTables] = {};
    int tableCount = 0;
    const TJPropertyTable* properties = nullptr;
    bool isPrototype = false;
  };
  enum class ClassChange { kName, kMethods, kProperties, kPrototype, kNoMethods };
  struct Class;
  // A change from one class to another.
  struct ClassTransition {
    ClassChange kind;
    const void* arg;
    const Class* to;
  };
  struct Class : ClassKey {
    explicit Class(const ClassKey& key) : ClassKey(key) {}
    // The changes made from this class used last, by their hash (read
    // without a lock): a class with many changes (the default one gets
    // every class name) mostly answers here; the others are looked up in
    // a table of all changes under the lock.
    static constexpr int kRecent = 16;
    mutable std::atomic<const ClassTransition*> recent[kRecent] = {};
  };
  static const Class* InternClass(const ClassKey& c);
  // cls with one change (kind: what changes, arg: to what). Objects of a
  // native class make the same few changes while they are built: each
  // class remembers where its changes led.
  static const Class* ChangeClass(const Class* cls, ClassChange kind, const void* arg);
  static const Class* DefaultClass();
  static const Class* DefaultClassWithBaseMethods();

  // Names recently found missing by HasKeyName (objects used as scopes are
  // asked for every outer name on every lookup); valid while members and
  // class are as they were (cls is none until the first lookup).
  struct MissCache {
    uint32_t generation = 0;
    const Class* cls = nullptr;
    TJName names[8] = {};
  };
  // What few objects need, allocated on first use.
  struct Extras {
    std::vector<std::string> eventNames;  // sorted
    TJWeakCell* weak = nullptr;
    MissCache missCache;
  };
  Extras& extras();

  int refs_ = 0;
  uint32_t registryIndex_ = kNotRegistered;
  const Class* cls_ = DefaultClass();
  TJObjectFactory* factory_;
  std::unique_ptr<Extras> extras_;
  TJHash members_;
};

// The base methods every object answers.
const TJMethodTable& TJObjectBaseMethods();

// A new Array object (registered class "Array") holding the values.
TJValue TJMakeArray(TJObjectFactory& factory, std::vector<TJValue> values);
TJValue TJMakeStringArray(TJObjectFactory& factory, const std::vector<std::string>& texts);

}  // namespace qv
