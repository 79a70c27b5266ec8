#include "source_text.h"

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

}  // namespace qv
