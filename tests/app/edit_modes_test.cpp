// Edit modes: the choice of a mode by file name, applying a mode to an
// editor, re-applying after a mode's settings changed, and user modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/edit_modes.h"
#include "app/settings_ini.h"
#include "app/settings_mode.h"

namespace qv {
namespace {

struct Control {
  TQvEditor editor;
  TEditorPaintSettings paint;
  TEditorFountain view;
  TEditorFont font;
  TScrollStyle scrollBars = ssNone;
  // The reference binds to the members declared above it, so each Control must outlive its ref.
  TEditorControl ref{editor, paint, view, font, scrollBars};
};

TEST(EditModes, FileNameExtension) {
  struct Case {
    const char* name;
    const char* ext;
  } cases[] = {
      {"main.cpp", "cpp"}, {"/src/a.b/readme", ""}, {"/src/a.tar.gz", "gz"},
      {"noext", ""},       {"dir.d/x.PL", "PL"},    {".bashrc", "bashrc"},
      {"trailing.", ""},
  };
  // Traced: the extension is the text after the last dot of the last path part, so
  // "/src/a.b/readme" has none, ".bashrc" gives "bashrc" and "trailing." gives an empty one.
  for (const Case& k : cases) EXPECT_EQ(FileNameExtension(k.name), k.ext) << k.name;
}

TEST(EditModes, ModeForFileName) {
  TEditModes modes;
  struct Case {
    std::string name;
    int mode;
  } cases[] = {
      {"main.cpp", emCpp},        {"main.CPP", emCpp},          {"x.h", emCpp},
      {"/p/unit.pas", emDelphi},  {"A.java", emJava},           {"script.cgi", emPerl},
      {"lib.rb", emRuby},         {"t.py", emPython},           {"m.vbs", emVBScript},
      {"macro.krs", emJScript},   {"index.HTML", emHTML},       {"q.sql", emPLSQL},
      {"readme.TXT", emStd},      {"Makefile", emStd},          {"/a.cpp/readme", emStd},
      {Cp932("無題.txt"), emStd}, {Cp932("/ホーム/無題.pl"), emPerl},
  };
  // Matching ignores case; names with no extension or an unknown one fall back to emStd, while
  // ".cgi" maps to Perl and ".krs" to JScript.
  for (const Case& k : cases) EXPECT_EQ(modes.ModeForFileName(k.name), k.mode) << k.name;
}

TEST(EditModes, BuiltInTitlesAndLexers) {
  TEditModes modes;
  EXPECT_EQ(modes.Props(emStd).Title, Cp932("標準設定"));
  EXPECT_EQ(modes.Props(emCpp).Title, Cp932("C/C++設定"));
  EXPECT_EQ(modes.Props(emPLSQL).Title, Cp932("PL/SQL設定"));
  EXPECT_EQ(modes.Props(emStd).TagStr, Cp932("^[■□●○▲△](.)+"));
  // Std has no lexer of its own; every language mode from emCpp to emPLSQL has one.
  EXPECT_EQ(modes.Fountain(emStd), nullptr);
  for (int n = emCpp; n <= emPLSQL; ++n) EXPECT_NE(modes.Fountain(n), nullptr) << n;
  EXPECT_EQ(EditModeFileOf(emRuby), emfRuby);
  EXPECT_EQ(EditModeFileOf(emPerl), emfPerl);
  EXPECT_EQ(EditModeName(emVBScript), "VBScript");
  // Props on a number with no mode throws; ModeOfTitle gives emNone for an unknown title.
  EXPECT_THROW(modes.Props(100), std::out_of_range);
  EXPECT_EQ(modes.ModeOfTitle(Cp932("Java設定")), emJava);
  EXPECT_EQ(modes.ModeOfTitle("nothing"), emNone);
}

TEST(EditModes, ApplyAttachesOrDetachesTheLexer) {
  TEditModes modes;
  modes.Props(emCpp).Caret.SetTabSpaceCount(4);
  modes.Props(emStd).View().SetCommenter("#");
  Control c;
  // A language mode attaches the lexer the modes object holds, along with its caret settings.
  EXPECT_EQ(modes.ApplyEditMode(c.ref, "a.c"), emCpp);
  EXPECT_EQ(c.editor.Fountain(), modes.Fountain(emCpp));
  EXPECT_EQ(c.editor.Title, Cp932("C/C++設定"));
  EXPECT_EQ(c.editor.TabSpaceCount(), 4);
  EXPECT_EQ(modes.ApplyEditMode(c.ref, "a.txt"), emStd);
  // Std attaches the control's own view instead and copies its commenter into it; ApplyMode
  // returns false for 105, which is not a mode.
  EXPECT_EQ(c.editor.Fountain(), &c.view);
  EXPECT_EQ(c.view.Commenter(), "#");
  EXPECT_EQ(c.editor.Title, Cp932("標準設定"));
  EXPECT_FALSE(modes.ApplyMode(105, c.ref));
}

TEST(EditModes, UserModeTakesOverAnExtensionFromStd) {
  TEditModes modes;
  // The new user mode starts as a copy of Std with the title shown below.
  auto set = TEditModes::NewUserModeProps(modes.Props(emStd));
  EXPECT_EQ(set->Title, Cp932("ユーザ設定"));
  set->SetFileExtList({"txt"});
  set->FileExtList().Add("cpp");  // the lexers' lists come first
  // The first user mode is number 100, and it takes "txt" away from Std.
  EXPECT_EQ(modes.AddUserMode(*set), 100);
  EXPECT_EQ(modes.ModeForFileName("readme.txt"), 100);
  EXPECT_EQ(modes.ModeForFileName("main.cpp"), emCpp);
  Control c;
  EXPECT_EQ(modes.ApplyEditMode(c.ref, "readme.TXT"), 100);
  EXPECT_EQ(c.editor.Fountain(), &c.view);
  EXPECT_EQ(c.editor.Title, Cp932("ユーザ設定"));
  EXPECT_EQ(modes.ModeOfTitle(Cp932("ユーザ設定")), 100);
}

TEST(EditModes, SixteenUserModesAtMostAndDeletionKeepsOrder) {
  TEditModes modes;
  TQvEditorProp set;
  for (int k = 0; k < 16; ++k) {
    set.Title = "u" + std::to_string(k);
    EXPECT_EQ(modes.AddUserMode(set), 100 + k);
  }
  EXPECT_FALSE(modes.CanAddUserMode());
  EXPECT_EQ(modes.AddUserMode(set), emNone);
  EXPECT_EQ(modes.UserModeCount(), 16);
  // DeleteUserModes takes positions: the repeated 3, 99 and -1 do nothing, so only positions 0 and
  // 3 go. The rest close up, leaving u1 at 100, u2 at 101 and u4 at 102, and 14 modes ending at
  // 113.
  modes.DeleteUserModes({3, 0, 3, 99, -1});
  ASSERT_EQ(modes.UserModeCount(), 14);
  EXPECT_EQ(modes.Props(100).Title, "u1");
  EXPECT_EQ(modes.Props(102).Title, "u4");
  EXPECT_FALSE(modes.Exists(114));
  EXPECT_TRUE(modes.CanAddUserMode());
}

// After a mode's settings change it is re-applied: Std and user modes to the
// documents whose name chooses them, a language mode also to documents that
// use its lexer (switched by hand) or whose extension is in its list.
TEST(EditModes, ReapplyChoosesDocuments) {
  TEditModes modes;
  Control hand, cpp, txt, pl;
  modes.ApplyEditMode(hand.ref, "a.c");
  // This document's name chooses Cpp, but it now uses the Perl lexer.
  modes.ApplyMode(emPerl, hand.ref);  // switched by hand
  modes.ApplyEditMode(cpp.ref, "b.cpp");
  modes.ApplyEditMode(txt.ref, "c.txt");
  modes.ApplyEditMode(pl.ref, "d.pl");
  std::vector<TEditModeDocument> docs = {
      {hand.ref, "a.c"}, {cpp.ref, "b.cpp"}, {txt.ref, "c.txt"}, {pl.ref, "d.pl"}};

  // Traced: Cpp picks "a.c" by its extension and "b.cpp"; Perl picks the hand-switched document by
  // its lexer and "d.pl"; Std picks only "c.txt"; Ruby picks none.
  struct Case {
    int mode;
    std::vector<bool> chosen;
  } cases[] = {
      {emCpp, {true, true, false, false}},
      {emPerl, {true, false, false, true}},
      {emStd, {false, false, true, false}},
      {emRuby, {false, false, false, false}},
  };
  for (const Case& k : cases) {
    for (std::size_t i = 0; i < docs.size(); ++i) {
      EXPECT_EQ(modes.ShouldReapply(k.mode, docs[i].Control.Editor, docs[i].FileName),
                k.chosen[i])
          << k.mode << " " << docs[i].FileName;
    }
  }
  // Editing the Cpp settings switches the hand-switched "a.c" back to Cpp.
  EXPECT_EQ(modes.Reapply(emCpp, docs), 2);
  // Reapply returns how many documents it re-applied, here "a.c" and "b.cpp".
  EXPECT_EQ(hand.editor.Fountain(), modes.Fountain(emCpp));
}

}  // namespace
}  // namespace qv
