/*
 * Finds the running executable's path and derives the settings file names from its base name.
 */
#include "app/executable_info.h"

#include <unistd.h>

#include <climits>

namespace qv {

std::string ExecutablePath(std::string_view fallback) {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  // readlink does not add a terminating NUL, and a result that fills the whole buffer may be cut
  // off, so both that case and a failure return the fallback.
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return std::string(fallback);
  return std::string(buffer, static_cast<std::size_t>(n));
}

// Only the last extension is removed, and a leading dot is kept: "/usr/bin/qv.edit.bin" gives
// "qv.edit", while ".hidden" stays ".hidden".
std::string ExecutableBaseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

std::string MainSettingsFileName(std::string_view base) { return std::string(base) + ".ini"; }

std::string HistoryFileName(std::string_view base) { return std::string(base) + ".his"; }

}  // namespace qv
