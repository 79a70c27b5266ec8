// A script engine with the extension classes registered, collecting output
// and error reports, plus a temporary folder removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "script/builtins.h"
#include "script/engine.h"
#include "script_ext/register.h"

namespace qv::testing {

struct ScriptHarness {
  TJEngine engine;
  std::string out, err;
  ScriptHarness() {
    RegisterExtensionClasses(engine);
    engine.hooks().onStdout = [this](std::string_view t) { out += t; };
    engine.hooks().onStderr = [this](std::string_view t) { err += t; };
  }
  // Runs the code; gives the output, followed by the error report if any.
  std::string Run(const std::string& code) {
    out.clear();
    err.clear();
    if (engine.Compile(code)) engine.Run();
    return out + err;
  }
};

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvscriptext-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A script string literal holding the text.
inline std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace qv::testing
