// Ini and RegIni: settings files of sections and keys for scripts. Section
// and key names and values are code page 932 for the script; the file holds
// UTF-8 like every settings file of the editor.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "app/settings_storage.h"
#include "script/factory.h"
#include "script/operators.h"
#include "script_ext/ext_util.h"
#include "script_ext/system_objects.h"
#include "textio/unicode.h"

namespace qv {

using ext::Fail;
using ext::Self;

namespace {

TJIniObject& I(TJObject& o) { return static_cast<TJIniObject&>(o); }

[[noreturn]] void IniFail(TJObject& self, const char* what) {
  Fail("EIniError", std::string(what) + " error: " + I(self).fileName());
}

// A name the file can hold and give back unchanged.
bool UsableName(const std::string& name, bool key) {
  // CR or LF would split the entry across lines; a key may not hold "=" or start with "[", and a
  // section may not hold "]", since each would read back as different structure.
  if (name.empty() || name.find_first_of("\r\n") != std::string::npos) return false;
  if (key) return name.find('=') == std::string::npos && name[0] != '[';
  return name.find(']') == std::string::npos;
}

// Runs one operation with the names converted, raising `what` when the
// arguments are missing or the names unusable.
struct Names {
  std::string section, key;
};

// The section is argument 0 and the key argument 1, both converted from code page 932 to UTF-8
// before checking; too few arguments raise the operation's error.
Names Take(TJObject& self, const TJValueList& a, int count, const char* what) {
  if (a.count() < count) IniFail(self, what);
  Names n{Cp932ToUtf8(ToString(a[0])), count > 1 ? Cp932ToUtf8(ToString(a[1])) : std::string()};
  if (!UsableName(n.section, false) || (count > 1 && !UsableName(n.key, true))) IniFail(self, what);
  return n;
}

// Converts each UTF-8 name back to code page 932 and wraps the list in a new Strings object.
TJValue TextList(TJObject& self, const std::vector<std::string>& utf8) {
  std::vector<std::string> lines;
  for (const auto& s : utf8) lines.push_back(Utf8ToCp932(s));
  return ext::MakeStrings(*self.factory(), std::move(lines));
}

}  // namespace

// The operations, with access to the object's protected hooks.
struct TJIniOps {
  static void Read(TJObject& self, const TJValueList& a, TJValue& r) {
    const Names n = Take(self, a, 3, "read");
    // Refresh comes before each access; for RegIni it reloads the key store from disk.
    I(self).Refresh();
    const auto raw = I(self).ini().RawValue(I(self).SectionName(n.section), n.key);
    // A missing key gives the third argument back unchanged, as the default.
    r = raw ? TJValue::String(Utf8ToCp932(*raw)) : a[2];
  }
  static void Write(TJObject& self, const TJValueList& a, TJValue& r) {
    const Names n = Take(self, a, 3, "write");
    I(self).Refresh();
    I(self).ini().WriteText(I(self).SectionName(n.section), n.key, ToString(a[2]));
    // Each change is committed at once; a failure there raises the operation's error.
    Commit(self, "write");
    // Returning the object lets a script chain calls.
    r = Self(self);
  }
  static void DeleteKey(TJObject& self, const TJValueList& a, TJValue& r) {
    const Names n = Take(self, a, 2, "deleteKey");
    I(self).Refresh();
    I(self).ini().DeleteKey(I(self).SectionName(n.section), n.key);
    Commit(self, "deleteKey");
    r = Self(self);
  }
  static void EraseSection(TJObject& self, const TJValueList& a, TJValue& r) {
    const Names n = Take(self, a, 1, "eraseSection");
    I(self).Refresh();
    // RegIni erases the section and every section below it; Ini erases just that one section.
    if (auto* reg = dynamic_cast<TJRegIniObject*>(&self))
      reg->EraseTree(n.section);
    else
      I(self).ini().EraseSection(n.section);
    Commit(self, "eraseSection");
    r = Self(self);
  }
  static void ReadSection(TJObject& self, const TJValueList& a, TJValue& r) {
    const Names n = Take(self, a, 1, "readSection");
    I(self).Refresh();
    r = TextList(self, I(self).ini().KeyNames(I(self).SectionName(n.section)));
  }
  static void ReadSections(TJObject& self, const TJValueList&, TJValue& r) {
    I(self).Refresh();
    auto* reg = dynamic_cast<TJRegIniObject*>(&self);
    // For RegIni the list is the direct child keys below its key, not the full stored section
    // names.
    r = TextList(self, reg ? reg->SubKeys() : I(self).ini().SectionNames());
  }
  static void SectionExists(TJObject& self, const TJValueList& a, TJValue& r) {
    r = TJValue::Bool(false);
    // With no argument it answers false without reading; the name is not checked for usability
    // here.
    if (a.empty()) return;
    I(self).Refresh();
    r = TJValue::Bool(I(self).ini().SectionExists(I(self).SectionName(Cp932ToUtf8(ToString(a[0])))));
  }
  static void Update(TJObject& self, const TJValueList&, TJValue& r) {
    try {
      // update saves the loaded file to its name directly, without Commit.
      I(self).ini().Save(I(self).fileName());
    } catch (const std::exception&) {
      IniFail(self, "write");
    }
    r = Self(self);
  }
  static void Commit(TJObject& self, const char* what) {
    try {
      I(self).Commit();
    } catch (const std::exception&) {
      IniFail(self, what);
    }
  }
};

namespace {

TJValue PFileName(TJObject& s) { return TJValue::String(I(s).fileName()); }
// The root key is a fixed text with no store of its own.
TJValue PRootKey(TJObject&) { return TJValue::String("HKEY_CURRENT_USER"); }
TJValue PKey(TJObject& s) { return TJValue::String(static_cast<TJRegIniObject&>(s).key()); }

const TJMethodTable& SharedMethods() {
  static const TJMethodTable methods{
      {"read", TJIniOps::Read},
      {"write", TJIniOps::Write},
      {"deleteKey", TJIniOps::DeleteKey},
      {"eraseSection", TJIniOps::EraseSection},
      {"readSection", TJIniOps::ReadSection},
      {"readSections", TJIniOps::ReadSections},
      {"sectionExists", TJIniOps::SectionExists},
  };
  return methods;
}

// Holds an exclusive lock on the key store's lock file while it lives, so
// that two programs changing keys at once do not lose each other's change.
class TStoreLock {
 public:
  // Waits for the exclusive lock on a lock file beside the key store; when that file cannot be
  // opened, no lock is held.
  TStoreLock() {
    fd_ = ::open((RegistryFileName() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~TStoreLock() {
    // Closing the descriptor releases the flock.
    if (fd_ >= 0) ::close(fd_);
  }
  TStoreLock(const TStoreLock&) = delete;
  TStoreLock& operator=(const TStoreLock&) = delete;

 private:
  int fd_ = -1;
};

std::string ConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored; with no HOME either, the path starts at "/.config".
  if (config && config[0] == '/') return std::string(config) + "/QvEditor2";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.config/QvEditor2";
}

// A key path without leading or trailing "\".
std::string TrimKey(std::string key) {
  while (!key.empty() && key.back() == '\\') key.pop_back();
  size_t lead = 0;
  while (lead < key.size() && key[lead] == '\\') ++lead;
  return key.substr(lead);
}

}  // namespace

std::string RegistryFileName() { return ConfigFolder() + "/registry.ini"; }

// Ini sections are stored under their plain names.
std::string TJIniObject::SectionName(const std::string& section) const { return section; }

TJIniObject::TJIniObject(TJObjectFactory* factory) : TJObject(factory) { setClassName("Ini"); }

void TJIniObject::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{{"update", TJIniOps::Update}};
  static const TJPropertyTable props{{"filename", PFileName, nullptr}};
  // Ini adds update to the shared methods and exposes filename.
  AddMethods(SharedMethods());
  AddMethods(methods);
  SetProperties(props);
}

// An empty name and a load that throws raise the same creation error.
void TJIniObject::Construct(const TJValueList& args) {
  fileName_ = ext::Text(args, 0);
  if (fileName_.empty()) Fail("EIniError", "ini create error");
  try {
    ini_.Load(fileName_);
  } catch (const std::exception&) {
    Fail("EIniError", "ini create error");
  }
}

TJRegIniObject::TJRegIniObject(TJObjectFactory* factory) : TJIniObject(factory) { setClassName("RegIni"); }

// Calls TJObject's registration directly, so RegIni has neither update nor filename.
void TJRegIniObject::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJPropertyTable props{{"rootKey", PRootKey, nullptr}, {"key", PKey, nullptr}};
  AddMethods(SharedMethods());
  SetProperties(props);
}

// Leading and trailing backslashes are dropped, e.g. "\a\b\" becomes "a\b"; the key also serves as
// the name shown in error messages.
void TJRegIniObject::Construct(const TJValueList& args) {
  key_ = TrimKey(ext::Text(args, 0));
  fileName_ = key_;
  // The key must pass as a section name, so it may not hold "]" or line breaks.
  if (key_.empty() || !UsableName(Cp932ToUtf8(key_), false)) Fail("EIniError", "ini create error");
  try {
    // The config folder is made before the key store's first load.
    EnsureFolder(ConfigFolder());
    Refresh();
  } catch (const std::exception&) {
    Fail("EIniError", "ini create error");
  }
}

void TJRegIniObject::Refresh() { ini_.Load(RegistryFileName()); }

void TJRegIniObject::Commit() {
  // The lock is held from reload through save so that another program's commit cannot fall between
  // them.
  TStoreLock lock;
  // Apply this object's view onto the newest file: reload what others wrote
  // and keep our sections (the ones below our key).
  TIniFile current;
  current.Load(RegistryFileName());
  const std::string prefix = Cp932ToUtf8(key_) + "\\";
  for (const auto& name : current.SectionNames())
    if (name.compare(0, prefix.size(), prefix) == 0) current.EraseSection(name);
  for (const auto& name : ini_.SectionNames()) {
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // A missing value is written as empty text.
    for (const auto& key : ini_.KeyNames(name)) current.SetRaw(name, key, ini_.RawValue(name, key).value_or(""));
  }
  current.Save(RegistryFileName());
}

// Section s under key k is stored as "k\s" in UTF-8.
std::string TJRegIniObject::SectionName(const std::string& section) const {
  return Cp932ToUtf8(key_) + "\\" + section;
}

std::vector<std::string> TJRegIniObject::SubKeys() const {
  const std::string prefix = Cp932ToUtf8(key_) + "\\";
  std::vector<std::string> out;
  for (const auto& name : ini_.SectionNames()) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    // Takes the first piece after the prefix: for key "k", both "k\a\b" and "k\a" give "a", listed
    // once; with no further backslash, npos makes substr take the rest.
    const std::string child = name.substr(prefix.size(), name.find('\\', prefix.size()) - prefix.size());
    if (std::find(out.begin(), out.end(), child) == out.end()) out.push_back(child);
  }
  return out;
}

void TJRegIniObject::EraseTree(const std::string& section) {
  const std::string top = SectionName(section);
  for (const auto& name : ini_.SectionNames())
    if (name == top || name.compare(0, top.size() + 1, top + "\\") == 0) ini_.EraseSection(name);
}

}  // namespace qv
