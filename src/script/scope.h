// Symbol tables: the chain of scopes in which script names live.
#pragma once

#include <memory>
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

// Variables of one scope, keyed by interned name. The first few live inline
// (no allocation for a typical call); larger tables get an index.
class TJVarMap {
 public:
  using Entry = std::pair<TJName, TJValue>;
  TJValue* find(TJName name);
  void set(TJName name, TJValue value);
  // set for a name known not to be in the table yet.
  void add(TJName name, TJValue value) {
    if (big_.empty() && count_ < kInline) {
      small_[count_].first = name;
      small_[count_].second = std::move(value);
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
      for (int i = 0; i < count_; ++i) f(small_[i].first, small_[i].second);
    } else {
      for (const auto& e : big_) f(e.first, e.second);
    }
  }

 private:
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
  Entry small_[kInline];
  int count_ = 0;
  std::vector<Entry> big_;
  std::vector<uint32_t> index_;
};

// One scope: variables, an optional with-object and a parent.
class TJLocalSymbolTable {
 public:
  TJLocalSymbolTable(TJLocalSymbolTable* parent, TJObject* withObject);
  TJLocalSymbolTable(const TJLocalSymbolTable&) = delete;
  TJLocalSymbolTable& operator=(const TJLocalSymbolTable&) = delete;
  virtual ~TJLocalSymbolTable();

  TJLocalSymbolTable* parent() const { return parent_; }
  TJObject* withObject() const { return withObject_.object(); }
  void setWithObject(TJObject* object);

  TJValue* FindOwn(TJName name) { return vars_.find(name); }
  // The evaluator's fast path: the own variable a Lookup would answer with
  // first (none when it is not found here, or when this is a function table,
  // whose newest activation is asked before its own variables).
  TJValue* FindFirst(TJName name) { return functionTable_ ? nullptr : vars_.find(name); }
  // Lookup after FindFirst missed: the with-object, then the parent.
  bool LookupPastOwn(TJName name, TJValue& out);
  // The variable a lookup of name would read, when it is a plain variable
  // (none when the name is answered by a with-object or not found).
  virtual TJValue* Slot(TJName name, const TJLocalSymbolTable* from = nullptr);
  // Own variables, the with-object, then the parent.
  virtual bool Lookup(TJName name, TJValue& out, const TJLocalSymbolTable* from = nullptr);
  // Sets the name where it already lives; false when no scope has it.
  virtual bool Assign(TJName name, const TJValue& value, const TJLocalSymbolTable* from = nullptr);
  // Assign, else define in the nearest namespace.
  void ScopeAssign(TJName name, const TJValue& value);

  void DefineLocal(TJName name, TJValue value) { vars_.set(name, std::move(value)); }
  // DefineLocal of a name this table does not hold yet.
  void DefineNew(TJName name, TJValue value) { vars_.add(name, std::move(value)); }
  void DefineStatic(TJName name, TJValue value);
  void DefineGlobal(TJName name, TJValue value);

  // Copies every variable of other this table does not hold.
  void CopyFrom(const TJLocalSymbolTable& other);
  void Seed(const TJCapturedVars& vars);
  void CaptureInto(TJCapturedVars& out) const;
  void ClearVariables() { vars_.clear(); }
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
  TJLocalSymbolTable* parent_;
  TJVarMap vars_;

 protected:
  bool functionTable_ = false;

 private:
  TJValue withObject_;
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

  void PushActivation(TJLocalSymbolTable* a) { activations_.push_back(a); }
  void PopActivation(TJLocalSymbolTable* a);
  TJLocalSymbolTable* NewestActivation() const {
    return activations_.empty() ? nullptr : activations_.back();
  }

 private:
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

 private:
  std::string name_;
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
  TJRootSymbolTable() : TJGlobalSymbolTable(nullptr, "") {}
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
};

}  // namespace qv
