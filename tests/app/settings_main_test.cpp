/*
 * Tests the readers and writers of the single-value records in the main settings file. MainRecords
 * bundles one of each record, so WriteAll, ReadAll and RoundTrip can compare the whole set at
 * once. The checks cover defaults and changed values surviving the text form, missing keys keeping
 * the current value, keys that are written only in some states or never, clamping of HistoryNum,
 * and loading damaged or CP932 files from QV_TEST_DATA_DIR.
 */
#include "app/settings_main.h"

#include <gtest/gtest.h>

#include "app/settings_lists.h"

namespace qv {
namespace {

// Every record of the main settings file that holds single values.
struct MainRecords {
  TGeneralInfo general;
  TBrowserPanelInfo browser;
  TFavPanelInfo fav;
  TFilePanelInfo file;
  TOutputPanelInfo output;
  TGrepPanelInfo grep;
  TMenuInfo menu;
  TToolTipInfo toolTip;
  TFindInfo find;
  // The defaulted comparison checks every member, so any field that fails to survive the round
  // trip fails the test.
  bool operator==(const MainRecords&) const = default;
};

void WriteAll(TIniFile& ini, const MainRecords& r) {
  WriteGeneralInfo(ini, r.general);
  WriteBrowserPanel(ini, r.browser);
  WriteFavPanel(ini, r.fav);
  WriteFilePanel(ini, r.file);
  WriteOutputPanel(ini, r.output);
  WriteGrepPanel(ini, r.grep);
  WriteMenuInfo(ini, r.menu);
  WriteToolTipInfo(ini, r.toolTip);
  WriteFindInfo(ini, r.find);
}

void ReadAll(const TIniFile& ini, MainRecords& r) {
  ReadGeneralInfo(ini, r.general);
  ReadBrowserPanel(ini, r.browser);
  ReadFavPanel(ini, r.fav);
  ReadFilePanel(ini, r.file);
  ReadOutputPanel(ini, r.output);
  ReadGrepPanel(ini, r.grep);
  ReadMenuInfo(ini, r.menu);
  ReadToolTipInfo(ini, r.toolTip);
  ReadFindInfo(ini, r.find);
}

// Writes the records, reparses the text (as a file would be) and reads it
// into fresh defaults.
MainRecords RoundTrip(const MainRecords& written) {
  TIniFile out;
  WriteAll(out, written);
  TIniFile in;
  in.Parse(out.Text());
  // read starts from default-constructed records, so a value that is lost in the text shows up as
  // its default.
  MainRecords read;
  ReadAll(in, read);
  return read;
}

// Sets at least one member of each record to a value other than its default: a negative position,
// CP932 text, paths with blanks, commas and non-ASCII bytes, array elements and colours with the
// high byte set.
MainRecords Changed() {
  MainRecords r;
  r.general.Top = -20;
  r.general.Width = 1234;
  r.general.BasicFontName = Cp932("ＭＳ Ｐゴシック");
  r.general.ShowStatusBar = false;
  r.general.ShowToolBar[9] = false;
  r.general.ToolBarPlace[3] = {52, 17, true};
  r.general.LastFileName = {"/home/u/a b.txt", "/home/u/\xE6\x97\xA5,1.c"};
  r.general.LastFileIndex = 1;
  r.general.BackupDir = "/var/tmp/bak";
  r.general.HistoryNum = 32;
  r.general.QuoteStr = Cp932("＞ ");
  r.browser.Look = {"Sans", 12, 0x00123456, kColorNone};
  r.browser.CTAGSFileName = "/usr/bin/ctags";
  r.browser.CTAGSUsedRuby = true;
  r.browser.Interval = 10;
  r.fav.ExpandAll = true;
  r.file.SetLastDir = true;
  r.file.SetLastMask = true;
  r.file.LastDir = "/srv/\xE6\x97\xA5";
  r.file.LastMask = "*.cpp";
  r.file.ActiveIndex = 1;
  r.output.SelectBkColor = 0x80000002;
  r.output.ScrollBarH = true;
  r.grep.MatchBkColor = kColorYellow;
  r.grep.FileNameOnly = true;
  r.menu.FlatMenu = true;
  r.menu.IconBkColor = 0x00FFFFFF;
  r.toolTip.HintShortCut = false;
  r.find.FindMaxHistory = 5;
  return r;
}

TEST(MainSettingsTest, DefaultsRoundTrip) { EXPECT_EQ(RoundTrip(MainRecords{}), MainRecords{}); }

TEST(MainSettingsTest, ChangedValuesOfEveryKindRoundTrip) {
  EXPECT_EQ(RoundTrip(Changed()), Changed());
}

TEST(MainSettingsTest, AMissingKeyKeepsTheCurrentValue) {
  TIniFile ini;
  ini.Parse("[QvEditor]\nTop=7\n[GrepPanel]\nFileNameOnly=1\n");
  MainRecords r = Changed();
  // Only Top and FileNameOnly appear in the file, so every other field of the changed records must
  // stay as it was.
  ReadAll(ini, r);
  MainRecords expected = Changed();
  expected.general.Top = 7;
  expected.grep.FileNameOnly = true;
  EXPECT_EQ(r, expected);
}

TEST(MainSettingsTest, WindowPlaceIsWrittenOnlyInTheNormalState) {
  TGeneralInfo info;
  // WindowState 2 is not the normal state. The stored Top=5 must therefore stay and Width must not
  // be written, while WindowState itself is still written.
  info.WindowState = 2;
  info.Top = 99;
  TIniFile ini;
  ini.Parse("[QvEditor]\nTop=5\n");
  WriteGeneralInfo(ini, info);
  EXPECT_EQ(ini.RawValue("QvEditor", "Top"), "5");
  EXPECT_FALSE(ini.KeyExists("QvEditor", "Width"));
  EXPECT_EQ(ini.RawValue("QvEditor", "WindowState"), "2");
}

TEST(MainSettingsTest, HotKeyIsReadButNeverWritten) {
  TIniFile ini;
  ini.Parse("[QvEditor]\nHotKey=Ctrl+Alt+Q\n");
  TGeneralInfo info;
  ReadGeneralInfo(ini, info);
  EXPECT_EQ(info.HotKey, "Ctrl+Alt+Q");
  info.HotKey = "Alt+Z";
  WriteGeneralInfo(ini, info);
  // The write leaves the stored HotKey alone, even though info holds a new value.
  EXPECT_EQ(ini.RawValue("QvEditor", "HotKey"), "Ctrl+Alt+Q");
}

TEST(MainSettingsTest, HistoryNumIsKeptBetweenZeroAndThirtyTwo) {
  // Values above 32 are clamped to 32 and values below 0 to 0. Text that is not a number keeps the
  // default of 8.
  const std::pair<const char*, int> cases[] = {{"8", 8}, {"32", 32}, {"33", 32}, {"1000", 32},
                                               {"0", 0}, {"-4", 0}, {"x", 8}};
  for (const auto& [text, expected] : cases) {
    TIniFile ini;
    // SetRaw stores the text as it is, with no Parse involved.
    ini.SetRaw("QvEditor", "HistoryNum", text);
    TGeneralInfo info;
    ReadGeneralInfo(ini, info);
    EXPECT_EQ(info.HistoryNum, expected) << text;
  }
}

TEST(MainSettingsTest, LastDirAndMaskAreReadOnlyWhenSwitchedOnAndNeverBlanked) {
  TIniFile ini;
  ini.Parse("[FilePanel]\nSetLastDir=0\nSetLastMask=1\nLastDir=/old\nLastMask=*.txt\n");
  TFilePanelInfo info;
  // SetLastDir=0 means LastDir is not read and stays empty, while SetLastMask=1 lets LastMask be
  // read.
  ReadFilePanel(ini, info);
  EXPECT_EQ(info.LastDir, "");
  EXPECT_EQ(info.LastMask, "*.txt");
  info.LastMask.clear();  // an empty mask box falls back to the stored value
  WriteFilePanel(ini, info);
  // An empty LastDir or LastMask is not written over the stored value, so "/old" and "*.txt"
  // remain.
  EXPECT_EQ(ini.RawValue("FilePanel", "LastDir"), "/old");
  EXPECT_EQ(ini.RawValue("FilePanel", "LastMask"), "*.txt");
}

TEST(MainSettingsTest, DamagedFileLoadsWhatItCanAndKeepsDefaultsElsewhere) {
  TIniFile ini;
  ASSERT_NO_THROW(ini.Load(QV_TEST_DATA_DIR "/settings/damaged.ini"));
  MainRecords r;
  ASSERT_NO_THROW(ReadAll(ini, r));
  // expected lists only the fields the damaged file sets in readable form; every other field keeps
  // its default, as the trailing comment names.
  MainRecords expected;
  expected.general.Top = 12;
  expected.general.Width = 0x400;
  expected.general.ShowStatusBar = false;
  expected.general.HistoryNum = 32;
  expected.general.BasicFontName = "Noto Sans CJK JP";
  expected.output.Look.Color = 0xFF;
  expected.output.TabSpaceCount = 4;
  expected.find.FindMaxHistory = 16;
  EXPECT_EQ(r, expected);  // Left, Height, ShowLeftPanel, BkColor, SelectColor: defaults
}

TEST(MainSettingsTest, ACp932FileIsReadAndRewrittenAsUtf8) {
  TIniFile ini;
  ini.Load(QV_TEST_DATA_DIR "/settings/main_cp932.ini");
  TGeneralInfo general;
  ReadGeneralInfo(ini, general);
  EXPECT_EQ(general.BasicFontName, Cp932("ＭＳ Ｐゴシック"));
  EXPECT_EQ(general.QuoteStr, Cp932("＞ "));
  EXPECT_EQ(general.DateFormat, Cp932("yyyy年mm月dd日"));
  TFindDialogInfo find;
  ReadFindDialog(ini, find);
  EXPECT_EQ(find.FindString, (std::vector<std::string>{Cp932("検索"), Cp932("語 句"), Cp932("ｶﾅ")}));
  EXPECT_EQ(ReadFileHistory(ini), (std::vector<std::string>{"/tmp/a.txt"}));
  // After loading, the document holds the text as UTF-8, so a later Save writes UTF-8 even though
  // the file was CP932.
  EXPECT_NE(ini.Text().find("BasicFontName=ＭＳ Ｐゴシック\n"), std::string::npos);
}

}  // namespace
}  // namespace qv
