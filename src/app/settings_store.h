// Loading and saving whole settings files at the moments the program does:
// every record of the main settings file in load order, the save points of
// the close request and of the two environment dialogs, the file history,
// and the edit-mode files.
//
// Every save reads the current file, changes only its own sections and
// writes the whole file back atomically, so keys it does not own survive. A
// file that exists but cannot be read is never overwritten: the save throws
// TSettingsError before anything is written.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/settings_lists.h"
#include "app/settings_main.h"
#include "app/settings_mode.h"
#include "app/settings_paths.h"

namespace qv {

// Every record of the main settings file except the file history and the
// dialog sections (those have their own calls).
struct TMainSettings {
  TGeneralInfo General;
  TBrowserPanelInfo BrowserPanel;
  TFavPanelInfo FavPanel;
  TFilePanelInfo FilePanel;
  TOutputPanelInfo OutputPanel;
  TGrepPanelInfo GrepPanel;
  TMenuInfo MenuInfo;
  TToolTipInfo ToolTipInfo;
  TFindInfo FindInfo;
  TShortcutMap ShortCut;  // holds the built-in shortcuts before loading
  TMenuItemList Help;
  TMenuItemList Browser;
  TMenuItemList Tool;
  TMenuItemList Macro;
  TTagJumpItems TagJump = DefaultTagJumpItems();  // also when the section is empty
  std::vector<TFavoriteEntry> Favorite;
  bool operator==(const TMainSettings&) const = default;
};

// Reads every record from one copy of the file, in the start-up order.
void ReadMainSettings(const TIniFile& ini, TMainSettings& settings);
// Loads the file and reads it; a missing file leaves every record as it is.
void LoadMainSettings(const std::string& path, TMainSettings& settings);

// Loads `path`, lets `change` edit it, and saves it atomically.
void UpdateSettingsFile(const std::string& path, const std::function<void(TIniFile&)>& change,
                        bool caseSensitiveSections = false);

// The close request: "QvEditor", "FilePanel" and "Favorite" (erased first).
void SaveSettingsOnClose(const std::string& path, const TMainSettings& settings);
// The first environment dialog accepted: "QvEditor", the five pane sections,
// "MenuInfo", "ToolTipInfo", "FindInfo" and "TagJump" (erased first).
void SaveEnvironment1(const std::string& path, const TMainSettings& settings);
// The second environment dialog accepted: "ShortCut", "Help", "Browser",
// "Tool" and "Macro" (each erased first).
void SaveEnvironment2(const std::string& path, const TMainSettings& settings);
// The file history: "History" erased and rewritten.
void SaveFileHistory(const std::string& path, const std::vector<std::string>& paths,
                     int historyNum);

// The settings of the eleven built-in modes (in TEditModeFile order, Std
// first) and the user modes.
struct TEditModeSettings {
  std::array<TEditModeProps, emfUser> Props;
  std::array<TLanguageSettings, emfUser> Languages;  // empty record for Std
  std::vector<TEditModeProps> UserModes;
};
// Every built-in mode's props start as `templateProps` with the mode's
// title; the languages start from DefaultLanguageSettings.
TEditModeSettings DefaultEditModeSettings(const TEditModeProps& templateProps);
// Reads the twelve files in load order. A file that cannot be read is left
// out (its mode keeps its values) and its message is added to `errors`.
void LoadEditModes(const TSettingsLocation& where, const TEditModeProps& templateProps,
                   TEditModeSettings& modes, std::vector<std::string>& errors);
// A built-in mode's file: "Editor", its bracket and pattern sections, and
// the language section with its bracket section.
void SaveEditMode(const TSettingsLocation& where, TEditModeFile mode, const TEditModeSettings& modes);
// User.ini, emptied and rewritten.
void SaveUserModes(const TSettingsLocation& where, const std::vector<TEditModeProps>& userModes);

}  // namespace qv
