// The edit modes' settings files: what one run writes, the next one reads
// back, and a broken file costs only its own mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/edit_mode_files.h"
#include "app/settings_ini.h"
#include "highlight/ruby_fountain.h"
#include "settings_temp_dir.h"

namespace qv {
namespace {

TEST(EditModeFiles, WhatIsSavedIsLoadedAgain) {
  test::SettingsTempDir dir;
  TSettingsLocation where(dir.path());
  {
    TEditModes modes;
    modes.Props(emStd).View().SetCommenter(";");
    modes.Props(emCpp).WrapOption2 = qvwoWindowWrap;
    modes.Props(emCpp).Title = "C";
    modes.Fountain(emCpp)->FileExtList().Add(".cc");
    modes.Fountain(emRuby)->Brackets().Clear();
    for (const char* title : {"first", "second"}) {
      TQvEditorProp set;
      set.Title = title;
      // Each user mode's only extension is its own title, which is why "a.second" picks the second
      // one.
      set.SetFileExtList({title});
      modes.AddUserMode(set);
    }
    // Numbers() covers the built-in modes and the user modes, so each gets its own file.
    for (int number : modes.Numbers()) SaveEditModeFile(modes, number, where);
  }
  TEditModes modes;
  // An empty error list means every file was read.
  EXPECT_TRUE(LoadEditModeFiles(modes, where, TEditModeProps{}).empty());
  EXPECT_EQ(modes.Props(emStd).View().Commenter(), ";");
  EXPECT_EQ(modes.Props(emStd).Title, Cp932("標準設定"));
  EXPECT_EQ(modes.Props(emCpp).WrapOption2, qvwoWindowWrap);
  EXPECT_EQ(modes.Props(emCpp).Title, "C");
  EXPECT_EQ(modes.ModeForFileName("x.cc"), emCpp);
  EXPECT_EQ(modes.Fountain(emRuby)->Brackets().Count(), 0);
  ASSERT_EQ(modes.UserModeCount(), 2);
  // User modes are numbered from 100, so the second one is 101.
  EXPECT_EQ(modes.Props(101).Title, "second");
  EXPECT_EQ(modes.ModeForFileName("a.second"), 101);
}

TEST(EditModeFiles, MissingFilesKeepTheBuiltInValues) {
  test::SettingsTempDir dir;
  TEditModes modes;
  TEditModeProps templateProps;
  templateProps.FontSize = 15;
  // No files exist, so each mode keeps its built-in title and takes its font size from the
  // template record: 15 for Java.
  EXPECT_TRUE(LoadEditModeFiles(modes, TSettingsLocation(dir.path()), templateProps).empty());
  EXPECT_EQ(modes.Props(emJava).Title, Cp932("Java設定"));
  EXPECT_EQ(modes.Props(emJava).Font.Size, 15);
  EXPECT_EQ(modes.Props(emStd).TagStr, Cp932("^[■□●○▲△](.)+"));
  EXPECT_EQ(modes.ModeForFileName("a.krs"), emJScript);
  EXPECT_EQ(modes.UserModeCount(), 0);
}

TEST(EditModeFiles, AnUnreadableFileCostsOnlyItsMode) {
  test::SettingsTempDir dir;
  TSettingsLocation where(dir.path());
  {
    TEditModes modes;
    modes.Props(emJava).Title = "J";
    modes.Props(emCpp).Title = "C";
    SaveEditModeFile(modes, emJava, where);
    SaveEditModeFile(modes, emCpp, where);
  }
  // A folder where Cpp.ini should be cannot be read as a file.
  std::filesystem::remove(where.EditModeFile(emfCpp));
  // A folder in place of Cpp.ini makes that one file unreadable.
  std::filesystem::create_directory(where.EditModeFile(emfCpp));
  TEditModes modes;
  const auto errors = LoadEditModeFiles(modes, where, TEditModeProps{});
  // Exactly one error, and it names Cpp.ini; Cpp falls back to its built-in title while Java keeps
  // the saved "J".
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Cpp.ini"), std::string::npos);
  EXPECT_EQ(modes.Props(emCpp).Title, Cp932("C/C++設定"));
  EXPECT_EQ(modes.Props(emJava).Title, "J");
}

}  // namespace
}  // namespace qv
