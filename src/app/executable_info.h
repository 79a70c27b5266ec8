// The executable's own path and base name. The settings files take their
// names from the base name: "QvEdit2" gives QvEdit2.ini and QvEdit2.his.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Full path of the running executable (from /proc/self/exe), or fallback
// when it cannot be read.
std::string ExecutablePath(std::string_view fallback);

// The file name without its folder and without its last extension.
std::string ExecutableBaseName(std::string_view path);

// base + ".ini": the main settings file's name.
std::string MainSettingsFileName(std::string_view base);

// base + ".his": the history file's name.
std::string HistoryFileName(std::string_view base);

}  // namespace qv
