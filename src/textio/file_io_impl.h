// File-descriptor helpers shared by the reader and the writer. Internal.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::detail {

// Closes a descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& other) noexcept : fd_(other.Release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = other.Release();
    }
    return *this;
  }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  void Reset();
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

std::int64_t MtimeNs(const struct stat& st);
// Opens a regular file for reading (others keep every kind of access to it).
// FIFOs, devices and folders are refused without blocking: the result is
// not ok() then. `st` receives the file's status.
Fd OpenRegularForReading(const std::string& name, struct stat& st);
// Writes everything (retrying short writes); false on failure.
bool WriteAll(int fd, std::string_view bytes);
// Reads up to `len` bytes at `offset` (retrying short reads); -1 on failure.
long long ReadAt(int fd, char* buf, std::size_t len, long long offset);
// Reads from the current position to the end.
bool ReadRest(int fd, std::string& out);

}  // namespace qv::detail
