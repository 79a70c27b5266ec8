// Win32: waiting, starting programs (never through a shell) and the tick
// count.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ctime>
#include <cerrno>
#include <chrono>
#include <thread>

#include "script/operators.h"
#include "script_ext/ext_util.h"
#include "script_ext/system_objects.h"
#include "tools/command_args.h"
#include "tools/launch.h"

namespace qv {

using ext::Fail;
using ext::Has;
using ext::Self;

namespace {

void MSleep(TJObject& self, const TJValueList& a, TJValue& r) {
  const double ms = Has(a, 0) ? ToDouble(a[0]) : 0;
  if (ms > 0) std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(std::min(ms, 2147483647.0) * 1000)));
  r = Self(self);
}

// Starts argv in `folder` (the current one when empty) without waiting.
bool StartIn(const std::vector<std::string>& argv, const std::string& folder) {
  return StartDetached(argv, folder).empty();
}

void MWinExec(TJObject&, const TJValueList& a, TJValue& r) {
  if (a.empty()) Fail("EWin32Error", "WinExec error");
  const TCommandArgs split = SplitCommandArgs(ToString(a[0]));
  r = TJValue::Bool(split.Error.empty() && !split.Words.empty() && StartIn(split.Words, std::string()));
}

// A program to run (rather than a document to open): an executable file,
// or a bare name found on the search path.
bool IsProgram(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0) return S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0;
  return file.find('/') == std::string::npos && file.find(':') == std::string::npos;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The shell's execution on this desktop: programs are started with the
// parameters split like a command line (no shell); documents, folders and
// addresses go to the desktop's opener. Only the verbs that open something
// are known.
void MShellExecute(TJObject&, const TJValueList& a, TJValue& r) {
  if (a.count() < 2) Fail("EWin32Error", "shellExecute error");
  const std::string verb = Lower(ToString(a[0])), file = ToString(a[1]);
  const std::string params = ext::Text(a, 2), folder = ext::Text(a, 3);
  bool ok = false;
  if (file.empty() || !(verb.empty() || verb == "open" || verb == "explore" || verb == "edit")) {
    ok = false;
  } else if (IsProgram(file)) {
    TCommandArgs split = SplitCommandArgs(params);
    split.Words.insert(split.Words.begin(), file);
    ok = split.Error.empty() && StartIn(split.Words, folder);
  } else {
    ok = OpenWithDesktop(file).empty();
  }
  r = TJValue::Bool(ok);
}

// Milliseconds since the system started, wrapping at 32 bits like the tick
// counter scripts expect.
void MGetTickCount(TJObject&, const TJValueList&, TJValue& r) {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  const long long ms = (static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000) % 4294967296LL;
  r = ms <= INT32_MAX ? TJValue::Integer(static_cast<int32_t>(ms)) : TJValue::Double(static_cast<double>(ms));
}

}  // namespace

TJWin32Object::TJWin32Object(TJObjectFactory* factory) : TJObject(factory) { setClassName("Win32"); }

void TJWin32Object::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{{"sleep", MSleep},
                                     {"WinExec", MWinExec},
                                     {"winExec", MWinExec},
                                     {"shellExecute", MShellExecute},
                                     {"getTickCount", MGetTickCount}};
  AddMethods(methods);
}

}  // namespace qv
