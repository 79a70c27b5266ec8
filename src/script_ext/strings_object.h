// Line lists for scripts. TJBaseStringsObject shows a list of lines that
// belongs to someone else; TJStringsObject (script name "Strings") owns its
// list and can keep it sorted.
#pragma once

#include <string>
#include <vector>

#include "script/object.h"

namespace qv {

class TJBaseStringsObject : public TJObject {
 public:
  explicit TJBaseStringsObject(TJObjectFactory* factory);
  void RegisterMembers() override;

  // The list shown (none: every member raises "strings is null").
  void SetList(std::vector<std::string>* list) { list_ = list; }
  // The list; raises "strings is null" when there is none.
  std::vector<std::string>& List();
  // Appends (or, when sorted, inserts in order) one line; gives its index.
  virtual int AddLine(std::string line);
  // Every line followed by CR LF.
  std::string JoinedText();
  void SetText(std::string_view text);

  std::string ToString(const TJValue* arg) override;
  bool IsArrayLike() const override { return true; }
  int GetLength() override;
  void GetItem(int index, TJValue& out) override;
  bool GetItemFast(const TJValue& index, TJValue& out) override;
  bool PutItemFast(const TJValue& index, const TJValue& value) override;
  void GetMember(std::string_view name, bool asKey, TJValue& out, const TJValueList* args) override;
  void PutMember(std::string_view name, const TJValue& value, const TJValueList* args) override;

 protected:
  virtual void AfterLineWrite() {}

 private:
  std::string& Line(long long index);
  std::vector<std::string>* list_ = nullptr;
};

class TJStringsObject : public TJBaseStringsObject {
 public:
  explicit TJStringsObject(TJObjectFactory* factory);
  void RegisterMembers() override;
  void Construct(const TJValueList& args) override;

  std::vector<std::string>& lines() { return lines_; }
  bool sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  void Sort();
  int AddLine(std::string line) override;

 protected:
  void AfterLineWrite() override;

 private:
  std::vector<std::string> lines_;
  bool sorted_ = false;
};

// Splits text into lines at CR LF, CR or LF (a final line end adds no empty
// line).
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace qv
