// Conversions between the records of the edit-mode files (settings_mode.h)
// and the objects that use them: a mode's property set and its lexer.
#pragma once

#include "app/settings_mode.h"
#include "editor/propset_qv.h"
#include "highlight/fountain.h"

namespace qv {

// Every key of a property section into the set; bracket items beyond the
// generic lexer's 14 and pattern items beyond 64 are dropped. The font style
// is not a key and keeps the set's value.
void EditModePropsToSet(const TEditModeProps& props, TQvEditorProp& set);
// The set's values as a property section.
TEditModeProps SetToEditModeProps(const TQvEditorProp& set);

// A language section into a lexer: the colour classes by name ("Tag" is the
// lexer's TagColor), the extensions (stored without their dot), reserved
// words, Ruby's user keywords and the bracket list.
void LanguageSettingsToFountain(const TLanguageSettings& lang, TFountain& fountain);
// The lexer's values into `lang`, whose Section and class names (from
// DefaultLanguageSettings) say what to take.
void FountainToLanguageSettings(const TFountain& fountain, TLanguageSettings& lang);

}  // namespace qv
