// What the settings dialogs show, check and write, testable without a
// display: the two environment dialogs over the main settings file, the
// editor-settings dialog over one edit mode, and the deletion of user modes.
//
// Each model edits a copy. Accept() checks every value first; when one is
// invalid nothing is written and Errors() names the fields (the dialog marks
// them and stays open). Otherwise the settings file is written through the
// settings library and only then does the change count: a file that cannot
// be written leaves the program's settings as they were.
//
// Field ids name what a message is about: "General.HistoryNum",
// "TagJump.2", "ShortCut.FileSave", "Tool.1.3" (list, item, field),
// "FileExt", "Patterns.0" ...; "" for the file itself. Messages are UTF-8;
// the values are code page 932 like the settings records.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_table.h"
#include "app/edit_modes.h"
#include "app/settings_mode.h"
#include "app/settings_paths.h"
#include "app/settings_store.h"

namespace qv {

struct TFieldError {
  std::string Field;
  std::string Message;  // UTF-8
  bool operator==(const TFieldError&) const = default;
};
using TFieldErrors = std::vector<TFieldError>;

// Empty when the pattern compiles, else why not (UTF-8, the engine's words).
std::string RegexpProblem(std::string_view pattern);

// --- Lists of items with fields (tools, browsers, help, macros, tag jump) ---

// ifColor holds a colour value as settings text ("$00BBGGRR").
enum TItemFieldKind { ifText, ifFile, ifArguments, ifShortcut, ifFlag, ifPattern, ifColor };
struct TItemField {
  std::string_view Label;  // UTF-8
  TItemFieldKind Kind = ifText;
  bool Required = false;
  // A flag's stored texts.
  std::string_view On = "1";
  std::string_view Off = "0";
};
struct TItemListSpec {
  std::string_view Section;  // "Tool", "Browser", "Help", "Macro", "TagJump"
  std::string_view Caption;  // the page's caption (UTF-8)
  std::vector<TItemField> Fields;
};
// The four menu lists of the second dialog, in page order: tools,
// browsers, help entries, macros.
const std::vector<TItemListSpec>& MenuListSpecs();
const TItemListSpec& TagJumpListSpec();
// The colouring patterns and the bracket pairs of the editor-settings
// dialog as item lists, and back.
const TItemListSpec& ColorPatternListSpec();
const TItemListSpec& BracketListSpec();
std::vector<std::vector<std::string>> ColorPatternItems(const std::vector<TColorPattern>& patterns);
std::vector<TColorPattern> ColorPatternsOf(const std::vector<std::vector<std::string>>& items);
std::vector<std::vector<std::string>> BracketItems(const std::vector<TBracketItem>& brackets);
std::vector<TBracketItem> BracketsOf(const std::vector<std::vector<std::string>>& items);
// The field texts of an item, padded to the list's field count.
std::vector<std::string> PaddedItem(const TItemListSpec& spec, std::vector<std::string> item);
// Required fields, shortcut texts and patterns of every item.
void ValidateItems(const TItemListSpec& spec, const std::vector<std::vector<std::string>>& items,
                   TFieldErrors& errors);

// --- The environment dialogs ---------------------------------------------

class TEnvironmentModel {
 public:
  TEnvironmentModel(const TMainSettings& current, std::string mainSettingsFile);
  virtual ~TEnvironmentModel() = default;

  TMainSettings& Values() { return values_; }
  const TMainSettings& Values() const { return values_; }
  virtual TFieldErrors Validate() const = 0;
  // Validates and writes this dialog's sections; false (Errors() set) when a
  // value is invalid or the file cannot be written.
  bool Accept();
  const TFieldErrors& Errors() const { return errors_; }
  // Copies what this dialog edits into the window's settings (after Accept).
  virtual void ApplyTo(TMainSettings& settings) const = 0;

 protected:
  virtual void Save(const std::string& file) const = 0;

 private:
  TMainSettings values_;
  std::string file_;
  TFieldErrors errors_;
};

// "環境設定１": general options and resident mode, the panes with their fonts
// and colours, menus and tool tips, find and grep, tag-jump patterns.
class TEnvironment1Model : public TEnvironmentModel {
 public:
  using TEnvironmentModel::TEnvironmentModel;
  TFieldErrors Validate() const override;
  void ApplyTo(TMainSettings& settings) const override;

 protected:
  void Save(const std::string& file) const override;
};

// "環境設定２": the shortcut of every command, the tool, browser, help and
// macro lists. A key may belong to one command or item only.
class TEnvironment2Model : public TEnvironmentModel {
 public:
  using TEnvironmentModel::TEnvironmentModel;
  TFieldErrors Validate() const override;
  void ApplyTo(TMainSettings& settings) const override;

  // One row of the shortcut page per command with a settings key.
  struct TShortcutRow {
    std::string Name;   // "FileSave"
    std::string Label;  // "上書き保存" (UTF-8)
    std::string Menu;   // "ファイル" (UTF-8)
  };
  static const std::vector<TShortcutRow>& ShortcutRows();
  // Who holds a key now (canonical text or any spelling of it): labels of
  // commands ("上書き保存") and items ("ツール「grep」"), UTF-8; the command
  // `except` is left out.
  std::vector<std::string> Owners(std::string_view shortcut, std::string_view except = {}) const;
  // The menu list of a section ("Tool", ...).
  TMenuItemList& List(std::string_view section);
  const TMenuItemList& List(std::string_view section) const;

 protected:
  void Save(const std::string& file) const override;
};

// A command's caption without its accelerator and dots ("上書き保存"); the
// edit-mode commands without a caption of their own get the mode's title.
std::string CommandLabel(const TCommandInfo& info);

// --- The editor-settings dialog ------------------------------------------

// One colour line of the colours page: a token kind or an element of the
// view. Null members are not offered.
struct TColorEntry {
  std::string Label;  // UTF-8
  TColorValue* Color = nullptr;
  TColorValue* BkColor = nullptr;
  TFontStyle* Style = nullptr;
  bool AllowNone = true;  // "no colour": the colour around is used
};

// A font family as the dialog lists it.
struct TFontFace {
  std::string Name;
  bool FixedPitch = false;
  bool Japanese = false;
};
// Fixed-pitch Japanese fonts first, then other fixed-pitch fonts, then the
// other Japanese fonts, then the rest; alphabetical within each group.
std::vector<std::string> OrderEditorFonts(std::vector<TFontFace> faces);

// Extension lists as the dialog's text field holds them: items separated by
// commas or blanks, a leading dot dropped.
std::vector<std::string> ParseExtensionList(std::string_view text);
std::string FormatExtensionList(const std::vector<std::string>& exts);

// A short text in the language of a mode for the preview (code page 932).
std::string PreviewSample(int number);

class TEditorSettingsModel {
 public:
  // Opens an existing mode (1..11, or 100 + k).
  TEditorSettingsModel(TEditModes& modes, TSettingsLocation where, int number);
  // A new user mode: `templateProps` titled "ユーザ設定"; Accept appends it.
  static std::unique_ptr<TEditorSettingsModel> NewUserMode(TEditModes& modes, TSettingsLocation where,
                                                           const TEditModeProps& templateProps);

  // The mode's number; emNone for a new user mode until it is accepted.
  int Number() const { return number_; }
  bool IsNewUserMode() const { return number_ == emNone; }
  // A language mode: the lexer's colours, words, brackets and extensions.
  bool HasLanguage() const { return !language_.Section.empty(); }

  TEditModeProps& Props() { return props_; }
  const TEditModeProps& Props() const { return props_; }
  TLanguageSettings& Language() { return language_; }
  const TLanguageSettings& Language() const { return language_; }
  // The extension list that selects the mode (the lexer's for a language
  // mode), its reserved words and the bracket list that colours.
  std::vector<std::string>& Extensions();
  std::vector<std::string>& ReserveWords();
  std::vector<TBracketItem>& Brackets();
  // The colour lines: plain text, the token kinds, then the view's elements.
  std::vector<TColorEntry> ColorEntries();

  TFieldErrors Validate() const;
  // Validates, puts the values into the mode (appending a new user mode) and
  // writes the mode's file; a write failure puts the mode back as it was.
  bool Accept();
  const TFieldErrors& Errors() const { return errors_; }

  // The set and lexer (null for Std and user modes) holding the edited
  // values, for the preview editor.
  std::unique_ptr<TQvEditorProp> PreviewSet() const;
  std::unique_ptr<TFountain> PreviewLexer() const;

 private:
  TEditorSettingsModel(TEditModes& modes, TSettingsLocation where);
  void Commit(int number) const;
  bool AcceptNew();

  TEditModes& modes_;
  TSettingsLocation where_;
  int number_ = emNone;
  TEditModeProps props_;
  TLanguageSettings language_;
  TFieldErrors errors_;
};

// "ユーザ設定の削除": removes the user modes with the given 0-based indexes
// (the others keep their order, so later mode numbers shift down) and
// rewrites User.ini. When the file cannot be written the modes are put
// back, `error` (UTF-8) says why and the result is false.
bool DeleteUserModes(TEditModes& modes, const TSettingsLocation& where, const std::vector<int>& indexes,
                     std::string* error);

}  // namespace qv
