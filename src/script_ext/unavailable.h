// Classes of the catalogue that have no facility on this system (network
// clients, COM automation, DLL calls, the check-list dialog and the window
// controls). Their names exist so that scripts using them get a clear error
// instead of an unknown name: reading or writing any member of such an
// object raises "EUnavailableError" with "<name> is not available on this
// system". The base methods (toString, hasKey, ...) still answer.
#pragma once

#include "script/object.h"

namespace qv {

class TJUnavailableObject : public TJObject {
 public:
  explicit TJUnavailableObject(TJObjectFactory* factory) : TJObject(factory) {}
  void GetMember(std::string_view name, bool asKey, TJValue& out, const TJValueList* args) override;
  void PutMember(std::string_view name, const TJValue& value, const TJValueList* args) override;
  bool GetValue(std::string_view name, TJValue& out) override;
  bool SetValue(std::string_view name, const TJValue& value) override;

 protected:
  [[noreturn]] void Refuse() const;
};

class TJEngine;

// Registers the catalogue's network, COM, DLL-call, check-list and window
// control names, in that order.
void RegisterUnavailableClasses(TJEngine& engine);

}  // namespace qv
