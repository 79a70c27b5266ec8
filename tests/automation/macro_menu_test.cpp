// The macro menus' model, and a macro file run the way the window runs one:
// through the macro runner, with Editor and Window over the documents.
#include "automation/macro_menu.h"

#include <cstdio>
#include <fstream>

#include "automation_fixture.h"
#include "automation/window_object.h"
#include "script/macro_runner.h"

namespace qv::test {
namespace {

using TList = std::vector<std::vector<std::string>>;

// Writes each item as EntryIndex:Caption:Shortcut; so that a whole list can be compared in one
// string.
std::string Items(const std::vector<TMacroMenuItem>& items) {
  std::string s;
  for (const TMacroMenuItem& i : items) s += std::to_string(i.EntryIndex) + ":" + i.Caption + ":" + i.Shortcut + ";";
  return s;
}

TEST(MacroMenu, ItemsOfBothMenus) {
  // Rows may be shorter than five fields. The tool menu lists every row; the edit menu lists only
  // rows whose fifth field is "1", and EntryIndex keeps the row's index in the full list (Tidy is
  // 2).
  const TList list = {
      {"Sort", "/m/sort.krs", "", "Ctrl+Shift+S", "1"},
      {"Count", "/m/count.krs"},
      {"Tidy", "/m/tidy.krs", "a b", "", "1"},
      {"Off", "/m/off.krs", "", "", "0"},
  };
  EXPECT_EQ(Items(MacroMenuItems(list, mmTool)), "0:Sort:Ctrl+Shift+S;1:Count:;2:Tidy:;3:Off:;");
  EXPECT_EQ(Items(MacroMenuItems(list, mmEdit)), "0:Sort:Ctrl+Shift+S;2:Tidy:;");
  // Empty lists: the one "（なし）" item, which runs nothing.
  EXPECT_EQ(Items(MacroMenuItems({}, mmTool)), "-1::;");
  // A list with no row flagged for the edit menu also gives the single placeholder.
  EXPECT_EQ(Items(MacroMenuItems({{"Count", "/m/count.krs"}}, mmEdit)), "-1::;");
}

TEST(MacroMenu, ArgumentsSplitAtBlanksWithQuotesGrouping) {
  struct Case {
    const char* text;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"one \"two three\"", {"one", "two three"}},
      {"  a   b\tc  ", {"a", "b", "c"}},
      {"\"\" x", {"", "x"}},
      {"pre\"fix mid\"post", {"prefix midpost"}},
      {"\"open end", {"open end"}},
  };
  // Blanks and tabs separate arguments; quotes group text, "" yields an empty argument, quotes
  // inside a word join its parts, and an unclosed quote runs to the end.
  for (const Case& c : cases) EXPECT_EQ(SplitMacroArguments(c.text), c.args) << c.text;
}

TEST(MacroMenu, WhatAnEntryRuns) {
  const TList list = {{"Run", "/m/run.krs", "one \"two three\""}};
  std::string file;
  std::vector<std::string> args;
  // With no document open, an index past the list, or -1, nothing is chosen; on success the file
  // and the split arguments are returned.
  EXPECT_FALSE(MacroToRun(list, 0, false, file, args));  // no document open
  EXPECT_FALSE(MacroToRun(list, 1, true, file, args));
  EXPECT_FALSE(MacroToRun(list, -1, true, file, args));
  ASSERT_TRUE(MacroToRun(list, 0, true, file, args));
  EXPECT_EQ(file, "/m/run.krs");
  EXPECT_EQ(args, (std::vector<std::string>{"one", "two three"}));
}

// A window over the test documents: tab activation and the file getters.
class TDocumentsWindow : public TWindowHost {
 public:
  // Tab calls go straight to the test documents, and ActivateTab changes docs.active; ExecCommand
  // only records the names, and the other calls do nothing.
  explicit TDocumentsWindow(TTestDocuments& docs) : docs_(docs) {}
  TWindowRect Geometry() const override { return {}; }
  void SetGeometry(const TWindowRect&) override {}
  bool IsShown(TWindowPart) const override { return false; }
  int TabCount() const override { return docs_.DocumentCount(); }
  int ActiveTab() const override { return docs_.active; }
  void ActivateTab(int index) override { docs_.active = index; }
  std::string TabFileName(int index) const override { return docs_.docs[static_cast<size_t>(index)].FileName; }
  int TabEditMode(int index) const override { return docs_.docs[static_cast<size_t>(index)].EditMode; }
  int TabTextCode(int) const override { return 1; }
  int TabRetCode(int) const override { return 1; }
  void ExecCommand(std::string_view name) override { commands.emplace_back(name); }
  void ClearOutput() override {}
  void ExecCommandInOutput(const std::string&) override {}
  void PlayKeyMacro(const std::string&) override {}
  std::vector<std::string> commands;

 private:
  TTestDocuments& docs_;
};

TEST(MacroRun, AMacroEditsDocumentsSwitchesTabsAndReportsItsError) {
  TKRS host;
  TTestDocuments docs;
  TDocumentsWindow window(docs);
  RegisterAutomationClasses(host, &docs, &window);
  docs.Add("/tmp/first.txt", "alpha");
  docs.Add("/tmp/second.txt", "beta");
  const std::string file = ::testing::TempDir() + "macro_menu_test.krs";
  std::ofstream(file, std::ios::binary) << "Editor.Text = Editor.Text + '!' + arguments[0];\n"
                                           "Window.EditorTabNo = 1;\n"
                                           "var second = new Editor();\n"
                                           "print(second.Text + ',' + Window.GetFileName(Window.EditorTabNo));\n"
                                           "Window.ExecMenu(1, 6);\n"
                                           "nosuch();\n";
  TMacroRunner runner(host);
  std::string out;
  std::vector<std::string> lines;
  runner.OnOutput = [&](std::string_view s) { out += s; };
  runner.OnError = [&](const std::string& f, int line, std::string_view msg) {
    lines.push_back(TMacroRunner::ErrorLine(f, line, msg));
  };
  const TMacroResult r = runner.Run(file, {"arg"});
  // Compiled stays true because the error arises only at run time.
  EXPECT_TRUE(r.Compiled);
  EXPECT_EQ(docs.Ed(0).Lines().Text(), "alpha!arg");
  EXPECT_EQ(docs.active, 1);
  EXPECT_EQ(out, "beta,/tmp/second.txt");
  // Window.ExecMenu(1, 6) reaches the window as the command name "FileSave".
  EXPECT_EQ(window.commands, std::vector<std::string>{"FileSave"});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind(file + "(6): Exception: ENameError(6) => ", 0), 0u) << lines[0];
  UnregisterAutomation(host);
  std::remove(file.c_str());
}

}  // namespace
}  // namespace qv::test
