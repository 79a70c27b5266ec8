// Find and replace inside one editor's text, logical line by logical line,
// with plain byte comparison or a regular expression. TEditorSearch works on
// an editor and the find state (search text, replacement, options) that the
// editor keeps; the host asks the questions and shows the messages.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "search/bregexp.h"
#include "search/text_search.h"

namespace qv {

class TEditor;

// An editor's find state.
struct TFindState {
  std::string FindString;
  std::string ReplaceString;
  unsigned FindOptions = 0;  // qvfoMatchCase | qvfoWholeWord | qvfoRegexp
  bool TopOfFile = false;
};

enum class TReplaceAnswer { Yes, No, Cancel, All };

class TEditorSearch {
 public:
  TEditorSearch(TEditor& editor, TFindState& state) : e_(editor), s_(state) {}

  // Before a search or replace started from a dialog: the caret goes to the
  // top with TopOfFile; a regular expression's "\n" becomes "\r\n" in both
  // texts (stored back).
  void PrepareFromDialog();

  // The row match list of logical line `line` (0-based byte positions).
  // Throws EBRegExpError for a bad pattern.
  std::vector<TextHit> LineMatches(int line);

  // Forward from the caret (a hit at the caret counts) and backward (a hit
  // at the caret does not); the hit is shown in the editor's hit style.
  // Never wraps round. False when nothing was found.
  bool FindNext();
  bool FindPrev();

  // Replaces every hit from the caret's line (all of it) to the end as one
  // undo step. Returns the count (0 for a read-only editor).
  int ReplaceAllFromCaret();
  // From the top when TopOfFile, else from the caret.
  int ReplaceAll();
  // Forward search, asking for each hit; "All" replaces the rest at once.
  int ReplaceOneByOne(const std::function<TReplaceAnswer()>& ask);
  // Replaces inside the selection; the new text is selected afterwards.
  int ReplaceInSelection();

 private:
  bool MatchCase() const { return (s_.FindOptions & qvfoMatchCase) != 0; }
  bool IsRegexp() const { return (s_.FindOptions & qvfoRegexp) != 0; }
  void ShowHit(int line, const TextHit& hit, bool caretToStart);
  // Replaces the hit shown last; returns the length of its replacement.
  std::size_t ReplaceCurrentHit();
  bool Reachable(int line, const TextHit& hit) const;
  // The first reachable hit from byte `from` of line firstLine on, shown.
  bool FindFrom(int firstLine, std::size_t from);
  int ReplaceLines(std::vector<std::string>& lines);
  // A place in the text: the first row of a logical line and a byte in it.
  struct TLinePlace {
    int Row = 0;
    int Byte = 0;
  };
  int ReplaceInPlace(TLinePlace from, TLinePlace to, bool breakAfterLast, long long& delta);
  int ChangeLine(int first, int last, std::string_view old, const std::string& now, bool breakAfterLast);
  TLinePlace PlaceOfOffset(long long offset) const;

  TEditor& e_;
  TFindState& s_;
  TBRegExp regexp_;
  TextHit current_;  // the hit shown last (its line in currentLine_)
  int currentLine_ = -1;
};

// The messages of the host (UTF-8 texts for the desktop; the search text is
// converted from internal text).
std::string NotFoundMessage(std::string_view findString);
std::string ReplacedMessage(int count);

}  // namespace qv
