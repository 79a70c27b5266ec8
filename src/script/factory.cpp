/*
 * Keeps the native class table, a prototype object per class name made on first request, and a
 * list of registered live objects in which each object stores its own slot. Adopt initializes
 * objects and can list them; Forget unlists them; Clear makes every listed object and prototype
 * drop its held values to break cycles.
 */
#include "factory.h"

#include <algorithm>
#include <utility>

namespace qv {

TJPrototypeObject::TJPrototypeObject(TJObjectFactory* factory) : TJObject(factory) {
  setClassName("Prototype");
  markPrototype();
}

TJObjectFactory::~TJObjectFactory() {
  Clear();
  // Objects still referenced from outside outlive the factory: unlink them.
  for (TJObject* o : objects_) o->setRegistryIndex(TJObject::kNotRegistered);
  objects_.clear();
  TJKeys::Release(keyRoot_);  // lists of surviving objects keep the root alive
}

void TJObjectFactory::RegisterClass(std::string name, TJObjectCreator create, bool makesGlobalInstance,
                                   TJInstanceTime instanceTime, TJStartArgs startArgs) {
  // Registering a name again replaces the entry in place, so its index and its position in
  // Classes() stay those of the first registration.
  if (TJValue* idx = classIndex_.find(name)) {
    classes_[static_cast<size_t>(idx->asInt())] = TJClassInfo{name, create, makesGlobalInstance, instanceTime, startArgs};
    return;
  }
  classIndex_.set(name, TJValue::Integer(static_cast<int32_t>(classes_.size())));
  classes_.push_back(TJClassInfo{std::move(name), create, makesGlobalInstance, instanceTime, startArgs});
}

const TJClassInfo* TJObjectFactory::FindClass(std::string_view name) const {
  const TJValue* idx = classIndex_.find(name);
  // The pointer points into classes_, so registering a new name may move the vector and invalidate
  // it.
  return idx ? &classes_[static_cast<size_t>(idx->asInt())] : nullptr;
}

TJValue TJObjectFactory::CreateObject(std::string_view className, const TJValueList& args, bool registered) {
  const TJClassInfo* info = FindClass(className);
  if (!info) return TJValue();
  return Adopt(info->create(*this), args, registered);
}

TJValue TJObjectFactory::Adopt(TJObject* object, const TJValueList& args, bool registered) {
  TJValue holder = TJValue::Object(object);  // keeps it alive if Initialize throws
  object->Initialize(args);
  if (registered) {
    // The index equals the slot the object lands in, and the hook runs only once the object is
    // listed.
    object->setRegistryIndex(static_cast<uint32_t>(objects_.size()));
    objects_.push_back(object);
    if (onNewObject) onNewObject(object);
  }
  return holder;
}

void TJObjectFactory::Forget(TJObject* object) {
  // The last object takes the leaving one's place.
  const uint32_t i = object->registryIndex();
  // Objects that are not listed, or that hold a stale index, are left alone. Example: with
  // [A,B,C], forgetting A moves C to slot 0 and gives [C,B]; when the object is itself last, it is
  // written over itself and then popped.
  if (i >= objects_.size() || objects_[i] != object) return;
  TJObject* last = objects_.back();
  objects_[i] = last;
  last->setRegistryIndex(i);
  objects_.pop_back();
  object->setRegistryIndex(TJObject::kNotRegistered);
}

TJObject* TJObjectFactory::Prototype(std::string_view className) {
  auto it = prototypes_.find(std::string(className));
  if (it == prototypes_.end()) {
    TJValue proto = Adopt(new TJPrototypeObject(this), TJValueList(), false);
    it = prototypes_.emplace(std::string(className), ProtoEntry{proto, TJValue()}).first;
  }
  if (it->second.replacement.isObject()) return it->second.replacement.object();
  return it->second.object.object();
}

bool TJObjectFactory::SetPrototype(std::string_view className, const TJValue& value) {
  Prototype(className);  // make sure the entry exists
  ProtoEntry& entry = prototypes_[std::string(className)];
  if (!value.isObject()) {
    entry.replacement.clear();
    return true;
  }
  // Refuse when following prototypes from the new object reaches className.
  std::string name = value.object()->className();
  // Example: setting A's replacement to an object of class B, whose own replacement is an object
  // of class A, walks B and then A and is refused. The walk stops at a plain prototype object or
  // after 10000 steps.
  for (int guard = 0; guard < 10000; ++guard) {
    if (name == className) return false;
    TJObject* p = Prototype(name);
    if (!p || p->isPrototype()) break;
    name = p->className();
  }
  entry.replacement = value;
  return true;
}

bool TJObjectFactory::PrototypeValue(std::string_view className, std::string_view name, TJValue& out) {
  TJObject* p = Prototype(className);
  return p && p->GetValue(name, out);
}

void TJObjectFactory::Clear() {
  if (clearing_) return;
  clearing_ = true;
  // Each listed object is held (a counted reference) while all drop theirs.
  std::vector<TJObject*> keep(objects_.rbegin(), objects_.rend());
  // The extra reference stops another object's DropReferences from freeing an object while these
  // loops still use it, and the loops walk a copy rather than objects_.
  for (TJObject* o : keep) o->AddRef();
  for (TJObject* o : keep) o->DropReferences();
  std::unordered_map<std::string, ProtoEntry> protos;
  // Prototypes are moved out first, and clearing the local map afterwards releases their holders.
  protos.swap(prototypes_);
  for (auto& [name, entry] : protos) entry.object.object()->DropReferences();
  protos.clear();
  for (TJObject*& o : keep) std::exchange(o, nullptr)->Release();
  keep.clear();
  clearing_ = false;
}

}  // namespace qv
