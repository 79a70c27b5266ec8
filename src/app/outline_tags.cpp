// The outline from an outside tag-extraction program's cross-reference
// listing.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "app/outline.h"
#include "search/bregexp.h"
#include "tools/launch.h"

namespace qv {
namespace {

// Extension gives the temporary file the language the program should assume; Types limits the tag
// kinds it lists.
struct LanguageOptions {
  const char* Extension;
  const char* Types;
};

LanguageOptions OptionsFor(TOutlineKind kind) {
  switch (kind) {
    case TOutlineKind::Delphi: return {".pas", "--pascal-types=fp"};
    case TOutlineKind::Cpp: return {".cpp", "--c++-types=f"};
    case TOutlineKind::Perl: return {".pl", "--perl-types=s"};
    case TOutlineKind::Python: return {".py", "--python-types=cf"};
    case TOutlineKind::Ruby: return {".rb", "--ruby-types=cfm"};
    case TOutlineKind::Java: return {".java", "--java-types=cm"};
    // A null extension marks a kind without tag-program support, which OutlineKindUsesTagProgram
    // reads.
    default: return {nullptr, nullptr};
  }
}

// Fields separated by blanks or commas; a field that starts with a double
// quote runs to the closing quote ("" inside stands for one quote).
std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  auto separator = [](char c) { return c == ',' || static_cast<unsigned char>(c) <= ' '; };
  while (i < line.size()) {
    while (i < line.size() && separator(line[i])) ++i;
    if (i >= line.size()) break;
    std::string field;
    // A quoted "a b" followed by function and 3 gives three fields: a b, function, 3. Text right
    // after the closing quote joins the same field, and an unclosed quote runs to the end of the
    // line.
    if (line[i] == '"') {
      for (++i; i < line.size(); ++i) {
        if (line[i] != '"') field += line[i];
        else if (i + 1 < line.size() && line[i + 1] == '"') field += line[++i];
        else break;
      }
      ++i;
    }
    while (i < line.size() && !separator(line[i])) field += line[i++];
    fields.push_back(std::move(field));
  }
  return fields;
}

// A field that does not start with a number gives 0; stoi reads leading digits, so "12x" gives 12.
int LineNumber(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return 0;
  }
}

// C/C++: the qualifier before "::name" in the listing's source text, and the
// name kept as one field even when it holds blanks (operators).
std::string CppQualifier(std::string_view line, std::string_view name) {
  // Only a "::" past the first character counts; the qualifier runs from the preceding blank or
  // "*" to the first "::name", so "void Foo::Run()" with name Run gives Foo.
  if (line.find("::", 1) == std::string_view::npos) return {};
  const std::size_t at = line.find("::" + std::string(name));
  if (at == std::string_view::npos) return {};
  std::size_t b = at;
  while (b > 0 && line[b - 1] != ' ' && line[b - 1] != '*') --b;
  return std::string(line.substr(b, at - b));
}

// Quotes the text before " function " (found in any letter case), so "operator () function 5"
// keeps "operator ()" as one field; without that kind, only an opening quote is added, the whole
// line becomes one field, and the line is skipped.
std::string QuoteCppName(const std::string& line) {
  std::string lower = line;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t p = lower.find(" function ");
  if (p == std::string::npos) return "\"" + line;
  std::string out = "\"";
  out.append(line, 0, p);
  out += '"';
  out.append(line, p, std::string::npos);
  return out;
}

std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

TOutlineEntry EntryFor(TOutlineKind kind, const std::string& name, const std::string& tagKind,
                       int line) {
  switch (kind) {
    case TOutlineKind::Python:
      // Tag kinds "class" and "function" are top level (1) and any other kind is level 2; the
      // heading leads with the kind, the "word name" form AddPython splits.
      return {tagKind + " " + name, line, tagKind == "class" || tagKind == "function" ? 1 : 2};
    case TOutlineKind::Ruby:
      // Ruby kinds are renamed to the keywords the built-in scan shows, so the tree's class and
      // module check picks group icons for these too.
      if (tagKind == "class") return {"class " + name, line};
      if (tagKind == "method") return {"def " + name, line};
      if (tagKind == "mixin") return {"module " + name, line};
      return {tagKind + " " + name, line};
    case TOutlineKind::Java: return {tagKind + " " + name, line};
    default: return {name, line};
  }
}

int FirstImplementationIndex(const std::vector<std::string>& lines) {
  TBRegExp impl;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (impl.Match("m/^(implementation|program)[ \\t]*/ki", lines[i]) > 0) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

bool OutlineKindUsesTagProgram(TOutlineKind kind) { return OptionsFor(kind).Extension != nullptr; }

std::vector<TOutlineEntry> ParseTagListing(TOutlineKind kind, std::string_view listing,
                                           const std::vector<std::string>& lines) {
  std::vector<TOutlineEntry> out;
  const int implementation = kind == TOutlineKind::Delphi ? FirstImplementationIndex(lines) : -1;
  std::size_t start = 0;
  while (start < listing.size()) {
    std::size_t end = listing.find('\n', start);
    if (end == std::string_view::npos) end = listing.size();
    std::string line(listing.substr(start, end - start));
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string qualifier;
    if (kind == TOutlineKind::Cpp) {
      const std::vector<std::string> plain = SplitFields(line);
      // The qualifier is read from the unquoted line, before quoting changes how the fields split.
      if (!plain.empty()) qualifier = CppQualifier(line, plain[0]);
      line = QuoteCppName(line);
    }
    const std::vector<std::string> f = SplitFields(line);
    // A line needs a name, a kind and a line number; shorter ones, blank lines included, are
    // skipped.
    if (f.size() < 3) continue;
    const int number = LineNumber(f[2]);
    if (kind == TOutlineKind::Delphi && implementation >= 0 && number <= implementation) continue;
    if (kind == TOutlineKind::Cpp) {
      const std::string name = Trimmed(f[0]);
      // C++ names are joined with their qualifier as "Foo::Run", the form AddQualified groups by.
      out.push_back({qualifier.empty() ? name : qualifier + "::" + name, number});
      continue;
    }
    out.push_back(EntryFor(kind, f[0], f[1], number));
  }
  return out;
}

namespace {

// Programs that refused the Japanese-code option once are not asked with it
// again (universal-ctags does not know it; every call would run twice).
struct TJcodeRefusals {
  std::mutex Mutex;
  std::set<std::string> Programs;
};

TJcodeRefusals& JcodeRefusals() {
  // One set for the whole process, reached from worker threads, hence the mutex.
  static TJcodeRefusals refusals;
  return refusals;
}

bool RefusesJcode(const std::string& program) {
  TJcodeRefusals& r = JcodeRefusals();
  std::lock_guard<std::mutex> lock(r.Mutex);
  return r.Programs.count(program) != 0;
}

void NoteRefusesJcode(const std::string& program) {
  TJcodeRefusals& r = JcodeRefusals();
  std::lock_guard<std::mutex> lock(r.Mutex);
  r.Programs.insert(program);
}

}  // namespace

TTagProgramRun RunTagProgram(TOutlineKind kind, const std::vector<std::string>& lines,
                             const std::string& program, const std::string& workFolder) {
  TTagProgramRun result;
  const LanguageOptions options = OptionsFor(kind);
  if (!options.Extension) {
    result.Error = "no tag program for this language";
    return result;
  }
  const std::filesystem::path file =
      std::filesystem::path(workFolder) / (std::string("ctags_tmp") + options.Extension);
  {
    std::error_code ec;
    std::filesystem::create_directories(workFolder, ec);
    // Lines are written with CRLF ends and flushed in chunks of about 1 MiB; a failure in any
    // write leaves the stream failed, which is checked once at the end.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::string buffer;
    for (const std::string& line : lines) {
      buffer += line;
      buffer += "\r\n";
      if (buffer.size() >= (1u << 20)) {
        out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        buffer.clear();
      }
    }
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (!out) {
      result.Error = "cannot write " + file.string();
      return result;
    }
  }
  // Index 4 is "--jcode=sjis"; both erasures below rely on that position.
  std::vector<std::string> argv{program, "-x", options.Types, "--sort=no", "--jcode=sjis",
                                file.string()};
  const bool skipJcode = RefusesJcode(program);
  if (skipJcode) argv.erase(argv.begin() + 4);
  TCapturedRun run = RunCaptured(argv, "");
  // A program that does not know the Japanese-code option refuses the whole
  // call: ask once more without it, and remember the refusal.
  if (!skipJcode && run.Started && run.ExitCode != 0 && run.Output.empty()) {
    argv.erase(argv.begin() + 4);
    run = RunCaptured(argv, "");
    // The refusal is remembered only when the call without the option works; if both calls fail,
    // the next run tries both again.
    if (run.Started && (run.ExitCode == 0 || !run.Output.empty())) NoteRefusesJcode(program);
  }
  if (!run.Started) {
    result.Error = run.ErrorText;
    return result;
  }
  // A nonzero exit with output still counts as success, and the output is parsed; only a silent
  // failure is an error, reported as the first line of the error stream or else as the exit code.
  if (run.ExitCode != 0 && run.Output.empty()) {
    const std::size_t end = run.Errors.find('\n');
    result.Error = run.Errors.substr(0, end);
    if (result.Error.empty()) result.Error = "exit code " + std::to_string(run.ExitCode);
    return result;
  }
  result.Ok = true;
  result.Entries = ParseTagListing(kind, run.Output, lines);
  return result;
}

std::vector<TOutlineEntry> TagProgramOutline(TOutlineKind kind, const std::vector<std::string>& lines,
                                             const std::string& program,
                                             const std::string& workFolder) {
  // A failed run and a file without tags both give an empty list here.
  return RunTagProgram(kind, lines, program, workFolder).Entries;
}

}  // namespace qv
