// The Global object: output and input, formatting, escaping, conversions,
// dialogs, the event loop and engine information.
#include <cctype>
#include <chrono>
#include <cmath>
#include <thread>

#include "builtins.h"
#include "engine.h"
#include "format.h"
#include "operators.h"
#include "wscript.h"

namespace qv {

namespace {

TJGlobalObject& G(TJObject& o) { return static_cast<TJGlobalObject&>(o); }
TJEngine& E(TJObject& o) { return *o.engine(); }

// Sends each argument through Output separately; with newline set, each argument gets its own
// CRLF, so println(a, b) writes two lines. The result is the last argument, and it is left
// unchanged when there are none.
void Print(TJObject& self, const TJValueList& args, TJValue& result, bool newline) {
  for (const TJValue& v : args.items()) {
    std::string text = ToString(v);
    if (newline) text += "\r\n";
    G(self).Output(text);
  }
  if (!args.empty()) result = args[args.count() - 1];
}

void MPrint(TJObject& s, const TJValueList& a, TJValue& r) { Print(s, a, r, false); }
void MPrintln(TJObject& s, const TJValueList& a, TJValue& r) { Print(s, a, r, true); }

// The first argument is the pattern, and directives consume arguments from index 1 onward; with no
// arguments the result is left as it was.
void MFormat(TJObject&, const TJValueList& args, TJValue& result) {
  if (args.empty()) return;
  result = TJValue::String(FormatDirectives(ToString(args[0]), args, 1));
}

// Output happens only when MFormat produced a string result.
void MPrintf(TJObject& self, const TJValueList& args, TJValue& result) {
  MFormat(self, args, result);
  if (result.isString()) G(self).Output(result.str());
}

void MPrintfln(TJObject& self, const TJValueList& args, TJValue& result) {
  MFormat(self, args, result);
  if (result.isString()) G(self).Output(std::string(result.str()) + "\r\n");
}

void MFormatFloat(TJObject&, const TJValueList& args, TJValue& result) {
  if (args.count() < 2) return;
  result = TJValue::String(FormatFloatPattern(ToString(args[0]), ToDouble(args[1])));
}

void MRead(TJObject& self, const TJValueList& args, TJValue& result) {
  // -1 asks the input hook for an unlimited read. A non-negative count also truncates anything
  // longer that the hook returns.
  const int count = args.empty() ? -1 : ToInteger(args[0]);
  std::string text = G(self).Input(count, false);
  if (count >= 0 && text.size() > static_cast<size_t>(count)) text.resize(static_cast<size_t>(count));
  result = TJValue::String(std::move(text));
}

void MReadln(TJObject& self, const TJValueList&, TJValue& result) {
  result = TJValue::String(G(self).Input(-1, true));
}

void MEval(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) return;
  // Evaluates the text through the engine and returns its value.
  result = E(self).EvaluateCode(ToString(args[0]), nullptr);
}

// Ends the script by throwing EJExit with the given code, 0 by default.
void MExit(TJObject&, const TJValueList& args, TJValue&) { throw EJExit(args.empty() ? 0 : ToInteger(args[0])); }

// Fills a dialog request and hands it to the engine's onDialog hook, which may set accepted,
// result or button; without a hook the request comes back as built. The second argument becomes
// default text for every kind, but for a message box it is also read as flags, and the third
// becomes the caption. button starts at 2, so a hook that leaves it alone yields 2.
TJDialogRequest Ask(TJObject& self, TJDialogRequest::Kind kind, const TJValueList& args) {
  TJDialogRequest req;
  req.kind = kind;
  req.text = ToString(args.at(0));
  if (args.count() >= 2) req.defaultText = ToString(args[1]);
  req.caption = "QvEditor2";
  if (kind == TJDialogRequest::dkMsgBox) {
    req.flags = args.count() >= 2 ? ToInteger(args[1]) : 0;
    if (args.count() >= 3) req.caption = ToString(args[2]);
    req.button = 2;
  }
  if (E(self).hooks().onDialog) E(self).hooks().onDialog(req);
  return req;
}

void MAlert(TJObject& self, const TJValueList& args, TJValue& result) {
  // An alert without arguments shows nothing; the result is the global object either way.
  if (!args.empty()) Ask(self, TJDialogRequest::dkAlert, args);
  result = TJValue::Object(&self);
}

void MConfirm(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) return;
  result = TJValue::Bool(Ask(self, TJDialogRequest::dkConfirm, args).accepted);
}

// Shared by prompt and textArea: the result is the entered text when the dialog is accepted,
// otherwise null.
void MPrompt(TJObject& self, const TJValueList& args, TJValue& result, TJDialogRequest::Kind kind) {
  if (args.empty()) return;
  TJDialogRequest req = Ask(self, kind, args);
  result = req.accepted ? TJValue::String(req.result) : TJValue::Null();
}

void MPromptLine(TJObject& s, const TJValueList& a, TJValue& r) { MPrompt(s, a, r, TJDialogRequest::dkPrompt); }
void MTextArea(TJObject& s, const TJValueList& a, TJValue& r) { MPrompt(s, a, r, TJDialogRequest::dkTextArea); }

void MMsgBox(TJObject& self, const TJValueList& args, TJValue& result) {
  if (args.empty()) return;
  result = TJValue::Integer(Ask(self, TJDialogRequest::dkMsgBox, args).button);
}

// ASCII letters and digits plus !'()*-._ are never escaped. uriReserved also keeps ;/?:@&=+,#, so
// a whole URI survives encodeURI.
bool KeptByte(unsigned char c, bool uriReserved) {
  if (std::isalnum(c)) return true;
  if (std::string_view("!'()*-._").find(static_cast<char>(c)) != std::string_view::npos) return true;
  return uriReserved && std::string_view(";/?:@&=+,#").find(static_cast<char>(c)) != std::string_view::npos;
}

// Encodes byte by byte with lowercase hex, so a multi-byte character becomes one %xx per byte. "a
// b" gives "a+b" from escape and "a%20b" from encodeURIComponent; encodeURI keeps "?", while the
// others turn it into "%3f".
std::string Encode(std::string_view text, bool plusForBlank, bool uriReserved) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x80 && KeptByte(c, uriReserved)) {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ' && plusForBlank) {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// First scans for any % followed by two hex digits, and without one returns the text unchanged. So
// "a+b" stays "a+b" even when plus means blank, while "a+b%21" gives "a b!".
std::string Decode(std::string_view text, bool plusIsBlank) {
  bool any = false;
  for (size_t i = 0; i + 2 < text.size() + 0 && !any; ++i)
    any = text[i] == '%' && Hex(text[i + 1]) >= 0 && Hex(text[i + 2]) >= 0;
  if (!any) return std::string(text);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // %% collapses to one % and is checked before the hex case, so "%%%41" gives "%A".
    if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
      out.push_back('%');
      ++i;
    } else if (c == '%') {
      // A "%" with fewer than two characters after it is kept as it is.
      if (i + 2 >= text.size()) {
        out.append(text.substr(i));
        break;
      }
      const int hi = Hex(text[i + 1]), lo = Hex(text[i + 2]);
      out.push_back(static_cast<char>(hi < 0 || lo < 0 ? 0 : hi * 16 + lo));
      i += 2;
    } else if (c == '+' && plusIsBlank) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

void MEscape(TJObject&, const TJValueList& a, TJValue& r) {
  if (!a.empty()) r = TJValue::String(Encode(ToString(a[0]), true, false));
}
void MEncodeURIComponent(TJObject&, const TJValueList& a, TJValue& r) {
  if (!a.empty()) r = TJValue::String(Encode(ToString(a[0]), false, false));
}
void MEncodeURI(TJObject&, const TJValueList& a, TJValue& r) {
  if (!a.empty()) r = TJValue::String(Encode(ToString(a[0]), false, true));
}
void MUnescape(TJObject&, const TJValueList& a, TJValue& r) {
  if (!a.empty()) r = TJValue::String(Decode(ToString(a[0]), true));
}
void MDecodeURI(TJObject&, const TJValueList& a, TJValue& r) {
  // decodeURIComponent shares this path, and neither function treats + as a blank.
  if (!a.empty()) r = TJValue::String(Decode(ToString(a[0]), false));
}

void MParseInt(TJObject&, const TJValueList& a, TJValue& r) {
  if (a.empty()) return;
  // Values that are not number-like give NaN instead of a partial parse; number-like ones go
  // through ToInteger.
  r = IsNumberLike(a[0]) ? TJValue::Integer(ToInteger(a[0])) : TJValue::NaN();
}

void MParseFloat(TJObject&, const TJValueList& a, TJValue& r) {
  if (a.empty()) return;
  r = IsNumberLike(a[0]) ? TJValue::Double(ToDouble(a[0])) : TJValue::NaN();
}

void MIsNaN(TJObject&, const TJValueList& a, TJValue& r) { r = TJValue::Bool(a.at(0).kind() == vtNaN); }

// A finite number: a number-like value whose double is finite. (Not
// "always false": a test that never says yes is no test.)
void MIsFinite(TJObject&, const TJValueList& a, TJValue& r) {
  const TJValue v = a.at(0);
  r = TJValue::Bool(IsNumberLike(v) && std::isfinite(ToDouble(v)));
}

// Both answer false when called without an argument.
void MIsNull(TJObject&, const TJValueList& a, TJValue& r) { r = TJValue::Bool(!a.empty() && a[0].isNull()); }
void MIsUndefined(TJObject&, const TJValueList& a, TJValue& r) { r = TJValue::Bool(!a.empty() && a[0].isUndefined()); }
// eventLoop and terminate only flip the terminated flag that the global object exposes; doEvents
// runs one engine event step and reports its outcome.
void MEventLoop(TJObject& self, const TJValueList&, TJValue&) { G(self).setTerminated(false); }
void MTerminate(TJObject& self, const TJValueList&, TJValue&) { G(self).setTerminated(true); }
void MDoEvents(TJObject& self, const TJValueList&, TJValue& r) { r = TJValue::Bool(E(self).EventStep()); }

// Blocks the calling thread; a zero, negative or missing duration returns at once. The result is
// the global object.
void MSleep(TJObject& self, const TJValueList& a, TJValue& r) {
  const int ms = a.empty() ? 0 : ToInteger(a[0]);
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  r = TJValue::Object(&self);
}

void MEngine(TJObject&, const TJValueList&, TJValue& r) { r = TJValue::String("DADazeri"); }
void MVersion(TJObject&, const TJValueList&, TJValue& r) { r = TJValue::String(kScriptEngineVersion); }
void MMajor(TJObject&, const TJValueList&, TJValue& r) { r = TJValue::Integer(0); }
void MMinor(TJObject&, const TJValueList&, TJValue& r) { r = TJValue::Double(3.5); }
void MBuild(TJObject&, const TJValueList&, TJValue& r) { r = TJValue::Integer(35); }
void MIsConsole(TJObject& self, const TJValueList&, TJValue& r) { r = TJValue::Bool(E(self).isConsole); }

// These properties are read-only because their setters are null; both handle properties always
// read 0.
TJValue PArguments(TJObject& s) { return G(s).argumentsArray(); }
TJValue PTerminated(TJObject& s) { return TJValue::Bool(G(s).terminated()); }
TJValue PFinalizer(TJObject& s) { return G(s).finalizerArray(); }
TJValue PPlatform(TJObject&) { return TJValue::String("unknown"); }
TJValue PZero(TJObject&) { return TJValue::Integer(0); }

}  // namespace

TJGlobalObject::TJGlobalObject(TJObjectFactory* factory) : TJObject(factory) { setClassName("Global"); }

// The method and property tables are static and shared. The arguments and finalizer arrays are
// created only when not yet present, so calling this again keeps their contents.
void TJGlobalObject::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{
      {"print", MPrint}, {"write", MPrint}, {"println", MPrintln}, {"writeln", MPrintln},
      {"printf", MPrintf}, {"printfln", MPrintfln}, {"format", MFormat}, {"sprintf", MFormat},
      {"formatFloat", MFormatFloat}, {"read", MRead}, {"readln", MReadln}, {"eval", MEval},
      {"exit", MExit}, {"alert", MAlert}, {"confirm", MConfirm}, {"prompt", MPromptLine},
      {"textArea", MTextArea}, {"msgBox", MMsgBox}, {"escape", MEscape}, {"unescape", MUnescape},
      {"encodeURI", MEncodeURI}, {"encodeURIComponent", MEncodeURIComponent},
      {"decodeURI", MDecodeURI}, {"decodeURIComponent", MDecodeURI}, {"parseInt", MParseInt},
      {"parseFloat", MParseFloat}, {"isNaN", MIsNaN}, {"isFinite", MIsFinite}, {"isNull", MIsNull},
      {"isUndefined", MIsUndefined}, {"eventLoop", MEventLoop}, {"terminate", MTerminate},
      {"doEvents", MDoEvents}, {"sleep", MSleep}, {"scriptEngine", MEngine},
      {"scriptEngineVersion", MVersion}, {"scriptEngineMajorVersion", MMajor},
      {"scriptEngineMinorVersion", MMinor}, {"scriptEngineBuildVersion", MBuild},
      {"isConsole", MIsConsole},
  };
  static const TJPropertyTable props{
      {"arguments", PArguments, nullptr}, {"terminated", PTerminated, nullptr},
      {"finalizer", PFinalizer, nullptr}, {"platform", PPlatform, nullptr},
      {"applicationHandle", PZero, nullptr}, {"mainFormHandle", PZero, nullptr},
  };
  AddMethods(methods);
  SetProperties(props);
  if (!arguments_.isObject()) arguments_ = factory()->Create<TJArrayObject>(TJValueList(), false);
  if (!finalizer_.isObject()) finalizer_ = factory()->Create<TJArrayObject>(TJValueList(), false);
}

// Empties both arrays in place, keeping the same array objects, and sets the terminated flag to
// true.
void TJGlobalObject::Reset() {
  TJObject::Reset();
  if (arguments_.isObject()) arguments_.object()->Items()->clear();
  if (finalizer_.isObject()) finalizer_.object()->Items()->clear();
  terminated_ = true;
}

void TJGlobalObject::DropReferences() {
  TJObject::DropReferences();
  if (arguments_.isObject()) arguments_.object()->DropReferences();
  if (finalizer_.isObject()) finalizer_.object()->DropReferences();
}

void TJGlobalObject::SetArguments(const std::vector<TJValue>& args) {
  // Replaces the argument list wholesale; arguments_ must already hold an array, which
  // RegisterMembers creates.
  arguments_.object()->Items()->items() = args;
  terminated_ = true;
}

// Text goes to the engine's stdout hook; without an engine or a hook it is dropped.
void TJGlobalObject::Output(std::string_view text) {
  TJEngine* e = engine();
  if (e && e->hooks().onStdout) e->hooks().onStdout(text);
}

// count and line are passed to the stdin hook. A missing engine or hook, or a hook that returns
// false, raises an EFileError script exception.
std::string TJGlobalObject::Input(int count, bool line) {
  TJEngine* e = engine();
  std::string text;
  if (!e || !e->hooks().onStdin || !e->hooks().onStdin(count, line, text))
    throw EJThrow("EFileError", "read error: STDIN");
  return text;
}

}  // namespace qv
