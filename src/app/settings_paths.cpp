/*
 * Finds the per-user settings folder from the environment and builds the paths of the files in it.
 * FromEnvironment fixes the folder once. Each path accessor then calls EnsureFolder on the folder
 * it needs before returning the joined path, so asking for a path can create folders or throw.
 */
#include "app/settings_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "app/settings_storage.h"

namespace qv {
namespace {

// Indexed by TEditModeFile value, so the order must match the enum.
constexpr std::array<std::string_view, kEditModeFileCount> kModeFileNames = {
    "Std.ini",  "Cpp.ini",     "Delphi.ini",   "Java.ini", "Python.ini", "Perl.ini",
    "Ruby.ini", "JScript.ini", "VBScript.ini", "HTML.ini", "PLSQL.ini",  "User.ini"};

constexpr std::string_view kBaseName = "QvEdit2";
constexpr std::string_view kFolderName = "QvEditor2";

std::string HomeFolder() {
  // A HOME that is set but empty is passed over for the password database, and "." is the last
  // resort.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

// Adds one slash unless folder already ends with one: ("/home/u/.config", "QvEditor2") gives
// "/home/u/.config/QvEditor2".
std::string Join(const std::string& folder, std::string_view name) {
  std::string out = folder;
  if (out.empty() || out.back() != '/') out += '/';
  return out.append(name);
}

}  // namespace

std::string_view EditModeFileName(TEditModeFile mode) {
  const int i = static_cast<int>(mode);
  return i >= 0 && i < kEditModeFileCount ? kModeFileNames[i] : kModeFileNames[emfUser];
}

TSettingsLocation::TSettingsLocation(std::string folder) : folder_(std::move(folder)) {}

TSettingsLocation TSettingsLocation::FromEnvironment() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG base-directory rules require.
  const std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : Join(HomeFolder(), ".config");
  return TSettingsLocation(Join(base, kFolderName));
}

std::string TSettingsLocation::MainSettingsFile() const {
  EnsureFolder(folder_);
  return Join(folder_, std::string(kBaseName) + ".ini");
}

std::string TSettingsLocation::HistoryFile() const {
  EnsureFolder(folder_);
  return Join(folder_, std::string(kBaseName) + ".his");
}

std::string TSettingsLocation::EditModeFile(TEditModeFile mode) const {
  const std::string folder = Join(folder_, "Edit");
  EnsureFolder(folder);
  return Join(folder, EditModeFileName(mode));
}

std::string TSettingsLocation::WorkFolder() const {
  const std::string folder = Join(folder_, "Temp");
  EnsureFolder(folder);
  return folder;
}

}  // namespace qv
