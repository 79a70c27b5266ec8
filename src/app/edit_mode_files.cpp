/*
 * Loads and saves the edit modes' INI files. LoadEditModeFiles reads each built-in mode's file in
 * kLoadOrder, then User.ini, each inside its own try block, so one failure becomes a message and
 * the other files still load. LoadBuiltIn layers three sources onto a mode's set and lexer: the
 * template defaults, then the file's "Editor" section, then its language section. SaveEditModeFile
 * works the other way, turning the live set and lexer back into records and writing them out.
 */
#include "app/edit_mode_files.h"

#include <array>
#include <exception>

#include "app/edit_mode_convert.h"
#include "app/settings_ini.h"
#include "app/settings_storage.h"

namespace qv {
namespace {

// The order in which the built-in modes' files are read.
constexpr std::array<int, kBuiltInModeCount> kLoadOrder = {
    emStd, emCpp, emDelphi, emJava, emPython, emPerl, emRuby, emJScript, emVBScript, emHTML, emPLSQL};

// The order matters. The template comes first, then the set's own title over it, then the file's
// keys. The set itself is only assigned after the property read returns, so a throw from that read
// leaves the set untouched.
void LoadBuiltIn(TEditModes& modes, int number, const TIniFile& ini,
                 const TEditModeProps& templateProps) {
  TQvEditorProp& set = modes.Props(number);
  TEditModeProps props = templateProps;
  props.Title = set.Title;
  ReadEditModeProps(ini, "Editor", props);
  EditModePropsToSet(props, set);
  TFountain* lexer = modes.Fountain(number);
  // Std has no lexer (Fountain gives null), so only its property set is loaded.
  if (lexer == nullptr) return;
  // The lexer's current values become the section's defaults before the read, so keys missing from
  // the file keep what the lexer already had.
  TLanguageSettings lang = DefaultLanguageSettings(EditModeFileOf(number));
  FountainToLanguageSettings(*lexer, lang);
  ReadLanguageSettings(ini, lang);
  LanguageSettingsToFountain(lang, *lexer);
}

// The current user modes are turned into records and handed to ReadUserModes. The list is cleared
// and rebuilt only after that read returns, so a read that throws leaves the old user modes in
// place. AddUserMode stops adding at 16 modes, so any further records are dropped.
void LoadUsers(TEditModes& modes, const TIniFile& ini, const TEditModeProps& templateProps) {
  std::vector<TEditModeProps> users;
  for (int k = 0; k < modes.UserModeCount(); ++k) users.push_back(SetToEditModeProps(modes.Props(emUserBase + k)));
  ReadUserModes(ini, templateProps, users);
  modes.ClearUserModes();
  for (const TEditModeProps& props : users) {
    TQvEditorProp set;
    EditModePropsToSet(props, set);
    modes.AddUserMode(set);
  }
}

std::string FailureMessage(const std::string& path, const std::exception& e) {
  return Cp932("設定ファイルを読み込めません: ") + path + "\n" + e.what();
}

}  // namespace

// Each file gets a fresh TIniFile and its own catch, which adds one message (the path plus the
// exception text). The result is empty when every file was read.
std::vector<std::string> LoadEditModeFiles(TEditModes& modes, const TSettingsLocation& where,
                                           const TEditModeProps& templateProps) {
  std::vector<std::string> errors;
  for (int number : kLoadOrder) {
    const std::string path = where.EditModeFile(EditModeFileOf(number));
    try {
      TIniFile ini;
      ini.Load(path);
      LoadBuiltIn(modes, number, ini, templateProps);
    } catch (const std::exception& e) {
      errors.push_back(FailureMessage(path, e));
    }
  }
  const std::string userPath = where.EditModeFile(emfUser);
  try {
    TIniFile ini;
    ini.Load(userPath);
    LoadUsers(modes, ini, templateProps);
  } catch (const std::exception& e) {
    errors.push_back(FailureMessage(userPath, e));
  }
  return errors;
}

void SaveEditModeFile(const TEditModes& modes, int number, const TSettingsLocation& where) {
  if (number < emUserBase && !modes.Exists(number)) return;
  const TEditModeFile file = EditModeFileOf(number);
  const std::string path = where.EditModeFile(file);
  TIniFile ini;
  // User.ini is built in an empty TIniFile with no Load, so nothing that was in the file before
  // survives.
  if (file == emfUser) {
    std::vector<TEditModeProps> users;
    for (int k = 0; k < modes.UserModeCount(); ++k) users.push_back(SetToEditModeProps(modes.Props(emUserBase + k)));
    WriteUserModes(ini, users);
    ini.Save(path);
    return;
  }
  // The existing file is loaded first so that its other sections are kept when the edited sections
  // are written over it.
  ini.Load(path);
  WriteEditModeProps(ini, "Editor", SetToEditModeProps(modes.Props(number)));
  if (const TFountain* lexer = modes.Fountain(number)) {
    TLanguageSettings lang = DefaultLanguageSettings(file);
    FountainToLanguageSettings(*lexer, lang);
    WriteLanguageSettings(ini, lang);
  }
  ini.Save(path);
}

}  // namespace qv
