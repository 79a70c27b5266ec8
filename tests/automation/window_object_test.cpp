// The Window script object over a recorded fake window.
#include "automation/window_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "automation/automation.h"
#include "script/host.h"
#include "script/macro_runner.h"
#ifdef QV_HAVE_COMMAND_TABLE
#include "app/command_table.h"
#include "app/settings_main.h"
#endif

namespace qv {
namespace {

// Fake host that answers from its public fields and appends one text entry to calls for each
// action, so tests can compare both which actions ran and their order. The tab readers use at(),
// which throws for an index outside tabs.
class TFakeWindow : public TWindowHost {
 public:
  struct TTab {
    std::string FileName;
    int EditMode, TextCode, RetCode;
  };

  long long Handle() const override { return 4242; }
  TWindowRect Geometry() const override { return rect; }
  void SetGeometry(const TWindowRect& r) override { rect = r; }
  // Exactly one part reads as shown at a time, so the bar test can move the single true value from
  // part to part.
  bool IsShown(TWindowPart part) const override { return part == shown; }
  int TabCount() const override { return static_cast<int>(tabs.size()); }
  int ActiveTab() const override { return active; }
  void ActivateTab(int index) override {
    calls.push_back("activate " + std::to_string(index));
    active = index;
  }
  std::string TabFileName(int index) const override { return tabs.at(static_cast<size_t>(index)).FileName; }
  int TabEditMode(int index) const override { return tabs.at(static_cast<size_t>(index)).EditMode; }
  int TabTextCode(int index) const override { return tabs.at(static_cast<size_t>(index)).TextCode; }
  int TabRetCode(int index) const override { return tabs.at(static_cast<size_t>(index)).RetCode; }
  std::string ExeName() const override { return "/opt/qv/QvEdit2"; }
  void ExecCommand(std::string_view name) override { calls.push_back(std::string(name)); }
  void ClearOutput() override { calls.push_back("clear output"); }
  void ExecCommandInOutput(const std::string& commandLine) override { calls.push_back("output> " + commandLine); }
  void PlayKeyMacro(const std::string& fileName) override { calls.push_back("key macro " + fileName); }

  TWindowRect rect{10, 20, 640, 480};
  TWindowPart shown = wpBottomPanel;
  std::vector<TTab> tabs;
  // -1 marks no active tab while tabs is empty.
  int active = -1;
  std::vector<std::string> calls;
};

// Registers the automation classes with the fake window as host and gathers the script's standard
// output and error into out and err.
class WindowObjectTest : public ::testing::Test {
 protected:
  WindowObjectTest() {
    RegisterAutomationClasses(host, nullptr, &window);
    host.SetOnStdout([this](TKestrel&, std::string_view s) { out += s; });
    host.SetOnStderr([this](TKestrel&, std::string_view s) { err += s; });
  }
  // Unregisters so the next test starts from a host without these classes.
  ~WindowObjectTest() override { UnregisterAutomation(host); }

  // Clears both buffers, then requires the source to compile and to run without writing to
  // standard error. It returns only what this run printed.
  std::string Run(const std::string& source) {
    out.clear();
    err.clear();
    EXPECT_TRUE(host.CompileText(source)) << err;
    host.Run();
    EXPECT_EQ(err, "") << source;
    return out;
  }

  TKRS host;
  TFakeWindow window;
  std::string out, err;
};

// Each case maps a group and item number to the command ExecMenu must run, or to "" when it must
// run nothing. Both the script call and MenuCommandName are checked against the same name.
TEST_F(WindowObjectTest, ExecMenuRunsTheNumberedCommand) {
  struct Case {
    int group, item;
    const char* name;  // "" for numbers that run nothing
  } cases[] = {
      {1, 1, "FileNew"},          {1, 6, "FileSave"},           {1, 11, "FileReLoadSJIS"},
      {1, 13, "FileReLoadJIS"},   {1, 19, "FileClearHistory"},  {1, 20, ""},
      {2, 1, "EditUndo"},         {2, 8, "EditCopyQuote"},      {2, 22, "EditConvToLower"},
      {2, 23, "EditConvToUpper"}, {2, 34, "EditReadOnly"},      {2, 35, ""},
      {3, 4, "SearchFindMark"},   {3, 5, "SearchReplace"},      {3, 13, "SearchGrep"},
      {4, 1, "ViewLeftPanel"},    {4, 2, "ViewBottomPanel"},    {4, 3, "ViewToolBarFile"},
      {4, 9, "ViewToolBarTool3"}, {4, 10, "ViewToolBarHelp"},   {4, 15, "ViewMarkSpace"},
      {4, 20, "ViewLeftBar"},     {4, 29, "ViewWordWrapWindow"}, {4, 30, ""},
      {5, 3, "ToolEditStd"},      {5, 7, "ToolEditPerl"},       {5, 8, "ToolEditRuby"},
      {5, 13, "ToolEditPLSQL"},   {5, 16, "ToolExecDos"},       {5, 21, "ToolKeyMacroOpen"},
      {6, 1, "HelpReadme"},       {6, 2, "HelpVersion"},        {6, 3, ""},
      {0, 1, ""},                 {7, 1, ""},                   {1, 0, ""},
      {-1, -1, ""},
  };
  // Cleared on each pass so that calls holds only this case's command.
  for (const Case& c : cases) {
    window.calls.clear();
    Run("Window.ExecMenu(" + std::to_string(c.group) + ", " + std::to_string(c.item) + ");");
    // An empty name gives an empty expectation, meaning no call at all.
    const std::vector<std::string> expected =
        *c.name ? std::vector<std::string>{c.name} : std::vector<std::string>{};
    EXPECT_EQ(window.calls, expected) << c.group << "," << c.item;
    EXPECT_EQ(MenuCommandName(c.group, c.item), c.name);
  }
  window.calls.clear();
  // A single argument must run nothing, not item 0 or a default.
  Run("Window.ExecMenu(1);");  // both numbers are needed
  EXPECT_TRUE(window.calls.empty());
}

#ifdef QV_HAVE_COMMAND_TABLE
// Every name the menu numbers give is a command of the window's table (the
// tool-bar toggles: one of its tool bars), so none of them can miss.
TEST(WindowMenuTable, EveryNameIsAWindowCommand) {
  // Item counts of groups 1 to 6, matching the last named item of each group in the ExecMenu cases
  // (for example 19 in group 1, whose item 20 is empty).
  const int counts[] = {19, 34, 13, 29, 21, 2};
  for (int group = 1; group <= 6; ++group) {
    for (int item = 1; item <= counts[group - 1]; ++item) {
      const std::string_view name = MenuCommandName(group, item);
      ASSERT_FALSE(name.empty()) << group << "," << item;
      // rfind with position 0 is a starts-with test. substr(11) drops the 11 characters of
      // "ViewToolBar", so "ViewToolBarFile" leaves "File".
      if (name.rfind("ViewToolBar", 0) == 0) {
        const std::string_view bar = name.substr(11);
        EXPECT_NE(std::find(kToolBarNames.begin(), kToolBarNames.end(), bar), kToolBarNames.end()) << name;
      } else {
        const TCommandInfo* info = FindCommand(name);
        ASSERT_NE(info, nullptr) << name;
        // Groups 1 to 5 map to the command groups 0 to 4, and group 6 maps to cgHelp.
        EXPECT_EQ(info->Group, group == 6 ? cgHelp : static_cast<TCommandGroup>(group - 1)) << name;
      }
    }
    // The item one past each count must have no name, so the counts are exact.
    EXPECT_TRUE(MenuCommandName(group, counts[group - 1] + 1).empty());
  }
}
#endif

TEST_F(WindowObjectTest, TabsAndTheirFiles) {
  // The fields in order are file name, edit mode, text code and return code.
  window.tabs = {{"/tmp/a.c", 2, 1, 1}, {"/tmp/b.txt", 1, 12, 3}};
  window.active = 0;
  // Trace: 2 tabs, active 0, tab 1 gives "/tmp/b.txt", 12 and 3, tab 0 gives edit mode 2. Indexes
  // 2 and -1 give -1 for the edit mode and undefined for the rest, as does a missing argument.
  EXPECT_EQ(Run("print([Window.EditorTabCount, Window.EditorTabNo, Window.GetFileName(1), Window.GetEditMode(0),"
                " Window.GetTextCode(1), Window.GetRetCode(1), Window.GetEditMode(2), Window.GetEditMode(-1),"
                " typeof(Window.GetFileName(-1)), typeof(Window.GetFileName(2)), typeof(Window.GetTextCode(2)),"
                " typeof(Window.GetRetCode(-1)), typeof(Window.GetFileName())].join(','));"),
            "2,0,/tmp/b.txt,2,12,3,-1,-1,undefined,undefined,undefined,undefined,undefined");
  // Only a valid index activates a tab.
  Run("Window.EditorTabNo = Window.EditorTabCount; Window.EditorTabNo = -1; Window.EditorTabNo = 1;");
  // Count (2) and -1 are rejected without a call, so only the move to tab 1 reaches the window.
  EXPECT_EQ(window.calls, std::vector<std::string>{"activate 1"});
  EXPECT_EQ(Run("print(Window.EditorTabNo);"), "1");
}

TEST_F(WindowObjectTest, PlaceSizeBarsAndNames) {
  // The lower-case showbottompanel reads the same as ShowBottomPanel.
  EXPECT_EQ(Run("print([Window.Left, Window.Top, Window.Width, Window.Height, Window.Handle, Window.ExeName,"
                " Window.ShowBottomPanel, Window.ShowLeftPanel, Window.showbottompanel].join(','));"),
            "10,20,640,480,4242,/opt/qv/QvEdit2,true,false,true");
  // Setting two fields must leave Top unchanged, so each setter writes back the whole rectangle
  // with only its own field changed.
  Run("Window.Left = 5; Window.Height = 300;");
  EXPECT_EQ(window.rect.Left, 5);
  EXPECT_EQ(window.rect.Top, 20);
  EXPECT_EQ(window.rect.Height, 300);
  struct Case {
    TWindowPart part;
    const char* property;
  } cases[] = {
      {wpLeftPanel, "ShowLeftPanel"},       {wpBottomPanel, "ShowBottomPanel"},
      {wpToolBarFile, "ShowToolBarFile"},   {wpToolBarEdit, "ShowToolBarEdit"},
      {wpToolBarSearch, "ShowToolBarSearch"}, {wpToolBarView, "ShowToolBarView"},
      {wpToolBarTool1, "ShowToolBarTool1"}, {wpToolBarTool2, "ShowToolBarTool2"},
      {wpToolBarTool3, "ShowToolBarTool3"}, {wpToolBarHelp, "ShowToolBarHelp"},
      {wpControlBar, "ShowControlBar"},     {wpStatusBar, "ShowStatusBar"},
      {wpStayOnTop, "ShowStayOnTop"},
  };
  // For each part, one script reads all 13 properties into a string of '1' and '0'. Only the
  // position of the part that is shown may hold '1'.
  for (const Case& c : cases) {
    window.shown = c.part;
    std::string all = "print(";
    for (const Case& other : cases) all += std::string("(Window.") + other.property + " ? '1' : '0') + ";
    all += "'');";
    std::string expected(std::size(cases), '0');
    // The pointer difference is the index of c in cases.
    expected[static_cast<size_t>(&c - cases)] = '1';
    EXPECT_EQ(Run(all), expected) << c.property;
  }
}

TEST_F(WindowObjectTest, OutputPaneAndKeyMacroCallsReachTheWindow) {
  // The calls without arguments must add nothing to calls.
  Run("Window.ClearOutput(); Window.ExecCmdEx('make all'); Window.KeyMacro('/tmp/k.mac');"
      " Window.ExecCmdEx(); Window.KeyMacro();");
  EXPECT_EQ(window.calls, (std::vector<std::string>{"clear output", "output> make all", "key macro /tmp/k.mac"}));
}

TEST_F(WindowObjectTest, ExecCmdReturnsTheOutputWithCrLfLineEnds) {
  // The script receives printf 'a\nb'. The shell's "a\nb" comes back with the break as CR LF.
  EXPECT_EQ(Run("print(Window.ExecCmd(\"printf 'a\\\\nb'\"));"), "a\r\nb");
  // Standard error follows standard output.
  EXPECT_EQ(Run("print(Window.ExecCmd('echo err >&2; echo out'));"), "out\r\nerr\r\n");
  EXPECT_EQ(Run("print(typeof(Window.ExecCmd()));"), "undefined");
}

// While a command runs, the macro's events keep turning and a stop ends
// the macro without waiting for the command.
TEST_F(WindowObjectTest, ExecCmdKeepsEventsTurningAndCanBeStopped) {
  // The script's first line runs a 5-second command, and its print must never run.
  const std::string file = ::testing::TempDir() + "window_object_test.krs";
  std::ofstream(file, std::ios::binary) << "var s = Window.ExecCmd('sleep 5');\nprint('not reached');\n";
  TMacroRunner runner(host);
  std::vector<std::string> errors;
  runner.OnOutput = [&](std::string_view s) { out += s; };
  runner.OnError = [&](const std::string&, int, std::string_view msg) { errors.emplace_back(msg); };
  int calls = 0;
  // The runner calls this while the command runs, and the third call stops the macro.
  runner.ProcessEvents = [&] {
    if (++calls == 3) runner.Stop();
  };
  const auto start = std::chrono::steady_clock::now();
  const TMacroResult r = runner.Run(file, {});
  // Finishing in under 4 seconds shows that the 5-second command was not waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_TRUE(r.Stopped);
  EXPECT_GE(calls, 3);
  EXPECT_EQ(out, "");
  // Stopping reports exactly this one error, and nothing is printed.
  EXPECT_EQ(errors, std::vector<std::string>{"Abort Script(1)"});
  std::remove(file.c_str());
}

// Per the cases, CR, LF and CR LF each become CR LF, and two breaks in a row (LF LF, CR LF CR LF,
// CR CR LF) become one. Three LFs become two, and the empty string stays empty.
TEST(WindowCommandOutput, LineEndsAreNormalised) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\nb", "a\r\nb"},         {"a\r\nb", "a\r\nb"},     {"a\rb", "a\r\nb"},
      {"a\r\r\nb", "a\r\nb"},     {"a\r\n\r\nb", "a\r\nb"}, {"a\n\nb", "a\r\nb"},
      {"a\n\n\nb", "a\r\n\r\nb"}, {"end\n", "end\r\n"},     {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeCommandOutput(c.in), c.out) << c.in;
}

// With no window host, every reader returns its none value and every action or setter does
// nothing, without error.
TEST(WindowObjectWithoutHost, EveryMemberReadsNone) {
  TKRS host;
  RegisterAutomationClasses(host, nullptr, nullptr);
  std::string out;
  host.SetOnStdout([&](TKestrel&, std::string_view s) { out += s; });
  ASSERT_TRUE(host.CompileText(
      "Window.ExecMenu(1, 1); Window.EditorTabNo = 0; Window.Left = 3;\n"
      "print([Window.EditorTabCount, Window.EditorTabNo, Window.Left, Window.ShowStatusBar,"
      " '[' + Window.ExeName + ']', typeof(Window.GetFileName(0)), Window.GetEditMode(0),"
      " typeof(Window.ExecCmd('echo x'))].join(','));"));
  host.Run();
  // Trace: count, tab number and Left are -1, the bar reads false, the name is empty, the file
  // name is undefined, the edit mode is -1 and ExecCmd gives undefined.
  EXPECT_EQ(out, "-1,-1,-1,false,[],undefined,-1,undefined");
  UnregisterAutomation(host);
}

}  // namespace
}  // namespace qv
