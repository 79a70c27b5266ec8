// Edits of an editor's selection shared by the Editor object's commands:
// replacing the selected lines, and converting the selected text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TEditor;

// The selected lines: start row to end row, leaving out the end row when
// the selection ends right after the previous row's line break. False
// without a selection.
bool SelectedLines(const TEditor& editor, int& first, int& last);

// Replaces the selected lines by what `change` makes of them and selects
// the new lines, caret on the first one at column 0, top row kept. Nothing
// happens without a selection, with word wrap on or when read-only. The
// last line keeps or lacks its line break as before.
void ReplaceSelectedLines(TEditor& editor, const std::function<void(std::vector<std::string>&)>& change);

// Replaces the selected text by convert(text) and selects the result from
// the same start. Nothing happens without a selection or when read-only.
void ConvertSelection(TEditor& editor, const std::function<std::string(std::string_view)>& convert);

// Each line cut at the matches of the regular expression `pattern` (the
// separators go; an empty line stays one empty line). Throws EBRegExpError
// for a bad pattern.
std::vector<std::string> SplitLinesAt(const std::vector<std::string>& lines, std::string_view pattern);

}  // namespace qv
