/*
 * Builds tag patterns from stored fields and uses them to find a file name and line number in a
 * text line. ParseTagLine tries each pattern in turn with one TBRegExp.
 */
#include "tools/tag_jump.h"

#include <cctype>
#include <charconv>

#include "search/bregexp.h"

namespace qv {
namespace {

bool IsFalseFlag(std::string_view flag) {
  if (flag == "0") return true;
  static constexpr std::string_view kFalse = "false";
  if (flag.size() != kFalse.size()) return false;
  // Each byte of flag is lowered and compared with "false", so "FALSE" and "False" both count as
  // false.
  for (std::size_t i = 0; i < flag.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(flag[i])) != kFalse[i]) return false;
  }
  return true;
}

// The decimal number a group holds, or 0 when it is not one.
int LineNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  // The whole group must be digits: "12" gives 12; "12a", "" or a value too big for int gives 0.
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end ? value : 0;
}

}  // namespace

bool TagPatternFromFields(const std::vector<std::string>& fields, TTagPattern& out) {
  if (fields.size() < 2) return false;
  out.Pattern = fields[0];
  out.MatchCase = !IsFalseFlag(fields[1]);
  return true;
}

std::vector<TTagPattern> TagPatternsFromItems(const std::vector<std::vector<std::string>>& items) {
  std::vector<TTagPattern> patterns;
  for (const auto& fields : items) {
    TTagPattern p;
    if (TagPatternFromFields(fields, p)) patterns.push_back(std::move(p));
  }
  return patterns;
}

std::vector<TTagPattern> DefaultTagPatterns() {
  return {{"^(.+)\\((\\d+)\\):", true}, {"^(.+?):(\\d+):", true}};
}

TTagLine ParseTagLine(std::string_view line, const std::vector<TTagPattern>& patterns) {
  TBRegExp regexp;
  for (const TTagPattern& p : patterns) {
    std::string command = "m/" + EscapeSlashes(p.Pattern) + "/k";
    // The 'i' is added only when case must be ignored.
    if (!p.MatchCase) command += 'i';
    try {
      // A pattern is skipped when it does not match or gives no group 1 for the file name.
      if (regexp.Match(command, line) <= 0 || regexp.Count() < 2) continue;
      TTagLine result;
      result.FileName = regexp.Strings(1);
      result.Line = regexp.Count() > 2 ? LineNumber(regexp.Strings(2)) : 0;
      return result;
    } catch (const EBRegExpError&) {
      continue;
    }
  }
  // When no pattern decides, the default TTagLine is returned: an empty FileName and Line -1.
  return {};
}

}  // namespace qv
