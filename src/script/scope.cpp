/*
 * Holds the variables of script scopes and resolves names through chains of tables. TJVarMap keeps
 * a few variables inline, then moves them to a vector with an open-addressed index once the vector
 * grows past a threshold. A TJLocalSymbolTable links to a parent and may carry a with-object.
 * Function tables keep the activations registered with them; lookups arriving from outside those
 * activations ask the newest one first. Resolve may answer from a TJNameCache, which ResolvePast
 * fills only when every table passed shares the root's epoch. TJRootSymbolTable owns declaration
 * tables and namespaces keyed by syntax node, and bumps that epoch when tables are made or
 * cleared.
 */
#include "scope.h"

#include <algorithm>

#include "exceptions.h"
#include "object.h"

namespace qv {

namespace {
// The index is built once big_ holds more than 12 entries, and starts with 64 cells.
constexpr size_t kVarIndexThreshold = 12;
}

// ---- TJVarMap ----

TJValue* TJVarMap::FindBig(TJName name) {
  if (!index_.empty()) {
    const size_t mask = index_.size() - 1;
    // Linear probing. A cell holds position + 1, so 0 marks an empty cell and ends the probe. set
    // keeps at most half the cells filled, so an empty cell always exists.
    for (size_t cell = Cell(name, mask);; cell = (cell + 1) & mask) {
      const uint32_t at = index_[cell];
      if (at == 0) return nullptr;
      if (big_[at - 1].first == name) return &big_[at - 1].second;
    }
  }
  // Without an index the vector is scanned in order.
  for (auto& v : big_)
    if (v.first == name) return &v.second;
  return nullptr;
}

void TJVarMap::IndexInsert(TJName name, uint32_t position) {
  // The mask assumes a power-of-two cell count; 64 doubled stays one.
  const size_t mask = index_.size() - 1;
  size_t cell = Cell(name, mask);
  while (index_[cell] != 0) cell = (cell + 1) & mask;
  index_[cell] = position + 1;
}

void TJVarMap::Rehash(size_t cells) {
  index_.assign(cells, 0);
  for (size_t i = 0; i < big_.size(); ++i) IndexInsert(big_[i].first, static_cast<uint32_t>(i));
}

bool TJVarMap::set(TJName name, TJValue value) {
  // An existing name is overwritten in place and false is returned; true means a new name was
  // added.
  if (TJValue* v = find(name)) {
    *v = std::move(value);
    return false;
  }
  if (big_.empty() && count_ < kInline) {
    new (&small()[count_]) Entry(name, std::move(value));
    ++count_;
    return true;
  }
  // On overflow the inline entries move to big_ in order and are destroyed in place. Entries
  // therefore live inline or in big_, never both.
  if (big_.empty()) {
    big_.reserve(kInline * 4);
    Entry* e = small();
    for (int i = 0; i < count_; ++i) {
      big_.push_back(std::move(e[i]));
      e[i].~Entry();
    }
    count_ = 0;
  }
  big_.emplace_back(name, std::move(value));
  if (!index_.empty()) {
    // For example, at 64 cells the 33rd entry makes 66 > 64 and the index doubles to 128.
    if (big_.size() * 2 > index_.size()) {
      Rehash(index_.size() * 2);
    } else {
      IndexInsert(name, static_cast<uint32_t>(big_.size() - 1));
    }
  } else if (big_.size() > kVarIndexThreshold) {
    // The 13th entry exceeds the threshold and builds the first index.
    Rehash(64);
  }
  return true;
}

void TJVarMap::clear() {
  ClearInline();
  if (big_.empty() && index_.empty()) return;
  // Move everything out first: releasing values may run destructors.
  std::vector<Entry> old;
  // After the swap, big_ and the index are empty before `old` releases its values at the end of
  // the scope.
  old.swap(big_);
  index_.clear();
}

void TJVarMap::ClearInline() {
  // Empties the table before releasing: a value's release may run code that
  // reads this table again.
  const int n = count_;
  if (n == 0) return;
  count_ = 0;
  Entry* e = small();
  TJValue old[kInline];
  for (int i = 0; i < n; ++i) {
    old[i] = std::move(e[i].second);
    e[i].~Entry();
  }
}

// ---- TJLocalSymbolTable ----

TJLocalSymbolTable::TJLocalSymbolTable(TJLocalSymbolTable* parent, TJObject* withObject)
    : parent_(parent), withObject_(withObject) {
  // The with-object is held for the table's life and released in the destructor.
  if (withObject_) withObject_->AddRef();
}

TJLocalSymbolTable::~TJLocalSymbolTable() {
  if (withObject_) withObject_->Release();
}

void TJLocalSymbolTable::setWithObject(TJObject* object) {
  // Changed voids remembered answers. The new object is AddRef'd before the old one is released,
  // so setting the same object again cannot drop it.
  Changed();
  if (object) object->AddRef();
  TJObject* old = withObject_;
  withObject_ = object;
  if (old) old->Release();
}

TJValue* TJLocalSymbolTable::Resolve(TJName name, TJNameCache& cache, TJObject*& with) {
  // Activations (calls and with blocks): asked every time, they change with
  // every call.
  TJLocalSymbolTable* t = this;
  const TJLocalSymbolTable* from = nullptr;
  // Non-function tables (activations) are asked on every call: first their variables, then their
  // with-object. KnownMissing lets the walk skip HasKeyName. `from` tracks the last table passed,
  // so the function table can tell whether it was entered from an activation.
  while (!t->functionTable_) {
    if (TJValue* v = t->vars_.find(name)) return v;
    if (TJObject* w = t->withObject_; w && !w->KnownMissing(name) && w->HasKeyName(name)) {
      with = w;
      // Null with `with` set means the name is a member of that object.
      return nullptr;
    }
    from = t;
    t = t->parent_;
    if (!t) return nullptr;
  }
  // Every activation whose parent is a function table is registered with it
  // while it lives: entered from one, the walk skips that table's activations.
  if (cache.table == t && cache.fromActivation == (from != nullptr) && t->epoch_ && cache.epoch == *t->epoch_)
    return cache.slot;
  return t->ResolvePast(name, from, cache, with);
}

// The walk of Slot from a function table on, noting whether its answer may
// be remembered: a variable of a table the root made, reached past tables of
// the same root that have no with-object and no activation to ask. A table
// passed whose activations were asked (none then) is watched, so that the
// first call starting there voids the answer; so do new or removed names,
// a new with-object and new tables (which may reuse a dead table's address).
TJValue* TJLocalSymbolTable::ResolvePast(TJName name, const TJLocalSymbolTable* from, TJNameCache& cache,
                                         TJObject*& with) {
  uint64_t* const epoch = epoch_;
  const bool fromActivation = from != nullptr;
  // Remembering needs a table made by the root. Any table on another epoch, any non-function
  // table, any activation consulted and any with-object all disable it.
  bool remember = epoch != nullptr;
  for (TJLocalSymbolTable* t = this; t; from = t, t = t->parent_) {
    if (t->epoch_ != epoch) remember = false;
    if (TJFunctionSymbolTable* f = t->functionTable_ ? static_cast<TJFunctionSymbolTable*>(t) : nullptr) {
      if (!f->FromOwnActivation(from)) {
        // Entering from an activation that is not this table's own cannot be told apart in the
        // cache key, which only records that it was an activation.
        if (from && t == this) remember = false;  // not the entry the cache keys on
        if (TJLocalSymbolTable* a = f->NewestActivation()) {
          remember = false;
          TJValue* slot = nullptr;
          if (a->SlotHere(name, slot)) {
            if (!slot) with = a->withObject();
            return slot;
          }
        } else if (remember) {
          // No activation was asked, so the answer may be remembered. The table is marked so that
          // PopActivation voids it.
          f->watched_ = true;
        }
      }
    } else {
      remember = false;
    }
    if (TJValue* v = t->FindVar(name)) {
      // The cache keys on the starting table, not on the one where the variable was found.
      if (remember) cache = TJNameCache{this, fromActivation, *epoch, v};
      return v;
    }
    if (TJObject* w = t->withObject_) {
      remember = false;
      if (w->HasKeyName(name)) {
        with = w;
        return nullptr;
      }
    }
  }
  return nullptr;
}

TJValue* TJLocalSymbolTable::DefineLazy(TJName name) {
  // The cast makes this valid only on a TJGlobalSymbolTable.
  IJLazyNames* lazy = static_cast<TJGlobalSymbolTable*>(this)->lazyNames();
  TJValue value;
  if (!lazy || !lazy->Provide(name, value)) return nullptr;
  // Making the value may have run code that defined the name meanwhile.
  if (TJValue* v = vars_.find(name)) return v;
  DefineNew(name, std::move(value));
  return vars_.find(name);
}

bool TJLocalSymbolTable::LookupHere(TJName name, TJValue& out) {
  if (TJValue* v = FindVar(name)) {
    out = *v;
    return true;
  }
  TJObject* with = withObject_;
  if (with && with->HasKeyName(name)) {
    // The member is read through GetMember into out.
    with->GetMember(*name, false, out, nullptr);
    return true;
  }
  return false;
}

bool TJLocalSymbolTable::AssignHere(TJName name, const TJValue& value) {
  // Assigns only existing variables or with-object members; it never creates a name.
  if (TJValue* v = FindVar(name)) {
    *v = value;
    return true;
  }
  TJObject* with = withObject_;
  if (with && with->HasKeyName(name)) {
    with->PutMember(*name, value, nullptr);
    return true;
  }
  return false;
}

bool TJLocalSymbolTable::SlotHere(TJName name, TJValue*& slot) {
  slot = FindVar(name);
  if (slot) return true;
  TJObject* with = withObject_;
  // True with a null slot means the name is a member of the with-object.
  return with && with->HasKeyName(name);
}

TJValue* TJLocalSymbolTable::Slot(TJName name, const TJLocalSymbolTable*) {
  TJValue* slot = nullptr;
  if (SlotHere(name, slot)) return slot;
  // Passes this as `from`, so a function table above can tell whether the search came from one of
  // its own activations.
  return parent_ ? parent_->Slot(name, this) : nullptr;
}

bool TJLocalSymbolTable::Lookup(TJName name, TJValue& out, const TJLocalSymbolTable*) {
  if (LookupHere(name, out)) return true;
  return parent_ && parent_->Lookup(name, out, this);
}

bool TJLocalSymbolTable::Assign(TJName name, const TJValue& value, const TJLocalSymbolTable*) {
  if (AssignHere(name, value)) return true;
  return parent_ && parent_->Assign(name, value, this);
}

void TJLocalSymbolTable::ScopeAssign(TJName name, const TJValue& value) {
  // A name found nowhere becomes a variable of the nearest namespace, or of this table when there
  // is none.
  if (Assign(name, value)) return;
  if (TJGlobalSymbolTable* ns = NearestNamespace()) {
    ns->DefineLocal(name, value);
  } else {
    DefineLocal(name, value);
  }
}

TJFunctionSymbolTable* TJLocalSymbolTable::NearestFunction() {
  for (TJLocalSymbolTable* t = this; t; t = t->parent_)
    if (TJFunctionSymbolTable* f = t->asFunctionTable()) return f;
  return nullptr;
}

TJGlobalSymbolTable* TJLocalSymbolTable::NearestNamespace() {
  for (TJLocalSymbolTable* t = this; t; t = t->parent_)
    if (TJGlobalSymbolTable* g = t->asNamespace()) return g;
  return nullptr;
}

void TJLocalSymbolTable::DefineStatic(TJName name, TJValue value) {
  TJLocalSymbolTable* f = NearestFunction();
  if (!f) f = this;
  // A name the table already owns is kept, so the value is applied only the first time.
  if (!f->FindOwn(name)) f->DefineLocal(name, std::move(value));
}

void TJLocalSymbolTable::DefineGlobal(TJName name, TJValue value) {
  TJLocalSymbolTable* g = NearestNamespace();
  (g ? g : this)->DefineLocal(name, std::move(value));
}

void TJLocalSymbolTable::CopyFrom(const TJLocalSymbolTable& other) {
  other.vars_.forEach([this](TJName name, const TJValue& value) {
    // Only missing names are added; existing variables keep their values.
    if (!vars_.find(name)) DefineLocal(name, value);
  });
}

void TJLocalSymbolTable::Seed(const TJCapturedVars& vars) {
  // Captured names are distinct (CaptureInto adds each once): a table
  // without variables takes them without looking for earlier ones.
  const bool fresh = vars_.size() == 0;
  for (const auto& [name, value] : vars) {
    if (fresh) {
      // Distinct names let a fresh table add without lookups. Changed then voids cached answers.
      vars_.add(name, value);
    } else {
      vars_.set(name, value);
    }
  }
  Changed();
}

void TJLocalSymbolTable::CaptureInto(TJCapturedVars& out) const {
  vars_.forEach([&out](TJName name, const TJValue& value) {
    auto same = [name](const auto& p) { return p.first == name; };
    // A name already in out is skipped, so the first table captured wins.
    if (std::find_if(out.begin(), out.end(), same) == out.end()) out.emplace_back(name, value);
  });
}

// ---- TJFunctionSymbolTable ----

TJFunctionSymbolTable::TJFunctionSymbolTable(std::shared_ptr<TJLocalSymbolTable> parent)
    : TJLocalSymbolTable(parent.get(), nullptr), parentOwner_(std::move(parent)) {
  // This constructor also owns the parent through parentOwner_; the raw-pointer one below does
  // not.
  functionTable_ = true;
}

TJFunctionSymbolTable::TJFunctionSymbolTable(TJLocalSymbolTable* parent)
    : TJLocalSymbolTable(parent, nullptr) {
  functionTable_ = true;
}

bool TJFunctionSymbolTable::FromOwnActivation(const TJLocalSymbolTable* from) const {
  // Only a table whose parent is this one and that is registered here counts. The search runs
  // newest first, since the caller is usually the latest activation.
  if (!from || from->parent() != this) return false;
  for (auto it = activations_.rbegin(); it != activations_.rend(); ++it)
    if (*it == from) return true;
  return false;
}

bool TJFunctionSymbolTable::Lookup(TJName name, TJValue& out, const TJLocalSymbolTable* from) {
  if (!FromOwnActivation(from)) {
    // Callers from outside see the newest activation's variables before the table's own. An
    // activation calling in has already asked itself.
    if (TJLocalSymbolTable* a = NewestActivation(); a && a->LookupHere(name, out)) return true;
  }
  return TJLocalSymbolTable::Lookup(name, out, from);
}

bool TJFunctionSymbolTable::Assign(TJName name, const TJValue& value, const TJLocalSymbolTable* from) {
  if (!FromOwnActivation(from)) {
    if (TJLocalSymbolTable* a = NewestActivation(); a && a->AssignHere(name, value)) return true;
  }
  return TJLocalSymbolTable::Assign(name, value, from);
}

TJValue* TJFunctionSymbolTable::Slot(TJName name, const TJLocalSymbolTable* from) {
  if (!FromOwnActivation(from)) {
    TJValue* slot = nullptr;
    if (TJLocalSymbolTable* a = NewestActivation(); a && a->SlotHere(name, slot)) return slot;
  }
  return TJLocalSymbolTable::Slot(name, from);
}

void TJFunctionSymbolTable::PopActivation(TJLocalSymbolTable* a) {
  // A watched table had answers remembered past it; a call ending changes what it would find, so
  // those answers are voided.
  if (watched_) Changed();
  if (!activations_.empty() && activations_.back() == a) {  // calls end in order
    activations_.pop_back();
    return;
  }
  auto it = std::find(activations_.rbegin(), activations_.rend(), a);
  // Activations that end out of order are removed wherever they are; std::next(it).base() gives
  // the forward iterator for the same element.
  if (it != activations_.rend()) activations_.erase(std::next(it).base());
}

// ---- TJActivation ----

TJActivation::TJActivation(TJLocalSymbolTable* parent, TJObject* withObject)
    : TJLocalSymbolTable(parent, withObject),
      owner_(parent && parent->isFunctionTable() ? static_cast<TJFunctionSymbolTable*>(parent) : nullptr) {
  // Only activations whose parent is a function table register; the destructor unregisters before
  // clearing variables.
  if (owner_) owner_->PushActivation(this);
}

TJActivation::~TJActivation() {
  if (owner_) owner_->PopActivation(this);
  ClearVariables();
}

// ---- TJRootSymbolTable ----

std::shared_ptr<TJFunctionSymbolTable> TJRootSymbolTable::DeclarationScope(const void* enclosing,
                                                                         const void* node) {
  // One table per node, reused on later calls. Its parent is the enclosing node's table, or none
  // when that node has no table yet.
  auto it = tables_.find(node);
  if (it != tables_.end()) return it->second;
  std::shared_ptr<TJLocalSymbolTable> parent;
  if (auto p = tables_.find(enclosing); p != tables_.end()) parent = p->second;
  auto table = std::make_shared<TJFunctionSymbolTable>(std::move(parent));
  table->epoch_ = &scopeEpoch_;
  ++scopeEpoch_;  // a new table may sit where a dead one was remembered
  tables_.emplace(node, table);
  return table;
}

std::shared_ptr<TJGlobalSymbolTable> TJRootSymbolTable::NewNamespace(const std::string& name,
                                                                    const void* node) {
  auto ns = std::make_shared<TJGlobalSymbolTable>(this, name);
  ns->epoch_ = &scopeEpoch_;
  ++scopeEpoch_;
  // A namespace of the same name replaces the old entry. namespaceNames_ stays sorted and free of
  // duplicates through lower_bound.
  namespaces_[name] = ns;
  tables_[node] = ns;
  auto pos = std::lower_bound(namespaceNames_.begin(), namespaceNames_.end(), name);
  if (pos == namespaceNames_.end() || *pos != name) namespaceNames_.insert(pos, name);
  return ns;
}

TJGlobalSymbolTable* TJRootSymbolTable::Namespace(const std::string& name) {
  auto it = namespaces_.find(name);
  // An unknown name throws an ENameError script exception.
  if (it == namespaces_.end()) throw EJThrow("ENameError", "namespace not found: " + name);
  return it->second.get();
}

void TJRootSymbolTable::Clear() {
  // Variables may hold function values whose scopes point back at these
  // tables: empty every table before letting go of them.
  auto tables = std::move(tables_);
  auto namespaces = std::move(namespaces_);
  tables_.clear();
  namespaces_.clear();
  for (auto& [node, t] : tables) t->ClearVariables();
  for (auto& [name, t] : namespaces) t->ClearVariables();
  ClearVariables();
  namespaceNames_.clear();
  // The epoch bump voids every remembered answer.
  ++scopeEpoch_;
}

}  // namespace qv
