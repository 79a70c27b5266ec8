// Directory (TJDirectoryObject): one folder, its listings and one running
// search.
#pragma once

#include <string>
#include <vector>

#include "script/object.h"
#include "script_ext/folder_ops.h"

namespace qv {

class TJDirectoryObject : public TJObject {
 public:
  explicit TJDirectoryObject(TJObjectFactory* factory);
  void RegisterMembers() override;
  void Construct(const TJValueList& args) override;
  // Construction arguments naming the current folder.
  static TJValueList CurrentFolder();
  std::string ToString(const TJValue* arg) override { (void)arg; return dirname_; }

  const std::string& dirname() const { return dirname_; }
  // Sets the folder: made absolute, with one trailing "/".
  void SetDirname(std::string_view name);

  enum TFindKind { fkAny, fkFile, fkDir };
  // Starts a search (replacing a running one); the first match or none.
  const ext::TFolderEntry* FindFirst(const std::string& mask, TFindKind kind);
  // Continues the running search; raises the kind's error without one.
  const ext::TFolderEntry* FindNext(TFindKind kind);
  void FindClose() { searching_ = false; found_.clear(); }

 private:
  std::string dirname_;
  bool searching_ = false;
  std::vector<ext::TFolderEntry> found_;
  size_t next_ = 0;
};

}  // namespace qv
