/*
 * Turns rows of the macro settings list into entries, menu items and run requests. Every row
 * passes through MacroEntryOf, so short rows are tolerated everywhere, and SplitMacroArguments
 * cuts the argument field handed to the runner.
 */
#include "automation/macro_menu.h"

namespace qv {

TMacroEntry MacroEntryOf(const std::vector<std::string>& fields) {
  // Fields past the row's end read empty, so a two-field row gets no arguments and no shortcut.
  auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::string(); };
  TMacroEntry e;
  e.Caption = field(0);
  e.File = field(1);
  e.Arguments = field(2);
  e.Shortcut = field(3);
  // Only exactly "1" marks the entry; "true" or " 1" do not.
  e.EditMenu = field(4) == "1";
  return e;
}

std::vector<std::string> SplitMacroArguments(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  bool inWord = false, quoted = false;
  for (const char c : text) {
    // Quotes toggle and are dropped without ending the word: `a "b c"d` gives a and b cd.
    if (c == '"') {
      quoted = !quoted;
      inWord = true;  // "" is an empty argument
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) out.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word.push_back(c);
      inWord = true;
    }
  }
  if (inWord) out.push_back(std::move(word));
  return out;
}

std::vector<TMacroMenuItem> MacroMenuItems(const std::vector<std::vector<std::string>>& list, TMacroMenu menu) {
  std::vector<TMacroMenuItem> items;
  for (size_t i = 0; i < list.size(); ++i) {
    const TMacroEntry e = MacroEntryOf(list[i]);
    if (menu == mmEdit && !e.EditMenu) continue;
    // EntryIndex is the position in the full list, so in the Edit menu the first item may run
    // entry 3.
    items.push_back({static_cast<int>(i), e.Caption, e.Shortcut});
  }
  if (items.empty()) items.push_back(TMacroMenuItem{});
  return items;
}

bool MacroToRun(const std::vector<std::vector<std::string>>& list, int index, bool documentOpen,
                std::string& file, std::vector<std::string>& arguments) {
  if (!documentOpen || index < 0 || static_cast<size_t>(index) >= list.size()) return false;
  const TMacroEntry e = MacroEntryOf(list[static_cast<size_t>(index)]);
  file = e.File;
  arguments = SplitMacroArguments(e.Arguments);
  return true;
}

}  // namespace qv
