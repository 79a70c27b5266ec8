// krs: runs a macro script from the command line.
//   krs [--raw] script.krs [arguments...]
// Output goes to stdout, error reports to stderr, input comes from stdin; the
// exit status is the script's exit() code (1 after an uncaught error). Script
// text may be UTF-8 or code page 932; output is written as UTF-8 with LF line
// ends unless --raw is given (then the script's own bytes go out unchanged).
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "script/host.h"
#include "script/macro_runner.h"
#include "script_ext/register.h"

namespace {

bool g_raw = false;

std::string Convert(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out;
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char buf[4096];
  while (inLeft > 0) {
    char* o = buf;
    size_t oLeft = sizeof buf;
    const size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buf, static_cast<size_t>(o - buf));
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      out.push_back('?');  // a byte with no mapping
      ++in;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}

bool IsUtf8WithNonAscii(const std::string& s) {
  bool nonAscii = false;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    nonAscii |= n > 1;
    i += n;
  }
  return nonAscii;
}

// Script text as code page 932.
std::string ScriptBytes(std::string text) {
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return IsUtf8WithNonAscii(text) ? Convert(text, "CP932", "UTF-8") : text;
}

void Write(FILE* f, std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (!g_raw && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    s.push_back(text[i]);
  }
  // ASCII reads the same in both encodings: only other text needs the
  // converter (whose code and tables a run otherwise never loads).
  const bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!g_raw && !ascii) s = Convert(s, "UTF-8", "CP932");
  std::fwrite(s.data(), 1, s.size(), f);
}

bool ReadInput(int count, bool line, std::string& text) {
  std::fflush(stdout);
  if (line || count < 0) {
    char* buf = nullptr;
    size_t size = 0;
    const ssize_t got = ::getline(&buf, &size, stdin);
    std::string l = got > 0 ? std::string(buf, static_cast<size_t>(got)) : std::string();
    std::free(buf);
    if (got < 0) return false;
    if (!l.empty() && l.back() == '\n') l.pop_back();
    if (!l.empty() && l.back() == '\r') l.pop_back();
    text = g_raw ? l : ScriptBytes(l);
    return true;
  }
  // Read in pieces: the count is only an upper bound (read(2000000000) must
  // not ask for 2 GB before a single byte has arrived).
  text.clear();
  char piece[64 * 1024];
  size_t left = static_cast<size_t>(count);
  while (left > 0) {
    const size_t got = std::fread(piece, 1, std::min(left, sizeof piece), stdin);
    if (got == 0) break;
    text.append(piece, got);
    left -= got;
  }
  return !text.empty() || count == 0;
}

// Dialogs answered on the terminal: the text goes to stderr, answers come
// from stdin (end of input means Cancel).
void AnswerDialog(qv::TJDialogRequest& req) {
  Write(stderr, req.text + "\n");
  std::string answer;
  switch (req.kind) {
    case qv::TJDialogRequest::dkAlert: return;
    case qv::TJDialogRequest::dkConfirm:
      Write(stderr, "[y/N] ");
      req.accepted = ReadInput(-1, true, answer) && (answer == "y" || answer == "Y");
      return;
    case qv::TJDialogRequest::dkMsgBox:
      req.button = 1;
      return;
    default:
      req.accepted = ReadInput(-1, true, answer);
      req.result = req.accepted ? answer : std::string();
      return;
  }
}

int RunMain(int argc, char** argv) {
  int first = 1;
  if (first < argc && std::strcmp(argv[first], "--raw") == 0) {
    g_raw = true;
    ++first;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: krs [--raw] script.krs [arguments...]\n");
    return 2;
  }
  const std::string file = argv[first];
  struct stat st{};
  if (::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "krs: %s is a folder, not a script file\n", file.c_str());
    return 2;
  }
  if (FILE* probe = std::fopen(file.c_str(), "rb")) {
    std::fclose(probe);
  } else {
    std::fprintf(stderr, "krs: cannot open %s\n", file.c_str());
    return 2;
  }
  // The same host and runner the editor's macro menu uses; the console
  // answers output, input, errors and dialogs.
  qv::TKRS host(&qv::RegisterExtensionClasses);
  host.Engine().isConsole = true;
  host.Engine().hooks().onSourceText = [](std::string& text) { text = ScriptBytes(std::move(text)); };
  qv::TMacroRunner runner(host);
  runner.OnOutput = [](std::string_view t) { Write(stdout, t); };
  runner.OnErrorOutput = [](std::string_view t) { Write(stderr, t); };
  runner.OnError = [](const std::string&, int, std::string_view message) {
    Write(stderr, std::string(message) + "\r\n");
  };
  runner.OnInput = ReadInput;
  runner.OnDialog = AnswerDialog;
  std::vector<std::string> args;
  for (int i = first + 1; i < argc; ++i) args.push_back(g_raw ? std::string(argv[i]) : ScriptBytes(argv[i]));
  const qv::TMacroResult result = runner.Run(file, args);
  if (!result.Compiled) return host.LastErrorText().empty() ? 0 : 1;
  if (!result.Failure.empty()) {
    // Nothing the engine reports as a script error: what was printed so far
    // still goes out, then the run fails.
    std::fflush(stdout);
    std::fprintf(stderr, "krs: %s\n", result.Failure.c_str());
    return 1;
  }
  std::fflush(stdout);
  if (result.ExitCode == 0 && !host.LastErrorText().empty()) return 1;
  return result.ExitCode;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = RunMain(argc, argv);
  std::fflush(nullptr);
#if !defined(__SANITIZE_ADDRESS__)
  // Everything the run owned is gone by now (the host and runner were
  // locals of RunMain); ending here skips tearing down the process's static
  // state and the shared libraries' exit code, pages a run would otherwise
  // map only to leave. (Sanitizer builds end normally: their leak check
  // runs at exit.)
  std::_Exit(status);
#else
  return status;
#endif
}
