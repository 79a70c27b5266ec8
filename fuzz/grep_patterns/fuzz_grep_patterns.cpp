// Grep's pattern and mask parsing. The input holds, separated by NUL bytes,
// a search pattern, a mask text, a file name, a line, and a raw command:
//   - the pattern becomes grep's match command (slashes escaped) and is
//     matched against the line: an invalid pattern is refused with
//     EBRegExpError, never worse, and a match lies inside the line;
//   - the mask text splits into masks; each is matched against the name,
//     and the mask "*.*" takes every name;
//   - the raw command goes through match, substitution, translation and
//     split: each either works or is refused with EBRegExpError.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "search/bregexp.h"
#include "search/find_file.h"
#include "search/grep_command.h"
#include "search/text_search.h"

namespace {

using qv::fuzz::Check;

void Pattern(std::string_view pattern, std::string_view line, bool matchCase) {
  qv::TBRegExp re;
  try {
    if (re.Match(qv::MatchCommand(pattern, matchCase), line) > 0) {
      Check(re.MatchPos() >= 1 && re.MatchLen() >= 0, "match position");
      Check(static_cast<std::size_t>(re.MatchPos() - 1 + re.MatchLen()) <= line.size(),
            "match inside the line");
      for (int i = 0; i < re.Count(); ++i) re.Strings(i);
    }
  } catch (const qv::EBRegExpError&) {
  }
}

void Masks(std::string_view maskText, const std::string& name) {
  for (const std::string& mask : qv::SplitMaskText(maskText)) qv::MatchesMask(mask, name);
  Check(qv::MatchesMask("*.*", name) || name.empty(), "*.* takes every name");
}

void RawCommand(std::string_view command, std::string_view line) {
  qv::TBRegExp re;
  try {
    re.Match(command, line);
  } catch (const qv::EBRegExpError&) {
  }
  try {
    std::string text(line);
    re.Subst(command, text);
  } catch (const qv::EBRegExpError&) {
  }
  try {
    std::string text(line);
    re.Trans(command, text);
  } catch (const qv::EBRegExpError&) {
  }
  try {
    re.Split(command, line, static_cast<int>(line.size() % 5) - 2);
  } catch (const qv::EBRegExpError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qv::fuzz::Input in(data, size);
  const unsigned flags = in.Byte();
  const std::string_view pattern = in.Until('\0');
  const std::string_view masks = in.Until('\0');
  const std::string name(in.Until('\0'));
  const std::string_view line = in.Until('\0');
  const std::string_view command = in.Rest();
  Pattern(pattern, line, flags & 1);
  Masks(masks, name);
  RawCommand(command, line);
  return 0;
}
