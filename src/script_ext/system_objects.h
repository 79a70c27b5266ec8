// The system objects of the extension library: program starts and waiting
// (Win32), settings files and the per-user key store (Ini, RegIni),
// checksums and Base64 (CRC, Base64), the desktop's dialogs, keyboard, mouse
// and clipboard, and a named cross-process lock (Mutex).
#pragma once

#include <cstdint>
#include <string>

#include "app/settings_ini.h"
#include "script/object.h"

namespace qv {

class TJWin32Object : public TJObject {
 public:
  explicit TJWin32Object(TJObjectFactory* factory);
  void RegisterMembers() override;
};

// Ini: a settings file held in memory; the file changes only on update().
class TJIniObject : public TJObject {
 public:
  explicit TJIniObject(TJObjectFactory* factory);
  void RegisterMembers() override;
  void Construct(const TJValueList& args) override;

  TIniFile& ini() { return ini_; }
  const std::string& fileName() const { return fileName_; }

 protected:
  // Reads the store again before an operation (RegIni: other programs may
  // have changed it); Ini keeps its memory.
  virtual void Refresh() {}
  // Makes a change lasting (RegIni: at once; Ini: only on update()).
  virtual void Commit() {}
  // The section name a script's section maps to.
  virtual std::string SectionName(const std::string& section) const;

  friend struct TJIniOps;
  TIniFile ini_;
  std::string fileName_;
};

// RegIni: the per-user key store used like a settings file. Keys live in
// one file, $XDG_CONFIG_HOME/QvEditor2/registry.ini (private to the user);
// the sections of key K are the file's sections named K + "\" + section.
// Every change is written at once.
class TJRegIniObject : public TJIniObject {
 public:
  explicit TJRegIniObject(TJObjectFactory* factory);
  void RegisterMembers() override;
  void Construct(const TJValueList& args) override;
  const std::string& key() const { return key_; }
  // The direct sub-keys of the key, in file order.
  std::vector<std::string> SubKeys() const;
  // Removes a section with every sub-section below it.
  void EraseTree(const std::string& section);

 protected:
  void Refresh() override;
  void Commit() override;
  std::string SectionName(const std::string& section) const override;

 private:
  std::string key_;
};

// The file RegIni keeps its keys in.
std::string RegistryFileName();

class TJCRCObject : public TJObject {
 public:
  explicit TJCRCObject(TJObjectFactory* factory);
  void RegisterMembers() override;
  // Starts a new computation from the initial values.
  void Restart() {
    crc16_ = 0xFFFF;
    crc32_ = 0xFFFFFFFFu;
    started_ = true;
  }
  void Add(std::string_view bytes);
  uint16_t crc16() const { return crc16_; }
  // The finished CRC-32 (complemented); before any computation the
  // initial value, which reads as -1.
  uint32_t crc32() const { return started_ ? crc32_ ^ 0xFFFFFFFFu : crc32_; }

 private:
  uint16_t crc16_ = 0xFFFF;
  uint32_t crc32_ = 0xFFFFFFFFu;
  bool started_ = false;
};

class TJBase64Object : public TJObject {
 public:
  explicit TJBase64Object(TJObjectFactory* factory);
  void RegisterMembers() override;
};

class TJDialogObject : public TJObject {
 public:
  explicit TJDialogObject(TJObjectFactory* factory);
  void RegisterMembers() override;
};

class TJKeyboard : public TJObject {
 public:
  explicit TJKeyboard(TJObjectFactory* factory);
  void RegisterMembers() override;
};

class TJMouse : public TJObject {
 public:
  explicit TJMouse(TJObjectFactory* factory);
  void RegisterMembers() override;
};

// CheckListBox: a list of texts with a check box each, shown as a modal
// dialog by execute(): add(text), clear(), count, item(i), setChecked(i,
// on), getChecked(i), execute([title]) (true for OK).
class TJCheckListBox : public TJObject {
 public:
  explicit TJCheckListBox(TJObjectFactory* factory);
  void RegisterMembers() override;
  std::vector<std::string> Items;
  std::vector<bool> Checked;
};

class TJClipboard : public TJObject {
 public:
  explicit TJClipboard(TJObjectFactory* factory);
  void RegisterMembers() override;
  std::string ToString(const TJValue* arg) override;
};

// Mutex: a named lock shared by every program of the user. The name maps to
// a lock file in $XDG_RUNTIME_DIR; open-file-description locks on it mark
// the holders (byte 1, shared) and the owner (byte 0, exclusive), so a lock
// ends with its holder even when that program dies.
class TJMutexObject : public TJObject {
 public:
  explicit TJMutexObject(TJObjectFactory* factory);
  ~TJMutexObject() override;
  void RegisterMembers() override;
  void Construct(const TJValueList& args) override;

  void Lock();
  // Waits at most `timeout` milliseconds.
  bool TryLock();
  void Unlock();
  bool existed() const { return existed_; }
  int timeout = 10000;

 private:
  bool Acquire(bool wait);
  int fd_ = -1;
  bool existed_ = false;
  int owned_ = 0;  // lock count of this object
};

// The lock-file folder of Mutex: $XDG_RUNTIME_DIR, else a private folder
// under /tmp made for the user.
std::string MutexFolder();

}  // namespace qv
