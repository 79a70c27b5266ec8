#include "source_text.h"

#include <iconv.h>

#include <cerrno>

namespace qv {

namespace {

// One conversion descriptor per direction and thread, reset before each use.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts in; on an unconvertible or incomplete unit calls skip(in, left)
  // to step past it and emit a replacement into out.
  template <typename Skip>
  void Run(const char* in, size_t inLeft, std::string& out, Skip skip) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buf[1024];
    while (inLeft > 0) {
      char* dst = buf;
      size_t dstLeft = sizeof buf;
      char* src = const_cast<char*>(in);
      size_t r = iconv(cd_, &src, &inLeft, &dst, &dstLeft);
      in = src;
      out.append(buf, static_cast<size_t>(dst - buf));
      if (r == static_cast<size_t>(-1) && errno != E2BIG) skip(in, inLeft, out);
    }
  }

 private:
  iconv_t cd_;
};

void AppendUnit(std::string& out, char16_t c) {
  out.push_back(static_cast<char>(c & 0xFF));
  out.push_back(static_cast<char>(c >> 8));
}

}  // namespace

std::u16string WidenScriptText(std::string_view bytes) {
  std::u16string result;
  bool ascii = true;
  for (unsigned char c : bytes) ascii = ascii && c < 0x80;
  if (ascii) return std::u16string(bytes.begin(), bytes.end());
  thread_local Converter conv("UTF-16LE", "CP932");
  std::string raw;
  if (conv.ok()) {
    conv.Run(bytes.data(), bytes.size(), raw, [](const char*& in, size_t& left, std::string& out) {
      ++in;
      --left;
      AppendUnit(out, u'\uFFFD');
    });
  }
  result.reserve(raw.size() / 2);
  for (size_t i = 0; i + 1 < raw.size(); i += 2) {
    result.push_back(static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                           (static_cast<unsigned char>(raw[i + 1]) << 8)));
  }
  return result;
}

std::string NarrowScriptText(std::u16string_view text) {
  bool ascii = true;
  for (char16_t c : text) ascii = ascii && c < 0x80;
  if (ascii) return std::string(text.begin(), text.end());
  std::string raw;
  raw.reserve(text.size() * 2);
  for (char16_t c : text) AppendUnit(raw, c);
  thread_local Converter conv("CP932", "UTF-16LE");
  std::string result;
  if (conv.ok()) {
    conv.Run(raw.data(), raw.size(), result, [](const char*& in, size_t& left, std::string& out) {
      size_t step = left < 2 ? left : 2;
      in += step;
      left -= step;
      out.push_back('?');
    });
  }
  return result;
}

}  // namespace qv
