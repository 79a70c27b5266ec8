/*
 * Splits a command by reading its name, taking the next character as the delimiter and scanning
 * the pattern with ScanPart. For s and tr it scans the replacement too. The rest is the options,
 * each checked against the set for the command's kind.
 */
#include "regexp_command.h"

#include <cctype>

#include "search/bregexp.h"
#include "textio/cp932.h"

namespace qv::regexp_detail {
namespace {

bool IsDelimiter(unsigned char c) {
  // Any ASCII punctuation except backslash can delimit, e.g. "m#a/b#" has pattern "a/b". Backslash
  // is left out because it escapes.
  return c < 0x80 && std::ispunct(c) && c != '\\';
}

// Scans one part starting at `pos` up to the unescaped delimiter, keeping
// double-byte characters (and a backslash with the character it escapes)
// whole. Leaves `pos` just after the delimiter.
std::string ScanPart(std::string_view command, std::size_t& pos, char delimiter) {
  const std::size_t start = pos;
  while (pos < command.size() && command[pos] != delimiter) {
    // An escaped delimiter does not end the part: "m/a\/b/" gives pattern `a\/b`.
    if (command[pos] == '\\' && pos + 1 < command.size()) ++pos;
    pos += CharLengthAt(command, pos);
  }
  if (pos >= command.size()) throw EBRegExpError("unterminated command: missing delimiter");
  // pos++ steps past the delimiter.
  return std::string(command.substr(start, pos++ - start));
}

std::size_t CommandNameLength(std::string_view command, CommandKind& kind) {
  if (command.starts_with("tr")) return kind = CommandKind::kTrans, 2;
  if (command.starts_with("s")) return kind = CommandKind::kSubst, 1;
  if (command.starts_with("m")) return kind = CommandKind::kMatch, 1;
  // A command with no name counts as a match, so "/abc/" works. "src" fails because 'r' is not a
  // delimiter.
  return kind = CommandKind::kMatch, 0;
}

std::string_view AllowedOptions(CommandKind kind) {
  return kind == CommandKind::kTrans ? "kcds" : "kigmsx";
}

}  // namespace

ParsedCommand ParseCommand(std::string_view command) {
  ParsedCommand parsed;
  std::size_t pos = CommandNameLength(command, parsed.kind);
  if (pos >= command.size() || !IsDelimiter(static_cast<unsigned char>(command[pos])))
    throw EBRegExpError("invalid command: expected m/.../, s/.../.../ or tr/.../.../");
  parsed.delimiter = command[pos++];
  parsed.pattern = ScanPart(command, pos, parsed.delimiter);
  if (parsed.kind != CommandKind::kMatch)
    parsed.replacement = ScanPart(command, pos, parsed.delimiter);
  // Everything after the last delimiter is options; repeated letters are accepted.
  parsed.options = std::string(command.substr(pos));
  for (char c : parsed.options) {
    if (AllowedOptions(parsed.kind).find(c) == std::string_view::npos)
      throw EBRegExpError(std::string("unknown option: ") + c);
  }
  return parsed;
}

bool HasOption(const ParsedCommand& command, char option) {
  return command.options.find(option) != std::string::npos;
}

}  // namespace qv::regexp_detail
