// Dialog, Keyboard, Mouse and Clipboard through the desktop interface: what
// the scripts see with a desktop installed, and the error without one.
#include "harness.h"
#include "script_ext/desktop.h"

namespace qv::testing {
namespace {

// Records each dialog, key and check-list query in log so tests can check the arguments and call
// order the script objects pass on, and answers from its public fields: files for the open
// dialogs, clipboard for the clipboard, answer for the check list.
class FakeDesktop : public IScriptDesktop {
 public:
  bool OpenFiles(const std::string& title, const std::string& fileName, bool multiple,
                 std::vector<std::string>& chosen) override {
    log += "open(" + title + "," + fileName + "," + (multiple ? "many" : "one") + ")";
    chosen = files;
    // An empty files list acts as a cancelled dialog, which is why Dialogs expects openFile to
    // give null and openFiles an empty list before files is filled.
    return !files.empty();
  }
  bool SaveFile(const std::string& title, const std::string& fileName, std::string& chosen) override {
    log += "save(" + title + "," + fileName + ")";
    chosen = fileName + ".saved";
    // An empty fileName makes the save dialog report cancel, which is how Dialog.saveFile("S")
    // comes out as null.
    return !fileName.empty();
  }
  bool OpenFolder(const std::string& title, const std::string& start, std::string& chosen) override {
    log += "folder(" + title + "," + start + ")";
    chosen = "/picked";
    return true;
  }
  bool IsKeyDown(int key) override {
    log += "key(" + std::to_string(key) + ")";
    // 0x10 is 16, the code the Keyboard log shows Keyboard.shift asking for, so shift reads true
    // while ctrl (17) and alt (18) read false.
    return key == 0x10 || key == 'A';
  }
  // Field order matches the script output 12,34 true false true for x, y, lbutton, mbutton and
  // rbutton.
  TMouseState MouseState() override { return {12, 34, true, false, true}; }
  bool ClipboardHasText() override { return !clipboard.empty(); }
  std::string ClipboardText() override { return clipboard; }
  void SetClipboardText(const std::string& text) override { clipboard = text; }
  bool CheckList(const std::string& title, const std::vector<std::string>& items, std::vector<bool>& checked) override {
    log += "list(" + title + "," + std::to_string(items.size()) + ")";
    if (!answer) return false;
    for (std::size_t i = 0; i < checked.size(); ++i) checked[i] = !checked[i];  // the user flips every tick
    return true;
  }
  bool answer = true;

  std::vector<std::string> files;
  std::string clipboard, log;
};

class DesktopTest : public ::testing::Test {
 protected:
  // Installed for each test and removed in TearDown so NoDesktop sees none; h_ already exists when
  // this runs, so these tests pass only if the script objects fetch the desktop when they are
  // called.
  void SetUp() override { SetScriptDesktop(&desktop_); }
  void TearDown() override { SetScriptDesktop(nullptr); }
  FakeDesktop desktop_;
  ScriptHarness h_;
};

TEST_F(DesktopTest, Keyboard) {
  // isDown with an empty or missing argument makes no desktop call and gives undefined, so only
  // five keys reach the log.
  EXPECT_EQ(h_.Run("print(Keyboard.isDown(\"A\"), Keyboard.isDown(\"a\"), typeof(Keyboard.isDown(\"\")),"
                   " typeof(Keyboard.isDown()), Keyboard.shift, Keyboard.ctrl, Keyboard.alt);"),
            "truefalseundefinedundefinedtruefalsefalse");
  // Arguments are evaluated from the last to the first.
  EXPECT_EQ(desktop_.log, "key(18)key(17)key(16)key(97)key(65)");
}

TEST_F(DesktopTest, MouseAndClipboard) {
  EXPECT_EQ(h_.Run("print(Mouse.x, \",\", Mouse.y, Mouse.lbutton, Mouse.mbutton, Mouse.rbutton);"), "12,34truefalsetrue");
  // Assigning the number 12 stores its text, and printing Clipboard itself gives that text as
  // well.
  EXPECT_EQ(h_.Run("print(Clipboard.hasText(), \"[\", Clipboard.asText, \"]\"); Clipboard.asText = 12;"
                   "print(Clipboard.hasText(), Clipboard, Clipboard.toString());"),
            "false[]true1212");
  EXPECT_EQ(desktop_.clipboard, "12");
}

TEST_F(DesktopTest, Dialogs) {
  EXPECT_EQ(h_.Run("print(Dialog.openFile(\"T\", \"x.txt\"), Dialog.openFiles().count);"), "null0");
  desktop_.files = {"/a", "/b"};
  EXPECT_EQ(h_.Run("print(Dialog.openFile(\"T\"), Dialog.openFiles(\"U\").commaText);"), "/a/a,/b");
  EXPECT_EQ(h_.Run("print(Dialog.saveFile(\"S\", \"n\"), Dialog.saveFile(\"S\"), Dialog.openFolder(\"F\", \"/s\"));"),
            "n.savednull/picked");
  desktop_.log.clear();
  h_.Run("Dialog.openFolder();");
  // The default title is the program's name; the default start folder the
  // current one.
  EXPECT_EQ(desktop_.log, "folder(script_ext_desktop_test,.)");
}

TEST_F(DesktopTest, CheckListBox) {
  const char* const setup =
      "var c = new CheckListBox(); c.add('one'); c.add('two', true); c.add('three');"
      "c.setChecked(2, true); c.setChecked(9, true);";
  // Trace: the ticks start as one=false, two=true, three=true after setChecked(2); setChecked(9)
  // is out of range and leaves getChecked(9) false; execute flips them to true, false, false.
  EXPECT_EQ(h_.Run(std::string(setup) +
                   "print(c.count, c.item(1), c.getChecked(0), c.getChecked(1), c.getChecked(2), c.getChecked(9));"
                   "var ok = c.execute('Pick'); print(ok, c.getChecked(0), c.getChecked(1), c.getChecked(2));"),
            "3twofalsetruetruefalsetruetruefalsefalse");
  EXPECT_EQ(desktop_.log, "list(Pick,3)");
  // Cancel keeps the ticks as they were.
  desktop_.answer = false;
  // The same harness runs setup again, which redefines c with fresh ticks, so getChecked(1) is
  // true only because the cancel changed nothing.
  EXPECT_EQ(h_.Run(std::string(setup) + "var ok = c.execute(); print(ok, c.getChecked(1)); c.clear(); print(c.count);"),
            "falsetrue0");
}

TEST(NoDesktop, ClearErrors) {
  ScriptHarness h;
  const char* const cases[][2] = {
      {"Keyboard.shift;", "Keyboard"},
      {"Keyboard.isDown(\"A\");", "Keyboard"},
      {"Mouse.x;", "Mouse"},
      {"Clipboard.asText = 1;", "Clipboard"},
      {"Dialog.openFile();", "Dialog"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(h.Run(c[0]), std::string("Exception: EDesktopError(1) => ") + c[1] +
                               " needs a desktop, and none is available\r\n")
        << c[0];
}

}  // namespace
}  // namespace qv::testing
