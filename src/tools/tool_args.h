// User tools: filling a tool's argument template from the active document and
// deciding how the tool is started.
#pragma once

#include <string>
#include <vector>

namespace qv {

// What the argument keywords are replaced by (code-page-932 text).
struct TToolContext {
  std::string FileName;    // the document's file name
  std::string Directory;   // the current directory (the document's folder)
  int Line = 1;            // 1-based logical line of the caret
  std::string Text;        // the whole text, lines joined with CR LF
  std::string SelText;     // the selected text
};

// The keyword table of the keyword dialog: keyword and description.
struct TToolKeyword {
  const char* Keyword;
  const char* Description;
};
const std::vector<TToolKeyword>& ToolKeywords();

// Puts a name in double quotes when it contains a blank, a tab, a quote or a
// backslash; quotes, backslashes, "$" and "`" inside are escaped, so that the
// command splitter gives the name back unchanged.
std::string QuoteIfBlank(const std::string& name);

// Replaces, in this order and every occurrence (letter case matters), "%F",
// "%D", "%L", then "%S" and "%T" (URL-encoded) when the template still
// contains them.
std::string FillToolArguments(const std::string& argTemplate, const TToolContext& context);

// The argument list that starts a tool: a program file that is an executable
// (a file with an execute bit, or a bare name found in PATH) runs directly
// with the filled arguments split into words; anything else (a document, a
// script without execute bit) is opened with the desktop's default
// application, which takes no arguments.
std::vector<std::string> ToolStartArguments(const std::string& programFile,
                                            const std::string& filledArguments,
                                            std::string* error);

// True for a path to an executable regular file, or a bare name found as one
// in PATH.
bool IsExecutableProgram(const std::string& programFile);

}  // namespace qv
