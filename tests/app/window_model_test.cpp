// The main window's plain model: the command table and the decisions about
// documents, without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/command_table.h"
#include "app/documents.h"
#include "app/edit_modes.h"
#include "textio/unicode.h"

namespace qv {
namespace {

TEST(CommandTableTest, EveryShortcutKeyHasACommandAndNamesAreUnique) {
  std::set<std::string_view> names;
  // std::set::insert reports false in .second when the name is already present, so a failure
  // streams out the repeated command name.
  for (const TCommandInfo& info : CommandTable()) EXPECT_TRUE(names.insert(info.Name).second) << info.Name;
  // Every key in kShortcutCommands must resolve through FindCommand, so a shortcut can never point
  // at a command the table lacks.
  for (std::string_view key : kShortcutCommands) EXPECT_NE(FindCommand(key), nullptr) << key;
  const TShortcutMap map = BuiltInShortcuts();
  // The built-in map holds exactly as many entries as kShortcutCommands lists, so no key is
  // dropped and none is added.
  EXPECT_EQ(map.size(), kShortcutCommands.size());
  EXPECT_EQ(map.at("FileSave"), std::vector<std::string>{"Ctrl+S"});
  // EditRedo has two bindings, and the vector comparison also fixes their order.
  EXPECT_EQ(map.at("EditRedo"), (std::vector<std::string>{"Ctrl+Y", "Shift+Ctrl+Z"}));
  // A command may be in the map with no default key: FileCloseAll maps to an empty list rather
  // than being absent.
  EXPECT_TRUE(map.at("FileCloseAll").empty());
}

// Each menu of the bar must be non-empty, must neither start nor end with a separator, must never
// hold two separators in a row, and may only list commands whose Built flag is set.
TEST(CommandTableTest, MenusShowOnlyCommandsThatWorkAndNoStraySeparators) {
  for (const TMenuLayout& menu : MenuBarLayout()) {
    // ASSERT ends this test on an empty menu, because front() and back() below are undefined on an
    // empty vector.
    ASSERT_FALSE(menu.Entries.empty()) << menu.Caption;
    EXPECT_NE(menu.Entries.front().Kind, TMenuEntry::meSeparator) << menu.Caption;
    EXPECT_NE(menu.Entries.back().Kind, TMenuEntry::meSeparator) << menu.Caption;
    for (std::size_t i = 0; i < menu.Entries.size(); ++i) {
      const TMenuEntry& e = menu.Entries[i];
      if (e.Kind == TMenuEntry::meCommand) {
        // ASSERT stops before the next line dereferences the FindCommand result.
        ASSERT_NE(FindCommand(e.Name), nullptr) << e.Name;
        EXPECT_TRUE(FindCommand(e.Name)->Built) << e.Name;
      }
      // The loop starts the separator check at i > 0 so that Entries[i - 1] exists; the first
      // entry is already covered by the front() check.
      if (i > 0 && e.Kind == TMenuEntry::meSeparator) {
        EXPECT_NE(menu.Entries[i - 1].Kind, TMenuEntry::meSeparator) << menu.Caption;
      }
    }
  }
}

// One row of the rule table: a rule, the context it is judged in, and whether CommandEnabled must
// allow it.
struct RuleCase {
  TCommandRule Rule;
  TCommandContext Context;
  bool Enabled;
};

// Builds a context with a document open; every other field keeps its TCommandContext default.
TCommandContext Doc(bool readOnly = false, int viewMode = 0) {
  TCommandContext c;
  c.HasDocument = true;
  c.ReadOnly = readOnly;
  c.ViewMode = viewMode;
  return c;
}

TEST(CommandTableTest, EnabledRules) {
  // The default context has no document and no editor, and each rule tried against it comes out
  // disabled.
  TCommandContext none;
  TCommandContext clipboard;
  clipboard.HasEditor = true;
  clipboard.ClipboardHasText = true;
  // Copy of the clipboard context that differs only in EditorReadOnly, so the two crPaste rows
  // isolate that flag.
  TCommandContext readOnlyEditor = clipboard;
  readOnlyEditor.EditorReadOnly = true;
  // crNotView1 is off only in view mode 1 (mode 2 passes), crSaveAll is off in view mode 2, and
  // crReadOnlyToggle on a read-only document is off in mode 1 but on in mode 2; crFileExists fails
  // for a default document.
  const RuleCase cases[] = {
      {crNotView1, Doc(false, 1), false}, {crNotView1, Doc(false, 2), true},
      {crWritable, Doc(true), false},     {crWritable, Doc(false), true},
      {crWritable, none, false},          {crSaveAll, Doc(false, 2), false},
      {crSaveAll, Doc(), true},           {crReadOnlyToggle, Doc(true, 1), false},
      {crReadOnlyToggle, Doc(true, 2), true}, {crFileExists, Doc(), false},
      {crPaste, clipboard, true},         {crPaste, readOnlyEditor, false},
      {crFetchText, none, false},         {crDocument, none, false},
  };
  for (const RuleCase& c : cases) {
    // Streaming the rule names the failing row when a case goes wrong.
    EXPECT_EQ(CommandEnabled(c.Rule, c.Context), c.Enabled) << c.Rule;
  }
}

// The ticked reload item follows the text code: 2 gives the EUC item, 13 the UTF8N item, and an
// unknown code such as 99 falls back to the SJIS item.
TEST(CommandTableTest, ReloadTickFollowsTheTextCode) {
  EXPECT_EQ(CheckedReloadItem(2), "FileReLoadEUC");
  EXPECT_EQ(CheckedReloadItem(13), "FileReLoadUTF8N");
  EXPECT_EQ(CheckedReloadItem(99), "FileReLoadSJIS");
  EXPECT_EQ(ReloadItems().size(), 9u);
}

TEST(DocumentsTest, UntitledNamesAndCaptions) {
  // The bare untitled name counts with or without any extension, but a name with a folder or a
  // different base name does not.
  EXPECT_TRUE(IsUntitledName("無題"));
  EXPECT_TRUE(IsUntitledName("無題.txt"));
  EXPECT_TRUE(IsUntitledName("無題.c"));
  EXPECT_FALSE(IsUntitledName("/home/u/無題.txt"));
  EXPECT_FALSE(IsUntitledName("無題2.txt"));
  // The tab caption keeps only the last path component and appends " *" when the second argument
  // is true.
  EXPECT_EQ(TabCaption("/a/b/c.txt", true), "c.txt *");
  EXPECT_EQ(TabCaption("無題.txt", false), "無題.txt");
  TEditorInfo doc;
  doc.FileName = "/a/b.txt";
  // ApplicationTitleFor(2) supplies the title with the view-mode-2 tag, and WindowCaption joins it
  // to the file name with " - ".
  EXPECT_EQ(WindowCaption(ApplicationTitleFor(2), &doc), "QvEditor2 [閲覧モード2] - /a/b.txt");
  // With no document the caption is the title alone.
  EXPECT_EQ(WindowCaption("QvEditor2", nullptr), "QvEditor2");
  // A file at the root gives "/" as its folder, not an empty string.
  EXPECT_EQ(FolderPart("/x.txt"), "/");
}

TEST(DocumentsTest, TheListHoldsAtMost128AndFindsFilesByWhatTheyAre) {
  TDocumentList list;
  // Each of the kMaxDocuments additions must succeed, filling the list exactly.
  for (int i = 0; i < kMaxDocuments; ++i) ASSERT_NE(list.Add("無題.txt", nullptr), nullptr);
  EXPECT_TRUE(list.Full());
  // Once the list is full, Add returns nullptr instead of growing past kMaxDocuments.
  EXPECT_EQ(list.Add("/tmp/x", nullptr), nullptr);
  EXPECT_EQ(list.IndexOfFile("無題.txt"), -1);  // untitled documents never match
  TDocumentList files;
  files.Add("/tmp/../tmp/some-file", nullptr);
  // A path spelled with ".." still finds the same file at index 0.
  EXPECT_EQ(files.IndexOfFile("/tmp/some-file"), 0);
}

TEST(DocumentsTest, GotoLineAndCentring) {
  // The text is a 1-based line number and the result is a 0-based row clamped to the line count:
  // "" and "0" give 0, "5" gives 4, and "11" in 10 lines gives 9.
  EXPECT_EQ(GotoLineTarget("", 10), 0);
  EXPECT_EQ(GotoLineTarget("0", 10), 0);
  EXPECT_EQ(GotoLineTarget("5", 10), 4);
  EXPECT_EQ(GotoLineTarget("11", 10), 9);
  // A number far too large for an int also clamps to the last row instead of overflowing.
  EXPECT_EQ(GotoLineTarget("123456789012345678901234567890", 10), 9);
  // (300, 0, 20) gives 290, which is 300 less half of 20; (3, 100, 20) floors at 0; and (50, 45,
  // 20) yields no new top row at all.
  EXPECT_EQ(CentreTopRowFor(50, 45, 20), std::nullopt);
  EXPECT_EQ(CentreTopRowFor(300, 0, 20), 290);
  EXPECT_EQ(CentreTopRowFor(3, 100, 20), 0);
}

TEST(DocumentsTest, NewFileExtensionsAndOfficeFiles) {
  // Surrounding blanks are trimmed and a missing leading dot is added; input that is only blanks
  // gives an empty extension.
  EXPECT_EQ(NormalizeNewFileExtension("  cpp "), ".cpp");
  EXPECT_EQ(NormalizeNewFileExtension(".h"), ".h");
  EXPECT_EQ(NormalizeNewFileExtension("  "), "");
  // The extension test ignores case ("PDF") and looks only at the file name, so a folder named
  // d.pdf does not make its files convertible.
  EXPECT_TRUE(IsConvertibleFile("/d/Report.PDF"));
  EXPECT_FALSE(IsConvertibleFile("/d.pdf/readme"));
  // Only the extension of the last component is swapped, so the dot in the folder a.b is left
  // alone.
  EXPECT_EQ(ConvertedTextName("/d/a.b/report.doc"), "/d/a.b/report.txt");
  // The source path is passed as a single argument after "-f", with its quotes and blank
  // untouched.
  EXPECT_EQ(ConverterArguments("/usr/bin/conv", "/d/\"x\" y.doc"),
            (std::vector<std::string>{"/usr/bin/conv", "-f", "/d/\"x\" y.doc"}));
}

TEST(DocumentsTest, OpenFilterListsModesWithExtensionsInTheirOrder) {
  TEditModes modes;
  const std::vector<TFileFilter> filters = OpenDialogFilters(modes);
  ASSERT_GE(filters.size(), 3u);
  // The first filter always matches every file; the edit modes follow with their extensions in the
  // mode's own order.
  EXPECT_EQ(filters[0].Caption, "すべてのファイル(*.*)");
  EXPECT_EQ(filters[1].Caption, "C/C++設定(*.c;*.cpp;*.h;*.hpp;*.hxx)");
  // Only the first 12 bytes are compared, which is the UTF-8 length of the mode name and its
  // suffix; the extension list after it is not pinned.
  EXPECT_EQ(filters[2].Caption.substr(0, 12), "Delphi設定");
  EXPECT_EQ(filters[3].Caption, "HTML設定(*.htm;*.html)");  // Std has no extension: left out
  const std::vector<std::string> known = KnownExtensions(modes);
  // The known extensions come back sorted, and "cgi" appears exactly once.
  EXPECT_TRUE(std::is_sorted(known.begin(), known.end()));
  EXPECT_EQ(std::count(known.begin(), known.end(), "cgi"), 1);
}

}  // namespace
}  // namespace qv
