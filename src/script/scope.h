// Symbol tables: the chain of scopes in which script names live.
#pragma once

#include <memory>
#include <new>
#include <string>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "function.h"
#include "name.h"
#include "value.h"

namespace qv {

class TJObject;
class TJFunctionSymbolTable;
class TJGlobalSymbolTable;
class TJLocalSymbolTable;

// Variables of one scope, keyed by interned name. The first few live inline
// (no allocation for a typical call, and nothing to initialise for the
// unused ones); larger tables get an index.
class TJVarMap {
 public:
  using Entry = std::pair<TJName, TJValue>;
  TJVarMap() = default;
  TJVarMap(const TJVarMap&) = delete;
  TJVarMap& operator=(const TJVarMap&) = delete;
  ~TJVarMap() { ClearInline(); }

  TJValue* find(TJName name) {
    if (big_.empty()) {
      Entry* e = small();
      for (int i = 0; i < count_; ++i)
        if (e[i].first == name) return &e[i].second;
      return nullptr;
    }
    return FindBig(name);
  }
  // True when the name was not in the table before.
  bool set(TJName name, TJValue value);
  // set for a name known not to be in the table yet.
  void add(TJName name, TJValue value) {
    if (big_.empty() && count_ < kInline) {
      new (&small()[count_]) Entry(name, std::move(value));
      ++count_;
    } else {
      set(name, std::move(value));
    }
  }
  void clear();
  int size() const { return big_.empty() ? count_ : static_cast<int>(big_.size()); }
  template <class F>
  void forEach(F&& f) const {
    if (big_.empty()) {
      const Entry* e = small();
      for (int i = 0; i < count_; ++i) f(e[i].first, e[i].second);
    } else {
      for (const auto& e : big_) f(e.first, e.second);
    }
  }

 private:
  Entry* small() { return std::launder(reinterpret_cast<Entry*>(smallBytes_)); }
  const Entry* small() const { return std::launder(reinterpret_cast<const Entry*>(smallBytes_)); }
  TJValue* FindBig(TJName name);
  // Empties the inline entries, then releases their values.
  void ClearInline();

  // Open-addressed index of big_ (entry position + 1, 0 for a free cell),
  // a power of two in size and at most half full: names are interned
  // pointers, so a lookup is one multiply, a mask and a compare or two.
  void IndexInsert(TJName name, uint32_t position);
  void Rehash(size_t cells);
  static size_t Cell(TJName name, size_t mask) {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(name) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  }

  static constexpr int kInline = 4;
  // The first count_ inline entries are live (while big_ is empty).
  alignas(Entry) unsigned char smallBytes_[kInline * sizeof(Entry)];
  int count_ = 0;
  std::vector<Entry> big_;
  std::vector<uint32_t> index_;
};

// A name lookup remembered by the expression that made it: the variable
// found past the activations, valid while the root's scope epoch is the one
// seen then (see TJLocalSymbolTable::Resolve).
struct TJNameCache {
  const TJLocalSymbolTable* table = nullptr;  // first function table of the walk
  bool fromActivation = false;                 // entered from one of its activations
  uint64_t epoch = 0;
  TJValue* slot = nullptr;
};

// Names a namespace defines on their first use (the global instances of the
// registered classes): asked when a lookup in the namespace finds no
// variable of that name.
class IJLazyNames {
 public:
  virtual ~IJLazyNames() = default;
  // The value to define for name; false when name is not one of these names
  // or was given before.
  virtual bool Provide(TJName name, TJValue& value) = 0;
};

// One scope: variables, an optional with-object and a parent.
class TJLocalSymbolTable {
 public:
  TJLocalSymbolTable(TJLocalSymbolTable* parent, TJObject* withObject);
  TJLocalSymbolTable(const TJLocalSymbolTable&) = delete;
  TJLocalSymbolTable& operator=(const TJLocalSymbolTable&) = delete;
  virtual ~TJLocalSymbolTable();

  TJLocalSymbolTable* parent() const { return parent_; }
  bool isFunctionTable() const { return functionTable_; }
  TJObject* withObject() const { return withObject_; }
  void setWithObject(TJObject* object);

  TJValue* FindOwn(TJName name) { return FindVar(name); }
  // The evaluator's fast path: the own variable a Lookup would answer with
  // first (none when it is not found here, or when this is a function table,
  // whose newest activation is asked before its own variables).
  TJValue* FindFirst(TJName name) { return functionTable_ ? nullptr : vars_.find(name); }
  // The variable a lookup of name would read, when it is a plain variable
  // (none when the name is answered by a with-object or not found).
  virtual TJValue* Slot(TJName name, const TJLocalSymbolTable* from = nullptr);
  // Own variables, the with-object, then the parent.
  virtual bool Lookup(TJName name, TJValue& out, const TJLocalSymbolTable* from = nullptr);
  // What a lookup of name would find: the variable (returned), or the
  // with-object that has such a member (with set, none returned), or
  // nothing. Own variables and with-objects of activations are asked every
  // time; the rest of the walk (function tables, namespaces, the root) is
  // remembered in cache while no table on it changed (the root's scope
  // epoch).
  TJValue* Resolve(TJName name, TJNameCache& cache, TJObject*& with);
  // Sets the name where it already lives; false when no scope has it.
  virtual bool Assign(TJName name, const TJValue& value, const TJLocalSymbolTable* from = nullptr);
  // Assign, else define in the nearest namespace.
  void ScopeAssign(TJName name, const TJValue& value);

  void DefineLocal(TJName name, TJValue value) {
    if (vars_.set(name, std::move(value))) Changed();
  }
  // DefineLocal of a name this table does not hold yet.
  void DefineNew(TJName name, TJValue value) {
    vars_.add(name, std::move(value));
    Changed();
  }
  void DefineStatic(TJName name, TJValue value);
  void DefineGlobal(TJName name, TJValue value);

  // Copies every variable of other this table does not hold.
  void CopyFrom(const TJLocalSymbolTable& other);
  void Seed(const TJCapturedVars& vars);
  void CaptureInto(TJCapturedVars& out) const;
  void ClearVariables() {
    Changed();
    lazyNames_ = false;
    vars_.clear();
  }
  const TJVarMap& variables() const { return vars_; }

  virtual TJFunctionSymbolTable* asFunctionTable() { return nullptr; }
  virtual TJGlobalSymbolTable* asNamespace() { return nullptr; }
  TJFunctionSymbolTable* NearestFunction();
  TJGlobalSymbolTable* NearestNamespace();

  // Own variables and the with-object only (SlotHere: false when the
  // with-object answers; slot set when a variable does).
  bool SlotHere(TJName name, TJValue*& slot);
  bool LookupHere(TJName name, TJValue& out);
  bool AssignHere(TJName name, const TJValue& value);

 private:
  friend class TJRootSymbolTable;  // gives the tables it makes its epoch
  TJValue* ResolvePast(TJName name, const TJLocalSymbolTable* from, TJNameCache& cache, TJObject*& with);
  // The own variable of name, defined now when it is one of the namespace's
  // lazy names.
  TJValue* FindVar(TJName name) {
    if (TJValue* v = vars_.find(name)) return v;
    return lazyNames_ ? DefineLazy(name) : nullptr;
  }
  TJValue* DefineLazy(TJName name);

  TJLocalSymbolTable* parent_;
  TJVarMap vars_;

 protected:
  // A function table's variables, with-object or watched activations
  // changed: remembered lookups through it are void.
  void Changed() {
    if (epoch_) ++*epoch_;
  }
  bool functionTable_ = false;
  // Set by a remembered lookup that found this table without activations:
  // the first call that starts here changes the answer.
  bool watched_ = false;
  // A namespace with names defined on first use (TJGlobalSymbolTable::SetLazyNames).
  bool lazyNames_ = false;
  // The root's scope epoch, for tables the root made (function tables and
  // namespaces); none for activations and tables made elsewhere.
  uint64_t* epoch_ = nullptr;

 private:
  TJObject* withObject_;  // counted reference
};

// The persistent scope of one function or class declaration: its static
// variables; activations of its calls are registered with it while they run.
class TJFunctionSymbolTable : public TJLocalSymbolTable {
 public:
  explicit TJFunctionSymbolTable(std::shared_ptr<TJLocalSymbolTable> parent);
  TJFunctionSymbolTable(TJLocalSymbolTable* parent);

  bool Lookup(TJName name, TJValue& out, const TJLocalSymbolTable* from = nullptr) override;
  bool Assign(TJName name, const TJValue& value, const TJLocalSymbolTable* from = nullptr) override;
  TJValue* Slot(TJName name, const TJLocalSymbolTable* from = nullptr) override;
  TJFunctionSymbolTable* asFunctionTable() override { return this; }

  void PushActivation(TJLocalSymbolTable* a) {
    if (watched_) Changed();
    activations_.push_back(a);
  }
  void PopActivation(TJLocalSymbolTable* a);
  TJLocalSymbolTable* NewestActivation() const {
    return activations_.empty() ? nullptr : activations_.back();
  }

 private:
  friend class TJLocalSymbolTable;
  bool FromOwnActivation(const TJLocalSymbolTable* from) const;

  std::shared_ptr<TJLocalSymbolTable> parentOwner_;
  std::vector<TJLocalSymbolTable*> activations_;
};

// The namespace of one module ("__MAIN__" for the main program).
class TJGlobalSymbolTable : public TJFunctionSymbolTable {
 public:
  TJGlobalSymbolTable(TJLocalSymbolTable* parent, std::string name)
      : TJFunctionSymbolTable(parent), name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  TJGlobalSymbolTable* asNamespace() override { return this; }

  // Names the namespace defines when a lookup first asks for them.
  void SetLazyNames(std::unique_ptr<IJLazyNames> names) {
    lazy_ = std::move(names);
    lazyNames_ = lazy_ != nullptr;
  }
  IJLazyNames* lazyNames() const { return lazy_.get(); }

 private:
  std::string name_;
  std::unique_ptr<IJLazyNames> lazy_;
};

// An activation: the scope of one running call (or a with block), registered
// with its function table for as long as it lives.
class TJActivation : public TJLocalSymbolTable {
 public:
  TJActivation(TJLocalSymbolTable* parent, TJObject* withObject);
  ~TJActivation() override;

 private:
  TJFunctionSymbolTable* owner_;
};

// The root: module functions, the per-declaration function tables and the
// namespaces.
class TJRootSymbolTable : public TJGlobalSymbolTable {
 public:
  TJRootSymbolTable() : TJGlobalSymbolTable(nullptr, "") { epoch_ = &scopeEpoch_; }
  ~TJRootSymbolTable() override { Clear(); }

  // The table of a declaration node; created under the enclosing node's table.
  std::shared_ptr<TJFunctionSymbolTable> DeclarationScope(const void* enclosing, const void* node);
  std::shared_ptr<TJGlobalSymbolTable> NewNamespace(const std::string& name, const void* node);
  // Raises ENameError "namespace not found: " + name.
  TJGlobalSymbolTable* Namespace(const std::string& name);
  const std::vector<std::string>& NamespaceNames() const { return namespaceNames_; }

  // Drops every table and variable (breaks cycles through function values).
  void Clear();

 private:
  std::unordered_map<const void*, std::shared_ptr<TJFunctionSymbolTable>> tables_;
  std::unordered_map<std::string, std::shared_ptr<TJGlobalSymbolTable>> namespaces_;
  std::vector<std::string> namespaceNames_;
  // Counts changes of the tables this root made; starts above the zero of
  // an empty cache.
  uint64_t scopeEpoch_ = 1;
};

}  // namespace qv
