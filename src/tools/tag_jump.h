// Finding the file and line a text line names ("main.c(12): error ..."),
// with a list of user patterns tried in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct TTagPattern {
  std::string Pattern;     // regular expression; group 1 the file, group 2 the line
  bool MatchCase = true;
};

// A pattern item from its comma-text fields: the pattern and a match-case
// flag ("0" and "False" in any letter case mean false, anything else true).
// Items with fewer than two fields are not patterns (returns false).
bool TagPatternFromFields(const std::vector<std::string>& fields, TTagPattern& out);

// The patterns of stored items (comma-text fields); items with fewer than two
// fields are left out.
std::vector<TTagPattern> TagPatternsFromItems(const std::vector<std::vector<std::string>>& items);

// The default list, both matching case: "^(.+)\((\d+)\):" for messages of
// the form "file(line):", and "^(.+?):(\d+):" for the "file:line:" messages of
// the compilers and tools of this system.
std::vector<TTagPattern> DefaultTagPatterns();

struct TTagLine {
  std::string FileName;  // empty when no pattern matched
  int Line = -1;         // -1 no match; 0 when the pattern has no line group
                         // or the group is not a number
};

// Tries each pattern in order; the first that matches with at least one
// group decides. A pattern the regular-expression library refuses is skipped.
TTagLine ParseTagLine(std::string_view line, const std::vector<TTagPattern>& patterns);

}  // namespace qv
