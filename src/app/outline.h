// The source outline: headings (procedures, classes, sections) extracted from
// a document's lines by a built-in scan per language, by an outside
// tag-extraction program, or by the edit mode's pattern, and shaped into the
// tree the browser pane shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class TOutlineKind { Delphi, Cpp, Perl, Python, Ruby, Java, JScript, VBScript, PLSQL, Ini, Pattern };

struct TOutlineEntry {
  std::string Heading;
  int Line = 0;   // 1-based logical line
  int Level = 0;  // Python only: nesting level, 1 for the outermost
  friend bool operator==(const TOutlineEntry&, const TOutlineEntry&) = default;
};

// The extraction for an edit mode (1 Std ... 11 PLSQL, 100+ user modes) and
// the document's extension: modes without a lexer use the INI scan for
// ".ini" files and the pattern scan otherwise; HTML uses the pattern scan.
TOutlineKind OutlineKindFor(int editMode, std::string_view extension);

// The built-in scan. `tagStr` is the mode's pattern setting (comma text of
// the pattern and a "$n" group selector), used by the pattern scan. Throws
// EBRegExpError when the pattern is refused.
std::vector<TOutlineEntry> ScanOutline(TOutlineKind kind, const std::vector<std::string>& lines,
                                       std::string_view tagStr);

// Whether a kind can use the outside program (Delphi, C/C++, Perl, Python,
// Ruby, Java).
bool OutlineKindUsesTagProgram(TOutlineKind kind);

// Runs the outside tag-extraction program over the lines (written to a
// temporary file "ctags_tmp.<ext>" in the work folder) and turns its
// cross-reference output into entries. A program that cannot be started or
// prints nothing usable gives no entries.
std::vector<TOutlineEntry> TagProgramOutline(TOutlineKind kind, const std::vector<std::string>& lines,
                                             const std::string& program,
                                             const std::string& workFolder);
// The same run, telling a failure apart from a file without tags: `Ok` is
// false (and `Error` says why, UTF-8) when the temporary file could not be
// written, the program could not be started, or it ended with an error
// without printing anything.
struct TTagProgramRun {
  bool Ok = false;
  std::string Error;
  std::vector<TOutlineEntry> Entries;
};
TTagProgramRun RunTagProgram(TOutlineKind kind, const std::vector<std::string>& lines,
                             const std::string& program, const std::string& workFolder);
// The entries of a cross-reference listing (one line per tag: name, kind,
// line number, ...), as TagProgramOutline reads them.
std::vector<TOutlineEntry> ParseTagListing(TOutlineKind kind, std::string_view listing,
                                           const std::vector<std::string>& lines);

// The tree the browser shows. Icons: 0 root, 1 member, 2 group, 3 heading.
struct TOutlineNode {
  std::string Text;
  int Icon = 0;
  int Line = 0;  // 0: not a jump target
  bool Expanded = false;
  std::vector<TOutlineNode> Children;
};

// Shapes the entries into a tree under a root named `rootText`; `sorted`
// sorts the entries by text (letter case ignored; never for Python).
TOutlineNode ShapeOutline(TOutlineKind kind, std::vector<TOutlineEntry> entries,
                          const std::string& rootText, bool sorted, bool expandAll);

// The node that matches the caret's 1-based line in display order: the last
// node with a line before the first node whose line is greater (the root
// when none). Returns the path of child indexes from the root.
std::vector<int> SyncOutlineNode(const TOutlineNode& root, int caretLine);

}  // namespace qv
