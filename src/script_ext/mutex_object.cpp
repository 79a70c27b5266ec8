// Mutex: a named lock shared by every program of the user, made of
// open-file-description locks on a lock file. Byte 1 is held shared by every
// object of the name (so a new object can tell whether the name exists);
// byte 0 is held exclusively by the owner.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "script/operators.h"
#include "script_ext/ext_util.h"
#include "script_ext/system_objects.h"

namespace qv {

using ext::Fail;
using ext::Self;

namespace {

TJMutexObject& M(TJObject& o) { return static_cast<TJMutexObject&>(o); }

// A folder only this user can use: an existing real folder owned by us and
// closed to others.
bool PrivateFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

// The name as a file name: letters, digits, "-", "_" and "." stay, every
// other byte becomes "%" and two hex digits; long names end in a hash.
std::string FileNameFor(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "QvEditor2-mutex-";
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (out.size() > 200) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    char buf[24];
    std::snprintf(buf, sizeof buf, "~%016llx", static_cast<unsigned long long>(h));
    out = out.substr(0, 180) + buf;
  }
  return out;
}

bool SetLock(int fd, short type, off_t byte, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  int rc;
  while ((rc = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl)) < 0 && errno == EINTR) {
  }
  return rc == 0;
}

// Whether anyone holds the byte (in any mode).
bool Held(int fd, off_t byte) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

void MLock(TJObject& self, const TJValueList&, TJValue& r) {
  M(self).Lock();
  r = Self(self);
}
void MTryLock(TJObject& self, const TJValueList&, TJValue& r) { r = TJValue::Bool(M(self).TryLock()); }
void MUnlock(TJObject& self, const TJValueList&, TJValue& r) {
  M(self).Unlock();
  r = Self(self);
}
void MExists(TJObject& self, const TJValueList&, TJValue& r) { r = TJValue::Bool(M(self).existed()); }

TJValue PTimeout(TJObject& s) { return TJValue::Integer(M(s).timeout); }
void WTimeout(TJObject& s, const TJValue& v) { M(s).timeout = ToInteger(v); }
TJValue PExisted(TJObject& s) { return TJValue::Bool(M(s).existed()); }

}  // namespace

std::string MutexFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/' && PrivateFolder(runtime)) return runtime;
  const std::string folder = "/tmp/qveditor2-" + std::to_string(::getuid());
  ::mkdir(folder.c_str(), 0700);
  return folder;
}

TJMutexObject::TJMutexObject(TJObjectFactory* factory) : TJObject(factory) { setClassName("Mutex"); }

TJMutexObject::~TJMutexObject() {
  if (fd_ >= 0) ::close(fd_);  // drops both locks
}

void TJMutexObject::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{
      {"lock", MLock}, {"tryLock", MTryLock}, {"unlock", MUnlock}, {"exists", MExists}};
  static const TJPropertyTable props{{"timeout", PTimeout, WTimeout}, {"existed", PExisted, nullptr}};
  AddMethods(methods);
  SetProperties(props);
}

void TJMutexObject::Construct(const TJValueList& args) {
  const std::string name = ext::Text(args, 0);
  if (name.empty()) return;  // unnamed: private to this object
  const std::string folder = MutexFolder();
  if (!PrivateFolder(folder)) Fail("EMutexError", "mutex create error: " + name);
  fd_ = ::open((folder + "/" + FileNameFor(name)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) Fail("EMutexError", "mutex create error: " + name);
  existed_ = Held(fd_, 1);
  SetLock(fd_, F_RDLCK, 1, false);
}

bool TJMutexObject::Acquire(bool wait) {
  if (owned_ > 0 || fd_ < 0) return true;
  return SetLock(fd_, F_WRLCK, 0, wait);
}

void TJMutexObject::Lock() {
  if (!Acquire(true)) Fail("EMutexError", "lock error");
  ++owned_;
}

bool TJMutexObject::TryLock() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeout, 0));
  for (;;) {
    if (Acquire(false)) {
      ++owned_;
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void TJMutexObject::Unlock() {
  if (owned_ == 0) return;
  if (--owned_ == 0 && fd_ >= 0) SetLock(fd_, F_UNLCK, 0, false);
}

}  // namespace qv
