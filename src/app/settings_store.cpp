/*
 * Reads the main settings file record by record and writes it back at fixed save points, each save
 * changing only the sections it owns. Every save except SaveUserModes goes through
 * UpdateSettingsFile, which loads the current file, lets a callback edit the loaded copy and saves
 * the whole file, so sections a save does not touch are written back as they were read. Edit-mode
 * settings live in one file per mode, found through TSettingsLocation::EditModeFile. The built-in
 * modes index the two arrays of TEditModeSettings by their TEditModeFile value, and the user modes
 * have their own file.
 */
#include "app/settings_store.h"

#include "app/settings_storage.h"

namespace qv {

// The records are read in a fixed order. TagJump and Favorite are replaced only when their section
// or count key is present, so a file without them keeps the values the struct already holds, such
// as DefaultTagJumpItems().
void ReadMainSettings(const TIniFile& ini, TMainSettings& s) {
  ReadHotKey(ini, s.General.HotKey);
  ReadGeneralInfo(ini, s.General);
  ReadBrowserPanel(ini, s.BrowserPanel);
  ReadFavPanel(ini, s.FavPanel);
  ReadFilePanel(ini, s.FilePanel);
  ReadOutputPanel(ini, s.OutputPanel);
  ReadGrepPanel(ini, s.GrepPanel);
  ReadMenuInfo(ini, s.MenuInfo);
  ReadToolTipInfo(ini, s.ToolTipInfo);
  ReadFindInfo(ini, s.FindInfo);
  ReadShortcuts(ini, s.ShortCut);
  ReadMenuItems(ini, "Help", s.Help);
  ReadMenuItems(ini, "Browser", s.Browser);
  ReadMenuItems(ini, "Tool", s.Tool);
  ReadMenuItems(ini, "Macro", s.Macro);
  if (ini.SectionExists("TagJump")) s.TagJump = ReadTagJumpItems(ini);
  if (ini.KeyExists("Favorite", "Count")) s.Favorite = ReadFavorites(ini);
}

// No exception is caught here, so anything Load throws reaches the caller and `settings` is left
// untouched.
void LoadMainSettings(const std::string& path, TMainSettings& settings) {
  TIniFile ini;
  ini.Load(path);
  ReadMainSettings(ini, settings);
}

// Load must come before `change`: the callback only edits its own sections, and Save writes out
// everything that was loaded. If Load throws, neither `change` nor Save runs, so an unreadable
// file is never replaced. `caseSensitiveSections` goes only to this object's constructor; the
// other loads in this file use the default constructor.
void UpdateSettingsFile(const std::string& path, const std::function<void(TIniFile&)>& change,
                        bool caseSensitiveSections) {
  TIniFile ini(caseSensitiveSections);
  ini.Load(path);
  change(ini);
  ini.Save(path);
}

void SaveSettingsOnClose(const std::string& path, const TMainSettings& s) {
  UpdateSettingsFile(path, [&](TIniFile& ini) {
    WriteGeneralInfo(ini, s.General);
    WriteFilePanel(ini, s.FilePanel);
    WriteFavorites(ini, s.Favorite);
  });
}

void SaveEnvironment1(const std::string& path, const TMainSettings& s) {
  UpdateSettingsFile(path, [&](TIniFile& ini) {
    WriteGeneralInfo(ini, s.General);
    WriteBrowserPanel(ini, s.BrowserPanel);
    WriteFavPanel(ini, s.FavPanel);
    WriteFilePanel(ini, s.FilePanel);
    WriteOutputPanel(ini, s.OutputPanel);
    WriteGrepPanel(ini, s.GrepPanel);
    WriteMenuInfo(ini, s.MenuInfo);
    WriteToolTipInfo(ini, s.ToolTipInfo);
    WriteFindInfo(ini, s.FindInfo);
    WriteTagJumpItems(ini, s.TagJump);
  });
}

void SaveEnvironment2(const std::string& path, const TMainSettings& s) {
  UpdateSettingsFile(path, [&](TIniFile& ini) {
    WriteShortcuts(ini, s.ShortCut);
    WriteMenuItems(ini, "Help", s.Help);
    WriteMenuItems(ini, "Browser", s.Browser);
    WriteMenuItems(ini, "Tool", s.Tool);
    WriteMenuItems(ini, "Macro", s.Macro);
  });
}

void SaveFileHistory(const std::string& path, const std::vector<std::string>& paths,
                     int historyNum) {
  UpdateSettingsFile(path, [&](TIniFile& ini) { WriteFileHistory(ini, paths, historyNum); });
}

TEditModeSettings DefaultEditModeSettings(const TEditModeProps& templateProps) {
  TEditModeSettings modes;
  // The loop stops before emfUser because Props and Languages have emfUser entries, one per
  // built-in mode. Each mode gets a full copy of the template and then only its own title.
  for (int m = emfStd; m < emfUser; ++m) {
    const auto mode = static_cast<TEditModeFile>(m);
    modes.Props[m] = templateProps;
    modes.Props[m].Title = EditModeTitle(mode);
    modes.Languages[m] = DefaultLanguageSettings(mode);
  }
  return modes;
}

void LoadEditModes(const TSettingsLocation& where, const TEditModeProps& templateProps,
                   TEditModeSettings& modes, std::vector<std::string>& errors) {
  // Unlike the defaults, this loop includes emfUser, whose file fills UserModes. Each file has its
  // own try block, so one unreadable file does not stop the rest. Only TSettingsError is caught;
  // any other exception ends the whole load.
  for (int m = emfStd; m <= emfUser; ++m) {
    const auto mode = static_cast<TEditModeFile>(m);
    try {
      TIniFile ini;
      ini.Load(where.EditModeFile(mode));
      if (mode == emfUser) {
        ReadUserModes(ini, templateProps, modes.UserModes);
      } else {
        ReadEditModeProps(ini, "Editor", modes.Props[m]);
        ReadLanguageSettings(ini, modes.Languages[m]);
      }
    } catch (const TSettingsError& e) {
      errors.emplace_back(e.what());
    }
  }
}

void SaveEditMode(const TSettingsLocation& where, TEditModeFile mode, const TEditModeSettings& modes) {
  // emfUser and values outside the built-in range would index past the arrays, so they are
  // ignored; the user modes are saved through SaveUserModes.
  if (mode < emfStd || mode >= emfUser) return;
  UpdateSettingsFile(where.EditModeFile(mode), [&](TIniFile& ini) {
    WriteEditModeProps(ini, "Editor", modes.Props[mode]);
    WriteLanguageSettings(ini, modes.Languages[mode]);
  });
}

void SaveUserModes(const TSettingsLocation& where, const std::vector<TEditModeProps>& userModes) {
  // The object is never loaded, so the saved file holds only the user-mode sections. It is written
  // even when the existing User.ini cannot be read, which UpdateSettingsFile would refuse to do.
  TIniFile ini;
  WriteUserModes(ini, userModes);
  ini.Save(where.EditModeFile(emfUser));
}

}  // namespace qv
