// The edit-mode menus: captions with their accelerators, ticks by title,
// and picking a mode for the active document.
#include <gtest/gtest.h>

#include "app/edit_mode_menus.h"
#include "app/settings_ini.h"

namespace qv {
namespace {

TEST(EditModeMenus, CaptionsAndOrder) {
  TEditModes modes;
  TQvEditorProp user;
  user.Title = "Mine";
  modes.AddUserMode(user);
  // An empty title ticks nothing; the 12 items are Std, the ten language modes and the one user
  // mode.
  const auto items = EditModeMenuItems(modes, "");
  ASSERT_EQ(items.size(), 12u);
  struct Case {
    std::size_t index;
    int number;
    const char* caption;
  } cases[] = {
      {0, emStd, "標準設定(&S)"}, {1, emCpp, "C/C++設定(&0)"}, {4, emPerl, "Perl設定(&3)"},
      {5, emRuby, "Ruby設定(&4)"}, {10, emPLSQL, "PL/SQL設定(&9)"}, {11, 100, "Mine"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(items[k.index].Number, k.number) << k.index;
    EXPECT_EQ(items[k.index].Caption, Cp932(k.caption)) << k.index;
  }
  EXPECT_EQ(EditorSettingsMenuItems(modes)[5].Caption, Cp932("Ruby設定(&4)..."));
  // The editor-settings menu leaves out user modes (11 items), adds "..." to each caption, and the
  // user-settings menu lists only the user mode.
  EXPECT_EQ(EditorSettingsMenuItems(modes).size(), 11u);
  ASSERT_EQ(UserSettingsMenuItems(modes).size(), 1u);
  EXPECT_EQ(UserSettingsMenuItems(modes)[0].Caption, "Mine...");
}

TEST(EditModeMenus, ModesSharingATitleAreBothTicked) {
  TEditModes modes;
  TQvEditorProp user;
  user.Title = modes.Props(emJava).Title;
  modes.AddUserMode(user);
  int ticked = 0;
  // Ticks go by title, so Java and the user mode that copies its title are both ticked.
  for (const auto& item : EditModeMenuItems(modes, user.Title)) ticked += item.Checked ? 1 : 0;
  EXPECT_EQ(ticked, 2);
}

TEST(EditModeMenus, PickingSwitchesUnlessAlreadyTicked) {
  TEditModes modes;
  TQvEditor editor;
  TEditorPaintSettings paint;
  TEditorFountain view;
  TEditorFont font;
  TScrollStyle bars = ssNone;
  TEditorControl control{editor, paint, view, font, bars};
  // The file name "a.c" makes Cpp the current mode, so picking Cpp changes nothing and returns
  // false.
  modes.ApplyEditMode(control, "a.c");
  EXPECT_FALSE(PickEditMode(modes, emCpp, control));
  // Perl switches both the lexer and the title; 140 is not a mode, so nothing changes.
  EXPECT_TRUE(PickEditMode(modes, emPerl, control));
  EXPECT_EQ(editor.Fountain(), modes.Fountain(emPerl));
  EXPECT_EQ(editor.Title, modes.Props(emPerl).Title);
  EXPECT_FALSE(PickEditMode(modes, 140, control));
}

}  // namespace
}  // namespace qv
