/*
 * Tests the edit-mode settings: TEditModeProps stored in a section plus its Bracket and RegExp
 * list sections, per-language TLanguageSettings, user modes in numbered Editor sections,
 * TSettingsLocation for the file layout, and THistoryFile for per-file marks and rows. Round-trip
 * tests write, reparse through Reparsed and read into fresh defaults. Other tests fix the raw key
 * text and the handling of missing, malformed or damaged values.
 */
#include "app/settings_mode.h"

#include <gtest/gtest.h>

#include "app/settings_history.h"
#include "app/settings_storage.h"
#include "settings_temp_dir.h"

namespace qv {
namespace {

TIniFile Reparsed(const TIniFile& ini) {
  TIniFile back;
  back.Parse(ini.Text());
  return back;
}

// Moves fields of every kind off their defaults: colours, style triples, comma lists with a quoted
// item, CP932 strings, and bracket and pattern lists whose texts contain commas and quotes.
TEditModeProps ChangedProps() {
  TEditModeProps p;
  p.Color = 0x00F0F0F0;
  p.FontName = "IPAGothic";
  p.FontSize = 13;
  p.MarkEof = false;
  p.MarkExDBSpace = true;
  p.MarkExFindStyle = {true, true, false};
  p.VerticalLinePosition = "72,100";
  p.ScrollBars = 2;
  p.WordWrap = 1;
  p.WrapOptionWrapByte = 72;
  p.WrapOptionLeadStr = Cp932("（「");
  p.ReserveWord = {"begin", "end", "if then"};
  p.ViewCommenter = "//";
  p.ViewQuotation = "\"";
  p.ViewColors[0] = {0x00008000, kColorNone, {false, true, false}};
  p.CaretSoftTab = true;
  p.CaretTabCount = 4;
  p.ExSmartIndent = true;
  p.Title = Cp932("テキスト");
  p.FileExt = {"txt", "md"};
  p.RegExp = {"^#+ (.+)", "1"};
  p.Brackets = {{"(", ")", {kColorBlue, kColorNone, {true, false, false}}},
                {Cp932("「"), Cp932("」"), {}}};
  p.RegExpUsed = true;
  p.Patterns = {{"TODO|FIXME", true, {0x000000FF, kColorYellow, {true, false, true}}},
                {"\"quoted, text\"", false, {}}};
  return p;
}

TEST(EditModePropsTest, DefaultsAndChangedValuesRoundTrip) {
  // Both the defaults and the changed props must come back equal, so a field that is written but
  // never read shows up in one of the two passes.
  for (const TEditModeProps& written : {TEditModeProps{}, ChangedProps()}) {
    TIniFile ini;
    WriteEditModeProps(ini, "Editor", written);
    TEditModeProps read;
    ReadEditModeProps(Reparsed(ini), "Editor", read);
    EXPECT_EQ(read, written);
  }
}

TEST(EditModePropsTest, FileUsesTheDescribedKeysAndEncodings) {
  TIniFile ini;
  WriteEditModeProps(ini, "Editor", ChangedProps());
  // Colours are written as "$" followed by eight hex digits.
  EXPECT_EQ(ini.RawValue("Editor", "Color"), "$00F0F0F0");
  EXPECT_EQ(ini.RawValue("Editor", "MarkExFindStyleItalic"), "1");
  EXPECT_EQ(ini.RawValue("Editor", "ViewCommentColor"), "$00008000");
  // ViewSelectBkColor is left at its default here, and the test fixes the text that default is
  // written as.
  EXPECT_EQ(ini.RawValue("Editor", "ViewSelectBkColor"), "$8000000D");
  // The item with a blank is quoted.
  EXPECT_EQ(ini.RawValue("Editor", "ReserveWord"), "begin,end,\"if then\"");
  // Brackets go to the mode's section name plus "Bracket", under Bracket keys counted from 0. Each
  // value holds the open and close texts, two colours and three style flags; the second item uses
  // the default style.
  EXPECT_EQ(ini.RawValue("EditorBracket", "Bracket1"), "「,」,$1FFFFFFF,$1FFFFFFF,0,0,0");
  EXPECT_EQ(ini.RawValue("EditorRegExp", "Used"), "1");
  // RegExp entries go to the mode's section plus "RegExp", next to the Used key, with the pattern
  // and its flag followed by the colours and styles.
  EXPECT_EQ(ini.RawValue("EditorRegExp", "RegExp0"), "TODO|FIXME,1,$000000FF,$0000FFFF,1,0,1");
}

TEST(EditModePropsTest, MissingKeysKeepTheTemplateValues) {
  TIniFile ini;
  // CaretStyle=bad is ignored, and every key absent from the file keeps the value p had before the
  // read.
  ini.Parse("[Editor]\nFontSize=20\nCaretStyle=bad\n");
  TEditModeProps p = ChangedProps();
  ReadEditModeProps(ini, "Editor", p);
  TEditModeProps expected = ChangedProps();
  expected.FontSize = 20;
  EXPECT_EQ(p, expected);
}

TEST(EditModePropsTest, BracketItemsOverwriteByIndexAndShortItemsAreSkipped) {
  TIniFile ini;
  // Count=4 but Bracket1 has too few fields and Bracket3 is empty, so both are skipped. Bracket0
  // overwrites the existing item 0, item 1 keeps "{" and "}", and Bracket2 becomes a new third
  // item.
  ini.Parse(
      "[EditorBracket]\nCount=4\n"
      "Bracket0=[,],$FF,notacolour,yes,0,\n"
      "Bracket1=too,few,fields\n"
      "Bracket2=<,>,$00000000,$00FFFFFF,0,0,0\n"
      "Bracket3=\n");
  TEditModeProps p;
  p.Brackets = {{"(", ")", {}}, {"{", "}", {}}};
  ReadEditModeProps(ini, "Editor", p);
  const std::vector<TBracketItem> expected = {
      {"[", "]", {0xFF, kColorNone, {true, false, true}}},
      {"{", "}", {}},
      {"<", ">", {0, 0x00FFFFFF, {}}}};
  EXPECT_EQ(p.Brackets, expected);
}

TEST(EditModePropsTest, DamagedCp932FileLoadsWhatItCan) {
  TIniFile ini;
  ASSERT_NO_THROW(ini.Load(QV_TEST_DATA_DIR "/settings/Cpp_damaged.ini"));
  TEditModeProps p;
  ReadEditModeProps(ini, "Editor", p);
  // expected sets only what the damaged file gives in readable form; everything else keeps its
  // default.
  TEditModeProps expected;
  expected.FontName = Cp932("ＭＳ 明朝");
  expected.Color = 0x00FFFFFF;
  expected.MarkRetColor = 0x08000000;
  expected.WrapOptionLeadStr = Cp932("「（");
  expected.ViewColors[0].Style.Bold = true;
  expected.Title = Cp932("Ｃ言語");
  expected.Brackets = {{Cp932("「"), Cp932("」"), {0xFF, kColorNone, {true, false, false}}}};
  EXPECT_EQ(p, expected);  // FontSize, the italic flag and the cut bracket: defaults
}

TEST(EditModePropsTest, ListSectionsAreErasedBeforeRewrite) {
  TIniFile ini;
  WriteEditModeProps(ini, "Editor", ChangedProps());
  TEditModeProps fewer = ChangedProps();
  fewer.Brackets.resize(1);
  fewer.Patterns.clear();
  // fewer has one bracket and no patterns, so the rewrite must erase Bracket1 and every RegExp key
  // written the first time.
  WriteEditModeProps(ini, "Editor", fewer);
  EXPECT_FALSE(ini.KeyExists("EditorBracket", "Bracket1"));
  EXPECT_FALSE(ini.KeyExists("EditorRegExp", "RegExp0"));
  EXPECT_FALSE(ini.KeyExists("EditorRegExp", "RegExp1"));
  TEditModeProps read;
  ReadEditModeProps(Reparsed(ini), "Editor", read);
  EXPECT_EQ(read, fewer);
}

TEST(LanguageSettingsTest, EveryLanguageRoundTripsItsClassesAndLists) {
  // Walks every language from emfCpp to emfPLSQL, which relies on those enum values being
  // consecutive.
  for (int m = emfCpp; m <= emfPLSQL; ++m) {
    const auto mode = static_cast<TEditModeFile>(m);
    TLanguageSettings lang = DefaultLanguageSettings(mode);
    ASSERT_FALSE(lang.Section.empty()) << m;
    ASSERT_FALSE(lang.Colors.empty()) << m;
    lang.Colors.back().second = {0x00112233, kColorNone, {false, false, true}};
    lang.ReserveWord = {"alpha", "beta"};
    lang.Brackets = {{"{", "}", {kColorBlue, kColorNone, {}}}};
    // UserKeyWord is set only for languages that have it, because the others do not store it.
    if (lang.HasUserKeyWord) lang.UserKeyWord = {"my_kw"};
    TIniFile ini;
    WriteLanguageSettings(ini, lang);
    // The read starts from the same mode's defaults, so the fields that were not changed compare
    // equal.
    TLanguageSettings read = DefaultLanguageSettings(mode);
    ReadLanguageSettings(Reparsed(ini), read);
    EXPECT_EQ(read, lang) << lang.Section;
    EXPECT_TRUE(ini.SectionExists(lang.Section + "Bracket"));
  }
  // emfStd has no language section, while the others checked here do.
  EXPECT_TRUE(DefaultLanguageSettings(emfStd).Section.empty());
  EXPECT_EQ(DefaultLanguageSettings(emfCpp).Section, "C++");
  EXPECT_EQ(DefaultLanguageSettings(emfJScript).FileExt, (std::vector<std::string>{"krs", "js"}));
  TIniFile ruby;
  WriteLanguageSettings(ruby, DefaultLanguageSettings(emfRuby));
  // Ruby writes UserKeyWord and its symbol style keys even when every value is a default.
  EXPECT_TRUE(ruby.KeyExists("Ruby", "UserKeyWord"));
  EXPECT_TRUE(ruby.KeyExists("Ruby", "RubySymbolStyleBold"));
}

TEST(UserModesTest, RoundTripFromTheTemplateAndRewriteDropsOldModes) {
  TEditModeProps templ;
  templ.FontSize = 15;
  TEditModeProps a = templ;
  a.Title = "A";
  a.FileExt = {"txt"};
  TEditModeProps b = templ;
  b.Title = "B";
  b.Brackets = {{"<", ">", {}}};
  TIniFile ini;
  WriteUserModes(ini, {a, b, a});
  // The second write has two modes, so it must remove the Editor2 section left by the first write
  // and set Count in [Editor] to 2.
  WriteUserModes(ini, {a, b});
  EXPECT_FALSE(ini.SectionExists("Editor2"));
  EXPECT_EQ(ini.RawValue("Editor", "Count"), "2");
  std::vector<TEditModeProps> modes;
  // Each mode read starts as a copy of templ, so FontSize 15 returns even though it matches the
  // template.
  ReadUserModes(Reparsed(ini), templ, modes);
  EXPECT_EQ(modes, (std::vector<TEditModeProps>{a, b}));
}

TEST(UserModesTest, ATitleMissingFromTheFileIsTheNewModeTitleAndSixteenIsTheLimit) {
  TIniFile ini;
  // Count=40 is cut to 16 modes. Editor0 sets only FontSize, and the other modes have no section
  // at all.
  ini.Parse("[Editor]\nCount=40\n[Editor0]\nFontSize=9\n");
  std::vector<TEditModeProps> modes;
  ReadUserModes(ini, TEditModeProps{}, modes);
  ASSERT_EQ(modes.size(), 16u);
  EXPECT_EQ(modes[0].FontSize, 9);
  // Editor0 has no Title key, so the mode gets the title given to new modes.
  EXPECT_EQ(modes[0].Title, Cp932("ユーザ設定"));
  // A mode with no section keeps the values of the template passed in, whose FontSize is 11.
  EXPECT_EQ(modes[1].FontSize, 11);
}

TEST(EditModeFileTest, WholeModeFileOnDiskRoundTripsAndKeepsForeignKeys) {
  test::SettingsTempDir dir;
  const TSettingsLocation where(dir.File("cfg"));
  const std::string path = where.EditModeFile(emfCpp);
  EXPECT_EQ(path, dir.File("cfg/Edit/Cpp.ini"));
  // The file already holds a key that none of the writers know, and it must survive the rewrite.
  test::WriteBytes(path, "[Editor]\nSomethingNewer=keep me\n");
  TIniFile ini;
  ini.Load(path);
  TEditModeProps props = ChangedProps();
  TLanguageSettings lang = DefaultLanguageSettings(emfCpp);
  WriteEditModeProps(ini, "Editor", props);
  WriteLanguageSettings(ini, lang);
  ini.Save(path);
  TIniFile back;
  back.Load(path);
  TEditModeProps props2;
  TLanguageSettings lang2 = DefaultLanguageSettings(emfCpp);
  ReadEditModeProps(back, "Editor", props2);
  ReadLanguageSettings(back, lang2);
  EXPECT_EQ(props2, props);
  EXPECT_EQ(lang2, lang);
  EXPECT_EQ(back.RawValue("Editor", "SomethingNewer"), "keep me");
}

TEST(SettingsLocationTest, FilesAndFoldersAreCreatedInsideTheSettingsFolder) {
  test::SettingsTempDir dir;
  // After these calls the Edit and Temp folders exist below the settings folder.
  const TSettingsLocation where(dir.File("a/QvEditor2"));
  EXPECT_EQ(where.MainSettingsFile(), dir.File("a/QvEditor2/QvEdit2.ini"));
  EXPECT_EQ(where.HistoryFile(), dir.File("a/QvEditor2/QvEdit2.his"));
  EXPECT_EQ(where.EditModeFile(emfUser), dir.File("a/QvEditor2/Edit/User.ini"));
  EXPECT_EQ(where.WorkFolder(), dir.File("a/QvEditor2/Temp"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("a/QvEditor2/Edit")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("a/QvEditor2/Temp")));
  // The names are in the order of the TEditModeFile values, from 0 up to kEditModeFileCount.
  const char* names[] = {"Std.ini",  "Cpp.ini",     "Delphi.ini",   "Java.ini",
                         "Python.ini", "Perl.ini",  "Ruby.ini",     "JScript.ini",
                         "VBScript.ini", "HTML.ini", "PLSQL.ini",   "User.ini"};
  for (int m = 0; m < kEditModeFileCount; ++m) {
    EXPECT_EQ(EditModeFileName(static_cast<TEditModeFile>(m)), names[m]);
  }
  test::WriteBytes(dir.File("blocked"), "x");
  // "blocked" is a plain file, so the settings folder cannot be made below it and MainSettingsFile
  // throws.
  EXPECT_THROW(TSettingsLocation(dir.File("blocked/QvEditor2")).MainSettingsFile(), TSettingsError);
}

TEST(SettingsLocationTest, FollowsXdgConfigHomeAndFallsBackToHome) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const char* oldHome = std::getenv("HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  ::setenv("XDG_CONFIG_HOME", "/xdg/conf", 1);
  EXPECT_EQ(TSettingsLocation::FromEnvironment().Folder(), "/xdg/conf/QvEditor2");
  ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(TSettingsLocation::FromEnvironment().Folder(), "/home/someone/.config/QvEditor2");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(TSettingsLocation::FromEnvironment().Folder(), "/home/someone/.config/QvEditor2");
  // Restores each variable, or unsets it if it was unset before the test.
  oldXdg ? (void)::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1) : (void)::unsetenv("XDG_CONFIG_HOME");
  oldHome ? (void)::setenv("HOME", savedHome.c_str(), 1) : (void)::unsetenv("HOME");
}

TEST(HistoryFileTest, FileStatesRoundTripAndRowIsWrittenOnlyWhenSaved) {
  test::SettingsTempDir dir;
  const std::string his = dir.File("QvEdit2.his");
  {
    THistoryFile file(his);
    file.Put("/home/u/A.txt", {{3, 1, 10}, 42}, true);
    // Section names are case-sensitive here, so A.txt and a.txt are two files.
    file.Put("/home/u/a.txt", {{}, 7}, true);
    file.Put("/home/u/A.txt", {{5}, 99}, false);  // SaveRowCol off: row 42 stays
  }
  // Marks are a comma list, empty when there are none, and Row keeps 42 from the first Put.
  EXPECT_EQ(test::ReadBytes(his),
            "[/home/u/A.txt]\nMark=5\nRow=42\n[/home/u/a.txt]\nMark=\nRow=7\n");
  THistoryFile again(his);
  EXPECT_EQ(again.Get("/home/u/A.txt"), (TFileState{{5}, 42}));
  EXPECT_EQ(again.Get("/home/u/a.txt"), (TFileState{{}, 7}));
  // A path with no section gives back the default that was passed in.
  EXPECT_EQ(again.Get("/nowhere", {{1}, 3}), (TFileState{{1}, 3}));
}

TEST(HistoryFileTest, DamagedMarksAndRowsLoadWhatTheyCan) {
  TIniFile his(true);
  // In the Mark list "x" and "-2" are dropped, the repeated 3 is kept once and "$10" is read as
  // hex 16; the result is sorted to {3, 9, 16}. Row=-5 becomes 0, and "oops" leaves g's row at 4.
  his.Parse("[/f]\nMark=9,x,-2,3,3,$10\nRow=-5\n[/g]\nRow=oops\n");
  TFileState f, g{{}, 4};
  ReadFileState(his, "/f", f);
  ReadFileState(his, "/g", g);
  EXPECT_EQ(f, (TFileState{{3, 9, 16}, 0}));
  EXPECT_EQ(g, (TFileState{{}, 4}));
}

}  // namespace
}  // namespace qv
