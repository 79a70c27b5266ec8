/*
 * Builds the captions, numbers and ticks of the three edit-mode menus from the modes' current
 * titles, and handles a pick from the switch menu. Built-in items follow EditModeMenuOrder and get
 * accelerators by their position in it; user items follow the user-mode order and have no
 * accelerator.
 */
#include "app/edit_mode_menus.h"

namespace qv {
namespace {

// Position 0 (Std) gets "(&S)" and position i gets the digit i-1, so the eleven built-ins use S
// and 0 to 9; for example, position 10 (PLSQL) gives "(&9)".
std::string Accelerator(std::size_t menuIndex) {
  return menuIndex == 0 ? "(&S)" : "(&" + std::to_string(menuIndex - 1) + ")";
}

// An editor that is not a TQvEditor has no Title, so it counts as an empty title.
std::string TitleOf(const TEditorControl& control) {
  const auto* qv = dynamic_cast<const TQvEditor*>(&control.Editor);
  return qv != nullptr ? qv->Title : std::string();
}

}  // namespace

const std::vector<int>& EditModeMenuOrder() {
  static const std::vector<int> order = {emStd,    emCpp,      emDelphi,  emJava, emPerl, emRuby,
                                         emPython, emVBScript, emJScript, emHTML, emPLSQL};
  return order;
}

std::vector<TEditModeMenuItem> EditModeMenuItems(const TEditModes& modes,
                                                 std::string_view activeTitle) {
  std::vector<TEditModeMenuItem> items;
  const auto& order = EditModeMenuOrder();
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::string& title = modes.Props(order[i]).Title;
    items.push_back({order[i], title + Accelerator(i), title == activeTitle});
  }
  for (int k = 0; k < modes.UserModeCount(); ++k) {
    const std::string& title = modes.Props(emUserBase + k).Title;
    items.push_back({emUserBase + k, title, title == activeTitle});
  }
  return items;
}

std::vector<TEditModeMenuItem> EditorSettingsMenuItems(const TEditModes& modes) {
  std::vector<TEditModeMenuItem> items;
  const auto& order = EditModeMenuOrder();
  for (std::size_t i = 0; i < order.size(); ++i) {
    items.push_back({order[i], modes.Props(order[i]).Title + Accelerator(i) + "...", false});
  }
  return items;
}

std::vector<TEditModeMenuItem> UserSettingsMenuItems(const TEditModes& modes) {
  std::vector<TEditModeMenuItem> items;
  for (int k = 0; k < modes.UserModeCount(); ++k) {
    items.push_back({emUserBase + k, modes.Props(emUserBase + k).Title + "...", false});
  }
  return items;
}

bool PickEditMode(const TEditModes& modes, int number, TEditorControl& control) {
  if (!modes.Exists(number)) return false;
  // Titles are compared, not numbers. Picking the ticked item, or any mode that shares its title,
  // does nothing and returns false.
  if (TitleOf(control) == modes.Props(number).Title) return false;
  return modes.ApplyMode(number, control);
}

}  // namespace qv
