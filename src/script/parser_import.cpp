// import name;  — parses name.krs as a module by a sub-parser.
// import name.*; — splices the text of name.krs in after the `;`.
#include <filesystem>
#include <iterator>
#include <system_error>

#include "exceptions.h"
#include "parser.h"
#include "parser_internal.h"
#include "source_text.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

std::string CanonicalName(const std::string& path) {
  std::error_code ec;
  // When canonicalization fails the path is kept as given, so cycle checks then compare the raw
  // text.
  fs::path canonical = fs::weakly_canonical(fs::path(path), ec);
  return ec ? path : canonical.string();
}

}  // namespace

std::string TJParser::FindImportFile(const std::string& name) const {
  std::error_code ec;
  // A failed existence check counts as missing. The library directories are searched only for the
  // final file-name part, so `a/b.krs` is looked for as b.krs in each directory.
  if (fs::exists(fs::path(name), ec)) return name;
  fs::path namePart = fs::path(name).filename();
  for (const std::string& dir : libraryPath_) {
    fs::path candidate = fs::path(dir) / namePart;
    if (fs::exists(candidate, ec)) return candidate.string();
  }
  return {};
}

TJStatement* TJParser::ParseImport(int line) {
  Advance();
  if (Tok() != tkIdentifier) Fail();
  std::string name = TokenName();
  Advance();
  bool splice = Accept(tkDot);
  // Only `import name;` and `import name.*;` are accepted.
  if (splice && !(Tok() == tkMultiplicative && lex_.Operator() == u'*')) Fail();
  if (splice) Advance();
  if (Tok() != tkSemicolon) Fail();
  std::string fileName = name + ".krs";
  std::string path = LocateImport(fileName);
  if (splice) {
    SpliceImport(path, fileName);  // in front of the text after the `;`
    // The `;` is still the current token, so advancing after the splice makes the next token come
    // from the inserted text.
    Advance();
    return NewStatement(skEmpty, line);
  }
  TJStatement* module = ImportModule(name, path);
  Advance();
  return module;
}

std::string TJParser::LocateImport(const std::string& fileName) const {
  std::string path = FindImportFile(fileName);
  if (path.empty()) throw EJSyntaxError("file not found: " + fileName, lex_.Line());
  return path;
}

std::u16string TJParser::ReadImport(const std::string& path, const std::string& fileName) const {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) throw EJSyntaxError("can not open: " + fileName, lex_.Line());
  return WidenScriptText(bytes);
}

// A module imported while it is itself being imported would never end.
bool TJParser::InImportChain(const std::string& path) {
  while (!textImports_.empty() && textImports_.back().end <= lex_.TokenStart()) textImports_.pop_back();
  // The loop above drops spliced texts whose end lies at or before the current token, so only the
  // files still open remain for this check.
  for (const std::string& p : moduleChain_) {
    if (p == path) return true;
  }
  for (const TextImport& t : textImports_) {
    if (t.path == path) return true;
  }
  return false;
}

TJStatement* TJParser::ImportModule(const std::string& name, const std::string& path) {
  std::string canonical = CanonicalName(path);
  if (InImportChain(canonical)) throw EJSyntaxError("import cycle: " + name + ".krs", lex_.Line());
  std::u16string text = ReadImport(path, name + ".krs");
  auto sub = std::make_unique<TJParser>();
  // The module's chain holds the parent's chain, every spliced file still open, and the module
  // itself. For example, if main splices a.krs and a.krs imports b, then b's chain holds a.krs and
  // b.krs.
  sub->moduleChain_ = moduleChain_;
  for (const TextImport& t : textImports_) sub->moduleChain_.push_back(t.path);
  sub->moduleChain_.push_back(canonical);
  sub->SetSource(std::move(text));
  sub->lex_.SetDebugHook(lex_.GetDebugHook());  // modules are traced too
  TJParser& module = *sub;
  // The sub-parser is owned here, so the module's nodes live until this parser is cleared.
  subParsers_.push_back(std::move(sub));
  if (module.Parse(name)) return module.Root();
  // A module file with no statements still gives a named program node.
  return NewStatement(skProgram, 1, exprs_.NewIdentifier(name));  // an empty module
}

void TJParser::SpliceImport(const std::string& path, const std::string& fileName) {
  std::string canonical = CanonicalName(path);
  if (InImportChain(canonical)) throw EJSyntaxError("import cycle: " + fileName, lex_.Line());
  std::u16string text = ReadImport(path, fileName);
  // The current token is the `;`, so the text goes in right after it.
  std::size_t at = lex_.TokenStart() + 1;  // just after the `;`
  for (TextImport& t : textImports_) {
    // Splices still open that end beyond the insertion point grow by the inserted length, so their
    // ends still mark where their text stops.
    if (t.end > at) t.end += text.size();
  }
  lex_.InsertSource(text);
  textImports_.push_back({at + text.size(), canonical});
}

}  // namespace qv
