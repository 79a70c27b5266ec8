// Splitting a console command line into a program and its arguments without
// a shell: blanks separate words; single quotes keep everything literally;
// double quotes keep blanks, and inside them a backslash escapes only
// " \ $ and `; outside quotes a backslash makes the next byte literal. No
// variables, globbing or redirection are expanded: the command runs exactly
// as typed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct TCommandArgs {
  std::vector<std::string> Words;
  std::string Error;  // empty, or why the line could not be split
};

TCommandArgs SplitCommandArgs(std::string_view line);

}  // namespace qv
