#include "source_text.h"

#include <sys/stat.h>

#include <cstdio>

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
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  struct stat st{};
  if (::fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return false;
  }
  std::string bytes;
  if (S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  char piece[16384];
  size_t got;
  while ((got = std::fread(piece, 1, sizeof piece, f)) > 0) bytes.append(piece, got);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  if (ok) out = std::move(bytes);
  return ok;
}

}  // namespace qv
