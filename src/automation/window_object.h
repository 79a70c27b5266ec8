// The script object `Window`: the main window as a whole for macros — its
// place and size, which bars and panels show, the document tabs, every menu
// command by number, the output pane, console commands and key-stroke
// macros. The object keeps no state: every member asks the window through
// TWindowHost, which the window layer implements. Without a host every
// property reads as its none value and every method does nothing.
#pragma once

#include <string>
#include <string_view>

#include "script/object.h"

namespace qv {

class TJEngine;

// The parts of the window whose visibility a macro can read.
enum TWindowPart : int {
  wpLeftPanel,
  wpBottomPanel,
  wpToolBarFile,
  wpToolBarEdit,
  wpToolBarSearch,
  wpToolBarView,
  wpToolBarTool1,
  wpToolBarTool2,
  wpToolBarTool3,
  wpToolBarHelp,
  wpControlBar,   // the dock that holds the tool bars
  wpStatusBar,
  wpStayOnTop,    // the "常に手前に表示(&O)" option is on
};

struct TWindowRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// What the Window object needs from the main window. Every call comes on
// the thread that runs the macro (the window's own). Tab indexes are 0-based
// and checked by the object before a per-tab call is made.
class TWindowHost {
 public:
  virtual ~TWindowHost() = default;

  virtual long long Handle() const { return 0; }  // native window id, 0 for none
  virtual TWindowRect Geometry() const = 0;
  virtual void SetGeometry(const TWindowRect& rect) = 0;
  virtual bool IsShown(TWindowPart part) const = 0;

  virtual int TabCount() const = 0;
  virtual int ActiveTab() const = 0;  // -1 when there is none
  virtual void ActivateTab(int index) = 0;
  virtual std::string TabFileName(int index) const = 0;
  // The edit mode the tab's file name maps to (1 Std ... 11 PLSQL, 100 + k
  // user mode k), -1 when none.
  virtual int TabEditMode(int index) const = 0;
  virtual int TabTextCode(int index) const = 0;
  virtual int TabRetCode(int index) const = 0;
  // Full path of the running program; the default reads /proc/self/exe.
  virtual std::string ExeName() const;

  // Runs the window command `name` — the command table's name, the action's
  // name without "Action" ("FileSave", "ViewBottomPanel"; the tool-bar
  // toggles are "ViewToolBar" + the bar's settings name, "ViewToolBarFile")
  // — exactly as its menu item does. A checkable command flips its on/off
  // state first (as triggering its action does).
  virtual void ExecCommand(std::string_view name) = 0;
  // Empties the output pane.
  virtual void ClearOutput() = 0;
  // Shows the bottom panel and its output page, focuses the output pane,
  // appends "> " + the command line, and starts the command (a command line
  // for the user's shell) in the output pane's runner; returns at once.
  virtual void ExecCommandInOutput(const std::string& commandLine) = 0;
  // Loads the key-stroke macro file into the key-macro player and plays it.
  virtual void PlayKeyMacro(const std::string& fileName) = 0;
};

// Makes `host` the window of Window objects created by `engine` (null
// unbinds); RegisterAutomationClasses does this.
void BindWindowObjectHost(const TJEngine& engine, TWindowHost* host);
TWindowHost* WindowObjectHostOf(const TJEngine* engine);

// The command a menu number runs: the name ExecCommand gets, or an empty
// view for a number the table does not list. Groups: 1 File, 2 Edit,
// 3 Search, 4 View, 5 Tool, 6 Help.
std::string_view MenuCommandName(int group, int item);

// Runs a console command line through "/bin/sh -c" to its end (no input)
// and returns its standard output followed by its standard error with the
// line ends normalised (NormalizeCommandOutput); a command that cannot be
// started gives the reason. Window.ExecCmd runs it on a worker thread while
// the macro's thread keeps running the host's event-step handler and stop
// checks, so the window stays responsive and a stopped macro does not wait
// for the command.
std::string RunCommandForScript(const std::string& commandLine);

// The line ends of a command's output as a macro receives them: every line
// end (CR LF, a lone LF, a lone CR) becomes CR LF, and a pair of line ends
// in a row becomes one. Applied as CR LF -> CR, LF -> CR, CR CR -> CR,
// CR -> CR LF, each once over the whole text, in that order.
std::string NormalizeCommandOutput(std::string_view text);

class TWindowObject : public TJObject {
 public:
  explicit TWindowObject(TJObjectFactory* factory);
  void RegisterMembers() override;

  TWindowHost* Host() const;
};

}  // namespace qv
