#include "scope.h"

#include <algorithm>

#include "exceptions.h"
#include "object.h"

namespace qv {

namespace {
constexpr size_t kVarIndexThreshold = 12;
}

// ---- TJVarMap ----

TJValue* TJVarMap::find(TJName name) {
  if (big_.empty()) {
    for (int i = 0; i < count_; ++i)
      if (small_[i].first == name) return &small_[i].second;
    return nullptr;
  }
  if (!index_.empty()) {
    const size_t mask = index_.size() - 1;
    for (size_t cell = Cell(name, mask);; cell = (cell + 1) & mask) {
      const uint32_t at = index_[cell];
      if (at == 0) return nullptr;
      if (big_[at - 1].first == name) return &big_[at - 1].second;
    }
  }
  for (auto& v : big_)
    if (v.first == name) return &v.second;
  return nullptr;
}

void TJVarMap::IndexInsert(TJName name, uint32_t position) {
  const size_t mask = index_.size() - 1;
  size_t cell = Cell(name, mask);
  while (index_[cell] != 0) cell = (cell + 1) & mask;
  index_[cell] = position + 1;
}

void TJVarMap::Rehash(size_t cells) {
  index_.assign(cells, 0);
  for (size_t i = 0; i < big_.size(); ++i) IndexInsert(big_[i].first, static_cast<uint32_t>(i));
}

void TJVarMap::set(TJName name, TJValue value) {
  if (TJValue* v = find(name)) {
    *v = std::move(value);
    return;
  }
  if (big_.empty() && count_ < kInline) {
    small_[count_++] = Entry(name, std::move(value));
    return;
  }
  if (big_.empty()) {
    big_.reserve(kInline * 4);
    for (int i = 0; i < count_; ++i) big_.push_back(std::move(small_[i]));
    count_ = 0;
  }
  big_.emplace_back(name, std::move(value));
  if (!index_.empty()) {
    if (big_.size() * 2 > index_.size()) {
      Rehash(index_.size() * 2);
    } else {
      IndexInsert(name, static_cast<uint32_t>(big_.size() - 1));
    }
  } else if (big_.size() > kVarIndexThreshold) {
    Rehash(64);
  }
}

void TJVarMap::clear() {
  if (big_.empty() && index_.empty()) {
    ClearInline();
    return;
  }
  // Move everything out first: releasing values may run destructors.
  std::vector<Entry> old;
  old.swap(big_);
  TJValue inlineOld[kInline];
  for (int i = 0; i < count_; ++i) {
    inlineOld[i] = std::move(small_[i].second);
    small_[i].first = nullptr;
  }
  count_ = 0;
  index_.clear();
}

void TJVarMap::ClearInline() {
  // Empties the table before releasing: a value's release may run code that
  // reads this table again.
  const int n = count_;
  count_ = 0;
  TJValue inlineOld[kInline];
  for (int i = 0; i < n; ++i) {
    inlineOld[i] = std::move(small_[i].second);
    small_[i].first = nullptr;
  }
}

// ---- TJLocalSymbolTable ----

TJLocalSymbolTable::TJLocalSymbolTable(TJLocalSymbolTable* parent, TJObject* withObject)
    : parent_(parent), withObject_(TJValue::Object(withObject)) {}

TJLocalSymbolTable::~TJLocalSymbolTable() = default;

void TJLocalSymbolTable::setWithObject(TJObject* object) { withObject_ = TJValue::Object(object); }

bool TJLocalSymbolTable::LookupHere(TJName name, TJValue& out) {
  if (TJValue* v = vars_.find(name)) {
    out = *v;
    return true;
  }
  TJObject* with = withObject_.object();
  if (with && with->HasKeyName(name)) {
    with->GetMember(*name, false, out, nullptr);
    return true;
  }
  return false;
}

bool TJLocalSymbolTable::AssignHere(TJName name, const TJValue& value) {
  if (TJValue* v = vars_.find(name)) {
    *v = value;
    return true;
  }
  TJObject* with = withObject_.object();
  if (with && with->HasKeyName(name)) {
    with->PutMember(*name, value, nullptr);
    return true;
  }
  return false;
}

bool TJLocalSymbolTable::SlotHere(TJName name, TJValue*& slot) {
  slot = vars_.find(name);
  if (slot) return true;
  TJObject* with = withObject_.object();
  return with && with->HasKeyName(name);
}

TJValue* TJLocalSymbolTable::Slot(TJName name, const TJLocalSymbolTable*) {
  TJValue* slot = nullptr;
  if (SlotHere(name, slot)) return slot;
  return parent_ ? parent_->Slot(name, this) : nullptr;
}

bool TJLocalSymbolTable::LookupPastOwn(TJName name, TJValue& out) {
  if (functionTable_) return Lookup(name, out);
  TJObject* with = withObject_.object();
  if (with && with->HasKeyName(name)) {
    with->GetMember(*name, false, out, nullptr);
    return true;
  }
  return parent_ && parent_->Lookup(name, out, this);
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
  if (!f->FindOwn(name)) f->DefineLocal(name, std::move(value));
}

void TJLocalSymbolTable::DefineGlobal(TJName name, TJValue value) {
  TJLocalSymbolTable* g = NearestNamespace();
  (g ? g : this)->DefineLocal(name, std::move(value));
}

void TJLocalSymbolTable::CopyFrom(const TJLocalSymbolTable& other) {
  other.vars_.forEach([this](TJName name, const TJValue& value) {
    if (!vars_.find(name)) vars_.set(name, value);
  });
}

void TJLocalSymbolTable::Seed(const TJCapturedVars& vars) {
  for (const auto& [name, value] : vars) vars_.set(name, value);
}

void TJLocalSymbolTable::CaptureInto(TJCapturedVars& out) const {
  vars_.forEach([&out](TJName name, const TJValue& value) {
    auto same = [name](const auto& p) { return p.first == name; };
    if (std::find_if(out.begin(), out.end(), same) == out.end()) out.emplace_back(name, value);
  });
}

// ---- TJFunctionSymbolTable ----

TJFunctionSymbolTable::TJFunctionSymbolTable(std::shared_ptr<TJLocalSymbolTable> parent)
    : TJLocalSymbolTable(parent.get(), nullptr), parentOwner_(std::move(parent)) {
  functionTable_ = true;
}

TJFunctionSymbolTable::TJFunctionSymbolTable(TJLocalSymbolTable* parent)
    : TJLocalSymbolTable(parent, nullptr) {
  functionTable_ = true;
}

bool TJFunctionSymbolTable::FromOwnActivation(const TJLocalSymbolTable* from) const {
  if (!from || from->parent() != this) return false;
  for (auto it = activations_.rbegin(); it != activations_.rend(); ++it)
    if (*it == from) return true;
  return false;
}

bool TJFunctionSymbolTable::Lookup(TJName name, TJValue& out, const TJLocalSymbolTable* from) {
  if (!FromOwnActivation(from)) {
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
  if (!activations_.empty() && activations_.back() == a) {  // calls end in order
    activations_.pop_back();
    return;
  }
  auto it = std::find(activations_.rbegin(), activations_.rend(), a);
  if (it != activations_.rend()) activations_.erase(std::next(it).base());
}

// ---- TJActivation ----

TJActivation::TJActivation(TJLocalSymbolTable* parent, TJObject* withObject)
    : TJLocalSymbolTable(parent, withObject), owner_(parent ? parent->asFunctionTable() : nullptr) {
  if (owner_) owner_->PushActivation(this);
}

TJActivation::~TJActivation() {
  if (owner_) owner_->PopActivation(this);
  ClearVariables();
}

// ---- TJRootSymbolTable ----

std::shared_ptr<TJFunctionSymbolTable> TJRootSymbolTable::DeclarationScope(const void* enclosing,
                                                                         const void* node) {
  auto it = tables_.find(node);
  if (it != tables_.end()) return it->second;
  std::shared_ptr<TJLocalSymbolTable> parent;
  if (auto p = tables_.find(enclosing); p != tables_.end()) parent = p->second;
  auto table = std::make_shared<TJFunctionSymbolTable>(std::move(parent));
  tables_.emplace(node, table);
  return table;
}

std::shared_ptr<TJGlobalSymbolTable> TJRootSymbolTable::NewNamespace(const std::string& name,
                                                                    const void* node) {
  auto ns = std::make_shared<TJGlobalSymbolTable>(this, name);
  namespaces_[name] = ns;
  tables_[node] = ns;
  auto pos = std::lower_bound(namespaceNames_.begin(), namespaceNames_.end(), name);
  if (pos == namespaceNames_.end() || *pos != name) namespaceNames_.insert(pos, name);
  return ns;
}

TJGlobalSymbolTable* TJRootSymbolTable::Namespace(const std::string& name) {
  auto it = namespaces_.find(name);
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
}

}  // namespace qv
