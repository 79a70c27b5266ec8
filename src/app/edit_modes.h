// Edit modes: the eleven built-in modes and up to sixteen user modes, each
// a named property set and, for the programming languages, one lexer shared
// by every editor of the mode. A document's mode is chosen from its file
// name's extension, can be switched by hand, and is re-applied to the open
// documents when the mode's settings change.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings_paths.h"
#include "editor/propset_qv.h"
#include "highlight/fountain.h"

namespace qv {

// Mode numbers: 1 to 11 for the built-in modes, 100 + k for user mode k
// (0-based), -1 for none.
enum TEditModeNumber : int {
  emNone = -1,
  emStd = 1,
  emCpp = 2,
  emDelphi = 3,
  emJava = 4,
  emRuby = 5,
  emPerl = 6,
  emPython = 7,
  emVBScript = 8,
  emJScript = 9,
  emHTML = 10,
  emPLSQL = 11,
  emUserBase = 100,
};
inline constexpr int kBuiltInModeCount = 11;

// The text after the last dot of the file-name part (after the last "/"),
// without the dot; empty when there is none.
std::string FileNameExtension(std::string_view fileName);
// The settings file of a built-in mode (emfStd ... emfPLSQL); emfUser for
// any other number.
TEditModeFile EditModeFileOf(int number);
// "Std", "Cpp", ... for the built-in modes; empty otherwise.
std::string_view EditModeName(int number);
// A new lexer of a language mode with the mode's built-in extensions, as
// the modes' own lexers start (before their files are read); null for Std,
// user modes and unknown numbers. The settings dialog previews with one.
std::unique_ptr<TFountain> NewModeLexer(int number);

// One open document as the mode commands see it: its editor with the parts
// its widget keeps, and its file name.
struct TEditModeDocument {
  TEditorControl Control;
  std::string FileName;
};

// Editors keep pointers to the lexers of the modes applied to them, and to
// their own generic lexer (TEditorControl::View) after a mode without lexer:
// the modes and those lexers must outlive the editors.
class TEditModes {
 public:
  static constexpr int kMaxUserModes = 16;

  // The built-in sets with their titles ("標準設定", ...), the standard
  // mode's outline pattern, and one lexer per language mode.
  TEditModes();
  ~TEditModes();
  TEditModes(const TEditModes&) = delete;
  TEditModes& operator=(const TEditModes&) = delete;

  // True for 1..11 and for the numbers of existing user modes.
  bool Exists(int number) const;
  // The set of a mode; throws std::out_of_range for a number that does not
  // exist.
  TQvEditorProp& Props(int number);
  const TQvEditorProp& Props(int number) const;
  // The lexer of a language mode; null for Std, user modes and unknown numbers.
  TFountain* Fountain(int number) const;

  // The mode for a file name: the extension is looked up, without regard to
  // letter case, in the lexers' lists in the order Cpp, Delphi, Java, Perl,
  // Ruby, Python, VBScript, JScript, HTML, PLSQL, then in the user modes'
  // lists in order; the first list that holds it wins; otherwise Std.
  int ModeForFileName(std::string_view fileName) const;
  // The mode whose title equals the editor's Title (built-in modes in number
  // order, then the user modes); emNone when no title matches.
  int ModeOfTitle(std::string_view title) const;

  // Applies mode `number` to a control: a language mode copies its set and
  // attaches its lexer; Std and user modes detach any lexer and copy the set
  // (the control then colours with its own generic lexer, the set's View).
  // False when the mode does not exist or the copy failed.
  bool ApplyMode(int number, TEditorControl& control) const;
  // ApplyMode(ModeForFileName(fileName)); returns the mode number.
  int ApplyEditMode(TEditorControl& control, std::string_view fileName) const;

  // True when a document should get mode `number` again after that mode's
  // settings were accepted: Std and user modes when the file name's mode is
  // that mode; a language mode when the editor uses its lexer or the file's
  // extension is in the lexer's list.
  bool ShouldReapply(int number, const TEditor& editor, std::string_view fileName) const;
  // Re-applies mode `number` to every document that ShouldReapply; returns
  // how many got it.
  int Reapply(int number, std::vector<TEditModeDocument>& documents) const;

  // User modes.
  int UserModeCount() const { return static_cast<int>(users_.size()); }
  bool CanAddUserMode() const { return UserModeCount() < kMaxUserModes; }
  // Appends a copy of `source` (a user mode has no lexer); returns its
  // number, or emNone when there are 16 already.
  int AddUserMode(const TQvEditorProp& source);
  // A new user mode's set: a copy of `templateSet` titled "ユーザ設定".
  static std::unique_ptr<TQvEditorProp> NewUserModeProps(const TQvEditorProp& templateSet);
  // Removes the user modes with the given 0-based indexes (unknown indexes
  // are ignored); the others keep their order.
  void DeleteUserModes(std::vector<int> indexes);
  void ClearUserModes() { users_.clear(); }

  // Every mode's number: 1..11 then the user modes.
  std::vector<int> Numbers() const;

 private:
  struct TBuiltIn;
  std::vector<std::unique_ptr<TBuiltIn>> builtIns_;  // index = number - 1
  std::vector<std::unique_ptr<TQvEditorProp>> users_;
};

}  // namespace qv
