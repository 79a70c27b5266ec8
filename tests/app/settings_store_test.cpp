/*
 * Checks the settings store against a real INI file in a temporary folder made for each test. One
 * fully changed TMainSettings record is saved through the three save points and read back with
 * LoadMainSettings, so whole records can be compared. Each save point rewrites only its own
 * sections and leaves a section it does not know, such as [Keep], in place. File history is
 * written into an existing file, and loading a missing file must leave the target record
 * unchanged. Edit modes use one file per mode plus a file for user modes, and one unreadable file
 * is reported while the others still load.
 */
#include "app/settings_store.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "app/settings_storage.h"
#include "settings_temp_dir.h"

namespace qv {
namespace {

// Sets at least one field in every group that a save point covers, so a section that any save
// point drops makes a round-trip comparison fail.
TMainSettings Changed() {
  TMainSettings s;
  s.General.ShowLeftPanel = true;
  s.General.LastFileName = {"/a.txt"};
  s.BrowserPanel.Sorted = true;
  s.FavPanel.ShowLines = true;
  s.FilePanel.SetLastDir = true;
  s.FilePanel.LastDir = "/srv";
  s.OutputPanel.TabSpaceCount = 4;
  s.GrepPanel.FileNameOnly = true;
  s.MenuInfo.NoIcon = false;
  s.ToolTipInfo.HintColor = 0x00E0FFFF;
  s.FindInfo.AutoComplete = true;
  s.ShortCut = {{"FileSave", {"Ctrl+S", "F12"}}};
  s.Help = {{"Qt", "/usr/share/doc/qt"}};
  s.Browser = {{"Firefox", "/usr/bin/firefox"}};
  s.Tool = {{"make", "make -j2", "1"}};
  s.Macro = {{Cp932("整形"), "/m/fmt.krs"}};
  s.TagJump = {{"^(.+?):(\\d+):", "True"}};
  s.Favorite = {{"dir", 1, TFavoriteTree::kRootName, true, ""}, {"f.c", 2, "dir", false, "/f.c"}};
  return s;
}

// Every command key is written; a reader then holds all of them.
TShortcutMap AllCommands(TShortcutMap map) {
  // try_emplace adds an empty binding only for commands not yet present and keeps existing ones,
  // so FileSave still holds Ctrl+S and F12.
  for (std::string_view c : kShortcutCommands) map.try_emplace(std::string(c));
  return map;
}

// All three save points write into one file before the load, since each covers only part of the
// record. The expected record differs from the written one only in the shortcut map, which is
// filled out to every command.
TEST(SettingsStoreTest, TheThreeSavePointsTogetherRoundTripEverything) {
  test::SettingsTempDir dir;
  const std::string path = dir.File("QvEdit2.ini");
  const TMainSettings written = Changed();
  SaveSettingsOnClose(path, written);
  SaveEnvironment1(path, written);
  SaveEnvironment2(path, written);
  TMainSettings read;
  LoadMainSettings(path, read);
  TMainSettings expected = written;
  expected.ShortCut = AllCommands(written.ShortCut);
  EXPECT_EQ(read, expected);
}

TEST(SettingsStoreTest, EachSavePointWritesOnlyItsOwnSections) {
  using Names = std::vector<std::string>;
  struct Case {
    void (*save)(const std::string&, const TMainSettings&);
    Names sections;
  };
  // Each save point starts from a file that holds only [Keep] with x=1. Afterwards the section
  // names must match exactly and in order, with Keep first and its value kept.
  const Case cases[] = {
      {SaveSettingsOnClose, {"Keep", "QvEditor", "FilePanel", "Favorite"}},
      {SaveEnvironment1,
       {"Keep", "QvEditor", "BrowserPanel", "FavPanel", "FilePanel", "OutputPanel", "GrepPanel",
        "MenuInfo", "ToolTipInfo", "FindInfo", "TagJump"}},
      {SaveEnvironment2, {"Keep", "ShortCut", "Help", "Browser", "Tool", "Macro"}},
  };
  for (const Case& c : cases) {
    test::SettingsTempDir dir;
    const std::string path = dir.File("QvEdit2.ini");
    test::WriteBytes(path, "[Keep]\nx=1\n");
    c.save(path, Changed());
    TIniFile ini;
    ini.Load(path);
    EXPECT_EQ(ini.SectionNames(), c.sections);
    EXPECT_EQ(ini.RawValue("Keep", "x"), "1");
  }
}

// The second SaveFileHistory call replaces the stored list instead of merging with it, so only
// "/new" is read back. The QvEditor section from the earlier save must survive.
TEST(SettingsStoreTest, FileHistoryIsWrittenBesideTheOtherSections) {
  test::SettingsTempDir dir;
  const std::string path = dir.File("QvEdit2.ini");
  SaveSettingsOnClose(path, Changed());
  SaveFileHistory(path, {"/one", "/two", "/three"}, 2);
  SaveFileHistory(path, {"/new"}, 8);
  TIniFile ini;
  ini.Load(path);
  EXPECT_EQ(ReadFileHistory(ini), std::vector<std::string>{"/new"});
  EXPECT_TRUE(ini.SectionExists("QvEditor"));
}

// Loading from a path that does not exist changes no field, so values set before the call are
// kept.
TEST(SettingsStoreTest, AMissingFileLeavesEveryRecordAsItIs) {
  test::SettingsTempDir dir;
  TMainSettings s = Changed();
  LoadMainSettings(dir.File("none.ini"), s);
  EXPECT_EQ(s, Changed());
}

// Modes are saved one file at a time, for every value from emfStd up to but not including emfUser,
// and the user modes are saved separately. The reader starts from fresh defaults, so only the
// files can supply the changed values. The first user mode is the unchanged template, so its title
// comes back as the template's.
TEST(SettingsStoreTest, EditModesRoundTripThroughTheirFiles) {
  test::SettingsTempDir dir;
  const TSettingsLocation where(dir.File("QvEditor2"));
  TEditModeProps templ;
  templ.FontName = "IPAGothic";
  TEditModeSettings modes = DefaultEditModeSettings(templ);
  EXPECT_EQ(modes.Props[emfPLSQL].Title, Cp932("PL/SQL設定"));
  EXPECT_EQ(modes.Props[emfStd].FontName, "IPAGothic");
  modes.Props[emfCpp].CaretTabCount = 4;
  modes.Languages[emfCpp].ReserveWord = {"constexpr"};
  modes.Props[emfStd].FileExt = {"txt"};
  modes.UserModes = {templ, templ};
  modes.UserModes[1].Title = "Markdown";
  for (int m = emfStd; m < emfUser; ++m) SaveEditMode(where, static_cast<TEditModeFile>(m), modes);
  SaveUserModes(where, modes.UserModes);
  TEditModeSettings read = DefaultEditModeSettings(templ);
  std::vector<std::string> errors;
  LoadEditModes(where, templ, read, errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(read.Props, modes.Props);
  EXPECT_EQ(read.Languages, modes.Languages);
  ASSERT_EQ(read.UserModes.size(), 2u);
  EXPECT_EQ(read.UserModes[1].Title, "Markdown");
  EXPECT_EQ(read.UserModes[0].Title, templ.Title);
}

// Java's file sets only FontSize=22, and Std's path is a folder. The load reports one error naming
// Std.ini, still applies the Java value, and keeps Std at its default size of 11.
TEST(SettingsStoreTest, AnUnreadableModeFileIsReportedAndTheOthersStillLoad) {
  test::SettingsTempDir dir;
  const TSettingsLocation where(dir.File("QvEditor2"));
  test::WriteBytes(where.EditModeFile(emfJava), "[Editor]\nFontSize=22\n");
  std::filesystem::create_directory(where.EditModeFile(emfStd));  // a folder, not a file
  TEditModeSettings modes = DefaultEditModeSettings({});
  std::vector<std::string> errors;
  LoadEditModes(where, {}, modes, errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Std.ini"), std::string::npos);
  EXPECT_EQ(modes.Props[emfJava].FontSize, 22);
  EXPECT_EQ(modes.Props[emfStd].FontSize, 11);
  // Saving over it fails with a message and writes nothing.
  EXPECT_THROW(SaveEditMode(where, emfStd, modes), TSettingsError);
  // The folder is still there after the failed save, which shows the save did not replace it.
  EXPECT_TRUE(std::filesystem::is_directory(where.EditModeFile(emfStd)));
}

}  // namespace
}  // namespace qv
