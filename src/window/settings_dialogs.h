// The settings dialogs: "環境設定１" and "環境設定２" over the main settings
// file, the editor-settings dialog over one edit mode, and "ユーザ設定の削除".
// Each shows and edits a model (app/settings_dialog_model.h); OK hands the
// model its Accept, which checks and writes; a refused OK marks the fields
// and keeps the dialog open.
//
// The window calls one entry function per command; on true it applies what
// changed (see each function).
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "app/settings_dialog_model.h"
#include "window/settings_dialog_parts.h"

class QLabel;
class QListWidget;
class QTimer;
class QTreeWidget;
class QPlainTextEdit;
class QTableWidget;

namespace qv {

class TEditorWidget;
class TPreviewEditor;

// "環境設定１(&1)...". True when accepted: the main settings file has been
// written; the window then calls model.ApplyTo(settings) and applies the
// general options, the panes' fonts and colours, the menu and tool-tip look
// and the tray icon (ModePermanent).
bool EditEnvironment1(QWidget* parent, TEnvironment1Model& model);
// "環境設定２(&2)...". True when accepted: written; the window calls
// model.ApplyTo(settings), applies the shortcuts and rebuilds the tool,
// browser, help and macro menus.
bool EditEnvironment2(QWidget* parent, TEnvironment2Model& model);
// The editor-settings dialog on one mode (or a new user mode). True when
// accepted: the mode's set and lexer hold the new values and its file is
// written; the window re-applies model.Number() to the open documents.
bool EditEditorSettings(QWidget* parent, TEditorSettingsModel& model);
// "ユーザ設定の削除". True when user modes were deleted and User.ini
// rewritten; the window rebuilds the user-mode menus.
bool DeleteUserModesDialog(QWidget* parent, TEditModes& modes, const TSettingsLocation& where);

class TEnvironment1Dialog : public TSettingsDialog {
  Q_OBJECT

 public:
  TEnvironment1Dialog(TEnvironment1Model& model, QWidget* parent = nullptr);
  TItemListEditor* TagJumpList() const { return tagJump_; }

 protected:
  bool AcceptModel() override { return model_.Accept(); }
  const TFieldErrors& ModelErrors() const override { return model_.Errors(); }

 private:
  void BuildGeneral();
  void BuildEditing();
  void BuildPanes();
  void BuildMenus();
  void BuildFind();
  void BuildTagJump();
  QFormLayout* PaneLook(QVBoxLayout* page, const std::string& section, TPanelLook& look, bool editorPane);

  TEnvironment1Model& model_;
  TItemListEditor* tagJump_ = nullptr;
};

class TEnvironment2Dialog : public TSettingsDialog {
  Q_OBJECT

 public:
  TEnvironment2Dialog(TEnvironment2Model& model, QWidget* parent = nullptr);
  QTreeWidget* ShortcutTree() const { return tree_; }
  TShortcutEdit* KeyEdit() const { return keyEdit_; }
  QLabel* ConflictLabel() const { return conflict_; }
  TItemListEditor* List(std::string_view section) const;
  // The shortcut page's buttons.
  void AssignKey();  // the pressed key becomes the command's only key
  void AddKey();     // ... one more key of the command
  void ClearKeys();
  void DefaultKeys();
  void SelectCommand(std::string_view name);

 protected:
  bool AcceptModel() override { return model_.Accept(); }
  const TFieldErrors& ModelErrors() const override { return model_.Errors(); }

 private:
  void BuildShortcuts();
  void BuildList(const TItemListSpec& spec);
  std::string CurrentCommand() const;
  void ShowKeys(const std::string& name);
  void ShowConflict();
  void SetKeys(const std::string& name, std::vector<std::string> keys);
  QString OwnersText(const std::string& key, std::string_view except) const;

  TEnvironment2Model& model_;
  QTreeWidget* tree_ = nullptr;
  TShortcutEdit* keyEdit_ = nullptr;
  QLabel* conflict_ = nullptr;
  std::vector<TItemListEditor*> lists_;
};

class TEditorSettingsDialog : public TSettingsDialog {
  Q_OBJECT

 public:
  TEditorSettingsDialog(TEditorSettingsModel& model, QWidget* parent = nullptr);
  ~TEditorSettingsDialog() override;
  TEditorWidget* Preview() const;
  // Shows the edited values in the preview now (changes do it shortly after).
  void UpdatePreview();
  QListWidget* ColorList() const { return colorList_; }
  // The colour line's buttons and style boxes act on the chosen line.
  TColorButton* ForegroundButton() const { return fore_; }
  TColorButton* BackgroundButton() const { return back_; }
  TItemListEditor* PatternList() const { return patterns_; }

 protected:
  bool AcceptModel() override { return model_.Accept(); }
  const TFieldErrors& ModelErrors() const override { return model_.Errors(); }

 private:
  void BuildBasics();
  void BuildView();
  void BuildColors();
  void BuildWrap();
  void BuildEditing();
  void BuildWords();
  void BuildPatterns();
  void ShowColorEntry(int index);
  void PatternsToModel();
  QPlainTextEdit* WordList(QFormLayout* form, const QString& label, std::vector<std::string>& words,
                           const std::string& id);

  TEditorSettingsModel& model_;
  std::vector<TColorEntry> colors_;
  QListWidget* colorList_ = nullptr;
  TColorButton* fore_ = nullptr;
  TColorButton* back_ = nullptr;
  std::vector<QWidget*> styleBoxes_;
  bool showingColor_ = false;
  // The colouring patterns as list items (pattern, match case, colour,
  // background, bold, italic, underline), written back on every change.
  std::vector<std::vector<std::string>> patternItems_;
  TItemListEditor* patterns_ = nullptr;
  TItemListEditor* brackets_ = nullptr;
  std::vector<std::vector<std::string>> bracketItems_;
  TPreviewEditor* preview_ = nullptr;
  std::unique_ptr<TFountain> previewLexer_;
  QTimer* previewTimer_ = nullptr;
};

class TUserModeDeleteDialog : public QDialog {
  Q_OBJECT

 public:
  TUserModeDeleteDialog(TEditModes& modes, TSettingsLocation where, QWidget* parent = nullptr);
  QListWidget* Titles() const { return list_; }
  QLabel* Message() const { return message_; }

 public slots:
  void accept() override;

 private:
  TEditModes& modes_;
  TSettingsLocation where_;
  QListWidget* list_ = nullptr;
  QLabel* message_ = nullptr;
};

}  // namespace qv
