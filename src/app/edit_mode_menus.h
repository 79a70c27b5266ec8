// The items of the edit-mode menus: "編集モード(&D)" (switch the active
// document's mode), "エディタ設定(&E)" (edit a built-in mode's settings) and
// "ユーザ設定(&U)" (edit a user mode). The window builds its menus from them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/edit_modes.h"

namespace qv {

struct TEditModeMenuItem {
  int Number = emNone;
  std::string Caption;
  bool Checked = false;
  bool operator==(const TEditModeMenuItem&) const = default;
};

// The built-in modes in menu order (Std, Cpp, Delphi, Java, Perl, Ruby,
// Python, VBScript, JScript, HTML, PLSQL).
const std::vector<int>& EditModeMenuOrder();

// "編集モード(&D)": each built-in mode's title with its accelerator ("(&S)"
// for Std, "(&0)" to "(&9)" for the others in menu order), then one item
// per user mode with its title. An item is checked when its mode's title
// equals `activeTitle` (two modes with one title are both checked).
std::vector<TEditModeMenuItem> EditModeMenuItems(const TEditModes& modes,
                                                 std::string_view activeTitle);
// "エディタ設定(&E)": each built-in mode's title followed by "(&S)..." or
// "(&0)..." to "(&9)...".
std::vector<TEditModeMenuItem> EditorSettingsMenuItems(const TEditModes& modes);
// The user modes of "ユーザ設定(&U)": each title followed by "...".
std::vector<TEditModeMenuItem> UserSettingsMenuItems(const TEditModes& modes);

// A mode picked in "編集モード(&D)" for the active document: nothing when
// the editor's title already is the mode's title (the ticked item), else
// the mode is applied. True when it was applied.
bool PickEditMode(const TEditModes& modes, int number, TEditorControl& control);

}  // namespace qv
