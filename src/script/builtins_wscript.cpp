// The WScript object, its argument views and its text streams.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "builtins.h"
#include "engine.h"
#include "operators.h"
#include "textio/cp932.h"
#include "wscript.h"

namespace qv {

namespace {

// Accepts the characters Split allows in an option name after the leading slash; any other
// character ends the name.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Compares names with ASCII-only case folding, so Find matches "/Verbose" when asked for
// "verbose"; bytes outside A-Z must match exactly.
bool SameNameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// A non-negative index given as a number; false for anything else.
bool NumberIndex(const TJValue& v, size_t& out) {
  // Only numeric values count as indexes, so a string such as "0" is rejected here even if it
  // holds a number.
  if (v.kind() != vtInteger && v.kind() != vtDouble) return false;
  const int i = ToInteger(v);
  if (i < 0) return false;
  out = static_cast<size_t>(i);
  return true;
}

[[noreturn]] void Unavailable(const char* member) {
  throw EJThrow("EUnavailableError", std::string(member) + " is not available on this system");
}

// ---- argument views ----

enum TArgumentView { avAll, avUnnamed, avNamed };

// One class serves all three views: the all-arguments object creates its Named and Unnamed
// children on demand, and they share the same parsed arguments through the shared_ptr rather than
// copying them.
class TJArgumentsObject : public TJObject {
 public:
  explicit TJArgumentsObject(TJObjectFactory* factory) : TJObject(factory) {}
  void RegisterMembers() override;

  // Must be called right after the factory creates the object; until then the view is avAll over
  // an empty argument set.
  void Set(std::shared_ptr<const TScriptArguments> args, TArgumentView view) {
    args_ = std::move(args);
    view_ = view;
    setClassName(view == avAll ? "WScriptArguments" : view == avNamed ? "WScriptNamedArguments"
                                                                      : "WScriptUnnamedArguments");
  }
  TArgumentView view() const { return view_; }
  const TScriptArguments& args() const { return *args_; }

  // The positional list of the view (the named view has none).
  const std::vector<std::string>* List() const {
    return view_ == avAll ? &args_->All : view_ == avUnnamed ? &args_->Unnamed : nullptr;
  }
  // The named view counts name/value pairs, duplicates included, because it has no positional
  // list.
  int Count() const {
    if (const auto* list = List()) return static_cast<int>(list->size());
    return static_cast<int>(args_->Named.size());
  }
  // Item i of a positional view, or the value of a name in the named view.
  TJValue Item(const TJValue& key) const {
    // Positional views index by number and give undefined when out of range; the named view
    // converts the key to a string and looks it up case-insensitively.
    if (const auto* list = List()) {
      size_t i = 0;
      if (NumberIndex(key, i) && i < list->size()) return TJValue::String((*list)[i]);
      return TJValue();
    }
    const std::string* value = args_->Find(qv::ToString(key));
    return value ? TJValue::String(*value) : TJValue();
  }
  // Each child view is created once and cached, so repeated Named or Unnamed reads return the same
  // object until DropReferences clears the cache.
  TJValue Child(TArgumentView view) {
    if (view == avNamed && named_.isUndefined()) named_ = MakeView(avNamed);
    if (view == avUnnamed && unnamed_.isUndefined()) unnamed_ = MakeView(avUnnamed);
    return view == avNamed ? named_ : unnamed_;
  }

  bool IsArrayLike() const override { return view_ != avNamed; }
  int GetLength() override { return Count(); }
  void GetItem(int index, TJValue& out) override { out = Item(TJValue::Integer(index)); }
  // Returns false, leaving out unchanged, for the named view or a non-numeric index; an
  // in-range-or-not number on a positional view returns true, with undefined when out of range.
  bool GetItemFast(const TJValue& index, TJValue& out) override {
    size_t i = 0;
    if (!List() || !NumberIndex(index, i)) return false;
    out = Item(index);
    return true;
  }
  // Named["name"] and Named("name") read a named argument (undefined when it
  // was not given).
  void GetMember(std::string_view name, bool asKey, TJValue& out, const TJValueList* args) override {
    // Only key-style access without call arguments in the named view reads an argument; everything
    // else, including method names like Count, goes through the ordinary member lookup.
    if (asKey && view_ == avNamed && !args) {
      const std::string* value = args_->Find(name);
      out = value ? TJValue::String(*value) : TJValue();
      return;
    }
    TJObject::GetMember(name, asKey, out, args);
  }
  // Clears the cached child views as well so they are released together with this object.
  void DropReferences() override {
    TJObject::DropReferences();
    named_.clear();
    unnamed_.clear();
  }

 private:
  TJValue MakeView(TArgumentView view) {
    TJValue v = factory()->Create<TJArgumentsObject>();
    static_cast<TJArgumentsObject*>(v.object())->Set(args_, view);
    return v;
  }

  // Starts with an empty argument set so Count, Item and Find work before Set is called.
  std::shared_ptr<const TScriptArguments> args_ = std::make_shared<TScriptArguments>();
  TArgumentView view_ = avAll;
  TJValue named_, unnamed_;
};

TJArgumentsObject& A(TJObject& o) { return static_cast<TJArgumentsObject&>(o); }

void MItem(TJObject& s, const TJValueList& a, TJValue& r) { r = A(s).Item(a.at(0)); }
void MCount(TJObject& s, const TJValueList&, TJValue& r) { r = TJValue::Integer(A(s).Count()); }
// Searches the named arguments whatever the view, so Exists on the unnamed view still reports
// named options.
void MExists(TJObject& s, const TJValueList& a, TJValue& r) {
  r = TJValue::Bool(!a.empty() && A(s).args().Find(ToString(a[0])) != nullptr);
}
TJValue PLength(TJObject& s) { return TJValue::Integer(A(s).Count()); }
// Only the all-arguments view exposes the child views; Named and Unnamed on a child view give
// undefined.
TJValue PNamed(TJObject& s) { return A(s).view() == avAll ? A(s).Child(avNamed) : TJValue(); }
TJValue PUnnamed(TJObject& s) { return A(s).view() == avAll ? A(s).Child(avUnnamed) : TJValue(); }

void TJArgumentsObject::RegisterMembers() {
  TJObject::RegisterMembers();
  // Each member is registered under both capitalisations so scripts may use either.
  static const TJMethodTable methods{{"Item", MItem}, {"item", MItem}, {"Count", MCount}, {"count", MCount},
                                     {"Exists", MExists}, {"exists", MExists}};
  static const TJPropertyTable props{{"length", PLength, nullptr}, {"Named", PNamed, nullptr},
                                     {"Unnamed", PUnnamed, nullptr}};
  AddMethods(methods);
  SetProperties(props);
}

// ---- text streams ----

enum TStreamKind { skIn, skOut, skErr };

// A text stream over the engine's input or output hooks. Input is read a
// line at a time from the host and handed out with CR LF line ends.
class TJStreamObject : public TJObject {
 public:
  explicit TJStreamObject(TJObjectFactory* factory) : TJObject(factory) { setClassName("WScriptStream"); }
  void RegisterMembers() override;

  TStreamKind kind = skOut;

  // Writes to the input stream, or with no engine attached, are silently dropped; ordinary output
  // with no onStdout hook is also dropped.
  void Write(std::string_view text) {
    TJEngine* e = engine();
    if (!e || kind == skIn) return;
    auto& hooks = e->hooks();
    // Error text goes to the host's error stream or error output when it
    // has one, else with the ordinary output.
    if (kind == skErr && hooks.onErrorStream) {
      hooks.onErrorStream(text);
    } else if (kind == skErr && hooks.onStderr) {
      hooks.onStderr(text);
    } else if (hooks.onStdout) {
      hooks.onStdout(text);
    }
  }

  // Reads until `pending_` holds at least `bytes` bytes or the input ends.
  void FillTo(size_t bytes) {
    // Each host line has all trailing CR and LF bytes stripped and exactly one CR LF added, so
    // host line "abc\n" becomes "abc\r\n" in the buffer. A failed or missing onStdin hook marks
    // the input ended for good.
    while (pending_.size() < bytes && !ended_) {
      TJEngine* e = engine();
      std::string line;
      if (!e || !e->hooks().onStdin || !e->hooks().onStdin(-1, true, line)) {
        ended_ = true;
        break;
      }
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      pending_ += line;
      pending_ += "\r\n";
    }
  }
  // Pulls one more line from the host only when the buffer is empty, so the answer reflects input
  // not yet read.
  bool AtEnd() {
    FillTo(1);
    return pending_.empty();
  }
  // The next line without its line end; raises the input error at the end.
  std::string ReadLine() {
    size_t end;
    while ((end = pending_.find("\r\n")) == std::string::npos && !ended_) FillTo(pending_.size() + 1);
    // Reached only when the buffer is empty and the input has ended, so reading past the last line
    // raises an error instead of returning an empty string.
    if (pending_.empty()) throw EJThrow("EFileError", "read error: STDIN");
    std::string line = pending_.substr(0, end);
    pending_.erase(0, end == std::string::npos ? end : end + 2);
    return line;
  }
  // Up to `count` characters (a double-byte character counts as one).
  std::string Read(int count) {
    // A non-positive count returns an empty string without touching the input, even at its end.
    if (count <= 0) return std::string();
    if (AtEnd()) throw EJThrow("EFileError", "read error: STDIN");
    size_t at = 0;
    for (int n = 0; n < count; ++n) {
      // Asks for two bytes past the current offset so both bytes of a double-byte character are
      // buffered before its length is taken. With buffer "ab\r\n", Read(3) returns "ab\r" and
      // leaves "\n".
      FillTo(at + 2);
      if (at >= pending_.size()) break;
      at += CharLengthAt(pending_, at);
    }
    std::string out = pending_.substr(0, at);
    pending_.erase(0, at);
    return out;
  }
  std::string ReadAll() {
    while (!ended_) FillTo(pending_.size() + 1);
    // Returns every remaining line with its CR LF ends and leaves the buffer empty; at the end of
    // input this gives an empty string rather than an error.
    return std::exchange(pending_, std::string());
  }

 private:
  // Read-ahead buffer of converted host lines, consumed from the front by the read methods.
  std::string pending_;
  bool ended_ = false;
};

TJStreamObject& St(TJObject& o) { return static_cast<TJStreamObject&>(o); }

void MWrite(TJObject& s, const TJValueList& a, TJValue&) { St(s).Write(ToString(a.at(0))); }
void MWriteLine(TJObject& s, const TJValueList& a, TJValue&) {
  // With no argument only the CR LF line end is written.
  St(s).Write((a.empty() ? std::string() : ToString(a[0])) + "\r\n");
}
void MWriteBlankLines(TJObject& s, const TJValueList& a, TJValue&) {
  std::string text;
  // A zero or negative count builds no text, and the hook is not called at all.
  for (int i = a.empty() ? 0 : ToInteger(a[0]); i > 0; --i) text += "\r\n";
  if (!text.empty()) St(s).Write(text);
}
void MRead(TJObject& s, const TJValueList& a, TJValue& r) {
  r = TJValue::String(St(s).Read(a.empty() ? 1 : ToInteger(a[0])));
}
void MReadLine(TJObject& s, const TJValueList&, TJValue& r) { r = TJValue::String(St(s).ReadLine()); }
void MReadAll(TJObject& s, const TJValueList&, TJValue& r) { r = TJValue::String(St(s).ReadAll()); }
// Consumes characters the same way Read does, so skipping at the end of input raises the same
// error.
void MSkip(TJObject& s, const TJValueList& a, TJValue&) { St(s).Read(a.empty() ? 1 : ToInteger(a[0])); }
void MSkipLine(TJObject& s, const TJValueList&, TJValue&) { St(s).ReadLine(); }
void MClose(TJObject&, const TJValueList&, TJValue&) {}
// Output streams always report false without reading anything.
TJValue PAtEndOfStream(TJObject& s) { return TJValue::Bool(St(s).kind == skIn && St(s).AtEnd()); }

void TJStreamObject::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{
      {"Write", MWrite},       {"WriteLine", MWriteLine}, {"WriteBlankLines", MWriteBlankLines},
      {"Read", MRead},         {"ReadLine", MReadLine},   {"ReadAll", MReadAll},
      {"Skip", MSkip},         {"SkipLine", MSkipLine},   {"Close", MClose},
  };
  static const TJPropertyTable props{{"AtEndOfStream", PAtEndOfStream, nullptr}};
  AddMethods(methods);
  SetProperties(props);
}

// ---- WScript ----

TJWScriptObject& W(TJObject& o) { return static_cast<TJWScriptObject&>(o); }
TJEngine& E(TJObject& o) { return *o.engine(); }

// readlink does not add a terminator, so the string is built from the returned length; a failure
// gives an empty path.
std::string ExecutablePath() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// "/usr/bin/qv" gives "/usr/bin", "/qv" gives "/", and a name without a slash gives an empty
// string.
std::string DirectoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Relative names are joined to the current directory after dropping one leading "./": "./a.js" in
// /home/x gives "/home/x/a.js", while "../a.js" gives "/home/x/../a.js". If getcwd fails the name
// is returned unchanged.
std::string ScriptFullName(TJObject& s) {
  const std::string& name = E(s).scriptFileName();
  if (name.empty() || name[0] == '/') return name;
  char buf[4096];
  if (!::getcwd(buf, sizeof buf)) return name;
  return std::string(buf) + "/" + (name.rfind("./", 0) == 0 ? name.substr(2) : name);
}

// Arguments are joined with single spaces and sent through the global output with a CR LF, not
// through the StdOut stream object.
void MEcho(TJObject& s, const TJValueList& a, TJValue&) {
  std::string text;
  for (int i = 0; i < a.count(); ++i) {
    if (i > 0) text += ' ';
    AppendString(text, a[i]);
  }
  E(s).global().Output(text + "\r\n");
}

// Ends the script by throwing EJExit with the exit code, 0 when none is given.
void MQuit(TJObject&, const TJValueList& a, TJValue&) { throw EJExit(a.empty() ? 0 : ToInteger(a[0])); }

// Waits in slices of at most 10 ms. Between slices the host's event-step
// handler runs (a window stays responsive) and the per-statement checks are
// made (a stop request ends the wait).
void MSleep(TJObject& s, const TJValueList& a, TJValue&) {
  using namespace std::chrono;
  const int ms = a.empty() ? 0 : ToInteger(a[0]);
  // A negative time is treated as zero, so the loop below never runs.
  const auto end = steady_clock::now() + milliseconds(std::max(ms, 0));
  for (auto now = steady_clock::now(); now < end; now = steady_clock::now()) {
    if (const auto& events = E(s).hooks().onDoEvents) {
      bool endLoop = false;
      events(endLoop);
    }
    // Sleeps for the rest of the wait or 10 ms, whichever is shorter.
    std::this_thread::sleep_for(std::min<steady_clock::duration>(end - now, milliseconds(10)));
    E(s).StepCheck();
  }
}

void MCreateObject(TJObject&, const TJValueList&, TJValue&) { Unavailable("WScript.CreateObject"); }
void MGetObject(TJObject&, const TJValueList&, TJValue&) { Unavailable("WScript.GetObject"); }
void MConnectObject(TJObject&, const TJValueList&, TJValue&) { Unavailable("WScript.ConnectObject"); }
void MDisconnectObject(TJObject&, const TJValueList&, TJValue&) { Unavailable("WScript.DisconnectObject"); }

TJValue PArguments(TJObject& s) { return W(s).Arguments(); }
TJValue PStdIn(TJObject& s) { return W(s).Stream(skIn); }
TJValue PStdOut(TJObject& s) { return W(s).Stream(skOut); }
TJValue PStdErr(TJObject& s) { return W(s).Stream(skErr); }
TJValue PName(TJObject&) { return TJValue::String(kScriptHostName); }
TJValue PFullName(TJObject&) { return TJValue::String(ExecutablePath()); }
TJValue PPath(TJObject&) { return TJValue::String(DirectoryOf(ExecutablePath())); }
TJValue PScriptFullName(TJObject& s) { return TJValue::String(ScriptFullName(s)); }
TJValue PScriptName(TJObject& s) {
  const std::string full = ScriptFullName(s);
  // When the name has no slash, npos plus one wraps to 0 and the whole name is returned.
  return TJValue::String(full.substr(full.find_last_of('/') + 1));
}
TJValue PVersion(TJObject&) { return TJValue::String(kScriptEngineVersion); }
// Interactive while the host answers the script's dialogs.
TJValue PInteractive(TJObject& s) { return TJValue::Bool(static_cast<bool>(E(s).hooks().onDialog)); }

}  // namespace

// "/out:f.txt" becomes the named pair ("out", "f.txt") and "/v" becomes ("v", ""). "/a=b", "/" and
// "/:x" are unnamed because the name must be non-empty and followed by a colon or nothing. All
// keeps every argument in its original order.
TScriptArguments TScriptArguments::Split(const std::vector<std::string>& arguments) {
  TScriptArguments out;
  out.All = arguments;
  for (const std::string& arg : arguments) {
    size_t end = 1;
    while (end < arg.size() && IsNameChar(arg[end])) ++end;
    const bool named = arg.size() > 1 && arg[0] == '/' && end > 1 && (end == arg.size() || arg[end] == ':');
    if (!named) {
      out.Unnamed.push_back(arg);
      continue;
    }
    // The value is everything after the first colon, so "/x:a:b" gives the value "a:b".
    out.Named.emplace_back(arg.substr(1, end - 1), end < arg.size() ? arg.substr(end + 1) : std::string());
  }
  return out;
}

const std::string* TScriptArguments::Find(std::string_view name) const {
  // With duplicate names the first one given wins.
  for (const auto& [key, value] : Named)
    if (SameNameNoCase(key, name)) return &value;
  return nullptr;
}

TJWScriptObject::TJWScriptObject(TJObjectFactory* factory) : TJObject(factory) { setClassName("WScript"); }

void TJWScriptObject::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{
      {"Echo", MEcho},
      {"Quit", MQuit},
      {"Sleep", MSleep},
      {"CreateObject", MCreateObject},
      {"GetObject", MGetObject},
      {"ConnectObject", MConnectObject},
      {"DisconnectObject", MDisconnectObject},
  };
  static const TJPropertyTable props{
      {"Arguments", PArguments, nullptr},
      {"StdIn", PStdIn, nullptr},
      {"StdOut", PStdOut, nullptr},
      {"StdErr", PStdErr, nullptr},
      {"Name", PName, nullptr},
      {"FullName", PFullName, nullptr},
      {"Path", PPath, nullptr},
      {"ScriptName", PScriptName, nullptr},
      {"ScriptFullName", PScriptFullName, nullptr},
      {"Version", PVersion, nullptr},
      {"Interactive", PInteractive, nullptr},
  };
  AddMethods(methods);
  SetProperties(props);
}

// Cached argument and stream objects are released before the base reset so none survive it.
void TJWScriptObject::Reset() {
  DropReferences();
  TJObject::Reset();
}

void TJWScriptObject::DropReferences() {
  TJObject::DropReferences();
  arguments_.clear();
  for (TJValue& s : streams_) s.clear();
}

// Built once from the global arguments array; later changes to that array are not seen until
// DropReferences clears the cache.
TJValue TJWScriptObject::Arguments() {
  if (arguments_.isUndefined()) {
    std::vector<std::string> texts;
    if (TJObject* array = engine()->global().argumentsArray().object()) {
      for (int i = 0, n = array->GetLength(); i < n; ++i) {
        TJValue v;
        array->GetItem(i, v);
        texts.push_back(qv::ToString(v));
      }
    }
    arguments_ = factory()->Create<TJArgumentsObject>();
    static_cast<TJArgumentsObject*>(arguments_.object())
        ->Set(std::make_shared<TScriptArguments>(TScriptArguments::Split(texts)), avAll);
  }
  return arguments_;
}

// One stream object per kind is created and cached, so repeated reads of StdIn keep the same
// read-ahead buffer between calls.
TJValue TJWScriptObject::Stream(int kind) {
  TJValue& slot = streams_[kind];
  if (slot.isUndefined()) {
    slot = factory()->Create<TJStreamObject>();
    static_cast<TJStreamObject*>(slot.object())->kind = static_cast<TStreamKind>(kind);
  }
  return slot;
}

}  // namespace qv
