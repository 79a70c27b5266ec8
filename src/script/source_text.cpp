#include "source_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "textio/unicode.h"

namespace qv {

namespace {

template <typename Text>
bool IsAscii(const Text& text) {
  for (auto c : text) {
    if (static_cast<unsigned>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

// Most script text is ASCII; only the rest goes through the code-page tables.
std::u16string WidenScriptText(std::string_view bytes) {
  if (IsAscii(bytes)) return std::u16string(bytes.begin(), bytes.end());
  return Cp932ToU16(bytes);
}

std::string NarrowScriptText(std::u16string_view text) {
  if (IsAscii(text)) return std::string(text.begin(), text.end());
  return U16ToCp932(text);
}

bool ReadFileBytes(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // Straight into the string: room for the file as it is now (and the read
  // that finds its end), doubled while more comes (a pipe, a growing file).
  std::string bytes(S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096, '\0');
  size_t size = 0;
  bool ok = true;
  for (;;) {
    if (size == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
    if (got > 0) {
      size += static_cast<size_t>(got);
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      ok = false;
      break;
    }
  }
  ::close(fd);
  if (!ok) return false;
  bytes.resize(size);
  out = std::move(bytes);
  return true;
}

}  // namespace qv
