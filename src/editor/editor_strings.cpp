/*
 * Presents the control's text as a list of logical lines: LineRows maps a line index to the run of
 * screen rows it covers, reads join or return those rows, and writes replace them. Put, Insert and
 * Add go through ReplaceAndPlace, which drops the selection and hides the caret around the
 * editor's Replace. BeginUpdate and EndUpdate keep a nesting count, so only the outermost pair
 * toggles redrawing and the caret and refreshes the view.
 */
#include "editor/editor_strings.h"

#include <algorithm>

#include "editor/editor.h"

namespace qv {

int TEditorStrings::Count() const {
  const TEditorScreenStrings& store = editor_.List();
  // Without word wrap each screen row is a whole line, so the row count is the line count.
  if (!store.WordWrap()) return store.RowCount();
  return store.LogicalLineCount();
}

bool TEditorStrings::LineRows(int index, int& first, int& last) const {
  const TEditorScreenStrings& store = editor_.List();
  // One past the end is rejected here, so Insert handles that index itself.
  if (index < 0 || index >= Count()) return false;
  first = editor_.LinesToRow(index);
  last = store.LineLastRow(first);
  return true;
}

std::string TEditorStrings::Get(int index) const {
  int first, last;
  if (!LineRows(index, first, last)) return {};
  const TEditorScreenStrings& store = editor_.List();
  if (!store.WordWrap()) return std::string(store.RowText(first));
  // With wrapping the line's rows are extracted as one text, and its trailing CR LF is cut off so
  // the result matches the unwrapped branch.
  std::string text = store.ExtractRows(first, -1).Text;
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  return text;
}

void TEditorStrings::ReplaceAndPlace(int firstRow, int rowCount, const std::string& text,
                                     int caretOffset) {
  editor_.CleanSelection();
  // The caret stays hidden while Replace moves it, then UpdateCaret shows it at its final place,
  // text.size() bytes past firstRow in every caller.
  ++editor_.caretHide_;
  editor_.Replace(firstRow, rowCount, text, caretOffset);
  --editor_.caretHide_;
  editor_.UpdateCaret();
}

void TEditorStrings::Put(int index, std::string_view s) {
  int first, last;
  if (!LineRows(index, first, last)) return;
  std::string text(s);
  // The line's own break is replaced along with its rows, so it is added back unless the last row
  // is raEof. For example, Put on a middle line with "ab" writes "ab\r\n".
  if (editor_.List().RowAttributeAt(last) != raEof) text += "\r\n";
  ReplaceAndPlace(first, last - first + 1, text, static_cast<int>(text.size()));
}

void TEditorStrings::Insert(int index, std::string_view s) {
  // Inserting at index Count() would fail LineRows, so it becomes an append.
  if (index == Count()) {
    Add(s);
    return;
  }
  int first, last;
  if (!LineRows(index, first, last)) return;
  const std::string text = std::string(s) + "\r\n";
  // Because zero rows are replaced, the new line and its break go in before row first and push the
  // old line down.
  ReplaceAndPlace(first, 0, text, static_cast<int>(text.size()));
}

int TEditorStrings::Add(std::string_view s) {
  const int before = Count();
  const TEditorScreenStrings& store = editor_.List();
  const int n = store.RowCount();
  // A last row without CR LF needs a break before the new line, so that row is rewritten as its
  // text, CR LF and s, and the new line ends without a break. An empty store goes to the else
  // branch.
  if (n > 0 && store.RowAttributeAt(n - 1) != raCrlf) {
    const std::string text = std::string(store.RowText(n - 1)) + "\r\n" + std::string(s);
    ReplaceAndPlace(n - 1, 1, text, static_cast<int>(text.size()));
  } else {
    const std::string text = std::string(s) + "\r\n";
    ReplaceAndPlace(n, 0, text, static_cast<int>(text.size()));
  }
  // The count before the call is the new line's index.
  return before;
}

void TEditorStrings::Delete(int index) {
  int first, last;
  if (!LineRows(index, first, last)) return;
  editor_.CleanSelection();
  ++editor_.caretHide_;
  // After the rows are removed, row first holds the following line, and the caret goes to its
  // column 0.
  editor_.List().ReplaceRows(first, last - first + 1, "");
  editor_.SetRowCol(first, 0);
  --editor_.caretHide_;
  editor_.UpdateCaret();
}

void TEditorStrings::Clear() { editor_.List().Clear(); }

std::string TEditorStrings::Text() const { return editor_.List().AllText(); }

void TEditorStrings::SetText(std::string_view text) {
  editor_.List().LoadText(text);
  editor_.RefreshAll();
}

void TEditorStrings::Assign(const TEditorStrings& other) {
  SetText(other.Text());
  editor_.SetRowCol(editor_.ListCount(), 0);
}

void TEditorStrings::Assign(const std::vector<std::string>& lines) {
  std::string text;
  // Every line gets CR LF, the last one included.
  for (const std::string& line : lines) text += line + "\r\n";
  SetText(text);
  editor_.SetRowCol(editor_.ListCount(), 0);
}

void TEditorStrings::LoadFromFile(const std::string& path) {
  editor_.List().LoadFromFile(path);
  editor_.RefreshAll();
}

void TEditorStrings::BeginUpdate() {
  editor_.List().BeginUpdate();
  // The store's BeginUpdate runs on every call so that it pairs with EndUpdate. Only the first
  // call hides the caret and turns redrawing off.
  if (updateCount_++ > 0) return;
  ++editor_.caretHide_;
  editor_.SuspendCaret();
  editor_.Window().SetRedraw(false);
}

void TEditorStrings::EndUpdate() {
  // An unmatched EndUpdate returns before reaching the store, so the store's own nesting stays
  // balanced.
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0) {
    editor_.Window().SetRedraw(true);
    --editor_.caretHide_;
    editor_.ResumeCaret();
  }
  editor_.List().EndUpdate();
  if (updateCount_ == 0) editor_.RefreshAll();
}

}  // namespace qv
