// The object factory: registered native classes, prototypes, and the list of
// every live script object (so clearing the engine can free reference cycles).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "hash.h"
#include "object.h"
#include "value.h"

namespace qv {

class TJEngine;

using TJObjectCreator = TJObject* (*)(TJObjectFactory& factory);

// When a module makes the global instance of a class: when the module first
// looks the name up (a script pays only for the classes it names), or as the
// module starts, for a class whose instance takes state from the host when it
// is made (the active document).
enum class TJInstanceTime { kFirstUse, kModuleStart };
// The construction arguments of a global instance made on first use, taken as
// the module starts: the state the instance would have taken then (the time,
// the current folder).
using TJStartArgs = TJValueList (*)();

struct TJClassInfo {
  std::string name;
  TJObjectCreator create = nullptr;
  bool makesGlobalInstance = true;
  TJInstanceTime instanceTime = TJInstanceTime::kFirstUse;
  TJStartArgs startArgs = nullptr;
};

template <class T>
TJObject* TJCreateInstance(TJObjectFactory& factory) {
  return new T(&factory);
}

// Plain prototype object of a class name: no base methods, no fallback.
class TJPrototypeObject : public TJObject {
 public:
  explicit TJPrototypeObject(TJObjectFactory* factory);
  void RegisterMembers() override {}
};

class TJObjectFactory {
 public:
  explicit TJObjectFactory(TJEngine* engine = nullptr) : engine_(engine), keyRoot_(TJKeys::NewRoot()) {}
  TJObjectFactory(const TJObjectFactory&) = delete;
  TJObjectFactory& operator=(const TJObjectFactory&) = delete;
  ~TJObjectFactory();

  TJEngine* engine() const { return engine_; }

  void RegisterClass(std::string name, TJObjectCreator create, bool makesGlobalInstance = true,
                     TJInstanceTime instanceTime = TJInstanceTime::kFirstUse, TJStartArgs startArgs = nullptr);
  template <class T>
  void RegisterClass(std::string name, bool makesGlobalInstance = true) {
    RegisterClass(std::move(name), &TJCreateInstance<T>, makesGlobalInstance);
  }
  const TJClassInfo* FindClass(std::string_view name) const;
  // Registered classes in the order of their first registration.
  const std::vector<TJClassInfo>& Classes() const { return classes_; }

  // Creates an instance of a registered class (undefined when not
  // registered). Registered objects are listed and reported to the hook.
  TJValue CreateObject(std::string_view className, const TJValueList& args, bool registered = true);
  // Creates an object of a known native type.
  template <class T>
  TJValue Create(const TJValueList& args = {}, bool registered = true) {
    return Adopt(new T(this), args, registered);
  }
  TJValue Adopt(TJObject* object, const TJValueList& args, bool registered);
  void Forget(TJObject* object);
  size_t ObjectCount() const { return objects_.size(); }
  // A plain object (class "Object") with room for capacity members in its
  // own allocation.
  TJValue CreatePlain(int capacity) { return Adopt(TJObject::NewPlain(this, capacity), TJValueList(), true); }
  // The root of the shared key lists of this factory's objects.
  TJKeys* keyRoot() const { return keyRoot_; }

  // The object answering for the prototype of a class name: the replacement
  // assigned by a script, else the class's prototype object.
  TJObject* Prototype(std::string_view className);
  // Sets (object) or removes (null) the replacement; false for a loop.
  bool SetPrototype(std::string_view className, const TJValue& value);
  bool PrototypeValue(std::string_view className, std::string_view name, TJValue& out);

  // Drops every value held by every listed object and every prototype, which
  // frees whatever is not referenced from outside (cycles included).
  void Clear();

  std::function<void(TJObject*)> onNewObject;

 private:
  TJEngine* engine_;
  TJHash classIndex_{53};  // name -> integer index into classes_
  std::vector<TJClassInfo> classes_;
  TJKeys* keyRoot_;  // one reference, released last
  std::vector<TJObject*> objects_;  // registered objects (each knows its index)
  struct ProtoEntry {
    TJValue object;       // the prototype object
    TJValue replacement;  // object assigned by a script, or undefined
  };
  std::unordered_map<std::string, ProtoEntry> prototypes_;
  bool clearing_ = false;
};

}  // namespace qv
