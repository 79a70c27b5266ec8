// StringBuffer: a modifiable byte string for scripts. Every position counts
// bytes from 0.
#pragma once

#include <string>

#include "script/object.h"

namespace qv {

class TJStringBufferObject : public TJObject {
 public:
  explicit TJStringBufferObject(TJObjectFactory* factory);
  void RegisterMembers() override;
  void Construct(const TJValueList& args) override;

  std::string& text() { return text_; }
  // Sets the length; new bytes are zero. Raises "length error" for a
  // negative or too large length.
  void Resize(double length);

  std::string ToString(const TJValue* arg) override { (void)arg; return text_; }
  TJValue ValueOf() override { return TJValue::String(text_); }
  bool IsStringLike() const override { return true; }
  bool IsArrayLike() const override { return true; }
  int GetLength() override { return static_cast<int>(text_.size()); }
  void GetItem(int index, TJValue& out) override;
  bool GetItemFast(const TJValue& index, TJValue& out) override;
  bool PutItemFast(const TJValue& index, const TJValue& value) override;
  void GetMember(std::string_view name, bool asKey, TJValue& out, const TJValueList* args) override;
  void PutMember(std::string_view name, const TJValue& value, const TJValueList* args) override;

 private:
  // The byte a script index names (negative counts from the end); raises
  // EIndexError with `name` when there is none.
  size_t At(long long index, std::string_view name) const;

  std::string text_;
};

}  // namespace qv
