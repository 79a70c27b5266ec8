// The Window object: its members, the menu-number table and console
// commands run to their end.
#include "automation/window_object.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "script/engine.h"
#include "script/operators.h"
#include "tools/launch.h"

namespace qv {
namespace {

// Maps each engine to the host for its Window objects. It is kept apart from the Editor registry
// and guarded by its own mutex.
struct THostRegistry {
  std::mutex lock;
  std::unordered_map<const TJEngine*, TWindowHost*> hosts;
};

THostRegistry& Hosts() {
  static THostRegistry registry;
  return registry;
}

// The menu numbers, group by group; an empty name is a number that runs
// nothing. In the View group, 9 and 15 run the third tool bar's toggle and
// the half-width-space mark, which stand at those places of the menu.
const std::string_view kFileItems[] = {
    "FileNew", "FileOpen", "FileInsert", "FileClose", "FileCloseAll", "FileSave", "FileSaveAs",
    "FileSaveAll", "FileReLoadAuto", "FileReLoadCurrent", "FileReLoadSJIS", "FileReLoadEUC",
    "FileReLoadJIS", "FileReLoadUnicodeLE", "FileReLoadUnicodeBE", "FileReLoadUTF8", "FileReLoadUTF8N",
    "FileSaveCode", "FileClearHistory"};
// Numbers in each group are 1-based list positions: ExecMenu(1, 6) runs FileSave and ExecMenu(2,
// 1) runs EditUndo.
const std::string_view kEditItems[] = {
    "EditUndo", "EditUndoAll", "EditRedo", "EditCut", "EditCopy", "EditPaste", "EditDelete",
    "EditCopyQuote", "EditPasteQuote", "EditCopyFileName", "EditSelectAll", "EditBoxMode",
    "EditFormatIndent", "EditFormatUnIndent", "EditFormatCommentOut", "EditFormatUnCommentOut",
    "EditFormatTrim", "EditFormatTrimLeft", "EditFormatTrimRight", "EditFormatSort", "EditConvIme",
    "EditConvToLower", "EditConvToUpper", "EditConvToZenkaku", "EditConvToHankaku", "EditConvToKana",
    "EditConvToHira", "EditConvToSpace", "EditConvToTab", "EditInsertDateTime", "EditInsertDate",
    "EditInsertTime", "EditInsertFileName", "EditReadOnly"};
const std::string_view kSearchItems[] = {
    "SearchFind", "SearchFindNext", "SearchFindPrev", "SearchFindMark", "SearchReplace", "SearchGotoLine",
    "SearchTagJump", "SearchBracketJump", "SearchMarkSetReset", "SearchMarkNext", "SearchMarkPrev",
    "SearchMarkResetAll", "SearchGrep"};
const std::string_view kViewItems[] = {
    "ViewLeftPanel", "ViewBottomPanel", "ViewToolBarFile", "ViewToolBarEdit", "ViewToolBarSearch",
    "ViewToolBarView", "ViewToolBarTool1", "ViewToolBarTool2", "ViewToolBarTool3", "ViewToolBarHelp",
    "ViewControlBar", "ViewStatusBar", "ViewMarkRet", "ViewMarkTab", "ViewMarkSpace", "ViewMarkDBSpace",
    "ViewMarkEof", "ViewMarkWrap", "ViewMarkUnderline", "ViewLeftBar", "ViewRuler", "ViewVerticalLine",
    "ViewStayOnTop", "ViewTabNext", "ViewTabPrev", "ViewPanelChange", "ViewWordWrapNone",
    "ViewWordWrapColumn", "ViewWordWrapWindow"};
const std::string_view kToolItems[] = {
    "ToolEnv1", "ToolEnv2", "ToolEditStd", "ToolEditCpp", "ToolEditDelphi", "ToolEditJava",
    "ToolEditPerl", "ToolEditRuby", "ToolEditPython", "ToolEditVBScript", "ToolEditJScript",
    "ToolEditHTML", "ToolEditPLSQL", "ToolEditUserAdd", "ToolEditUserDel", "ToolExecDos", "ToolSendMail",
    "ToolKeyMacroRecord", "ToolKeyMacroPlay", "ToolKeyMacroSaveAs", "ToolKeyMacroOpen"};
const std::string_view kHelpItems[] = {"HelpReadme", "HelpVersion"};

// One menu group: its name array and how many names it holds.
struct TGroup {
  const std::string_view* items;
  int count;
};

// Takes the count from the array type, so a group's count always matches its list.
template <size_t N>
constexpr TGroup G(const std::string_view (&items)[N]) {
  return {items, static_cast<int>(N)};
}

// The window host bound to this object's engine, or null; the members check it before acting.
TWindowHost* H(TJObject& self) { return static_cast<TWindowObject&>(self).Host(); }

// A tab index argument, when the host has that tab.
bool TabArg(TJObject& self, const TJValueList& args, TWindowHost*& host, int& tab) {
  // False without a host, without an argument, or for a tab outside 0..TabCount()-1. Most callers
  // then leave their result as it was.
  host = H(self);
  if (!host || args.empty()) return false;
  tab = ToInteger(args[0]);
  return tab >= 0 && tab < host->TabCount();
}

// ---- properties ----

TJValue PHandle(TJObject& s) {
  // The native handle is a long long and is returned as a Double; without a host it is integer -1.
  TWindowHost* h = H(s);
  return h ? TJValue::Double(static_cast<double>(h->Handle())) : TJValue::Integer(-1);
}

template <int TWindowRect::*Field>
TJValue PRect(TJObject& s) {
  // Field picks one of Left, Top, Width or Height through a pointer to member.
  TWindowHost* h = H(s);
  return TJValue::Integer(h ? h->Geometry().*Field : -1);
}

template <int TWindowRect::*Field>
void SetRect(TJObject& s, const TJValue& v) {
  // Read-modify-write of the whole rectangle: setting Left to 100 resends the current Top, Width
  // and Height unchanged.
  if (TWindowHost* h = H(s)) {
    TWindowRect r = h->Geometry();
    r.*Field = ToInteger(v);
    h->SetGeometry(r);
  }
}

template <TWindowPart Part>
TJValue PShown(TJObject& s) {
  // Without a host every Show property reads false.
  TWindowHost* h = H(s);
  return TJValue::Bool(h && h->IsShown(Part));
}

TJValue PTabCount(TJObject& s) {
  TWindowHost* h = H(s);
  return TJValue::Integer(h ? h->TabCount() : -1);
}

TJValue PTabNo(TJObject& s) {
  TWindowHost* h = H(s);
  return TJValue::Integer(h ? h->ActiveTab() : -1);
}

void SetTabNo(TJObject& s, const TJValue& v) {
  // Out-of-range values are ignored and the active tab stays.
  TWindowHost* h = H(s);
  const int tab = ToInteger(v);
  if (h && tab >= 0 && tab < h->TabCount()) h->ActivateTab(tab);
}

TJValue PExeName(TJObject& s) {
  TWindowHost* h = H(s);
  return TJValue::String(h ? h->ExeName() : std::string());
}

// ---- methods ----

void MExecMenu(TJObject& s, const TJValueList& a, TJValue&) {
  TWindowHost* h = H(s);
  // Needs both a group and an item number. An unknown pair maps to an empty name and nothing runs,
  // e.g. (7, 1) or (6, 3).
  if (!h || a.count() < 2) return;
  const std::string_view name = MenuCommandName(ToInteger(a[0]), ToInteger(a[1]));
  if (!name.empty()) h->ExecCommand(name);
}

void MGetFileName(TJObject& s, const TJValueList& a, TJValue& r) {
  TWindowHost* h = nullptr;
  int tab = -1;
  if (TabArg(s, a, h, tab)) r = TJValue::String(h->TabFileName(tab));
}

void MGetEditMode(TJObject& s, const TJValueList& a, TJValue& r) {
  TWindowHost* h = nullptr;
  int tab = -1;
  // Unlike its sibling getters, this one always sets the result, giving -1 for a bad tab.
  r = TJValue::Integer(TabArg(s, a, h, tab) ? h->TabEditMode(tab) : -1);
}

void MGetTextCode(TJObject& s, const TJValueList& a, TJValue& r) {
  TWindowHost* h = nullptr;
  int tab = -1;
  if (TabArg(s, a, h, tab)) r = TJValue::Integer(h->TabTextCode(tab));
}

void MGetRetCode(TJObject& s, const TJValueList& a, TJValue& r) {
  TWindowHost* h = nullptr;
  int tab = -1;
  if (TabArg(s, a, h, tab)) r = TJValue::Integer(h->TabRetCode(tab));
}

void MClearOutput(TJObject& s, const TJValueList&, TJValue&) {
  if (TWindowHost* h = H(s)) h->ClearOutput();
}

// Runs the command on a worker thread while the script's thread waits in
// slices of 10 ms, running the host's event-step handler (the window stays
// responsive) and the per-statement checks (a stop request ends the wait;
// the command then runs on to its end unobserved, its output dropped).
std::string RunCommandServiced(TJEngine& engine, const std::string& commandLine) {
  // State shared with the worker. It is held by shared_ptr so it stays alive if the wait ends
  // first and the worker finishes later.
  struct TShared {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::string output;
  };
  auto shared = std::make_shared<TShared>();
  // The command line is captured by value because the thread may outlive this call.
  std::thread([shared, commandLine] {
    std::string output = RunCommandForScript(commandLine);
    std::lock_guard<std::mutex> guard(shared->lock);
    shared->output = std::move(output);
    shared->done = true;
    shared->ended.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(shared->lock);
  // wait_for with a predicate returns false only on timeout while done is still false, so each
  // pass of the loop is one 10 ms slice.
  while (!shared->ended.wait_for(lock, std::chrono::milliseconds(10), [&] { return shared->done; })) {
    // The lock is released during the callbacks so the worker can store its result meanwhile.
    lock.unlock();
    if (const auto& events = engine.hooks().onDoEvents) {
      bool endLoop = false;
      // The handler's end-loop flag is not looked at here.
      events(endLoop);
    }
    // Runs with the lock released. unique_lock tracks ownership, so leaving the function from here
    // does not unlock twice.
    engine.StepCheck();
    lock.lock();
  }
  // done is true, so the worker has finished writing output.
  return std::move(shared->output);
}

void MExecCmd(TJObject& s, const TJValueList& a, TJValue& r) {
  // A host must be bound, even though the command runs through the shell rather than through the
  // host.
  if (!H(s) || a.empty()) return;
  r = TJValue::String(RunCommandServiced(*s.engine(), ToString(a[0])));
}

void MExecCmdEx(TJObject& s, const TJValueList& a, TJValue&) {
  // Hands the command to the host to run in its output panel; the script gets no result.
  if (TWindowHost* h = H(s); h && !a.empty()) h->ExecCommandInOutput(ToString(a[0]));
}

void MKeyMacro(TJObject& s, const TJValueList& a, TJValue&) {
  if (TWindowHost* h = H(s); h && !a.empty()) h->PlayKeyMacro(ToString(a[0]));
}

const TJMethodTable& WindowMethods() {
  // Built once; it maps script method names to the handlers above.
  static const TJMethodTable methods{
      {"ExecMenu", MExecMenu},       {"GetFileName", MGetFileName}, {"GetEditMode", MGetEditMode},
      {"GetTextCode", MGetTextCode}, {"GetRetCode", MGetRetCode},   {"ClearOutput", MClearOutput},
      {"ExecCmd", MExecCmd},         {"ExecCmdEx", MExecCmdEx},     {"KeyMacro", MKeyMacro},
  };
  return methods;
}

const TJPropertyTable& WindowProperties() {
  // Only the geometry and EditorTabNo have setters; the Show properties can only be read.
  static const TJPropertyTable props{
      {"Handle", PHandle, nullptr},
      {"Left", PRect<&TWindowRect::Left>, SetRect<&TWindowRect::Left>},
      {"Top", PRect<&TWindowRect::Top>, SetRect<&TWindowRect::Top>},
      {"Width", PRect<&TWindowRect::Width>, SetRect<&TWindowRect::Width>},
      {"Height", PRect<&TWindowRect::Height>, SetRect<&TWindowRect::Height>},
      {"ShowLeftPanel", PShown<wpLeftPanel>, nullptr},
      {"ShowBottomPanel", PShown<wpBottomPanel>, nullptr},
      {"ShowToolBarFile", PShown<wpToolBarFile>, nullptr},
      {"ShowToolBarEdit", PShown<wpToolBarEdit>, nullptr},
      {"ShowToolBarSearch", PShown<wpToolBarSearch>, nullptr},
      {"ShowToolBarView", PShown<wpToolBarView>, nullptr},
      {"ShowToolBarTool1", PShown<wpToolBarTool1>, nullptr},
      {"ShowToolBarTool2", PShown<wpToolBarTool2>, nullptr},
      {"ShowToolBarTool3", PShown<wpToolBarTool3>, nullptr},
      {"ShowToolBarHelp", PShown<wpToolBarHelp>, nullptr},
      {"ShowControlBar", PShown<wpControlBar>, nullptr},
      {"ShowStatusBar", PShown<wpStatusBar>, nullptr},
      {"ShowStayOnTop", PShown<wpStayOnTop>, nullptr},
      {"EditorTabCount", PTabCount, nullptr},
      {"EditorTabNo", PTabNo, SetTabNo},
      {"ExeName", PExeName, nullptr},
  };
  return props;
}

// Replaces every non-overlapping `from`, left to right, in one pass.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // Matches do not overlap: replacing "aa" by "b" in "aaa" gives "ba".
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  for (size_t hit; (hit = text.find(from, at)) != std::string_view::npos; at = hit + from.size()) {
    out.append(text.substr(at, hit - at));
    out.append(to);
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace

std::string TWindowHost::ExeName() const {
  char buf[4096];
  // Resolves the running binary through /proc/self/exe. readlink writes no terminator, so the
  // returned length builds the string; on failure the name is empty.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

void BindWindowObjectHost(const TJEngine& engine, TWindowHost* host) {
  std::lock_guard<std::mutex> guard(Hosts().lock);
  if (host) {
    Hosts().hosts[&engine] = host;
  } else {
    Hosts().hosts.erase(&engine);
  }
}

TWindowHost* WindowObjectHostOf(const TJEngine* engine) {
  std::lock_guard<std::mutex> guard(Hosts().lock);
  const auto it = Hosts().hosts.find(engine);
  return it == Hosts().hosts.end() ? nullptr : it->second;
}

std::string_view MenuCommandName(int group, int item) {
  // Groups in menu order: 1 File, 2 Edit, 3 Search, 4 View, 5 Tool, 6 Help.
  static const TGroup groups[] = {G(kFileItems), G(kEditItems), G(kSearchItems),
                                  G(kViewItems), G(kToolItems), G(kHelpItems)};
  if (group < 1 || group > 6) return {};
  const TGroup& g = groups[group - 1];
  // Item 0, or one beyond the group's size, gives an empty name.
  return item >= 1 && item <= g.count ? g.items[item - 1] : std::string_view();
}

std::string NormalizeCommandOutput(std::string_view text) {
  // A lone LF (this system's line end) counts as the CR LF a console
  // program elsewhere would write.
  std::string s = ReplaceAll(text, "\r\n", "\r");
  // Trace for "a\r\nb\nc": the first step gives "a\rb\nc", this one gives "a\rb\rc", and the last
  // step gives "a\r\nb\r\nc".
  s = ReplaceAll(s, "\n", "\r");
  // One pass only, so three CRs in a row become two.
  s = ReplaceAll(s, "\r\r", "\r");
  return ReplaceAll(s, "\r", "\r\n");
}

std::string RunCommandForScript(const std::string& commandLine) {
  // Runs through /bin/sh -c with empty input. All of stdout comes before all of stderr; the two
  // are not interleaved.
  const TCapturedRun run = RunCaptured({"/bin/sh", "-c", commandLine}, std::string());
  // A start failure returns the error text as it is, without line-end normalizing.
  if (!run.Started) return run.ErrorText;
  return NormalizeCommandOutput(run.Output + run.Errors);
}

TWindowObject::TWindowObject(TJObjectFactory* factory) : TJObject(factory) { setClassName("Window"); }

// Looked up on every call, so a later bind or unbind takes effect on objects that already exist.
TWindowHost* TWindowObject::Host() const { return WindowObjectHostOf(engine()); }

// Base members first, then the Window methods and properties.
void TWindowObject::RegisterMembers() {
  TJObject::RegisterMembers();
  AddMethods(WindowMethods());
  SetProperties(WindowProperties());
}

}  // namespace qv
