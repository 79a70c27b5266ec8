// Where the settings files live. On this platform the settings folder is
// $XDG_CONFIG_HOME/QvEditor2 (normally ~/.config/QvEditor2), one per user.
// Inside it: the main settings file "QvEdit2.ini", the history file
// "QvEdit2.his", the edit-mode files in "Edit" and the work folder "Temp".
#pragma once

#include <string>
#include <string_view>

namespace qv {

// The built-in edit modes whose settings have a file of their own, in the
// order they are loaded, and the file shared by every user mode.
enum TEditModeFile : int {
  emfStd,
  emfCpp,
  emfDelphi,
  emfJava,
  emfPython,
  emfPerl,
  emfRuby,
  emfJScript,
  emfVBScript,
  emfHTML,
  emfPLSQL,
  emfUser,
};
inline constexpr int kEditModeFileCount = 12;

// "Std.ini" ... "PLSQL.ini", "User.ini".
std::string_view EditModeFileName(TEditModeFile mode);

// The settings folder and the files in it. Every path call creates the
// folders of its path when they are missing (mode 0700) and throws
// TSettingsError when it cannot. Paths are recomputed on every call.
class TSettingsLocation {
 public:
  // The settings folder given outright (tests, or a command-line override).
  explicit TSettingsLocation(std::string folder);
  // $XDG_CONFIG_HOME/QvEditor2 when XDG_CONFIG_HOME is an absolute path,
  // else $HOME/.config/QvEditor2 (the home folder from the password
  // database when HOME is unset).
  static TSettingsLocation FromEnvironment();

  const std::string& Folder() const { return folder_; }
  std::string MainSettingsFile() const;  // QvEdit2.ini
  std::string HistoryFile() const;       // QvEdit2.his
  std::string EditModeFile(TEditModeFile mode) const;  // Edit/<name>.ini
  std::string WorkFolder() const;        // Temp

 private:
  std::string folder_;
};

}  // namespace qv
