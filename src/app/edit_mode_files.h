// Reading and writing the edit modes' settings files: every built-in mode's
// "<Name>.ini" (property set and, for the language modes, the lexer) and
// "User.ini" (all user modes).
#pragma once

#include <string>
#include <vector>

#include "app/edit_modes.h"
#include "app/settings_mode.h"
#include "app/settings_paths.h"

namespace qv {

// Loads every mode file in the order Std, Cpp, Delphi, Java, Python, Perl,
// Ruby, JScript, VBScript, HTML, PLSQL, then User.ini. Each built-in set is
// first filled from `templateProps` (keeping its own title) and then read;
// a lexer's current values are the defaults of its language section. A file
// that cannot be read leaves its mode as it was and adds a message to the
// result; the other files are still read.
std::vector<std::string> LoadEditModeFiles(TEditModes& modes, const TSettingsLocation& where,
                                           const TEditModeProps& templateProps);

// Writes the file of mode `number`: a built-in mode's property, bracket,
// pattern and language sections (other sections of the file are kept);
// for a user mode number, User.ini rewritten with every user mode. Throws
// TSettingsError when the file cannot be written.
void SaveEditModeFile(const TEditModes& modes, int number, const TSettingsLocation& where);

}  // namespace qv
