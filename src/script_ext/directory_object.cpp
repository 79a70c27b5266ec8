// Directory objects: make, remove, search and list folders.
#include "script_ext/directory_object.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "script/factory.h"
#include "script/operators.h"
#include "script_ext/ext_util.h"
#include "script_ext/file_names.h"

namespace qv {

using ext::Fail;
using ext::Has;
using ext::Self;

namespace {

TJDirectoryObject& D(TJObject& o) { return static_cast<TJDirectoryObject&>(o); }

// Raises EDirectoryError naming the step and the folder, e.g. "make error: /home/u/data/".
[[noreturn]] void DirFail(TJObject& self, const char* what) {
  Fail("EDirectoryError", std::string(what) + " error: " + D(self).dirname());
}

bool Matches(const ext::TFolderEntry& e, TJDirectoryObject::TFindKind kind) {
  // fkAny takes every entry; otherwise the entry must be a folder exactly when fkDir is asked for.
  return kind == TJDirectoryObject::fkAny || (kind == TJDirectoryObject::fkDir) == e.isDir;
}

// A missing or undefined mask means "*.*".
std::string MaskArg(const TJValueList& a) { return Has(a, 0) && !a[0].isUndefined() ? ToString(a[0]) : "*.*"; }

// The full paths of the folder's entries of one kind matching the mask.
TJValue Listing(TJObject& self, const std::string& mask, bool dirs) {
  // The mask is joined to the folder before splitting, so a folder part inside the mask picks the
  // folder listed and only the name part acts as the pattern; the results are that folder plus
  // each name.
  const std::string joined = D(self).dirname() + mask;
  const std::string folder = ext::ExtractPath(joined);
  std::vector<std::string> paths;
  for (const auto& e : ext::ListFolder(folder, ext::ExtractName(joined)))
    if (e.isDir == dirs) paths.push_back(folder + e.name);
  return ext::MakeStrings(*self.factory(), std::move(paths));
}

void MMake(TJObject& self, const TJValueList&, TJValue& r) {
  std::error_code ec;
  const std::string dir = ext::ExcludeDelimiter(D(self).dirname());
  // Errors from create_directories are ignored; success is judged by stat afterwards, so a folder
  // that already exists counts as made.
  std::filesystem::create_directories(dir, ec);
  struct stat st {};
  if (D(self).dirname().empty() || ::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) DirFail(self, "make");
  r = TJValue::Bool(true);
}

void MRemove(TJObject& self, const TJValueList&, TJValue& r) {
  // rmdir removes only an empty folder; anything else raises.
  if (::rmdir(ext::ExcludeDelimiter(D(self).dirname()).c_str()) != 0) DirFail(self, "remove");
  r = TJValue::Bool(true);
}

// Renames the folder to the name given, refusing to replace anything.
void MRenameTo(TJObject& self, const TJValueList& a, TJValue&) {
  const std::string to = ext::ExcludeDelimiter(ext::ExpandName(ext::Text(a, 0)));
  const std::string from = ext::ExcludeDelimiter(D(self).dirname());
  struct stat st {};
  // A missing argument, any existing entry at the target (lstat, so a dangling link counts too),
  // or a failed rename raises; on success the object follows the folder to its new name.
  if (!Has(a, 0) || ::lstat(to.c_str(), &st) == 0 || ::rename(from.c_str(), to.c_str()) != 0)
    DirFail(self, "rename");
  D(self).SetDirname(to);
}

void MExists(TJObject& self, const TJValueList&, TJValue& r) {
  struct stat st {};
  // stat follows links, so a link to a folder also counts.
  r = TJValue::Bool(::stat(D(self).dirname().c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

// A folder that cannot be entered is an input/output failure of the
// platform, not a script error: it ends the script.
void MChangeTo(TJObject& self, const TJValueList&, TJValue& r) {
  if (::chdir(D(self).dirname().c_str()) != 0)
    throw EJError("I/O error: cannot change to " + D(self).dirname() + ": " + ext::ErrnoText(errno));
  r = Self(self);
}

void MInclude(TJObject& self, const TJValueList&, TJValue& r) {
  r = TJValue::String(ext::IncludeDelimiter(D(self).dirname()));
}
void MExclude(TJObject& self, const TJValueList&, TJValue& r) {
  r = TJValue::String(ext::ExcludeDelimiter(D(self).dirname()));
}

void MClear(TJObject& self, const TJValueList& a, TJValue& r) {
  // Entries go to the trash unless the first argument is false. The first entry that cannot be
  // moved or removed raises, and the entries handled before it are already gone.
  const bool toTrash = !Has(a, 0) || ToBoolean(a[0]);
  const std::string dir = D(self).dirname();
  std::string error;
  for (const auto& e : ext::ListFolder(dir, "*")) {
    const std::string path = dir + e.name;
    if (!(toTrash ? ext::MoveToTrash(path, error) : ext::RemoveTree(path, error)))
      Fail("EDirectoryError", "clear error: " + path + ": " + error);
  }
  r = Self(self);
}

template <TJDirectoryObject::TFindKind K>
void MFindFirst(TJObject& self, const TJValueList& a, TJValue& r) {
  const ext::TFolderEntry* e = D(self).FindFirst(MaskArg(a), K);
  // Only the entry's name is given, not its full path; null ends the search.
  r = e ? TJValue::String(e->name) : TJValue::Null();
}

template <TJDirectoryObject::TFindKind K>
void MFindNext(TJObject& self, const TJValueList&, TJValue& r) {
  const ext::TFolderEntry* e = D(self).FindNext(K);
  r = e ? TJValue::String(e->name) : TJValue::Null();
}

void MFindClose(TJObject& self, const TJValueList&, TJValue&) { D(self).FindClose(); }
void MFindFiles(TJObject& self, const TJValueList& a, TJValue& r) { r = Listing(self, MaskArg(a), false); }
void MToString(TJObject& self, const TJValueList&, TJValue& r) { r = TJValue::String(D(self).dirname()); }

TJValue PName(TJObject& s) { return TJValue::String(D(s).dirname()); }
void WName(TJObject& s, const TJValue& v) { D(s).SetDirname(ToString(v)); }
TJValue PFiles(TJObject& s) { return Listing(s, "*.*", false); }
TJValue PDirectories(TJObject& s) { return Listing(s, "*.*", true); }

}  // namespace

TJDirectoryObject::TJDirectoryObject(TJObjectFactory* factory) : TJObject(factory) { setClassName("Directory"); }

void TJDirectoryObject::RegisterMembers() {
  TJObject::RegisterMembers();
  // expandUNCFilename shares includePathDelimiter's handler, giving the folder with its trailing
  // delimiter.
  static const TJMethodTable methods{
      {"make", MMake},
      {"remove", MRemove},
      {"renameTo", MRenameTo},
      {"exists", MExists},
      {"changeTo", MChangeTo},
      {"includePathDelimiter", MInclude},
      {"excludePathDelimiter", MExclude},
      {"expandUNCFilename", MInclude},
      {"clear", MClear},
      {"findFirst", MFindFirst<fkAny>},
      {"findFirstFile", MFindFirst<fkFile>},
      {"findFirstDir", MFindFirst<fkDir>},
      {"findNext", MFindNext<fkAny>},
      {"findNextFile", MFindNext<fkFile>},
      {"findNextDir", MFindNext<fkDir>},
      {"findClose", MFindClose},
      {"findFiles", MFindFiles},
      {"toString", MToString},
  };
  // dirname and path are the same property under two names.
  static const TJPropertyTable props{{"dirname", PName, WName},
                                     {"path", PName, WName},
                                     {"files", PFiles, nullptr},
                                     {"directories", PDirectories, nullptr}};
  AddMethods(methods);
  SetProperties(props);
}

TJValueList TJDirectoryObject::CurrentFolder() {
  TJValueList args;
  args.add(TJValue::String(ext::CurrentDir()));
  return args;
}

void TJDirectoryObject::Construct(const TJValueList& args) {
  // A missing or undefined first argument means the current folder ".".
  SetDirname(Has(args, 0) && !args[0].isUndefined() ? qv::ToString(args[0]) : std::string("."));
}

void TJDirectoryObject::SetDirname(std::string_view name) {
  // An empty name is taken as "." before expanding, so the object holds a folder name ending in
  // the delimiter.
  dirname_ = ext::IncludeDelimiter(ext::ExpandName(name.empty() ? "." : name));
}

const ext::TFolderEntry* TJDirectoryObject::FindFirst(const std::string& mask, TFindKind kind) {
  const std::string joined = dirname_ + mask;
  // The whole listing is taken now; later findNext calls walk this copy, so changes in the folder
  // after findFirst are not seen.
  found_ = ext::ListFolder(ext::ExtractPath(joined), ext::ExtractName(joined));
  searching_ = true;
  next_ = 0;
  return FindNext(kind);
}

const ext::TFolderEntry* TJDirectoryObject::FindNext(TFindKind kind) {
  // Indexed by kind, so the order must match TFindKind: fkAny, fkFile, fkDir.
  static const char* const kErrors[] = {"findNext error: ", "findNextFile error: ", "findNextDir error: "};
  if (!searching_) Fail("EDirectoryError", kErrors[kind] + dirname_);
  while (next_ < found_.size()) {
    // The cursor also moves past skipped entries, so switching kinds mid-search never revisits an
    // entry. The pointer returned points into found_ and stays valid until the next FindFirst or
    // FindClose.
    const ext::TFolderEntry& e = found_[next_++];
    if (Matches(e, kind)) return &e;
  }
  return nullptr;
}

}  // namespace qv
