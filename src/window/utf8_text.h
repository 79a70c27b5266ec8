// The program's own texts (messages, captions, paths) are UTF-8 bytes; Qt
// takes them as strings through this one conversion.
#pragma once

#include <QString>
#include <string_view>

namespace qv {

inline QString U(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace qv
