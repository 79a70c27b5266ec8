// The macro menus, testable without a display: the entries of the "Macro"
// settings list, the items of the Tool menu's "マクロ実行(&M)" and the Edit
// menu's "編集マクロ(&M)", and what running an entry starts. The window
// builds its menus from MacroMenuItems (after the settings are read and
// after the settings dialog is confirmed) and runs an entry's macro through
// TMacroRunner (script/macro_runner.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// One entry of the list: its stored comma-text fields. Texts are code page
// 932 like the settings they come from.
struct TMacroEntry {
  std::string Caption;    // field 0
  std::string File;       // field 1: the macro file
  std::string Arguments;  // field 2: arguments separated by blanks, "..." groups
  std::string Shortcut;   // field 3: shortcut text ("Ctrl+Shift+M"), empty for none
  bool EditMenu = false;  // field 4 is "1": also listed in the edit-macro menu
};
// Missing fields are empty.
TMacroEntry MacroEntryOf(const std::vector<std::string>& fields);

// The argument text cut at blanks; a double-quoted part may hold blanks and
// its quotes are dropped (`one "two three"` gives one and "two three").
std::vector<std::string> SplitMacroArguments(std::string_view text);

// The caption of the one item of a menu without macros (UTF-8, a caption
// of the program's own).
inline constexpr const char* kNoMacroCaption = "（なし）";

enum TMacroMenu { mmTool, mmEdit };

struct TMacroMenuItem {
  int EntryIndex = -1;   // the entry the item runs; -1 for the "（なし）" item, which runs nothing
  std::string Caption;   // the entry's caption (code page 932); empty for "（なし）"
  std::string Shortcut;  // the entry's shortcut text
};
// The items of a menu, in list order: every entry for the Tool menu, the
// entries marked for it for the Edit menu; one "（なし）" item when there
// are none.
std::vector<TMacroMenuItem> MacroMenuItems(const std::vector<std::vector<std::string>>& list, TMacroMenu menu);

// What choosing the item of entry `index` runs: false (nothing happens) when
// no document is open or there is no such entry.
bool MacroToRun(const std::vector<std::vector<std::string>>& list, int index, bool documentOpen,
                std::string& file, std::vector<std::string>& arguments);

}  // namespace qv
