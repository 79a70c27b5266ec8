// TEditorStrings: the control's text as a list of logical lines (Lines).
//
// It owns no text: every call is translated into row-store operations on its
// control's store. Readers treat an index out of range as an empty line;
// writers do nothing for one. Each single-line change is one undo step.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TEditor;

class TEditorStrings {
 public:
  explicit TEditorStrings(TEditor& editor) : editor_(editor) {}

  int Count() const;
  std::string Get(int index) const;
  void Put(int index, std::string_view s);
  void Insert(int index, std::string_view s);
  // Returns the line count before the call.
  int Add(std::string_view s);
  void Delete(int index);
  void Clear();

  // All lines, CR LF after every line that has a line break.
  std::string Text() const;
  // Replaces the whole text; the undo lists end empty and Modified is kept.
  void SetText(std::string_view text);
  // Text := the other list's text, then the caret after the last row.
  void Assign(const TEditorStrings& other);
  void Assign(const std::vector<std::string>& lines);
  // Reads a file (CR, LF and CR LF end a line, 0x1A ends the text); throws
  // std::system_error when it cannot be read.
  void LoadFromFile(const std::string& path);

  // Nestable: the outermost pair brackets one store update, hides the caret
  // and turns redrawing off; its end refreshes the view once.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

 private:
  // First and last row of logical line `index`; false when out of range.
  bool LineRows(int index, int& first, int& last) const;
  void ReplaceAndPlace(int firstRow, int rowCount, const std::string& text, int caretOffset);

  TEditor& editor_;
  int updateCount_ = 0;
};

}  // namespace qv
