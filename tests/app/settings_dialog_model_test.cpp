// The settings dialogs' models: what a dialog writes is what the next start
// reads, an invalid value names its field and writes nothing, and a file
// that cannot be written leaves the program's settings as they were.
#include "app/settings_dialog_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/edit_mode_files.h"
#include "app/settings_ini.h"
#include "settings_temp_dir.h"

namespace qv {
namespace {

TMainSettings DefaultMainSettings() {
  TMainSettings s;
  // Every settings object in this file starts from this default, with the built-in shortcuts
  // added.
  s.ShortCut = BuiltInShortcuts();
  return s;
}

TMainSettings ReadBack(const std::string& path) {
  TMainSettings s = DefaultMainSettings();
  // Reads the file over those defaults, as a new start does.
  LoadMainSettings(path, s);
  return s;
}

// Keeps only the field names, in order, so tests check which fields were blamed without depending
// on the wording of the messages.
std::vector<std::string> Fields(const TFieldErrors& errors) {
  std::vector<std::string> fields;
  for (const TFieldError& e : errors) fields.push_back(e.Field);
  return fields;
}

TEST(EnvironmentModel, FirstDialogWritesItsSectionsAndTheNextStartReadsThem) {
  test::SettingsTempDir dir;
  const std::string file = TSettingsLocation(dir.path()).MainSettingsFile();
  // [ShortCut] belongs to the second dialog and [Other] to neither. Both must come through the
  // first dialog's save unchanged.
  test::WriteBytes(file, "[ShortCut]\nFileSave=F2\n[Other]\nKeep=1\n");
  TMainSettings window = ReadBack(file);
  TEnvironment1Model model(window, file);
  TMainSettings& v = model.Values();
  v.General.HistoryNum = 5;
  v.General.ModePermanent = true;
  v.General.BackupFile = true;
  v.General.BackupDir = "/tmp/バックアップ";
  v.General.DateFormat = Cp932("yyyy年mm月dd日");
  v.General.BasicFontName = "Noto Sans CJK JP";
  v.BrowserPanel.Interval = 7;
  v.BrowserPanel.Look.FontSize = 12;
  v.FavPanel.ShowLines = true;
  v.FilePanel.SetLastDir = true;
  v.OutputPanel.TabSpaceCount = 4;
  v.OutputPanel.Look.BkColor = 0x00102030;
  v.GrepPanel.MatchColor = 0x000000FF;
  v.MenuInfo.FlatMenu = true;
  v.ToolTipInfo.HintColor = 0x00CCFFFF;
  v.FindInfo.FindMaxHistory = 10;
  v.TagJump = {{"^(\\S+):(\\d+)", "False"}, {"^(.+) line (\\d+)", "True"}};
  // If Accept fails, the first error's message is printed.
  ASSERT_TRUE(model.Accept()) << model.Errors().front().Message;

  model.ApplyTo(window);
  const TMainSettings read = ReadBack(file);
  // General is compared with window rather than with v, because ApplyTo keeps some General fields
  // from the window, as the next test shows.
  EXPECT_EQ(read.General, window.General);
  EXPECT_EQ(read.General.HistoryNum, 5);
  EXPECT_EQ(read.BrowserPanel, v.BrowserPanel);
  EXPECT_EQ(read.FavPanel, v.FavPanel);
  EXPECT_EQ(read.FilePanel.SetLastDir, true);
  EXPECT_EQ(read.OutputPanel, v.OutputPanel);
  EXPECT_EQ(read.GrepPanel, v.GrepPanel);
  EXPECT_EQ(read.MenuInfo, v.MenuInfo);
  EXPECT_EQ(read.ToolTipInfo, v.ToolTipInfo);
  EXPECT_EQ(read.FindInfo, v.FindInfo);
  EXPECT_EQ(read.TagJump, v.TagJump);
  EXPECT_EQ(window.TagJump, v.TagJump);
  // Sections of the other dialog and keys nobody owns are left alone.
  EXPECT_EQ(read.ShortCut.at("FileSave"), std::vector<std::string>{"F2"});
  TIniFile ini;
  ini.Load(file);
  EXPECT_EQ(ini.RawValue("Other", "Keep"), "1");
}

TEST(EnvironmentModel, FirstDialogLeavesTheWindowLayoutToTheWindow) {
  test::SettingsTempDir dir;
  const std::string file = TSettingsLocation(dir.path()).MainSettingsFile();
  TMainSettings window = DefaultMainSettings();
  TEnvironment1Model model(window, file);
  model.Values().General.UpdateCheck = false;
  // The model copied the settings before the window changed them. After ApplyTo the window keeps
  // its own Width, LastFileName and LastDir, and takes only the dialog's fields, such as
  // UpdateCheck.
  model.Values().General.Width = 1;  // stale: the window moved meanwhile
  window.General.Width = 1234;
  window.General.LastFileName = {"/a.txt"};
  window.FilePanel.LastDir = "/home";
  ASSERT_TRUE(model.Accept());
  model.ApplyTo(window);
  EXPECT_FALSE(window.General.UpdateCheck);
  EXPECT_EQ(window.General.Width, 1234);
  EXPECT_EQ(window.General.LastFileName, std::vector<std::string>{"/a.txt"});
  EXPECT_EQ(window.FilePanel.LastDir, "/home");
}

TEST(EnvironmentModel, AnEmptyTagJumpListMeansTheDefaultPatternAgain) {
  test::SettingsTempDir dir;
  const std::string file = TSettingsLocation(dir.path()).MainSettingsFile();
  TMainSettings window = DefaultMainSettings();
  TEnvironment1Model model(window, file);
  // An empty list is written as Count=0. Both the window and the next start read it back as
  // DefaultTagJumpItems.
  model.Values().TagJump.clear();
  ASSERT_TRUE(model.Accept());
  model.ApplyTo(window);
  EXPECT_EQ(window.TagJump, DefaultTagJumpItems());
  TIniFile ini;
  ini.Load(file);
  EXPECT_EQ(ini.RawValue("TagJump", "Count"), "0");
  EXPECT_EQ(ReadBack(file).TagJump, DefaultTagJumpItems());
}

TEST(EnvironmentModel, SecondDialogWritesShortcutsAndListsAndTheNextStartReadsThem) {
  test::SettingsTempDir dir;
  const std::string file = TSettingsLocation(dir.path()).MainSettingsFile();
  // The file holds only a first-dialog key, and the HistoryNum check at the end shows the second
  // dialog leaves it alone.
  test::WriteBytes(file, "[QvEditor]\nHistoryNum=3\n");
  TMainSettings window = ReadBack(file);
  TEnvironment2Model model(window, file);
  TMainSettings& v = model.Values();
  v.ShortCut["FileSave"] = {"Ctrl+S", "F2"};
  // An empty key list is written and read back as empty, rather than falling back to the built-in
  // keys.
  v.ShortCut["FileNew"] = {};
  v.ShortCut["ToolEnv1"] = {"Shift+Ctrl+F1"};
  v.Tool = {{Cp932("検索"), "/usr/bin/grep", "-n %F", "Alt+G", "1"}};
  v.Browser = {{"Firefox", "firefox", "Ctrl+B"}};
  v.Help = {{Cp932("説明書"), "/usr/share/doc/manual.html", ""}};
  v.Macro = {{Cp932("整形"), "/home/u/fmt.krs", "one \"two three\"", "Ctrl+Shift+M", "1"}};
  ASSERT_TRUE(model.Accept()) << model.Errors().front().Message;
  model.ApplyTo(window);

  const TMainSettings read = ReadBack(file);
  EXPECT_EQ(read.ShortCut.at("FileSave"), (std::vector<std::string>{"Ctrl+S", "F2"}));
  EXPECT_TRUE(read.ShortCut.at("FileNew").empty());
  EXPECT_EQ(read.ShortCut.at("ToolEnv1"), std::vector<std::string>{"Shift+Ctrl+F1"});
  EXPECT_EQ(read.ShortCut, window.ShortCut);
  EXPECT_EQ(read.Tool, v.Tool);
  EXPECT_EQ(read.Browser, v.Browser);
  EXPECT_EQ(read.Help, v.Help);
  EXPECT_EQ(read.Macro, v.Macro);
  EXPECT_EQ(read.General.HistoryNum, 3);
}

TEST(EnvironmentModel, InvalidValuesNameTheirFieldAndWriteNothing) {
  using Change = std::function<void(TMainSettings&)>;
  // Field names are the list, the zero-based row and the zero-based column. "Help.0.1" is the
  // first help row's second column, its file. "Tool.1.3" is the fourth column of the second tool.
  struct Case {
    const char* what;
    bool second;  // the second dialog
    Change change;
    std::vector<std::string> fields;
  };
  // "key of two commands" blames FileSave, the command that already owns Ctrl+S, not FileOpen. The
  // lowercase "ctrl+o" still conflicts with a command. With two tools on Alt+1, the later row is
  // the one blamed.
  const std::vector<Case> cases = {
      {"history above 32", false, [](TMainSettings& s) { s.General.HistoryNum = 33; }, {"General.HistoryNum"}},
      {"odd pane tab width", false, [](TMainSettings& s) { s.OutputPanel.TabSpaceCount = 5; },
       {"OutputPanel.TabSpaceCount"}},
      {"pane font size 0", false, [](TMainSettings& s) { s.GrepPanel.Look.FontSize = 0; }, {"GrepPanel.FontSize"}},
      {"no font name", false, [](TMainSettings& s) { s.OutputPanel.Look.FontName = ""; }, {"OutputPanel.FontName"}},
      {"bad tag pattern", false, [](TMainSettings& s) { s.TagJump = {{"^(.+", "True"}}; }, {"TagJump.0.0"}},
      {"empty tag pattern", false, [](TMainSettings& s) { s.TagJump = {{"", "True"}}; }, {"TagJump.0.0"}},
      {"tool without title", true, [](TMainSettings& s) { s.Tool = {{"", "/bin/ls", "", "", "0"}}; }, {"Tool.0.0"}},
      {"help without file", true, [](TMainSettings& s) { s.Help = {{"manual", "", ""}}; }, {"Help.0.1"}},
      {"not a shortcut", true, [](TMainSettings& s) { s.Browser = {{"b", "b", "Ctrl+Foo"}}; }, {"Browser.0.2"}},
      {"key of two commands", true, [](TMainSettings& s) { s.ShortCut["FileOpen"] = {"Ctrl+S"}; },
       {"ShortCut.FileSave"}},
      {"key of a command and a macro", true,
       [](TMainSettings& s) { s.Macro = {{"m", "/m.krs", "", "ctrl+o", "0"}}; }, {"Macro.0.3"}},
      {"key of two tools", true,
       [](TMainSettings& s) { s.Tool = {{"a", "a", "", "Alt+1", "0"}, {"b", "b", "", "Alt+1", "0"}}; },
       {"Tool.1.3"}},
  };
  // Each case gets a fresh folder and file, so one case's failure cannot leave bytes for the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::SettingsTempDir dir;
    const std::string file = TSettingsLocation(dir.path()).MainSettingsFile();
    test::WriteBytes(file, "[QvEditor]\nHistoryNum=3\n");
    std::unique_ptr<TEnvironmentModel> model;
    // Both dialogs are driven through the TEnvironmentModel interface: Values, Accept and Errors.
    if (c.second) model = std::make_unique<TEnvironment2Model>(DefaultMainSettings(), file);
    else model = std::make_unique<TEnvironment1Model>(DefaultMainSettings(), file);
    c.change(model->Values());
    EXPECT_FALSE(model->Accept());
    EXPECT_EQ(Fields(model->Errors()), c.fields);
    EXPECT_FALSE(model->Errors().front().Message.empty());
    // After a refused Accept the file must hold exactly the bytes written before it.
    EXPECT_EQ(test::ReadBytes(file), "[QvEditor]\nHistoryNum=3\n");
  }
}

TEST(EnvironmentModel, OwnersOfAKeyAreNamedForTheConflictWarning) {
  // The path does not exist, so Owners works from the model's values alone, without the file.
  TEnvironment2Model model(DefaultMainSettings(), "/nonexistent/QvEdit2.ini");
  model.Values().Tool = {{"grep", "/bin/grep", "", "Ctrl+T", "0"}};
  // Keys match regardless of case. The second argument leaves that command out of the owners, and
  // an empty key has no owners.
  EXPECT_EQ(model.Owners("ctrl+s"), std::vector<std::string>{"上書き保存"});
  EXPECT_TRUE(model.Owners("Ctrl+S", "FileSave").empty());
  EXPECT_EQ(model.Owners("Ctrl+T"), std::vector<std::string>{"ツール「grep」"});
  EXPECT_TRUE(model.Owners("Shift+Alt+F9").empty());
  EXPECT_TRUE(model.Owners("").empty());
}

TEST(EnvironmentModel, EveryCommandWithAKeyHasARowWithItsCaption) {
  const auto& rows = TEnvironment2Model::ShortcutRows();
  // There is one row per command counted by kShortcutCommandCount. Four rows are spot-checked for
  // their Label and Menu.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kShortcutCommandCount));
  struct Case {
    std::string_view name;
    std::string label;
    std::string menu;
  };
  for (const Case& c : {Case{"FileSave", "上書き保存", "ファイル"}, Case{"FileOpen", "開く", "ファイル"},
                        Case{"ToolEditCpp", "エディタ設定: C/C++設定", "ツール"},
                        Case{"ViewMarkTab", "TAB記号", "表示"}}) {
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.Name == c.name; });
    ASSERT_NE(it, rows.end()) << c.name;
    EXPECT_EQ(it->Label, c.label);
    EXPECT_EQ(it->Menu, c.menu);
  }
}

// --- Editor settings -------------------------------------------------------------

class EditorSettingsModelTest : public ::testing::Test {
 protected:
  // The fixture loads the mode files from an empty settings folder into modes_.
  EditorSettingsModelTest() : where_(dir_.path()) { LoadEditModeFiles(modes_, where_, TEditModeProps{}); }

  // A fresh program start reading the files.
  std::unique_ptr<TEditModes> Restart() {
    auto modes = std::make_unique<TEditModes>();
    // An empty returned list means the files loaded without errors.
    EXPECT_TRUE(LoadEditModeFiles(*modes, where_, TEditModeProps{}).empty());
    return modes;
  }

  // dir_ is declared before where_, so it is constructed first and where_ can be built from
  // dir_.path().
  test::SettingsTempDir dir_;
  TSettingsLocation where_;
  TEditModes modes_;
};

TEST_F(EditorSettingsModelTest, LanguageModeRoundTripsThroughItsFile) {
  TEditorSettingsModel model(modes_, where_, emCpp);
  ASSERT_TRUE(model.HasLanguage());
  TEditModeProps& p = model.Props();
  p.FontSize = 14;
  p.CaretTabCount = 4;
  p.CaretSoftTab = true;
  p.WordWrap = 1;
  p.WrapOptionWrapByte = 72;
  p.WrapOptionFollowPunctuation = true;
  p.WrapOptionLeadStr = Cp932("（「");
  p.MarkExTab = true;
  p.MarkRet = false;
  p.LeftBar = false;
  p.Ruler = false;
  p.MarginLeft = 10;
  p.VerticalLinePosition = "72,100";
  p.ExSmartIndent = true;
  p.ExUrlLink = false;
  p.RegExpUsed = true;
  p.Patterns = {{"TODO|FIXME", true, {0x000000FF, kColorNone, {true, false, false}}}};
  // Colors is walked as name and colour pairs, and only the "Reserve" entry is changed.
  for (auto& [name, colors] : model.Language().Colors) {
    if (name == "Reserve") colors = {0x00800000, kColorNone, {true, false, false}};
  }
  model.Extensions() = {"c", "cc", "h"};
  model.ReserveWords() = {"alpha", "beta"};
  model.Brackets() = {{"(", ")", {0x00FF0000, kColorNone, {}}}};
  ASSERT_TRUE(model.Accept()) << model.Errors().front().Message;
  EXPECT_EQ(model.Number(), emCpp);
  // Accept updates modes_ at once, so "a.cc" maps to emCpp without a restart.
  EXPECT_EQ(modes_.ModeForFileName("a.cc"), emCpp);  // the running program has it at once

  auto restarted = Restart();
  TEditorSettingsModel reread(*restarted, where_, emCpp);
  // A fresh load of the written files must give the same Props and Language as the accepted model.
  EXPECT_EQ(reread.Props(), model.Props());
  EXPECT_EQ(reread.Language(), model.Language());
}

TEST_F(EditorSettingsModelTest, StdModeKeepsItsWordsColoursAndEmptyExtensionList) {
  TEditorSettingsModel model(modes_, where_, emStd);
  // emStd has no language part. Its words, colours and title are still written and read back.
  EXPECT_FALSE(model.HasLanguage());
  model.ReserveWords() = {"begin", "end"};
  model.Props().ViewCommenter = ";";
  model.Props().ViewColors[0] = {0x00008000, kColorNone, {false, true, false}};
  model.Props().Title = Cp932("テキスト");
  ASSERT_TRUE(model.Accept()) << model.Errors().front().Message;
  auto restarted = Restart();
  EXPECT_EQ(TEditorSettingsModel(*restarted, where_, emStd).Props(), model.Props());
  EXPECT_EQ(restarted->Props(emStd).Title, Cp932("テキスト"));
}

// New user modes are numbered from 100 in the order they are added: memo is 100 and note is 101.
// Deleting index 0 shifts note to 100, and after a restart "a.memo" falls back to emStd.
TEST_F(EditorSettingsModelTest, UserModesAreAddedAndDeletedWithLaterNumbersShifting) {
  for (const char* ext : {"memo", "note"}) {
    auto model = TEditorSettingsModel::NewUserMode(modes_, where_, TEditModeProps{});
    EXPECT_TRUE(model->IsNewUserMode());
    EXPECT_EQ(model->Props().Title, Cp932("ユーザ設定"));
    model->Props().Title = ext;
    model->Extensions() = {ext};
    ASSERT_TRUE(model->Accept()) << model->Errors().front().Message;
  }
  EXPECT_EQ(modes_.ModeForFileName("a.note"), 101);
  std::string error;
  ASSERT_TRUE(DeleteUserModes(modes_, where_, {0}, &error)) << error;
  EXPECT_EQ(modes_.UserModeCount(), 1);
  EXPECT_EQ(modes_.ModeForFileName("a.note"), 100);
  auto restarted = Restart();
  ASSERT_EQ(restarted->UserModeCount(), 1);
  EXPECT_EQ(restarted->Props(100).Title, "note");
  EXPECT_EQ(restarted->ModeForFileName("a.memo"), emStd);
}

TEST_F(EditorSettingsModelTest, ASeventeenthUserModeIsRefused) {
  TQvEditorProp set;
  set.SetFileExtList({"x"});
  while (modes_.CanAddUserMode()) modes_.AddUserMode(set);
  auto model = TEditorSettingsModel::NewUserMode(modes_, where_, TEditModeProps{});
  model->Extensions() = {"y"};
  EXPECT_FALSE(model->Accept());
  // A refusal that belongs to no field is reported with the empty field name.
  EXPECT_EQ(Fields(model->Errors()), std::vector<std::string>{""});
  EXPECT_EQ(modes_.UserModeCount(), TEditModes::kMaxUserModes);
}

TEST_F(EditorSettingsModelTest, InvalidValuesNameTheirFieldAndWriteNothing) {
  struct Case {
    const char* what;
    int number;  // emNone: a new user mode
    std::function<void(TEditorSettingsModel&)> change;
    std::vector<std::string> fields;
  };
  const std::vector<Case> cases = {
      {"language without extensions", emCpp, [](auto& m) { m.Extensions().clear(); }, {"FileExt"}},
      {"user mode without extensions", emNone, [](auto& m) { m.Extensions().clear(); }, {"FileExt"}},
      {"extension with a dot", emJava, [](auto& m) { m.Extensions() = {"tar.gz"}; }, {"FileExt"}},
      {"bad colouring pattern", emStd, [](auto& m) { m.Props().Patterns = {{"[a-", false, {}}}; }, {"Patterns.0"}},
      {"empty colouring pattern", emStd, [](auto& m) { m.Props().Patterns = {{"", false, {}}}; }, {"Patterns.0"}},
      {"bad outline pattern", emStd, [](auto& m) { m.Props().RegExp = {"(("}; }, {"OutlinePattern"}},
      {"no title", emPerl, [](auto& m) { m.Props().Title.clear(); }, {"Title"}},
      {"wrap column 10", emStd, [](auto& m) { m.Props().WrapOptionWrapByte = 10; }, {"WrapOptionWrapByte"}},
      {"odd tab width", emStd, [](auto& m) { m.Props().CaretTabCount = 3; }, {"CaretTabCount"}},
      {"guide column text", emStd, [](auto& m) { m.Props().VerticalLinePosition = "80,x"; },
       {"VerticalLinePosition"}},
      {"half a bracket", emRuby, [](auto& m) { m.Brackets() = {{"(", "", {}}}; }, {"Brackets.0"}},
  };
  // The fixture's folder is shared by every case. Each Accept must fail, so no case can leave a
  // file behind for the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<TEditorSettingsModel> model =
        c.number == emNone ? TEditorSettingsModel::NewUserMode(modes_, where_, TEditModeProps{})
                           : std::make_unique<TEditorSettingsModel>(modes_, where_, c.number);
    // A new user mode is given an extension first, so only the case's own change is at fault.
    if (c.number == emNone) model->Extensions() = {"u"};
    c.change(*model);
    EXPECT_FALSE(model->Accept());
    EXPECT_EQ(Fields(model->Errors()), c.fields);
    const TEditModeFile file = c.number == emNone ? emfUser : EditModeFileOf(c.number);
    EXPECT_FALSE(std::filesystem::exists(where_.EditModeFile(file)));
  }
  // After all the cases, no user mode was added and the Java mode still owns its extension.
  EXPECT_EQ(modes_.UserModeCount(), 0);
  EXPECT_EQ(modes_.ModeForFileName("a.java"), emJava);
}

TEST_F(EditorSettingsModelTest, StdNeedsNoExtensions) {
  TEditorSettingsModel model(modes_, where_, emStd);
  model.Extensions().clear();
  // Validate checks without writing. emStd accepts an empty extension list, which every other mode
  // refuses.
  EXPECT_TRUE(model.Validate().empty());
}

TEST_F(EditorSettingsModelTest, AFileThatCannotBeWrittenLeavesTheModeAsItWas) {
  // A directory at the file's path makes the write fail. The failure is reported with the empty
  // field name, and modes_ keeps the old extensions and font size.
  std::filesystem::create_directories(where_.EditModeFile(emfCpp));  // a folder where the file goes
  TEditorSettingsModel model(modes_, where_, emCpp);
  model.Extensions() = {"cxx"};
  model.Props().FontSize = 30;
  EXPECT_FALSE(model.Accept());
  ASSERT_EQ(Fields(model.Errors()), std::vector<std::string>{""});
  EXPECT_FALSE(model.Errors().front().Message.empty());
  EXPECT_EQ(modes_.ModeForFileName("a.cpp"), emCpp);
  EXPECT_EQ(modes_.ModeForFileName("a.cxx"), emStd);
  EXPECT_NE(modes_.Props(emCpp).Font.Size, 30);

  // The same failure for a new user mode must not leave a mode added.
  std::filesystem::create_directories(where_.EditModeFile(emfUser));
  auto added = TEditorSettingsModel::NewUserMode(modes_, where_, TEditModeProps{});
  added->Extensions() = {"u"};
  EXPECT_FALSE(added->Accept());
  EXPECT_EQ(modes_.UserModeCount(), 0);
}

TEST_F(EditorSettingsModelTest, PreviewHoldsTheEditedValuesWithoutTouchingTheMode) {
  TEditorSettingsModel model(modes_, where_, emCpp);
  for (auto& [name, colors] : model.Language().Colors) {
    if (name == "Reserve") colors.Color = 0x00123456;
  }
  model.Props().CaretTabCount = 6;
  // The preview set and lexer are built from the edited values. modes_ keeps its own colours, and
  // emStd, which has no language, gets no lexer.
  const auto set = model.PreviewSet();
  const auto lexer = model.PreviewLexer();
  ASSERT_NE(lexer, nullptr);
  EXPECT_EQ(lexer->Reserve().Color(), 0x00123456u);
  EXPECT_EQ(set->Caret.TabSpaceCount(), 6);
  EXPECT_NE(modes_.Fountain(emCpp)->Reserve().Color(), 0x00123456u);
  EXPECT_EQ(TEditorSettingsModel(modes_, where_, emStd).PreviewLexer(), nullptr);
}

TEST(EditorSettingsHelpers, FixedPitchJapaneseFontsComeFirst) {
  const std::vector<TFontFace> faces = {{"Sans", false, false},
                                        {"Noto Sans CJK JP", false, true},
                                        {"Mono", true, false},
                                        {"IPAGothic", true, true},
                                        {"Noto Sans Mono CJK JP", true, true},
                                        {"Mono", true, false}};
  // Expected order: fonts with both flags first, then the second flag alone, then the third flag
  // alone, then neither. The repeated "Mono" appears only once.
  EXPECT_EQ(OrderEditorFonts(faces), (std::vector<std::string>{"IPAGothic", "Noto Sans Mono CJK JP", "Mono",
                                                                "Noto Sans CJK JP", "Sans"}));
}

TEST(EditorSettingsHelpers, ExtensionListsAreReadFromCommasAndBlanks) {
  struct Case {
    std::string_view text;
    std::vector<std::string> exts;
  };
  // Commas, blanks and semicolons all separate entries. A leading dot is dropped, and empty pieces
  // are skipped.
  for (const Case& c : {Case{"c,cpp, h", {"c", "cpp", "h"}}, Case{".c .h", {"c", "h"}}, Case{"", {}},
                        Case{" , ,", {}}, Case{"txt;md", {"txt", "md"}}}) {
    EXPECT_EQ(ParseExtensionList(c.text), c.exts) << c.text;
  }
  // Formatting joins the extensions with commas and no spaces.
  EXPECT_EQ(FormatExtensionList({"c", "h"}), "c,h");
}

}  // namespace
}  // namespace qv
