/*
 * Holds the built-in modes from a fixed table and the user modes in a list, maps file names to
 * modes, and pushes a mode's set and lexer onto editor controls. ModeTable gives each built-in
 * number its name, settings file and lexer factory. The constructor builds one set and at most one
 * lexer per row, and the free functions read the same table. ModeForFileName searches the lexers'
 * extension lists before the user modes' lists. ApplyMode copies a set and switches the editor's
 * lexer, and Reapply runs ApplyMode over the open documents after a mode's settings change.
 */
#include "app/edit_modes.h"

#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>
#include <utility>

#include "app/settings_ini.h"
#include "app/settings_mode.h"
#include "highlight/cpp_fountain.h"
#include "highlight/delphi_fountain.h"
#include "highlight/html_fountain.h"
#include "highlight/java_fountain.h"
#include "highlight/jscript_fountain.h"
#include "highlight/perl_fountain.h"
#include "highlight/plsql_fountain.h"
#include "highlight/python_fountain.h"
#include "highlight/ruby_fountain.h"
#include "highlight/vbscript_fountain.h"

namespace qv {
namespace {

// One row of the built-in table. MakeLexer is empty for Std, which has no lexer.
struct TModeInfo {
  std::string_view Name;
  TEditModeFile File;
  std::function<std::unique_ptr<TFountain>()> MakeLexer;
};

template <class F>
std::unique_ptr<TFountain> Make() {
  return std::make_unique<F>();
}

// Indexed by mode number - 1.
const std::array<TModeInfo, kBuiltInModeCount>& ModeTable() {
  // Row i is mode i+1, so the rows must follow the TEditModeNumber values (Ruby 5 before Perl 6),
  // not the menu order or the load order.
  static const std::array<TModeInfo, kBuiltInModeCount> table = {{
      {"Std", emfStd, nullptr},
      {"Cpp", emfCpp, Make<TQvBccFountain>},
      {"Delphi", emfDelphi, Make<TDelphiFountain>},
      {"Java", emfJava, Make<TJavaFountain>},
      {"Ruby", emfRuby, Make<TRubyFountain>},
      {"Perl", emfPerl, Make<TPerlFountain>},
      {"Python", emfPython, Make<TQvPythonFountain>},
      {"VBScript", emfVBScript, Make<TQvVBScriptFountain>},
      {"JScript", emfJScript, Make<TQvJScriptFountain>},
      {"HTML", emfHTML, Make<THTMLFountain>},
      {"PLSQL", emfPLSQL, Make<TPLSQLFountain>},
  }};
  return table;
}

// The order in which the lexers' extension lists are searched ("cgi" is in
// the Perl and the Ruby lists: Perl comes first).
constexpr std::array<int, 10> kLookupOrder = {emCpp,      emDelphi,  emJava, emPerl, emRuby,
                                              emPython, emVBScript, emJScript, emHTML, emPLSQL};

// The mode's own default extensions (a lexer may serve more than one use
// and bring a shorter list of its own, such as JScript without "krs").
void SetDefaultExtensions(TEditModeFile file, TFountain& lexer) {
  // The language defaults store extensions without the dot while the lexer's list takes them with
  // it, so "cpp" becomes ".cpp".
  std::vector<std::string> exts;
  for (const std::string& ext : DefaultLanguageSettings(file).FileExt) exts.push_back("." + ext);
  lexer.SetFileExtList(exts);
}

// Only 1..11 count as built-in; user numbers start at 100.
bool IsBuiltIn(int number) { return number >= emStd && number <= emPLSQL; }

}  // namespace

struct TEditModes::TBuiltIn {
  TQvEditorProp Props;
  std::unique_ptr<TFountain> Lexer;
};

// Only '/' separates folders. For example, "src/a.tar.gz" gives "gz", "dir.d/readme" gives an
// empty string because its dot is in the folder part, and ".bashrc" gives "bashrc".
std::string FileNameExtension(std::string_view fileName) {
  const std::size_t slash = fileName.rfind('/');
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const std::size_t dot = fileName.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot + 1));
}

TEditModeFile EditModeFileOf(int number) {
  return IsBuiltIn(number) ? ModeTable()[static_cast<std::size_t>(number - 1)].File : emfUser;
}

std::string_view EditModeName(int number) {
  return IsBuiltIn(number) ? ModeTable()[static_cast<std::size_t>(number - 1)].Name
                           : std::string_view();
}

// The extension list is replaced after construction, so a lexer class shared by several modes
// starts with this mode's own list.
std::unique_ptr<TFountain> NewModeLexer(int number) {
  if (!IsBuiltIn(number)) return nullptr;
  const TModeInfo& info = ModeTable()[static_cast<std::size_t>(number - 1)];
  if (!info.MakeLexer) return nullptr;
  std::unique_ptr<TFountain> lexer = info.MakeLexer();
  SetDefaultExtensions(info.File, *lexer);
  return lexer;
}

// builtIns_ is filled in number order, which is what lets Props and Fountain address a mode as
// index number - 1.
TEditModes::TEditModes() {
  for (int number = emStd; number <= emPLSQL; ++number) {
    auto mode = std::make_unique<TBuiltIn>();
    const TModeInfo& info = ModeTable()[static_cast<std::size_t>(number - 1)];
    mode->Props.Title = EditModeTitle(info.File);
    mode->Lexer = NewModeLexer(number);
    builtIns_.push_back(std::move(mode));
  }
  // Index 0 is Std, and only its set gets this TagStr.
  builtIns_[0]->Props.TagStr = Cp932("^[■□●○▲△](.)+");
}

TEditModes::~TEditModes() = default;

bool TEditModes::Exists(int number) const {
  return IsBuiltIn(number) || (number >= emUserBase && number - emUserBase < UserModeCount());
}

// The non-const overload reuses the const lookup and casts the result back; the sets it returns
// are not const objects, so writing through them is allowed.
TQvEditorProp& TEditModes::Props(int number) {
  return const_cast<TQvEditorProp&>(std::as_const(*this).Props(number));
}

const TQvEditorProp& TEditModes::Props(int number) const {
  if (IsBuiltIn(number)) return builtIns_[static_cast<std::size_t>(number - 1)]->Props;
  // User numbers map to users_ by number - emUserBase, so 101 is users_[1]; Exists has already
  // checked the range.
  if (Exists(number)) return *users_[static_cast<std::size_t>(number - emUserBase)];
  throw std::out_of_range("no edit mode " + std::to_string(number));
}

TFountain* TEditModes::Fountain(int number) const {
  return IsBuiltIn(number) ? builtIns_[static_cast<std::size_t>(number - 1)]->Lexer.get() : nullptr;
}

// A name without an extension gives Std without any search. Every mode in kLookupOrder has a
// lexer, so Fountain is never null there. A match in a built-in list beats a user mode that has
// the same extension.
int TEditModes::ModeForFileName(std::string_view fileName) const {
  const std::string ext = FileNameExtension(fileName);
  if (ext.empty()) return emStd;
  for (int number : kLookupOrder) {
    if (ExtensionListHas(Fountain(number)->FileExtList(), ext)) return number;
  }
  for (int k = 0; k < UserModeCount(); ++k) {
    if (users_[static_cast<std::size_t>(k)]->HasExtension(ext)) return emUserBase + k;
  }
  return emStd;
}

// When two modes share a title, the lower number is returned.
int TEditModes::ModeOfTitle(std::string_view title) const {
  for (int number : Numbers()) {
    if (Props(number).Title == title) return number;
  }
  return emNone;
}

// For a mode without a lexer, the editor is pointed back at the control's own View lexer before
// the set is copied. For a language mode, the mode's lexer is attached last, after the copy. The
// result is AssignTo's, and the lexer is attached even when that result is false.
bool TEditModes::ApplyMode(int number, TEditorControl& control) const {
  if (!Exists(number)) return false;
  TFountain* lexer = Fountain(number);
  if (lexer == nullptr) control.Editor.SetFountain(&control.View);
  const bool copied = Props(number).AssignTo(control);
  if (lexer != nullptr) control.Editor.SetFountain(lexer);
  return copied;
}

// The mode is applied even when it is the Std fallback; ApplyMode's result is not passed on.
int TEditModes::ApplyEditMode(TEditorControl& control, std::string_view fileName) const {
  const int number = ModeForFileName(fileName);
  ApplyMode(number, control);
  return number;
}

// Std and user modes are judged by file name only. A language mode also catches an editor already
// using its shared lexer, such as a ".txt" document switched to Cpp by hand.
bool TEditModes::ShouldReapply(int number, const TEditor& editor, std::string_view fileName) const {
  TFountain* lexer = Fountain(number);
  if (lexer == nullptr) return Exists(number) && ModeForFileName(fileName) == number;
  return editor.Fountain() == lexer || ExtensionListHas(lexer->FileExtList(), FileNameExtension(fileName));
}

// Documents are changed in place, and the count includes those where ApplyMode returned false.
int TEditModes::Reapply(int number, std::vector<TEditModeDocument>& documents) const {
  int applied = 0;
  for (TEditModeDocument& doc : documents) {
    if (!ShouldReapply(number, doc.Control.Editor, doc.FileName)) continue;
    ApplyMode(number, doc.Control);
    ++applied;
  }
  return applied;
}

// The set is copied, so the caller keeps `source`. The number is emUserBase plus the new index,
// which makes the first user mode 100.
int TEditModes::AddUserMode(const TQvEditorProp& source) {
  if (!CanAddUserMode()) return emNone;
  auto set = std::make_unique<TQvEditorProp>();
  set->Assign(source);
  users_.push_back(std::move(set));
  return emUserBase + UserModeCount() - 1;
}

// Builds the set only; it does not add a user mode.
std::unique_ptr<TQvEditorProp> TEditModes::NewUserModeProps(const TQvEditorProp& templateSet) {
  auto set = std::make_unique<TQvEditorProp>();
  set->Assign(templateSet);
  set->Title = EditModeTitle(emfUser);
  return set;
}

// Sorting, dropping duplicates and then erasing from the highest index down keeps the lower
// indexes valid; for example, {2, 0, 2} erases 2 and then 0. Negative or too-large indexes are
// skipped. User modes after a removed one move down by one number.
void TEditModes::DeleteUserModes(std::vector<int> indexes) {
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
    if (*it >= 0 && *it < UserModeCount()) users_.erase(users_.begin() + *it);
  }
}

std::vector<int> TEditModes::Numbers() const {
  std::vector<int> numbers;
  for (int number = emStd; number <= emPLSQL; ++number) numbers.push_back(number);
  for (int k = 0; k < UserModeCount(); ++k) numbers.push_back(emUserBase + k);
  return numbers;
}

}  // namespace qv
