// The settings dialogs on the offscreen platform: a value changed through a
// dialog's widgets reaches the settings file on OK; an invalid value is
// marked beside its field, keeps the dialog open and writes nothing.
//
// With QV_SCREENSHOT_DIR set, the Screenshots test saves a picture of each
// dialog there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/edit_mode_files.h"
#include "app/settings_ini.h"
#include "widgets/editor_widget.h"
#include "window/settings_dialogs.h"

namespace qv {
namespace {

// Drives each settings dialog through its named child widgets on a temporary settings folder, and
// reads the INI files back to check what reaches disk on OK. The fixture builds one
// TSettingsLocation in a fresh QTemporaryDir, seeds the main settings file with one HistoryNum
// entry, loads edit modes from that folder and fills the shortcuts with the built-in set. Each
// test then builds a model over that state and a dialog over the model. Accepted dialogs are
// checked key by key through Value. Refused dialogs are checked by comparing the whole file's
// bytes from ReadFile before and after OK.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads the file afresh on every call, so a check sees what the dialog just wrote. A missing key
// gives nullopt, which compares unequal to any expected string, so the check fails without
// crashing.
std::optional<std::string> Value(const std::string& path, std::string_view section, std::string_view key) {
  TIniFile ini;
  ini.Load(path);
  return ini.RawValue(section, key);
}

// Searches the children at any depth by object name. A missing name records a non-fatal failure
// carrying that name and returns null. Callers dereference the result directly, so the name must
// exist.
template <class W>
W* Find(QWidget* dialog, const char* name) {
  W* widget = dialog->findChild<W*>(QString::fromUtf8(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

// Goes through the dialog's own OK button, so the dialog's checks run as they do for a user. The
// button must be named OkButton.
void ClickOk(QWidget* dialog) { Find<QPushButton>(dialog, "OkButton")->click(); }

class SettingsDialogsTest : public ::testing::Test {
 protected:
  // where_ must exist before file_ takes MainSettingsFile from it. The declaration order dir_,
  // where_, file_ guarantees this, because members are initialised in that order.
  SettingsDialogsTest() : where_(dir_.path().toStdString()), file_(where_.MainSettingsFile()) {
    settings_.ShortCut = BuiltInShortcuts();
    // The seed gives the file one known key. A test therefore sees an existing value replaced (8
    // becomes 12, or 3), not only a new key added.
    std::ofstream(file_) << "[QvEditor]\nHistoryNum=8\n";
    // Loads modes from the fresh folder with default properties, so modes_ holds no user modes at
    // the start; the user mode tests count from 0.
    LoadEditModeFiles(modes_, where_, TEditModeProps{});
  }

  // By QTemporaryDir's default, the folder is removed with its contents when the fixture is
  // destroyed.
  QTemporaryDir dir_;
  TSettingsLocation where_;
  std::string file_;
  TMainSettings settings_;
  TEditModes modes_;
};

TEST_F(SettingsDialogsTest, FirstEnvironmentDialogWritesWhatItsWidgetsChanged) {
  TEnvironment1Model model(settings_, file_);
  TEnvironment1Dialog dialog(model);
  Find<QSpinBox>(&dialog, "General.HistoryNum")->setValue(12);
  Find<QCheckBox>(&dialog, "General.ModePermanent")->setChecked(true);
  Find<QSpinBox>(&dialog, "GrepPanel.FontSize")->setValue(14);
  ClickOk(&dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The widget General.HistoryNum lands in section QvEditor, while GrepPanel.FontSize lands in
  // GrepPanel. So widget names follow the settings structure, not the INI section names.
  EXPECT_EQ(Value(file_, "QvEditor", "HistoryNum"), "12");
  EXPECT_EQ(Value(file_, "QvEditor", "ModePermanent"), "1");
  EXPECT_EQ(Value(file_, "GrepPanel", "FontSize"), "14");
  // The file and the in-memory settings are updated separately; ApplyTo copies the accepted values
  // into settings_.
  model.ApplyTo(settings_);
  EXPECT_TRUE(settings_.General.ModePermanent);
}

TEST_F(SettingsDialogsTest, ABadTagJumpPatternIsMarkedAndTheDialogStaysOpen) {
  TEnvironment1Model model(settings_, file_);
  TEnvironment1Dialog dialog(model);
  dialog.show();
  TItemListEditor* list = dialog.TagJumpList();
  // The new item's index equals the number of tag jumps already present. With 2 existing entries,
  // its error key is TagJump.2.0 and the saved Count becomes 3.
  const int added = static_cast<int>(model.Values().TagJump.size());
  list->AddItem();
  auto* pattern = qobject_cast<QLineEdit*>(list->FieldEditor(0));
  ASSERT_NE(pattern, nullptr);
  // An unclosed group makes the pattern fail to parse.
  pattern->setText("^(.+:");
  Find<QSpinBox>(&dialog, "General.HistoryNum")->setValue(3);
  // Moving the selection away shows that the refused OK selects the faulty entry again; when added
  // is 0 the two positions coincide.
  list->SelectItem(0);
  // The refused OK must leave the file byte for byte the same, even though HistoryNum was changed
  // to 3.
  const std::string before = ReadFile(file_);
  ClickOk(&dialog);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.ErrorText("TagJump." + std::to_string(added) + ".0").isEmpty());
  EXPECT_TRUE(list->Table()->property("invalid").toBool());
  EXPECT_EQ(list->CurrentItem(), added);  // the bad item is the one shown
  EXPECT_EQ(ReadFile(file_), before);

  // Once the pattern parses, the same dialog accepts. It writes both the new tag jump and the
  // HistoryNum change it kept, and clears the invalid mark.
  pattern->setText("^(.+):(\\d+)");
  ClickOk(&dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(list->Table()->property("invalid").toBool());
  EXPECT_EQ(Value(file_, "TagJump", "Count"), std::to_string(added + 1));
  EXPECT_EQ(Value(file_, "QvEditor", "HistoryNum"), "3");
}

TEST_F(SettingsDialogsTest, SecondEnvironmentDialogTakesPressedKeysAndToolItems) {
  TEnvironment2Model model(settings_, file_);
  TEnvironment2Dialog dialog(model);
  // KeyEdit turns the pressed key into text. AddKey appends it to the command's existing keys, so
  // FileSave ends with its built-in Ctrl+S followed by Shift+F2 in one comma list.
  dialog.SelectCommand("FileSave");
  QTest::keyClick(dialog.KeyEdit(), Qt::Key_F2, Qt::ShiftModifier);
  EXPECT_EQ(dialog.KeyEdit()->Shortcut(), "Shift+F2");
  dialog.AddKey();
  TItemListEditor* tools = dialog.List("Tool");
  ASSERT_NE(tools, nullptr);
  tools->AddItem();
  // Tool fields by index are title, program, arguments, shortcut and a checkbox flag, in the same
  // order as the Item0 value expected below.
  qobject_cast<QLineEdit*>(tools->FieldEditor(0))->setText(QString::fromUtf8("一覧"));
  qobject_cast<QLineEdit*>(tools->FieldEditor(1))->setText("/bin/ls");
  qobject_cast<QLineEdit*>(tools->FieldEditor(2))->setText("-l %D");
  // The shortcut field captures a key press the way KeyEdit does, so Alt+L is typed rather than
  // set as text.
  QTest::keyClick(tools->FieldEditor(3), Qt::Key_L, Qt::AltModifier);
  qobject_cast<QCheckBox*>(tools->FieldEditor(4))->setChecked(true);
  ClickOk(&dialog);
  // On failure the dialog's general error text is printed, to show why OK was refused.
  ASSERT_EQ(dialog.result(), QDialog::Accepted) << dialog.GeneralError()->text().toStdString();
  EXPECT_EQ(Value(file_, "ShortCut", "FileSave"), "Ctrl+S,Shift+F2");
  EXPECT_EQ(Value(file_, "Tool", "Count"), "1");
  // Only the arguments, which contain a space, are written in quotes; the other fields are written
  // bare.
  EXPECT_EQ(Value(file_, "Tool", "Item0"), "一覧,/bin/ls,\"-l %D\",Alt+L,1");
}

TEST_F(SettingsDialogsTest, AKeyTakenTwiceIsWarnedAndRefused) {
  TEnvironment2Model model(settings_, file_);
  TEnvironment2Dialog dialog(model);
  dialog.show();
  dialog.SelectCommand("FileOpen");
  // Ctrl+S already belongs to FileSave among the built-in keys, so the conflict label names the
  // command that owns it.
  QTest::keyClick(dialog.KeyEdit(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(dialog.ConflictLabel()->text().contains(QString::fromUtf8("上書き保存")));
  // The conflict does not stop AssignKey. The refusal comes at OK, under the error key of the
  // command that already held the key, and the tree selects that command.
  dialog.AssignKey();
  const std::string before = ReadFile(file_);
  ClickOk(&dialog);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.ErrorText("ShortCut.FileSave").isEmpty());
  EXPECT_TRUE(dialog.ShortcutTree()->property("invalid").toBool());
  EXPECT_EQ(dialog.ShortcutTree()->currentItem()->data(0, Qt::UserRole).toString(), "FileSave");
  EXPECT_EQ(ReadFile(file_), before);
}

TEST_F(SettingsDialogsTest, EditorSettingsPreviewAndWriteTheLanguageColours) {
  // emCpp picks the mode whose colours and caret settings the dialog edits. Changes reach modes_
  // only on OK, as the check on modes_ before OK shows.
  TEditorSettingsModel model(modes_, where_, emCpp);
  TEditorSettingsDialog dialog(model);
  QListWidget* colors = dialog.ColorList();
  const QList<QListWidgetItem*> reserve = colors->findItems(QString::fromUtf8("予約語"), Qt::MatchExactly);
  ASSERT_EQ(reserve.size(), 1);
  colors->setCurrentItem(reserve.front());
  // Sets the colour as a pick in the dialog would. The value only has to differ from the mode's
  // current reserved-word colour for the check before OK to mean anything.
  dialog.ForegroundButton()->Choose(0x00008000);
  Find<QComboBox>(&dialog, "CaretTabCount")->setCurrentText("4");
  // Rebuilds the preview explicitly before the test reads its lexer and caret.
  dialog.UpdatePreview();
  const TFountain* previewLexer = dialog.Preview()->Editor().Fountain();
  ASSERT_NE(previewLexer, nullptr);
  EXPECT_EQ(previewLexer->Reserve().Color(), 0x00008000u);
  EXPECT_EQ(dialog.Preview()->Editor().Caret().TabSpaceCount(), 4);
  EXPECT_NE(modes_.Fountain(emCpp)->Reserve().Color(), 0x00008000u);  // not before OK

  ClickOk(&dialog);
  ASSERT_EQ(dialog.result(), QDialog::Accepted) << dialog.GeneralError()->text().toStdString();
  // The C++ mode has its own file from EditModeFile(emfCpp). The colour is stored under section
  // C++ as a $ followed by eight hex digits, and the tab count is stored under Editor.
  const std::string cpp = where_.EditModeFile(emfCpp);
  EXPECT_EQ(Value(cpp, "C++", "ReserveColor"), "$00008000");
  EXPECT_EQ(Value(cpp, "Editor", "CaretTabCount"), "4");
  EXPECT_EQ(modes_.Fountain(emCpp)->Reserve().Color(), 0x00008000u);
}

TEST_F(SettingsDialogsTest, ABadColouringPatternIsMarkedAndNothingIsWritten) {
  TEditorSettingsModel model(modes_, where_, emStd);
  TEditorSettingsDialog dialog(model);
  dialog.show();
  TItemListEditor* patterns = dialog.PatternList();
  patterns->AddItem();
  // An unclosed bracket class fails to parse, and the error is reported under the key Patterns.0.
  qobject_cast<QLineEdit*>(patterns->FieldEditor(0))->setText("[0-9");
  ClickOk(&dialog);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.ErrorText("Patterns.0").isEmpty());
  EXPECT_TRUE(patterns->Table()->property("invalid").toBool());
  // Nothing is written at all: the standard mode's file does not exist before OK and still does
  // not exist after the refused OK.
  EXPECT_FALSE(std::filesystem::exists(where_.EditModeFile(emfStd)));
}

TEST_F(SettingsDialogsTest, ANewUserModeNeedsAnExtension) {
  // NewUserMode returns an owning pointer to a model for a mode that is not yet in modes_. The
  // mode joins modes_ only on a successful accept, so the refused OK leaves UserModeCount at 0.
  auto model = TEditorSettingsModel::NewUserMode(modes_, where_, TEditModeProps{});
  TEditorSettingsDialog dialog(*model);
  dialog.show();
  Find<QLineEdit>(&dialog, "Title")->setText(QString::fromUtf8("メモ"));
  ClickOk(&dialog);
  auto* exts = Find<QLineEdit>(&dialog, "FileExt");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(exts->property("invalid").toBool());
  EXPECT_EQ(modes_.UserModeCount(), 0);

  // Takes a comma-separated list with spaces. Both names register, as a.txt2 mapping to the new
  // mode shows.
  exts->setText("memo, txt2");
  ClickOk(&dialog);
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  // The first user mode takes number emUserBase and is written as section Editor0 of the user
  // modes file.
  EXPECT_EQ(model->Number(), emUserBase);
  EXPECT_EQ(modes_.ModeForFileName("a.txt2"), emUserBase);
  EXPECT_EQ(Value(where_.EditModeFile(emfUser), "Editor0", "Title"), "メモ");
}

TEST_F(SettingsDialogsTest, DeletingUserModesRewritesTheFile) {
  // Each mode is added by calling Accept directly, without a dialog, in order, so rows 0, 1 and 2
  // of the title list hold first, second and third.
  for (const char* title : {"first", "second", "third"}) {
    auto model = TEditorSettingsModel::NewUserMode(modes_, where_, TEditModeProps{});
    model->Props().Title = title;
    model->Extensions() = {title};
    ASSERT_TRUE(model->Accept());
  }
  TUserModeDeleteDialog dialog(modes_, where_);
  // Deleting rows 0 and 2 leaves second, which after the rewrite takes emUserBase and Editor0,
  // with Count 1.
  dialog.Titles()->item(0)->setSelected(true);
  dialog.Titles()->item(2)->setSelected(true);
  Find<QPushButton>(&dialog, "DeleteButton")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(modes_.UserModeCount(), 1);
  EXPECT_EQ(modes_.Props(emUserBase).Title, "second");
  EXPECT_EQ(Value(where_.EditModeFile(emfUser), "Editor", "Count"), "1");
  EXPECT_EQ(Value(where_.EditModeFile(emfUser), "Editor0", "Title"), "second");
}

TEST(ShortcutCapture, PressedKeysBecomeShortcutText) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    std::string text;
  };
  // Modifiers are written in the order Shift, Ctrl, Alt whatever the flag order. Backtab with
  // Shift reads as Shift+Tab, and Return reads as Enter. An empty result means the press gives no
  // shortcut.
  const Case cases[] = {
      {Qt::Key_S, Qt::ControlModifier, "Ctrl+S"},
      {Qt::Key_F3, Qt::ShiftModifier | Qt::ControlModifier, "Shift+Ctrl+F3"},
      {Qt::Key_7, Qt::AltModifier, "Alt+7"},
      {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
      {Qt::Key_PageDown, Qt::ControlModifier | Qt::AltModifier, "Ctrl+Alt+PgDn"},
      {Qt::Key_Return, Qt::NoModifier, "Enter"},
      {Qt::Key_Delete, Qt::ShiftModifier, "Shift+Del"},
      {Qt::Key_Control, Qt::ControlModifier, ""},  // a modifier alone
      {Qt::Key_Exclam, Qt::ShiftModifier, ""},     // a key shortcut text cannot name
      {Qt::Key_F13, Qt::NoModifier, ""},
  };
  // Printing c.text labels which case failed.
  for (const Case& c : cases) EXPECT_EQ(ShortcutTextOfKey(c.key, c.modifiers), c.text) << c.text;
}

TEST_F(SettingsDialogsTest, Screenshots) {
  const char* folder = std::getenv("QV_SCREENSHOT_DIR");
  // Without the variable the test is marked skipped rather than passed, so the run shows that no
  // pictures were taken.
  if (folder == nullptr) GTEST_SKIP() << "QV_SCREENSHOT_DIR not set";
  // Showing the dialog and processing events lays it out before grab renders it. save returns
  // false when the file cannot be written, and that fails the test.
  auto save = [&](QWidget& dialog, const char* name) {
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(QString::fromUtf8(folder) + "/" + name));
  };
  TEnvironment1Model env1(settings_, file_);
  TEnvironment1Dialog first(env1);
  save(first, "settings-env1.png");
  TEnvironment2Model env2(settings_, file_);
  TEnvironment2Dialog second(env2);
  save(second, "settings-env2.png");
  TEditorSettingsModel editor(modes_, where_, emCpp);
  TEditorSettingsDialog third(editor);
  third.findChild<QListWidget*>("Pages")->setCurrentRow(2);  // the colours
  // Picks row 1 of the colour list, so the picture shows a colour entry that is selected.
  third.ColorList()->setCurrentRow(1);
  save(third, "settings-editor.png");
}

}  // namespace
}  // namespace qv

// The QApplication is built before gtest and lives for the whole run, because every widget needs
// it. QApplication also removes the Qt options it recognises from argv before gtest parses the
// rest.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
