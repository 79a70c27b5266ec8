#include "object.h"

#include <strings.h>

#include <cstring>

#include <algorithm>
#include <unordered_set>

#include "exceptions.h"
#include "factory.h"
#include "operators.h"

namespace qv {

TJMethodTable::TJMethodTable(std::initializer_list<TJMethodDef> defs) {
  for (const auto& d : defs) {
    map_.emplace(std::string_view(d.name), d.method);
    TJName n = TJIntern(d.name);
    byName_.emplace(n, d.method);
    const uintptr_t bit = (reinterpret_cast<uintptr_t>(n) >> 4) & 255;
    bloom_[bit >> 6] |= uint64_t{1} << (bit & 63);
    names_.emplace_back(d.name);
  }
}

TJNativeMethod TJMethodTable::find(std::string_view name) const {
  auto it = map_.find(name);
  return it == map_.end() ? nullptr : it->second;
}

TJNativeMethod TJMethodTable::find(TJName name) const {
  const uintptr_t bit = (reinterpret_cast<uintptr_t>(name) >> 4) & 255;
  if (!(bloom_[bit >> 6] & (uint64_t{1} << (bit & 63)))) return nullptr;
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

TJPropertyTable::TJPropertyTable(std::initializer_list<TJPropertyDef> defs) : defs_(defs) {
  for (const auto& d : defs_) lengths_.push_back(std::strlen(d.name));
}

const TJPropertyDef* TJPropertyTable::find(std::string_view name) const {
  for (size_t i = 0; i < defs_.size(); ++i) {
    if (lengths_[i] == name.size() && strncasecmp(defs_[i].name, name.data(), name.size()) == 0)
      return &defs_[i];
  }
  return nullptr;
}

namespace {
// What one object costs the memory budget beyond its members.
constexpr size_t kObjectCost = sizeof(TJObject) + 64;
}  // namespace

TJObject::TJObject(TJObjectFactory* factory) : factory_(factory) { TJChargeMemory(kObjectCost); }

TJName TJObject::DefaultClassName() {
  static const TJName name = TJIntern("Object");
  return name;
}

TJObject::~TJObject() {
  TJCreditMemory(kObjectCost);
  if (weak_) {
    weak_->object = nullptr;
    if (--weak_->refs == 0) delete weak_;
  }
  if (registered_ && factory_) factory_->Forget(this);
}

TJEngine* TJObject::engine() const { return factory_ ? factory_->engine() : nullptr; }

TJWeakCell* TJObject::weakCell() {
  if (!weak_) {
    weak_ = new TJWeakCell;
    weak_->object = this;
  }
  return weak_;
}

void TJObject::Initialize(const TJValueList& args) {
  RegisterMembers();
  RegisterMoreMembers();
  Construct(args);
}

void TJObject::RegisterMembers() { AddMethods(TJObjectBaseMethods()); }

void TJObject::AddMethods(const TJMethodTable& table) {
  for (int i = 0; i < methodTableCount_; ++i)
    if (methodTables_[i] == &table) return;
  if (methodTableCount_ < kMaxMethodTables) methodTables_[methodTableCount_++] = &table;
}

TJNativeMethod TJObject::FindMethod(std::string_view name) const {
  for (int i = methodTableCount_ - 1; i >= 0; --i) {
    if (TJNativeMethod m = methodTables_[i]->find(name)) return m;
  }
  return nullptr;
}

TJNativeMethod TJObject::DirectMethod(std::string_view name) const {
  if (properties_ && properties_->find(name)) return nullptr;
  if (members_.find(name)) return nullptr;
  return FindMethod(name);
}

TJNativeMethod TJObject::FindMethod(TJName name) const {
  for (int i = methodTableCount_ - 1; i >= 0; --i) {
    if (TJNativeMethod m = methodTables_[i]->find(name)) return m;
  }
  return nullptr;
}

bool TJObject::HasKeyName(TJName name) {
  const size_t slot = (reinterpret_cast<uintptr_t>(name) >> 4) & 7;
  MissCache* cache = missCache_.get();
  if (cache && cache->generation == members_.generation() && cache->tables == methodTableCount_ &&
      cache->properties == properties_) {
    if (cache->names[slot] == name) return false;
  } else {
    if (!cache) missCache_ = std::make_unique<MissCache>();
    cache = missCache_.get();
    *cache = MissCache{members_.generation(), methodTableCount_, properties_, {}};
  }
  if ((properties_ && properties_->find(*name)) || members_.contains(*name) || FindMethod(name)) return true;
  cache->names[slot] = name;
  return false;
}

TJValue TJObject::BoundMethod(std::string_view name, TJNativeMethod m) {
  auto* f = new IJFunction(std::string(name), fkNative);
  f->setNative(m);
  f->setOwner(this);
  return TJValue::Function(f);
}

bool TJObject::GetValue(std::string_view name, TJValue& out) {
  if (properties_) {
    if (const TJPropertyDef* p = properties_->find(name)) {
      out = p->get(*this);
      return true;
    }
  }
  if (const TJValue* v = members_.find(name)) {
    out = *v;
    return true;
  }
  if (TJNativeMethod m = FindMethod(name)) {
    out = BoundMethod(name, m);
    return true;
  }
  if (isPrototype_ || !factory_) return false;
  return factory_->PrototypeValue(*className_, name, out);
}

bool TJObject::SetValue(std::string_view name, const TJValue& value) {
  if (properties_) {
    if (const TJPropertyDef* p = properties_->find(name)) {
      if (!p->set) return false;
      p->set(*this, value);
      return true;
    }
  }
  if (TJValue* v = members_.find(name)) {
    *v = value;
    return true;
  }
  return false;
}

void TJObject::Reset() {
  members_.clear();
  methodTableCount_ = 0;
  RegisterMembers();
  RegisterMoreMembers();
}

bool TJObject::HasKey(std::string_view name) {
  if (properties_ && properties_->find(name)) return true;
  return members_.contains(name) || FindMethod(name) != nullptr;
}

bool TJObject::RemoveKey(std::string_view name) { return members_.remove(name); }

void TJObject::GetMember(std::string_view name, bool asKey, TJValue& out, const TJValueList* args) {
  (void)args;
  if (GetValue(name, out)) return;
  throw EJThrow(asKey ? "EKeyError" : "ENameError", std::string(name));
}

void TJObject::PutMember(std::string_view name, const TJValue& value, const TJValueList* args) {
  (void)args;
  if (!SetValue(name, value)) members_.set(name, value);
}

std::string TJObject::ToString(const TJValue* arg) {
  (void)arg;
  return "[object " + *className_ + "]";
}

TJValue TJObject::ValueOf() { return TJValue::Object(this); }

std::vector<std::string> TJObject::MemberNames() {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(members_.size()));
  for (const auto& e : members_.entries()) names.push_back(e.key);
  const size_t memberCount = names.size();
  for (int i = 0; i < methodTableCount_; ++i) {
    const TJMethodTable* t = methodTables_[i];
    for (const auto& n : t->names()) {
      // Methods already listed are only among the few added after the members.
      if (!members_.contains(n) && std::find(names.begin() + static_cast<long>(memberCount), names.end(), n) == names.end())
        names.push_back(n);
    }
  }
  TJSortKeys(names, members_.bucketCount());
  return names;
}

void TJObject::GetPropertyList(std::vector<std::string>& out) {
  for (const auto& name : members_.keys()) {
    const TJValue* v = members_.find(name);
    if (!v->isFunction()) out.push_back(name);
  }
  if (properties_)
    for (const auto& d : properties_->defs()) out.emplace_back(d.name);
}

void TJObject::GetMethodList(std::vector<std::string>& out) {
  for (const auto& name : MemberNames()) {
    const TJValue* v = members_.find(name);
    if (!v || v->isFunction()) out.push_back(name);
  }
  if (properties_)
    for (const auto& d : properties_->defs()) out.emplace_back(d.name);
}

void TJObject::GetEventList(std::vector<std::string>& out) {
  if (eventNames_) out.insert(out.end(), eventNames_->begin(), eventNames_->end());
}

void TJObject::RegisterEventName(std::string name) {
  if (!eventNames_) eventNames_ = std::make_unique<std::vector<std::string>>();
  auto it = std::lower_bound(eventNames_->begin(), eventNames_->end(), name);
  if (it == eventNames_->end() || *it != name) eventNames_->insert(it, std::move(name));
}

void TJObject::DropReferences() { members_.clear(); }

// ---- base methods ----

namespace {

std::string ArgText(const TJValueList& args, int i) { return ToString(args.at(i)); }

void MHasKey(TJObject& self, const TJValueList& args, TJValue& result) {
  result = TJValue::Bool(!args.empty() && self.HasKey(ArgText(args, 0)));
}

void MRemoveKey(TJObject& self, const TJValueList& args, TJValue& result) {
  result = TJValue::Bool(!args.empty() && self.RemoveKey(ArgText(args, 0)));
}

void MToString(TJObject& self, const TJValueList& args, TJValue& result) {
  result = TJValue::String(self.ToString(args.empty() ? nullptr : &args[0]));
}

void MValueOf(TJObject& self, const TJValueList&, TJValue& result) { result = self.ValueOf(); }

void MGetKeys(TJObject& self, const TJValueList&, TJValue& result) {
  std::vector<std::string> names = self.MemberNames();
  std::vector<std::string> props;
  self.GetPropertyList(props);  // native property names come last
  std::vector<std::string> tail;
  const std::unordered_set<std::string_view> listed(names.begin(), names.end());
  for (const auto& p : props)
    if (!listed.count(p)) tail.push_back(p);
  names.insert(names.end(), tail.begin(), tail.end());
  result = TJMakeStringArray(*self.factory(), names);
}

void MGetProperties(TJObject& self, const TJValueList&, TJValue& result) {
  std::vector<std::string> names;
  self.GetPropertyList(names);
  result = TJMakeStringArray(*self.factory(), names);
}

void MGetMethods(TJObject& self, const TJValueList&, TJValue& result) {
  std::vector<std::string> names;
  self.GetMethodList(names);
  result = TJMakeStringArray(*self.factory(), names);
}

void MGetEvents(TJObject& self, const TJValueList&, TJValue& result) {
  std::vector<std::string> names;
  self.GetEventList(names);
  result = TJMakeStringArray(*self.factory(), names);
}

}  // namespace

const TJMethodTable& TJObjectBaseMethods() {
  static const TJMethodTable table{
      {"hasKey", MHasKey},         {"hasOwnProperty", MHasKey},      {"removeKey", MRemoveKey},
      {"toString", MToString},     {"valueOf", MValueOf},            {"getKeys", MGetKeys},
      {"getProperties", MGetProperties}, {"getMethods", MGetMethods}, {"getEvents", MGetEvents},
  };
  return table;
}

TJValue TJMakeArray(TJObjectFactory& factory, std::vector<TJValue> values) {
  TJValue array = factory.CreateObject("Array", TJValueList());
  if (TJObject* o = array.object()) {
    if (TJValueList* items = o->Items()) {
      items->items() = std::move(values);
      return array;
    }
  }
  // No array class: a plain object with numbered members.
  array = factory.Create<TJObject>();
  for (size_t i = 0; i < values.size(); ++i)
    array.object()->PutMember(std::to_string(i), values[i], nullptr);
  return array;
}

TJValue TJMakeStringArray(TJObjectFactory& factory, const std::vector<std::string>& texts) {
  std::vector<TJValue> values;
  values.reserve(texts.size());
  for (const auto& t : texts) values.push_back(TJValue::String(t));
  return TJMakeArray(factory, std::move(values));
}

}  // namespace qv
