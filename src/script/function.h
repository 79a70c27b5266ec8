// Function values: script functions, native methods, classes and modules.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "limits.h"
#include "value.h"

namespace qv {

struct TJStatement;  // syntax tree node, owned by the parser
class TJObject;
class TJFunctionSymbolTable;

enum TJFunctionKind : uint8_t {
  fkScript = 0,
  fkNative = 1,
  fkCom = 2,
  fkClass = 3,
  fkModule = 4,
  fkDll = 5,
};

enum TJCallMode : uint8_t { cmNormal = 0, cmApply = 1, cmCall = 2 };

// A native method: (this object, arguments, result). The result is undefined
// unless the method sets it.
using TJNativeMethod = void (*)(TJObject& self, const TJValueList& args, TJValue& result);

// A weak link to an object: cleared when the object is destroyed.
struct TJWeakCell {
  int refs = 1;
  TJObject* object = nullptr;
};

class TJWeakRef {
 public:
  TJWeakRef() = default;
  explicit TJWeakRef(TJObject* object);
  TJWeakRef(const TJWeakRef& other);
  TJWeakRef& operator=(const TJWeakRef& other);
  ~TJWeakRef();
  TJObject* get() const { return cell_ ? cell_->object : nullptr; }

 private:
  TJWeakCell* cell_ = nullptr;
};

// Variables captured by a closure at the moment it was returned.
using TJCapturedVars = std::vector<std::pair<const std::string*, TJValue>>;

// A function value (counted; TJValue holds a reference).
class IJFunction {
 public:
  IJFunction(std::string name, TJFunctionKind kind) : name_(std::move(name)), kind_(kind) {}
  IJFunction(const IJFunction& other);
  virtual ~IJFunction();

  void AddRef() { ++refs_; }
  void Release() {
    if (--refs_ <= 0) TJDeleteFunction(this);
  }
  int refCount() const { return refs_; }

  const std::string& name() const { return name_; }
  TJFunctionKind kind() const { return kind_; }
  TJCallMode callMode() const { return callMode_; }
  void setCallMode(TJCallMode m) { callMode_ = m; }

  // Declaration statement (script functions, classes and modules).
  const TJStatement* declaration() const { return declaration_; }
  void setDeclaration(const TJStatement* s) { declaration_ = s; }
  // Persistent scope of the declaration.
  const std::shared_ptr<TJFunctionSymbolTable>& scope() const { return scope_; }
  void setScope(std::shared_ptr<TJFunctionSymbolTable> s) { scope_ = std::move(s); }

  TJNativeMethod native() const { return native_; }
  void setNative(TJNativeMethod m) { native_ = m; }

  // Object bound as this (native methods, class methods); not counted.
  TJObject* owner() const { return owner_.get(); }
  void setOwner(TJObject* o) { owner_ = TJWeakRef(o); }

  bool hasCaptured() const { return captured_ != nullptr; }
  const TJCapturedVars* captured() const { return captured_.get(); }
  TJCapturedVars& ensureCaptured();

  // Evaluator's private data attached to a script function (compiled form).
  void* engineData() const { return engineData_; }
  void setEngineData(void* p) { engineData_ = p; }

 private:
  int refs_ = 0;
  std::string name_;
  TJFunctionKind kind_;
  TJCallMode callMode_ = cmNormal;
  const TJStatement* declaration_ = nullptr;
  std::shared_ptr<TJFunctionSymbolTable> scope_;
  TJNativeMethod native_ = nullptr;
  TJWeakRef owner_;
  std::unique_ptr<TJCapturedVars> captured_;
  void* engineData_ = nullptr;
};

// Creates a counted function value.
TJValue MakeFunctionValue(IJFunction* f);

}  // namespace qv
