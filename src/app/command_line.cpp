/*
 * Splits command-line items into a file name and an optional "/line[/word]" suffix, deciding first
 * whether the whole item already exists as a path before cutting at any slash. SplitArgumentItem
 * and MakeItemAbsolute both go through SuffixStart, so an item is cut the same way whether it is
 * parsed here or rewritten for handing over to a running instance. BuildStartRequest scans all
 * items once for the view mode and then again, in order, for the "-z" option and the file items.
 */
#include "app/command_line.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace qv {
namespace {

// Every control byte and the space count as blank; the unsigned cast keeps bytes 0x80 and above,
// which occur inside multibyte names, from counting as blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsAllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Decimal digits to a line number; a number too large for an int counts as
// text that is not a number, which means no jump.
int ParseLine(std::string_view digits) {
  int value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return (ec == std::errc() && end == digits.data() + digits.size()) ? value : 0;
}

// Where the name of an item ends and its "/line[/word]" suffix begins;
// npos when the whole item is the name.
std::size_t SuffixStart(std::string_view item, const TPathContext& ctx) {
  if (ctx.Exists && ctx.Exists(AbsolutePath(item, ctx.Cwd))) return std::string_view::npos;
  const std::size_t last = item.rfind('/');
  // A slash at position 0 only starts an absolute path, so "/12" stays a name.
  if (last == std::string_view::npos || last == 0) return std::string_view::npos;
  const std::size_t before = item.rfind('/', last - 1);
  // For "notes.txt/12/foo", before is 9 and "12" is all digits, so the suffix starts at 9 and
  // "foo" becomes the word; "notes.txt/foo" gives npos because "foo" is not digits.
  if (before != std::string_view::npos && before > 0 &&
      IsAllDigits(item.substr(before + 1, last - before - 1))) {
    return before;  // name/<digits>/<word>
  }
  return IsAllDigits(item.substr(last + 1)) ? last : std::string_view::npos;
}

bool IsOptionItem(std::string_view item) {
  const std::string_view trimmed = TrimBlanks(item);
  return !trimmed.empty() && trimmed.front() == '-';
}

TArgumentItem MakeOption(std::string_view item) {
  TArgumentItem option;
  option.IsOption = true;
  // An option is cut at its first slash, so "-v/3" is read as "-v".
  option.Name = TrimBlanks(item.substr(0, item.find('/')));
  return option;
}

TViewMode FindViewMode(const std::vector<std::string>& args, const TPathContext& ctx) {
  for (const std::string& arg : args) {
    const TArgumentItem item = SplitArgumentItem(arg, ctx);
    // The first view option in argument order decides; later ones are ignored.
    if (item.IsOption && item.Name == "-v") return vmView1;
    if (item.IsOption && item.Name == "-ve") return vmView2;
  }
  return vmNone;
}

}  // namespace

bool operator==(const TArgumentItem& a, const TArgumentItem& b) {
  return a.IsOption == b.IsOption && a.Name == b.Name && a.Line == b.Line && a.Word == b.Word;
}

TPathContext CurrentPathContext() {
  std::error_code ec;
  TPathContext ctx;
  // With the error code set, current_path gives an empty path, so Cwd stays empty and AbsolutePath
  // then leaves names relative.
  ctx.Cwd = std::filesystem::current_path(ec).string();
  ctx.Exists = [](const std::string& path) {
    std::error_code err;
    // symlink_status makes a dangling symbolic link count as existing; a failed status yields
    // false instead of throwing.
    return std::filesystem::exists(std::filesystem::symlink_status(path, err));
  };
  return ctx;
}

std::string AbsolutePath(std::string_view name, std::string_view cwd) {
  // Without a known working directory a relative name stays relative.
  if (cwd.empty() || (!name.empty() && name.front() == '/')) return std::string(name);
  std::string path(cwd);
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

TArgumentItem SplitArgumentItem(std::string_view item, const TPathContext& ctx) {
  if (IsOptionItem(item)) return MakeOption(item);
  TArgumentItem result;
  const std::size_t suffix = SuffixStart(item, ctx);
  result.Name = item.substr(0, suffix);
  if (suffix == std::string_view::npos) return result;
  std::string_view rest = item.substr(suffix + 1);
  const std::size_t slash = rest.find('/');
  // SuffixStart only returns a position in front of digits, so Line is always set here, to 0 when
  // the digits overflow an int.
  result.Line = ParseLine(rest.substr(0, slash));
  if (slash != std::string_view::npos) result.Word = std::string(rest.substr(slash + 1));
  return result;
}

TStartRequest BuildStartRequest(const std::vector<std::string>& args, const TPathContext& ctx) {
  TStartRequest request;
  request.ViewMode = FindViewMode(args, ctx);
  for (const std::string& arg : args) {
    TArgumentItem item = SplitArgumentItem(arg, ctx);
    if (item.IsOption) {
      if (item.Name == "-z") request.Resident = true;
    } else if (!item.Name.empty()) {
      // Options were read for the view mode already; here only "-z" acts, and items with an empty
      // name are dropped.
      item.Name = AbsolutePath(item.Name, ctx.Cwd);
      request.Files.push_back(std::move(item));
    }
  }
  return request;
}

std::string MakeItemAbsolute(std::string_view item, const TPathContext& ctx) {
  if (item.empty() || IsOptionItem(item)) return std::string(item);
  const std::size_t suffix = SuffixStart(item, ctx);
  std::string result = AbsolutePath(item.substr(0, suffix), ctx.Cwd);
  // The suffix keeps its leading slash, so "a.txt/3" with Cwd "/home" becomes "/home/a.txt/3".
  if (suffix != std::string_view::npos) result += item.substr(suffix);
  return result;
}

}  // namespace qv
