/*
 * Implements the counted weak link to an object, plus the copying and the lazily made capture list
 * of function values.
 */
#include "function.h"

#include "object.h"

namespace qv {

// Shares the object's weak cell and counts itself in its refs; a null object leaves the link
// empty, so get() yields null.
TJWeakRef::TJWeakRef(TJObject* object) {
  if (object) {
    cell_ = object->weakCell();
    ++cell_->refs;
  }
}

TJWeakRef::TJWeakRef(const TJWeakRef& other) : cell_(other.cell_) {
  if (cell_) ++cell_->refs;
}

TJWeakRef& TJWeakRef::operator=(const TJWeakRef& other) {
  TJWeakRef copy(other);
  std::swap(cell_, copy.cell_);
  return *this;
}

TJWeakRef::~TJWeakRef() {
  if (cell_ && --cell_->refs == 0) delete cell_;
}

IJFunction::IJFunction(const IJFunction& other)
    : name_(other.name_),
      kind_(other.kind_),
      callMode_(other.callMode_),
      declaration_(other.declaration_),
      scope_(other.scope_),
      native_(other.native_),
      owner_(other.owner_),
      engineData_(other.engineData_) {
  // The captured list is copied, not shared, so each copy changes only its own.
  if (other.captured_) captured_ = std::make_unique<TJCapturedVars>(*other.captured_);
}

IJFunction::~IJFunction() = default;

TJCapturedVars& IJFunction::ensureCaptured() {
  if (!captured_) captured_ = std::make_unique<TJCapturedVars>();
  return *captured_;
}

TJValue MakeFunctionValue(IJFunction* f) { return TJValue::Function(f); }

}  // namespace qv
