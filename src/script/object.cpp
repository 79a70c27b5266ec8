/*
 * The object model: each TJObject holds dynamic members plus a pointer to a shared, immutable
 * Class that records its class name, its native method tables, its native property table and
 * whether it is a prototype. Classes are interned and every change between them is a cached
 * transition, so objects built the same way share one Class and changing class is usually a
 * lock-free lookup. A name is resolved against properties first, then members, then method tables
 * from the newest down, then the factory's prototype. Each object charges the memory budget when
 * constructed and gives the bytes back when destroyed.
 */
#include "object.h"

#include <strings.h>

#include <cstring>

#include <algorithm>
#include <mutex>
#include <new>
#include <unordered_set>

#include "exceptions.h"
#include "factory.h"
#include "operators.h"

namespace qv {

// Each method goes in under its text and under its interned pointer. Pointer bits 4 to 11 choose
// one of 256 filter bits: a pointer of 0x1230 gives 0x23, which is word 0, bit 35.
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
  // A clear bit means the name is certainly absent. A set bit may belong to another name, so
  // byName_ decides.
  if (!(bloom_[bit >> 6] & (uint64_t{1} << (bit & 63)))) return nullptr;
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

TJPropertyTable::TJPropertyTable(std::initializer_list<TJPropertyDef> defs) : defs_(defs) {
  // The lengths are cached so find can skip names of the wrong length before it compares them
  // without regard to case.
  for (const auto& d : defs_) lengths_.push_back(std::strlen(d.name));
}

// A linear search that ignores ASCII case; with equal lengths the whole name is compared, and the
// first match in declaration order wins.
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

TJObject::TJObject(TJObjectFactory* factory)
    : factory_(factory), members_(23, factory ? factory->keyRoot() : nullptr) {
  // If the charge throws, the destructor never runs, so no credit follows an uncharged object.
  TJChargeMemory(kObjectCost);
}

TJObject* TJObject::NewPlain(TJObjectFactory* factory, int capacity) {
  // Clamped to 0..16: a capacity of 40 gives 16, and -3 gives 0.
  capacity = std::clamp(capacity, 0, 16);
  // One block holds the object with the inline member slots directly after it. If construction
  // throws (the memory charge, for example), the raw block is freed here and the exception passed
  // on.
  void* memory = ::operator new(sizeof(TJObject) + sizeof(TJValue) * static_cast<size_t>(capacity));
  TJObject* o;
  try {
    o = new (memory) TJObject(factory);
  } catch (...) {
    ::operator delete(memory);
    throw;
  }
  static_assert(sizeof(TJObject) % alignof(TJValue) == 0);
  o->members_.UseInlineStorage(reinterpret_cast<TJValue*>(static_cast<char*>(memory) + sizeof(TJObject)), capacity);
  return o;
}

namespace {
// Classes and their transitions are made under this lock and live as long
// as the process (objects may outlive everything else), so nothing tears
// them down at exit and a pointer to them never dangles.
std::mutex& ClassLock() {
  static auto& lock = *new std::mutex;
  return lock;
}

// XORs in the pointer, then multiplies to spread its bits over the whole hash.
std::size_t Mix(std::size_t h, const void* p) {
  return (h ^ reinterpret_cast<std::uintptr_t>(p)) * 0x9E3779B97F4A7C15ull;
}

// A change by what it starts from, its kind and its argument.
struct TransitionKey {
  const void* from;
  int kind;
  const void* arg;
  friend bool operator==(const TransitionKey&, const TransitionKey&) = default;
};
struct TransitionKeyHash {
  std::size_t operator()(const TransitionKey& k) const {
    return Mix(Mix(static_cast<std::size_t>(k.kind), k.from), k.arg);
  }
};
}  // namespace

// Classes by a hash of their key, and every change made so far, each found
// in constant time however many there are (scripts name a class after each
// of their constructors, so there may be thousands).
const TJObject::Class* TJObject::InternClass(const ClassKey& c) {
  // Callers hold ClassLock. Candidates that share a hash are compared field by field, table order
  // included, so the same tables in another order make another class. The unique_ptr keeps each
  // Class at one address through rehashing.
  static auto& classes = *new std::unordered_multimap<std::size_t, std::unique_ptr<Class>>;
  std::size_t h = Mix(Mix(static_cast<std::size_t>(c.tableCount) * 2 + c.isPrototype, c.className), c.properties);
  for (int k = 0; k < c.tableCount; ++k) h = Mix(h, c.tables[k]);
  for (auto [it, end] = classes.equal_range(h); it != end; ++it) {
    const Class& k = *it->second;
    if (k.className == c.className && k.tableCount == c.tableCount && k.properties == c.properties &&
        k.isPrototype == c.isPrototype && std::equal(c.tables, c.tables + c.tableCount, k.tables))
      return &k;
  }
  return classes.emplace(h, std::make_unique<Class>(c))->second.get();
}

const TJObject::Class* TJObject::ChangeClass(const Class* cls, ClassChange kind, const void* arg) {
  // The slot is chosen from the arg pointer's bits above 3 plus the kind. The acquire load pairs
  // with the release store below, so a pointer that was seen comes with complete transition
  // fields. The slot lives in cls, so only kind and arg need to match.
  auto& slot = cls->recent[((reinterpret_cast<uintptr_t>(arg) >> 3) + static_cast<uintptr_t>(kind)) %
                           Class::kRecent];
  if (const ClassTransition* t = slot.load(std::memory_order_acquire); t && t->kind == kind && t->arg == arg)
    return t->to;
  static auto& changes = *new std::unordered_map<TransitionKey, ClassTransition, TransitionKeyHash>;
  std::lock_guard<std::mutex> lock(ClassLock());
  const TransitionKey key{cls, static_cast<int>(kind), arg};
  auto it = changes.find(key);
  // On a miss under the lock, the target key is cls's key with the one change applied and then
  // interned. kMethods appends at tableCount, so callers must check kMaxMethodTables first, as
  // AddMethods does.
  if (it == changes.end()) {
    ClassKey c = *cls;
    switch (kind) {
      case ClassChange::kName: c.className = static_cast<TJName>(arg); break;
      case ClassChange::kMethods: c.tables[c.tableCount++] = static_cast<const TJMethodTable*>(arg); break;
      case ClassChange::kProperties: c.properties = static_cast<const TJPropertyTable*>(arg); break;
      case ClassChange::kPrototype: c.isPrototype = true; break;
      case ClassChange::kNoMethods:
        c.tableCount = 0;
        std::fill(std::begin(c.tables), std::end(c.tables), nullptr);
        break;
    }
    it = changes.emplace(key, ClassTransition{kind, arg, InternClass(c)}).first;
  }
  // Entries of an unordered_map stay where they are: the slot may point at one.
  slot.store(&it->second, std::memory_order_release);
  return it->second.to;
}

const TJObject::Class* TJObject::DefaultClass() {
  // Built once; function-static initialization makes the first call thread-safe.
  static const Class* const cls = [] {
    ClassKey key;
    key.className = TJIntern("Object");
    std::lock_guard<std::mutex> lock(ClassLock());
    return InternClass(key);
  }();
  return cls;
}

const TJObject::Class* TJObject::DefaultClassWithBaseMethods() {
  // Cached so that every plain object skips ChangeClass when it gets the base methods.
  static const Class* const cls = ChangeClass(DefaultClass(), ClassChange::kMethods, &TJObjectBaseMethods());
  return cls;
}

void TJObject::setClassName(std::string_view name) {
  // The name is compared as text first, so setting the same name makes no transition.
  if (*cls_->className == name) return;
  cls_ = ChangeClass(cls_, ClassChange::kName, TJIntern(name));
}

void TJObject::SetProperties(const TJPropertyTable& table) {
  if (cls_->properties == &table) return;
  cls_ = ChangeClass(cls_, ClassChange::kProperties, &table);
}

void TJObject::markPrototype() {
  if (cls_->isPrototype) return;
  cls_ = ChangeClass(cls_, ClassChange::kPrototype, nullptr);
}

TJObject::Extras& TJObject::extras() {
  // Allocated on first use, so objects without a weak cell, a miss cache or events carry only a
  // null pointer.
  if (!extras_) extras_ = std::make_unique<Extras>();
  return *extras_;
}

TJObject::~TJObject() {
  TJCreditMemory(kObjectCost);
  // Weak holders see a null object from now on; the cell itself goes only when its last reference
  // does.
  if (extras_ && extras_->weak) {
    extras_->weak->object = nullptr;
    if (--extras_->weak->refs == 0) delete extras_->weak;
  }
  if (registered() && factory_) factory_->Forget(this);
}

TJEngine* TJObject::engine() const { return factory_ ? factory_->engine() : nullptr; }

TJWeakCell* TJObject::weakCell() {
  // Created on the first request and pointing back at this object; later calls return the same
  // cell.
  Extras& x = extras();
  if (!x.weak) {
    x.weak = new TJWeakCell;
    x.weak->object = this;
  }
  return x.weak;
}

void TJObject::Initialize(const TJValueList& args) {
  // Construct runs last, so the members and methods are registered by the time it runs.
  RegisterMembers();
  RegisterMoreMembers();
  Construct(args);
}

void TJObject::RegisterMembers() { AddMethods(TJObjectBaseMethods()); }

void TJObject::AddMethods(const TJMethodTable& table) {
  const Class* cls = cls_;
  // A table already present is not added again, and none is added once kMaxMethodTables are in
  // place.
  for (int i = 0; i < cls->tableCount; ++i)
    if (cls->tables[i] == &table) return;
  if (cls->tableCount >= Class::kMaxMethodTables) return;
  if (cls->tableCount == 0 && cls == DefaultClass() && &table == &TJObjectBaseMethods()) {
    cls_ = DefaultClassWithBaseMethods();  // every plain object
    return;
  }
  cls_ = ChangeClass(cls, ClassChange::kMethods, &table);
}

TJNativeMethod TJObject::FindMethod(std::string_view name) const {
  // The newest table is searched first, so its method hides an older one of the same name.
  for (int i = cls_->tableCount - 1; i >= 0; --i) {
    if (TJNativeMethod m = cls_->tables[i]->find(name)) return m;
  }
  return nullptr;
}

TJNativeMethod TJObject::DirectMethod(std::string_view name) const {
  // Returns a method only when GetValue would reach it: a property or member of that name takes
  // precedence.
  if (cls_->properties && cls_->properties->find(name)) return nullptr;
  if (members_.find(name)) return nullptr;
  return FindMethod(name);
}

TJNativeMethod TJObject::FindMethod(TJName name) const {
  for (int i = cls_->tableCount - 1; i >= 0; --i) {
    if (TJNativeMethod m = cls_->tables[i]->find(name)) return m;
  }
  return nullptr;
}

// Names known to be absent are cached in eight slots chosen by pointer bits 4 to 6 (0x1230 gives
// slot 3). The cache holds only while the member generation and the class stay the same. Present
// names are never stored, so a true result always comes from a full check; prototypes are not
// consulted.
bool TJObject::HasKeyName(TJName name) {
  const size_t slot = (reinterpret_cast<uintptr_t>(name) >> 4) & 7;
  MissCache* cache = &extras().missCache;
  if (cache->generation == members_.generation() && cache->cls == cls_) {
    if (cache->names[slot] == name) return false;
  } else {
    *cache = MissCache{members_.generation(), cls_, {}};
  }
  const TJPropertyTable* properties = cls_->properties;
  if ((properties && properties->find(*name)) || members_.contains(*name) || FindMethod(name)) return true;
  cache->names[slot] = name;
  return false;
}

TJValue TJObject::BoundMethod(std::string_view name, TJNativeMethod m) {
  // Each lookup makes a new native function with this object as its owner.
  auto* f = new IJFunction(std::string(name), fkNative);
  f->setNative(m);
  f->setOwner(this);
  return TJValue::Function(f);
}

bool TJObject::GetValue(std::string_view name, TJValue& out) {
  if (const TJPropertyTable* properties = cls_->properties) {
    if (const TJPropertyDef* p = properties->find(name)) {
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
  // A prototype object, or one without a factory, never consults the factory's prototypes.
  if (cls_->isPrototype || !factory_) return false;
  return factory_->PrototypeValue(*cls_->className, name, out);
}

bool TJObject::SetValue(std::string_view name, const TJValue& value) {
  if (const TJPropertyTable* properties = cls_->properties) {
    if (const TJPropertyDef* p = properties->find(name)) {
      // A property without a setter is read-only: the write fails here.
      if (!p->set) return false;
      p->set(*this, value);
      return true;
    }
  }
  if (TJValue* v = members_.find(name)) {
    *v = value;
    return true;
  }
  // Unknown names are not created here; PutMember adds them as members.
  return false;
}

// Members and method tables go, then registration runs again; the class name, property table and
// prototype flag stay as they were.
void TJObject::Reset() {
  members_.clear();
  if (cls_->tableCount > 0) cls_ = ChangeClass(cls_, ClassChange::kNoMethods, nullptr);
  RegisterMembers();
  RegisterMoreMembers();
}

// Prototype members are not consulted, so inherited names give false.
bool TJObject::HasKey(std::string_view name) {
  if (cls_->properties && cls_->properties->find(name)) return true;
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
  // A class named "Date" gives "[object Date]".
  return "[object " + *cls_->className + "]";
}

TJValue TJObject::ValueOf() { return TJValue::Object(this); }

// Members come in their own order, then method names that no member shadows. The duplicate check
// starts at memberCount because names of members are already excluded by contains.
std::vector<std::string> TJObject::MemberNames() {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(members_.size()));
  for (int i = 0; i < members_.size(); ++i) names.push_back(members_.keyAt(i));
  const size_t memberCount = names.size();
  for (int i = 0; i < cls_->tableCount; ++i) {
    const TJMethodTable* t = cls_->tables[i];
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
    // Only members that do not hold functions count as properties.
    if (!v->isFunction()) out.push_back(name);
  }
  if (cls_->properties)
    for (const auto& d : cls_->properties->defs()) out.emplace_back(d.name);
}

void TJObject::GetMethodList(std::vector<std::string>& out) {
  for (const auto& name : MemberNames()) {
    const TJValue* v = members_.find(name);
    // A name without a member comes from a method table, so it counts as a method.
    if (!v || v->isFunction()) out.push_back(name);
  }
  if (cls_->properties)
    for (const auto& d : cls_->properties->defs()) out.emplace_back(d.name);
}

void TJObject::GetEventList(std::vector<std::string>& out) {
  if (extras_) out.insert(out.end(), extras_->eventNames.begin(), extras_->eventNames.end());
}

void TJObject::RegisterEventName(std::string name) {
  auto& names = extras().eventNames;
  // Kept sorted without duplicates: adding "click" to ["close"] gives ["click", "close"], and
  // adding "click" again changes nothing.
  auto it = std::lower_bound(names.begin(), names.end(), name);
  if (it == names.end() || *it != name) names.insert(it, std::move(name));
}

// Clears members only; the class and its method tables stay.
void TJObject::DropReferences() { members_.clear(); }

// ---- base methods ----

namespace {

// at() throws for an index past the end; the callers check for empty arguments first.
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
  // The views point into names, so listed is used only before names is extended below.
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
  // hasOwnProperty is the same method as hasKey.
  static const TJMethodTable table{
      {"hasKey", MHasKey},         {"hasOwnProperty", MHasKey},      {"removeKey", MRemoveKey},
      {"toString", MToString},     {"valueOf", MValueOf},            {"getKeys", MGetKeys},
      {"getProperties", MGetProperties}, {"getMethods", MGetMethods}, {"getEvents", MGetEvents},
  };
  return table;
}

TJValue TJMakeArray(TJObjectFactory& factory, std::vector<TJValue> values) {
  // An object from the factory's "Array" class takes the values directly when it exposes an item
  // list.
  TJValue array = factory.CreateObject("Array", TJValueList());
  if (TJObject* o = array.object()) {
    if (TJValueList* items = o->Items()) {
      items->items() = std::move(values);
      return array;
    }
  }
  // No array class: a plain object with numbered members.
  array = factory.Create<TJObject>();
  // Members are named by their decimal index: "0", "1" and on.
  for (size_t i = 0; i < values.size(); ++i)
    array.object()->PutMember(std::to_string(i), values[i], nullptr);
  return array;
}

TJValue TJMakeStringArray(TJObjectFactory& factory, const std::vector<std::string>& texts) {
  std::vector<TJValue> values;
  values.reserve(texts.size());
  // Each text becomes a string value, in the same order.
  for (const auto& t : texts) values.push_back(TJValue::String(t));
  return TJMakeArray(factory, std::move(values));
}

}  // namespace qv
