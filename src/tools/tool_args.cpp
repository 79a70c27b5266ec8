/*
 * Fills a user tool's argument template from the editor's state and turns a program file plus the
 * filled arguments into the argv that starts the tool. FillToolArguments quotes the names and
 * URL-encodes the text before inserting them. ToolStartArguments then asks IsExecutableProgram
 * whether the program can run directly. If it can, the words come from SplitCommandArgs; if not,
 * the file is handed to xdg-open.
 */
#include "tools/tool_args.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "textio/codes.h"
#include "tools/command_args.h"

namespace qv {
namespace {

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  // Searching again from past the inserted text keeps a replacement that itself contains `from`
  // from being matched again.
  for (std::size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos)) {
    s.replace(pos, from.size(), to);
    pos += to.size();
  }
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

const std::vector<TToolKeyword>& ToolKeywords() {
  static const std::vector<TToolKeyword> kKeywords = {
      {"%F", "編集中のファイル名に置き換える。"},
      {"%D", "編集中ファイルのディレクトリ名に置き換える。"},
      {"%L", "カーソル位置の行番号に置き換える。"},
      {"%T", "編集中のテキストをURLエンコードして置き換える。"},
      {"%S", "選択しているテキストをURLエンコードして置き換える。"},
  };
  return kKeywords;
}

std::string QuoteIfBlank(const std::string& name) {
  // Blanks, quotes and backslashes all mean something to the command
  // splitter; a name holding none of them goes in as it is.
  if (name.find_first_of(" \t\"'\\") == std::string::npos) return name;
  // Example: my "x" becomes "my \"x\"". A "$" or "`" alone does not cause quoting, but inside
  // quotes it is escaped.
  std::string out = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\' || c == '$' || c == '`') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string FillToolArguments(const std::string& argTemplate, const TToolContext& context) {
  std::string s = argTemplate;
  ReplaceAll(s, "%F", QuoteIfBlank(context.FileName));
  ReplaceAll(s, "%D", QuoteIfBlank(context.Directory));
  ReplaceAll(s, "%L", std::to_string(context.Line));
  // Encoding runs only when the keyword is present, so the whole text is not encoded for templates
  // that never use it.
  if (s.find("%S") != std::string::npos) ReplaceAll(s, "%S", UrlEncode(context.SelText));
  if (s.find("%T") != std::string::npos) ReplaceAll(s, "%T", UrlEncode(context.Text));
  return s;
}

bool IsExecutableProgram(const std::string& programFile) {
  if (programFile.empty()) return false;
  // A name with a slash is a path and is checked as given, without a PATH search.
  if (programFile.find('/') != std::string::npos) return IsExecutableFile(programFile);
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // Using <= lets a trailing ":" produce one last empty entry. Empty entries mean the current
  // directory, so "/bin::/usr/bin" is searched as "/bin", ".", "/usr/bin".
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
    if (IsExecutableFile(dir + "/" + programFile)) return true;
    start = end + 1;
  }
  return false;
}

std::vector<std::string> ToolStartArguments(const std::string& programFile,
                                            const std::string& filledArguments,
                                            std::string* error) {
  if (!IsExecutableProgram(programFile)) {
    const bool optionLike = !programFile.empty() && programFile[0] == '-';
    // A leading "./" keeps a name such as "-x" from being read by xdg-open as an option. The
    // filled arguments are not used on this path.
    return {"xdg-open", optionLike ? "./" + programFile : programFile};
  }
  TCommandArgs args = SplitCommandArgs(filledArguments);
  if (!args.Error.empty()) {
    if (error) *error = args.Error;
    // On a split error the result is empty and *error, when given, holds the splitter's message.
    return {};
  }
  std::vector<std::string> argv{programFile};
  argv.insert(argv.end(), args.Words.begin(), args.Words.end());
  return argv;
}

}  // namespace qv
