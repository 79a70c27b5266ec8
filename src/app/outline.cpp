/*
 * Extracts outline headings from a document's lines without an outside program. OutlineKindFor
 * picks the scan from the edit mode and the extension, and ScanOutline hands the lines to one
 * scanner per kind. Each scanner wraps a regular-expression command in a Scanner and tests every
 * line. It cuts the heading out of the match with the small string helpers and records the 1-based
 * line; the Python scan also derives nesting levels from indentation.
 */
#include "app/outline.h"

#include <algorithm>
#include <cctype>
#include "app/comma_text.h"
#include "search/bregexp.h"

namespace qv {
namespace {

std::string TabsAsBlanks(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), '\t', ' ');
  return out;
}

// Every byte at or below the space code counts as blank, so control characters are trimmed too; an
// all-blank line gives an empty string.
std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The text up to the first of `stops` (tried in order: the first stop
// character present wins), or all of it.
std::string CutAtFirstOf(const std::string& s, std::string_view stops) {
  // Stops are tried in order, not by position: with "(:;" the text "Foo(a: T);" cuts at "(" to
  // "Foo", while "Foo: Integer;" has no "(", so ":" gives "Foo".
  for (char stop : stops) {
    const std::size_t p = s.find(stop);
    if (p != std::string::npos) return s.substr(0, p);
  }
  return s;
}

// The text before the earliest of the `stops` characters, or all of it.
std::string CutAtEarliest(const std::string& s, const char* stops) {
  return s.substr(0, s.find_first_of(stops));
}

std::string AfterFirstBlank(const std::string& s) {
  const std::size_t p = s.find(' ');
  return p == std::string::npos ? std::string() : s.substr(p + 1);
}

std::string LastBlankPart(const std::string& s) {
  const std::size_t p = s.rfind(' ');
  return p == std::string::npos ? s : s.substr(p + 1);
}

// One compiled command, matched against lines.
class Scanner {
 public:
  explicit Scanner(std::string command) : command_(std::move(command)) {}
  // The regexp keeps the last match, so Whole, Group and Pos describe the most recent Match call.
  bool Match(std::string_view line) { return regexp_.Match(command_, line) > 0; }
  std::string Whole() const { return regexp_.Strings(0); }
  int Groups() const { return regexp_.Count() - 1; }
  int Pos() const { return regexp_.MatchPos(); }
  std::string Group(int i) const { return regexp_.Strings(i); }

 private:
  std::string command_;
  TBRegExp regexp_;
};

int ImplementationIndex(const std::vector<std::string>& lines) {
  Scanner impl("m/^(implementation|program)[ \\t]*/ki");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (impl.Match(lines[i])) return static_cast<int>(i);
  }
  return -1;
}

std::vector<TOutlineEntry> ScanDelphi(const std::vector<std::string>& lines) {
  std::vector<TOutlineEntry> out;
  const int start = ImplementationIndex(lines);
  // Without an "implementation" or "program" line there are no entries; scanning starts on the
  // line after it, leaving out the interface part.
  if (start < 0) return out;
  Scanner proc("m/^(procedure|function|constructor|destructor)[ \\t]+[_a-zA-Z]/ki");
  for (std::size_t i = static_cast<std::size_t>(start) + 1; i < lines.size(); ++i) {
    const int line = static_cast<int>(i) + 1;
    if (proc.Match(lines[i])) {
      const std::string rest = AfterFirstBlank(Trim(TabsAsBlanks(lines[i])));
      out.push_back({Trim(CutAtFirstOf(rest, "(:;")), line});
      continue;
    }
    // Only a line holding the bare keyword, in any letter case, counts; the entry keeps the line
    // as written.
    const std::string word = Lower(Trim(lines[i]));
    if (word == "initialization" || word == "finalization") out.push_back({lines[i], line});
  }
  return out;
}

std::vector<TOutlineEntry> ScanCpp(const std::vector<std::string>& lines) {
  std::vector<TOutlineEntry> out;
  Scanner head("m/^[_a-zA-Z][ \\t_*:~&a-zA-Z0-9<>]*[(][ \\t\\[\\])_*:,&a-zA-Z0-9]*/k");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!head.Match(lines[i])) continue;
    const std::string text = Trim(TabsAsBlanks(lines[i]));
    // A head ending in ";" is a prototype or a call, not a definition, and is skipped.
    if (!text.empty() && text.back() == ';') continue;
    // "static char *Foo::Bar(int x) {" gives "static char *Foo::Bar", then "*Foo::Bar", then
    // "Foo::Bar" once the asterisks are removed.
    std::string name = LastBlankPart(Trim(CutAtFirstOf(text, "(")));
    name.erase(std::remove(name.begin(), name.end(), '*'), name.end());
    out.push_back({name, static_cast<int>(i) + 1});
  }
  return out;
}

std::vector<TOutlineEntry> ScanPerl(const std::vector<std::string>& lines) {
  std::vector<TOutlineEntry> out;
  Scanner sub("m/^(sub)[ \\t]+(.)+/k");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!sub.Match(lines[i])) continue;
    // "sub name { # x" is cut at the earliest of "{", "#" or "(" to "sub name", whose last blank
    // part is the heading.
    const std::string text = Trim(CutAtEarliest(Trim(TabsAsBlanks(sub.Whole())), "{#("));
    out.push_back({Trim(LastBlankPart(text)), static_cast<int>(i) + 1});
  }
  return out;
}

// Levels by the column of "def"/"class": a column first seen to the right of
// the previous entry opens the next level and keeps it for the whole scan.
std::vector<TOutlineEntry> ScanPython(const std::vector<std::string>& lines) {
  std::vector<TOutlineEntry> out;
  Scanner def("m/^[ \\t]*(def|class)[ \\t]+([a-zA-Z0-9_]+)[ \\t]*[:\\(]/k");
  Scanner word("m/(def|class)/k");
  // levels[column] is the level of a keyword column, 0 while unseen; the leftmost column is preset
  // to 1, and counter hands out 2, 3, ... in order of first sighting.
  int levels[101] = {};
  levels[1] = 1;
  int counter = 1, previous = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!def.Match(lines[i])) continue;
    const std::string matched = TabsAsBlanks(def.Whole());
    const std::string heading = Trim(CutAtEarliest(Trim(matched), "(:"));
    int column = word.Match(matched) ? word.Pos() : 1;
    column = std::clamp(column, 1, 100);
    // "class A:" at the left keeps level 1, "    def f(self):" first seen further right gets 2,
    // and a later top-level "def g():" is level 1 again; a column first met left of the previous
    // entry keeps 0.
    if (column > previous && levels[column] == 0) levels[column] = ++counter;
    previous = column;
    out.push_back({heading, static_cast<int>(i) + 1, levels[column]});
  }
  return out;
}

// Scans whose heading is the matched text with tabs as blanks, trimmed;
// `afterKeyword` keeps only the name after the first blank, up to "(".
std::vector<TOutlineEntry> ScanMatched(const std::vector<std::string>& lines, const char* command,
                                       bool afterKeyword) {
  std::vector<TOutlineEntry> out;
  Scanner scan(command);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!scan.Match(lines[i])) continue;
    std::string heading = Trim(TabsAsBlanks(scan.Whole()));
    if (afterKeyword) heading = Trim(CutAtFirstOf(AfterFirstBlank(heading), "("));
    out.push_back({heading, static_cast<int>(i) + 1});
  }
  return out;
}

std::vector<TOutlineEntry> ScanIni(const std::vector<std::string>& lines) {
  std::vector<TOutlineEntry> out;
  Scanner section("m/^(\\[.+\\])/k");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!section.Match(lines[i])) continue;
    const std::string m = section.Whole();
    // The whole match is "[name]", so dropping its first and last characters leaves "name".
    out.push_back({m.substr(1, m.size() - 2), static_cast<int>(i) + 1});
  }
  return out;
}

std::vector<TOutlineEntry> ScanPattern(const std::vector<std::string>& lines, std::string_view tagStr) {
  std::vector<TOutlineEntry> out;
  const std::vector<std::string> fields = SplitCommaText(tagStr);
  if (fields.empty() || fields[0].empty()) return out;
  int group = 0;
  // fields[1] is a selector such as "$2": the digits after its first character pick the group; a
  // missing, one-character or non-numeric selector leaves 0, the whole match.
  if (fields.size() > 1 && fields[1].size() > 1) {
    try {
      group = std::stoi(fields[1].substr(1));
    } catch (const std::exception&) {
      group = 0;
    }
  }
  Scanner scan("m/" + EscapeSlashes(fields[0]) + "/k");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!scan.Match(lines[i])) continue;
    // A group the pattern does not have, such as "$3" with two groups, falls back to the whole
    // match.
    const bool hasGroup = group > 0 && scan.Groups() >= group;
    out.push_back({hasGroup ? scan.Group(group) : scan.Whole(), static_cast<int>(i) + 1});
  }
  return out;
}

}  // namespace

// Modes outside 2..11 use the INI scan for a ".ini" extension in any letter case and the pattern
// scan otherwise; mode 10 always uses the pattern scan.
TOutlineKind OutlineKindFor(int editMode, std::string_view extension) {
  switch (editMode) {
    case 2: return TOutlineKind::Cpp;
    case 3: return TOutlineKind::Delphi;
    case 4: return TOutlineKind::Java;
    case 5: return TOutlineKind::Ruby;
    case 6: return TOutlineKind::Perl;
    case 7: return TOutlineKind::Python;
    case 8: return TOutlineKind::VBScript;
    case 9: return TOutlineKind::JScript;
    case 11: return TOutlineKind::PLSQL;
    case 10: return TOutlineKind::Pattern;
    default: return Lower(extension) == ".ini" ? TOutlineKind::Ini : TOutlineKind::Pattern;
  }
}

// Ruby and Java headings keep their keyword ("class Foo"), which the tree reads to choose group
// icons; JScript, VBScript and PL/SQL keep only the name after the keyword, up to "(".
std::vector<TOutlineEntry> ScanOutline(TOutlineKind kind, const std::vector<std::string>& lines,
                                       std::string_view tagStr) {
  switch (kind) {
    case TOutlineKind::Delphi: return ScanDelphi(lines);
    case TOutlineKind::Cpp: return ScanCpp(lines);
    case TOutlineKind::Perl: return ScanPerl(lines);
    case TOutlineKind::Python: return ScanPython(lines);
    case TOutlineKind::Ruby:
      return ScanMatched(lines, "m/^[ \\t]*(def|class|module)[ \\t]+[:._0-9a-zA-Z]+/k", false);
    case TOutlineKind::Java: return ScanMatched(lines, "m/(class)[ \\t]+[._0-9a-zA-Z]+/k", false);
    case TOutlineKind::JScript: return ScanMatched(lines, "m/^[ \\t]*(function)[ \\t]+(.)+/k", true);
    case TOutlineKind::VBScript:
      return ScanMatched(lines, "m/^[ \\t]*(function|sub)[ \\t]+(.)+/ki", true);
    case TOutlineKind::PLSQL:
      return ScanMatched(lines, "m/^[ \\t]*(function|procedure)[ \\t]+(.)+/ki", true);
    case TOutlineKind::Ini: return ScanIni(lines);
    case TOutlineKind::Pattern: return ScanPattern(lines, tagStr);
  }
  return {};
}

}  // namespace qv
