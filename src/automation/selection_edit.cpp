/*
 * Edits an editor's selection either as whole lines or as text. SelectedLines fixes the row range;
 * ReplaceSelectedLines reads those rows, lets the callback rewrite them and swaps them in within
 * one update bracket. ConvertSelection maps the selected text through a converter, and
 * SplitLinesAt works on the same kind of line vectors.
 */
#include "automation/selection_edit.h"

#include "editor/editor.h"
#include "editor/editor_strings.h"
#include "search/bregexp.h"

namespace qv {
namespace {

// Puts CR LF between lines, and after the last one only when asked: {"a","b"} with a break gives
// "a\r\nb\r\n".
std::string JoinLines(const std::vector<std::string>& lines, bool endWithBreak) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += lines[i];
    if (i + 1 < lines.size() || endWithBreak) out += "\r\n";
  }
  return out;
}

// Selects from the end offset back to the start, caret at the start.
void SelectBackwards(TEditor& e, int start, int length) {
  // Anchoring at the end and then moving to the start leaves the caret at the start of the
  // selection.
  const TCaretPos from = e.PosOfOffset(start);
  const TCaretPos to = e.PosOfOffset(start + length);
  e.CleanSelection();
  e.SetRowCol(to.Row, to.Col);
  e.StartSelection();
  e.SetRowCol(from.Row, from.Col);
  e.ExtendSelection();
}

}  // namespace

bool SelectedLines(const TEditor& e, int& first, int& last) {
  if (!e.Selected()) return false;
  first = e.SelSr();
  last = e.SelEr();
  // A negative end column marks a selection that stops right after the previous row's break, so
  // rows 2 to 5 then give 2 to 4.
  if (e.SelEc() < 0 && last > first) --last;
  last = std::min(last, e.ListCount() - 1);
  return first <= last;
}

void ReplaceSelectedLines(TEditor& e, const std::function<void(std::vector<std::string>&)>& change) {
  int first = 0, last = 0;
  if (e.ReadOnly() || e.WordWrap() || !SelectedLines(e, first, last)) return;
  std::vector<std::string> lines;
  for (int r = first; r <= last; ++r) lines.push_back(e.ListString(r));
  const bool hasBreak = e.ListRowAttribute(last) == raCrlf;
  change(lines);
  const std::string text = JoinLines(lines, hasBreak);
  const int top = e.TopRow();
  const int start = e.OffsetOf(first, 0);
  // The +2 takes in the last row's CR LF: row "abc" starting at offset 10 ends at 15.
  const int end = e.OffsetOf(last, static_cast<int>(e.ListString(last).size())) + (hasBreak ? 2 : 0);
  e.Lines().BeginUpdate();
  e.CleanSelection();
  e.SetSelStart(start);
  e.SetSelLength(end - start);
  e.SetSelText(text);
  SelectBackwards(e, start, static_cast<int>(text.size()));
  // Restores the scroll position that the reselection may have moved.
  e.SetTopRow(top);
  e.Lines().EndUpdate();
}

void ConvertSelection(TEditor& e, const std::function<std::string(std::string_view)>& convert) {
  if (e.ReadOnly() || !e.Selected()) return;
  const std::string text = e.SelText();
  const std::string out = convert(text);
  // An unchanged result edits nothing and keeps the selection as it was.
  if (out == text) return;
  if (e.SelMode() == 1) {
    // A box: its rows are replaced column-wise by the converted rows.
    e.Lines().BeginUpdate();
    e.DeleteSelection();
    e.BoxPaste(out);
    e.Lines().EndUpdate();
    return;
  }
  // Captured before SetSelText, which moves the selection.
  const int start = e.SelStart();
  e.SetSelText(out);
  e.CleanSelection();
  e.SetSelStart(start);
  e.SetSelLength(static_cast<int>(out.size()));
}

std::vector<std::string> SplitLinesAt(const std::vector<std::string>& lines, std::string_view pattern) {
  const std::string command = "m/" + EscapeSlashes(pattern) + "/k";
  TBRegExp regexp;
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    // Empty lines skip the split and stay one empty line; a split giving no parts keeps the line
    // whole.
    const int parts = line.empty() ? 0 : regexp.Split(command, line, -1);
    if (parts == 0) out.push_back(line);
    for (int i = 0; i < parts; ++i) out.push_back(regexp.Strings(i));
  }
  return out;
}

}  // namespace qv
