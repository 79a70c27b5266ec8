// The Edit menu's text transforms as plain functions on code-page-932 text:
// trims, comment out and uncomment, sorting of lines, letter case, tabs and
// blanks, and date/time formatting. The commands apply them to the selected
// lines or text of the focused editor.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class TTrimKind { Both, Left, Right };

// Removes bytes with codes up to 32 (blanks, tabs, control characters) from
// the chosen side(s) of each line; a full-width blank is kept.
void TrimLines(std::vector<std::string>& lines, TTrimKind kind);

// How a document's language comments lines out and back in.
struct TCommentStyle {
  bool Block = false;           // "/*" ... "*/" around the lines, else a leader per line
  std::string Leader;           // line comment leader ("//", "#", "'")
  std::string Open, Close;      // block comment texts
  // Texts removed everywhere in the selection when uncommenting (after the
  // line leader, when there is one).
  std::vector<std::string> RemoveAll;
  // Delphi: a selection already enclosed in braces or "(*" "*)" is left alone.
  bool DelphiBlocks = false;
};

// The style for an edit mode (1 Std ... 11 PLSQL, 100+ user modes, -1 none)
// and the file's extension (".c" and ".h" choose block comments for C/C++);
// modes without a fixed style use the editor's commenter as line leader.
TCommentStyle CommentStyleFor(int editMode, std::string_view extension, std::string_view commenter);

void CommentOut(std::vector<std::string>& lines, const TCommentStyle& style);
void UnCommentOut(std::vector<std::string>& lines, const TCommentStyle& style);

// Sorts lines by the bytes from 0-based position `pos` for `len` bytes
// (shorter near a line's end), compared byte by byte. Lines with equal keys
// keep their order.
void SortLines(std::vector<std::string>& lines, int pos, int len, bool descending);

// Latin letters only; double-byte characters are passed over whole.
std::string ToUpperAnsi(std::string_view text);
std::string ToLowerAnsi(std::string_view text);

// Tabs expanded to blanks at tab stops every tabWidth columns (a double-byte
// character is two columns), per CR LF line.
std::string TabsToSpaces(std::string_view text, int tabWidth);
// Runs of blanks that end at a tab stop become tabs, cell by cell from the
// right of each line.
std::string SpacesToTabs(std::string_view text, int tabWidth);

// Formats a local time: yyyy/yy, m/mm, d/dd, h/hh (24-hour), n/nn, s/ss;
// text in double or single quotes is copied as it is, as is everything else.
std::string FormatDateTime(std::string_view format, const std::tm& time);

// Text joined from lines with CR LF, and lines split at CR LF, CR or LF.
std::vector<std::string> SplitTextLines(std::string_view text, bool* endsWithBreak = nullptr);
std::string JoinTextLines(const std::vector<std::string>& lines, bool endWithBreak);

}  // namespace qv
