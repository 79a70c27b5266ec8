/*
 * Tests the functions that store list-like settings in TIniFile sections: shortcuts, menu items,
 * tag-jump patterns, the favorites tree, file history and the dialog histories. Writers first
 * erase their section, so numbered keys left from a longer list disappear. Readers keep the
 * caller's values when a section is missing and skip malformed entries. Most checks read a
 * Reparsed copy, so only what survives the text form is counted.
 */
#include "app/settings_lists.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Strings = std::vector<std::string>;

// Turns the document into text and parses it again, as a save followed by a load would.
TIniFile Reparsed(const TIniFile& ini) {
  TIniFile back;
  back.Parse(ini.Text());
  return back;
}

TEST(ShortcutSettingsTest, ValueGivesFirstAndFurtherShortcutsEmptyRemovesMissingKeeps) {
  TIniFile ini;
  // FileSave holds two shortcuts, FileOpen is empty, EditCut mixes a valid entry with an invalid
  // one, and NotACommand is unknown. FileNew is missing from the file.
  ini.Parse("[ShortCut]\nFileSave=Ctrl+S,F12\nFileOpen=\nEditCut=ctrl+x,Bogus+Q\nNotACommand=F1\n");
  TShortcutMap map = {{"FileSave", {"Ctrl+S"}}, {"FileOpen", {"Ctrl+O"}}, {"FileNew", {"Ctrl+N"}}};
  ReadShortcuts(ini, map);
  EXPECT_EQ(map["FileSave"], (Strings{"Ctrl+S", "F12"}));
  // An empty value removes every shortcut of the command.
  EXPECT_EQ(map["FileOpen"], Strings{});
  EXPECT_EQ(map["FileNew"], Strings{"Ctrl+N"});  // built-in kept
  // "ctrl+x" is read as "Ctrl+X", and the unparsable "Bogus+Q" is dropped without losing the valid
  // entry.
  EXPECT_EQ(map["EditCut"], Strings{"Ctrl+X"});  // the bad text is dropped
  // Unknown command names in the file are not added to the map.
  EXPECT_EQ(map.count("NotACommand"), 0u);
}

TEST(ShortcutSettingsTest, WritesEveryCommandInFileOrderAfterErasing) {
  TIniFile ini;
  ini.Parse("[ShortCut]\nStale=Ctrl+Q\n");
  // The map names only two commands, yet one key is written for every known command, 126 in a
  // fixed order from FileNew to OutputStdin. Stale is erased first.
  WriteShortcuts(ini, {{"FileSave", {"Ctrl+S", "F12"}}, {"OutputStdin", {"Shift+Ctrl+Alt+Enter"}}});
  const Strings keys = ini.KeyNames("ShortCut");
  ASSERT_EQ(keys.size(), 126u);
  EXPECT_EQ(keys.front(), "FileNew");
  EXPECT_EQ(keys.back(), "OutputStdin");
  EXPECT_EQ(ini.RawValue("ShortCut", "FileSave"), "Ctrl+S,F12");
  // A command missing from the map is written with an empty value, so a later read clears its
  // shortcuts.
  EXPECT_EQ(ini.RawValue("ShortCut", "FileNew"), "");
  TShortcutMap back;
  ReadShortcuts(Reparsed(ini), back);
  EXPECT_EQ(back["OutputStdin"], Strings{"Shift+Ctrl+Alt+Enter"});
  EXPECT_EQ(back.size(), 126u);
}

TEST(MenuItemSettingsTest, ListSectionsAreErasedBeforeRewrite) {
  TIniFile ini;
  WriteMenuItems(ini, "Tool", {{"a", "/bin/a"}, {"b", "/bin/b"}, {"c", "/bin/c"}});
  // The second write has one item, so Item1 and Item2 from the first write must go.
  WriteMenuItems(ini, "Tool", {{Cp932("エディタ"), "/usr/bin/vi %f", "1"}});
  EXPECT_EQ(ini.KeyNames("Tool"), (Strings{"Count", "Item0"}));
  TMenuItemList items;
  ReadMenuItems(Reparsed(ini), "Tool", items);
  EXPECT_EQ(items, (TMenuItemList{{Cp932("エディタ"), "/usr/bin/vi %f", "1"}}));
}

TEST(MenuItemSettingsTest, MissingSectionKeepsTheListAndAHugeCountIsHarmless) {
  TMenuItemList items = {{"keep"}};
  TIniFile ini;
  // The Macro section is missing, so the list keeps its "keep" item.
  ReadMenuItems(ini, "Macro", items);
  EXPECT_EQ(items, TMenuItemList{{"keep"}});
  // Count claims far more items than exist, yet the read gives only the Item0 that is present,
  // split at the comma into two fields.
  ini.Parse("[Macro]\nCount=2000000000\nItem0=x,y\n");
  ReadMenuItems(ini, "Macro", items);
  EXPECT_EQ(items, (TMenuItemList{{"x", "y"}}));
}

TEST(TagJumpSettingsTest, EmptyOrMissingSectionGivesTheDefaultPattern) {
  // Each text fails to give a usable item: no text, a section with no keys, Count=0, a Count that
  // is not a number, or one empty item. Each falls back to DefaultTagJumpItems.
  const char* texts[] = {"", "[TagJump]\n", "[TagJump]\nCount=0\n", "[TagJump]\nCount=x\nItem0=a,True\n",
                         "[TagJump]\nCount=1\nItem0=\n"};
  for (const char* text : texts) {
    TIniFile ini;
    ini.Parse(text);
    EXPECT_EQ(ReadTagJumpItems(ini), DefaultTagJumpItems()) << text;
  }
  EXPECT_EQ(DefaultTagJumpItems()[0], (std::vector<std::string>{"^(.+)\\((\\d+)\\):", "True"}));
}

TEST(TagJumpSettingsTest, PatternsRoundTripAndDeletingAllWritesCountZero) {
  // The item without a flag is kept as stored (the tag jump ignores it).
  const TTagJumpItems items = {{"^(.+?):(\\d+):", "True"},
                               {"\"(.+)\", line (\\d+)", "False"},
                               {"^only a pattern"}};
  TIniFile ini;
  WriteTagJumpItems(ini, items);
  EXPECT_EQ(ReadTagJumpItems(Reparsed(ini)), items);
  WriteTagJumpItems(ini, {});
  // Writing an empty list still writes Count=0, and reading Count=0 gives the default pattern back
  // rather than an empty list.
  EXPECT_EQ(ini.Text(), "[TagJump]\nCount=0\n");
  EXPECT_EQ(ReadTagJumpItems(ini), DefaultTagJumpItems());
}

TEST(FavoriteSettingsTest, EntriesRoundTripThroughTheTree) {
  TFavoriteTree tree;
  // The tree holds a folder at the root, a file inside it, a subfolder moved into it by Drop, a
  // file with a comma and quotes in its name, and a file at the root. Entries flattens these five
  // nodes into the list that is stored.
  TFavoriteNode& work = tree.AddFolder(Cp932("仕事"));
  tree.AddFile("/home/u/a b.txt", &work);
  TFavoriteNode& sub = tree.AddFolder("sub,dir");
  tree.Drop(sub, &work);
  tree.AddFile("/home/u/\xE6\x97\xA5,\"q\".txt", &sub);
  tree.AddFile("/src/top.c", nullptr);
  const std::vector<TFavoriteEntry> entries = tree.Entries();
  TIniFile ini;
  WriteFavorites(ini, entries);
  EXPECT_EQ(ini.RawValue("Favorite", "Count"), "5");
  // Each value lists a name, a level, the parent's name and a flag, and files add their path.
  // Filename keys start at 1, and top-level items name the root as their parent.
  EXPECT_EQ(ini.RawValue("Favorite", "Filename1"), "仕事,1,お気に入り,0");
  // The stored name is the file's last path component. It and the path are quoted because they
  // hold a blank.
  EXPECT_EQ(ini.RawValue("Favorite", "Filename4"), "\"a b.txt\",2,仕事,1,\"/home/u/a b.txt\"");
  const std::vector<TFavoriteEntry> back = ReadFavorites(Reparsed(ini));
  EXPECT_EQ(back, entries);
  TFavoriteTree rebuilt;
  // Loading the entries into a new tree must rebuild the same structure, so Entries returns the
  // same list.
  rebuilt.Load(back);
  EXPECT_EQ(rebuilt.Entries(), entries);
}

TEST(FavoriteSettingsTest, MalformedItemsAreSkippedAndListsAreErasedBeforeRewrite) {
  TIniFile ini;
  // Count claims 9 entries but only six exist. Filename2 has too few fields, Filename3's level is
  // not a number and Filename4 has level 0; these three are skipped. Filename6 has no path field
  // but is still kept as a file.
  ini.Parse(
      "[Favorite]\nCount=9\n"
      "Filename1=Docs,1,お気に入り,0\n"
      "Filename2=too,1,few\n"
      "Filename3=bad level,x,Docs,1,/x/b.txt\n"
      "Filename4=zero level,0,Docs,1,/x/z.txt\n"
      "Filename5=f.txt,2,Docs,1,/x/f.txt\n"
      "Filename6=no path,2,Docs,1\n");
  const std::vector<TFavoriteEntry> entries = ReadFavorites(ini);
  const std::vector<TFavoriteEntry> expected = {{"Docs", 1, std::string(TFavoriteTree::kRootName), true, ""},
                                                {"f.txt", 2, "Docs", false, "/x/f.txt"},
                                                {"no path", 2, "Docs", false, ""}};
  EXPECT_EQ(entries, expected);
  // Rewriting with one entry erases Filename2 and Filename3 written earlier.
  WriteFavorites(ini, {expected[0]});
  EXPECT_EQ(ini.KeyNames("Favorite"), (Strings{"Count", "Filename1"}));
}

TEST(FileHistorySettingsTest, RoundTripLimitedToHistoryNumWithoutStaleEntries) {
  TIniFile ini;
  WriteFileHistory(ini, {"/a", "/b", "/c", "/d"}, 8);
  // A limit of 2 keeps only the first two entries and erases H2 and H3 from the earlier write.
  WriteFileHistory(ini, {"/x", "/y", "/z"}, 2);
  EXPECT_EQ(ini.Text(), "[History]\nCount=2\nH0=/x\nH1=/y\n");
  EXPECT_EQ(ReadFileHistory(Reparsed(ini)), (Strings{"/x", "/y"}));
  WriteFileHistory(ini, {"/x"}, 99);  // never more than 32 anyway
  EXPECT_EQ(ReadFileHistory(ini), Strings{"/x"});
}

TEST(FileHistorySettingsTest, ReadingDropsEmptyAndDuplicateEntriesAndKeepsCase) {
  TIniFile ini;
  // The empty H1 and the exact duplicate H3 are dropped, while "/a/x.txt" differs only in case and
  // is kept.
  ini.Parse("[History]\nCount=5\nH0=/a/X.txt\nH1=\nH2=/a/x.txt\nH3=/a/X.txt\nH4=/b\n");
  EXPECT_EQ(ReadFileHistory(ini), (Strings{"/a/X.txt", "/a/x.txt", "/b"}));
}

TEST(DialogSettingsTest, EveryDialogSectionRoundTrips) {
  // The values contain commas, quotes, blanks, empty items and CP932 text, so the quoting of each
  // list field is exercised on the way through the text.
  TCommandDialogInfo command{{"make -j2", Cp932("echo \"日本\"")}, true, false};
  TFindDialogInfo find{{"a,b", ""}, true, false, true, false};
  TReplaceDialogInfo replace{{"x"}, {Cp932("置換")}, false, true, false, true};
  TGrepDialogInfo grep{{"TODO"}, {"/src", "/home/u/my dir"}, {"*.c *.h"}, true, true};
  TSendMailDialogInfo mail{{"a@example.com"}, {Cp932("件名")}};
  TIniFile ini;
  WriteCommandDialog(ini, command);
  WriteFindDialog(ini, find);
  WriteReplaceDialog(ini, replace);
  WriteGrepDialog(ini, grep);
  WriteSendMailDialog(ini, mail);
  const TIniFile back = Reparsed(ini);
  TCommandDialogInfo command2;
  TFindDialogInfo find2;
  TReplaceDialogInfo replace2;
  TGrepDialogInfo grep2;
  TSendMailDialogInfo mail2;
  ReadCommandDialog(back, command2);
  ReadFindDialog(back, find2);
  ReadReplaceDialog(back, replace2);
  ReadGrepDialog(back, grep2);
  ReadSendMailDialog(back, mail2);
  EXPECT_EQ(command2, command);
  EXPECT_EQ(find2, find);
  EXPECT_EQ(replace2, replace);
  EXPECT_EQ(grep2, grep);
  EXPECT_EQ(mail2, mail);
}

}  // namespace
}  // namespace qv
