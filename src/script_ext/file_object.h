// File (TJFileObject): one named file, read and written as bytes through a
// plain descriptor, with the file-name functions scripts expect.
#pragma once

#include <string>

#include "script/object.h"
#include "textio/atomic_file.h"

namespace qv {

class TJFileObject : public TJObject {
 public:
  explicit TJFileObject(TJObjectFactory* factory);
  ~TJFileObject() override;
  void RegisterMembers() override;
  void Construct(const TJValueList& args) override;
  std::string ToString(const TJValue* arg) override { (void)arg; return name_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  int fd() const { return fd_.get(); }
  bool writable() const { return write_; }
  bool readable() const { return read_; }
  // Whether the open asked that other programs may not write. This system
  // has no mandatory share modes, so the request is only recorded.
  bool denyWrite() const { return denyWrite_; }

  // Opens with a mode text ("w" write access, "d" deny others writing);
  // raises "can not open: " and the name on failure.
  void Open(const std::string& mode);
  // Closes the file; false when it was not open.
  bool Close();
  // Raises "<what> error: " and the name unless the file is open.
  void RequireOpen(const char* what) const;

 private:
  std::string name_;
  UniqueFd fd_;
  bool read_ = false;
  bool write_ = false;
  bool denyWrite_ = false;
};

// A script number for a byte count or position (integer when it fits).
TJValue ByteCountValue(long long n);

}  // namespace qv
