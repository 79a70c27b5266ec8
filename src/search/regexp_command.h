// Splitting a command string ("m/../..", "s/../../..", "tr/../../..") into
// its parts. Internal to the regular-expression wrapper.
#pragma once

#include <string>
#include <string_view>

namespace qv::regexp_detail {

enum class CommandKind { kMatch, kSubst, kTrans };

struct ParsedCommand {
  CommandKind kind = CommandKind::kMatch;
  char delimiter = '/';
  std::string pattern;      // the pattern, or the from-list of "tr"
  std::string replacement;  // the replacement of "s", or the to-list of "tr"
  std::string options;
};

// Parts are returned as written (escapes untouched). Throws EBRegExpError
// for an unknown command, a missing closing delimiter or an unknown option.
ParsedCommand ParseCommand(std::string_view command);

// True when `option` occurs in `options`.
bool HasOption(const ParsedCommand& command, char option);

}  // namespace qv::regexp_detail
