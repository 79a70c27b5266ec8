// The shared scripting-host object `WScript`, bound in every module: echo,
// quit and sleep, the run's arguments with named and unnamed views, text
// streams over the host's input and output, and the names of the host
// program and of the running script. The engine owns one instance; a Clear
// resets it (the argument views and streams of a run go with the run).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "object.h"
#include "value.h"

namespace qv {

// The engine's version, as scriptEngineVersion() and WScript.Version give it.
inline constexpr const char* kScriptEngineVersion = "0.3.5";

// What WScript.Name answers.
inline constexpr const char* kScriptHostName = "DADazeri Script Host";

// Splits run arguments into named and unnamed ones. A named argument is "/"
// followed by a name of letters, digits, "_" and "-", then optionally ":"
// and its value ("/out:a.txt", "/v"); anything else, "/tmp/file" among
// them, is unnamed.
struct TScriptArguments {
  std::vector<std::string> All;
  std::vector<std::string> Unnamed;
  std::vector<std::pair<std::string, std::string>> Named;  // in order given
  static TScriptArguments Split(const std::vector<std::string>& arguments);
  // The value of a named argument (names match in any ASCII letter case);
  // null when there is none.
  const std::string* Find(std::string_view name) const;
};

class TJWScriptObject : public TJObject {
 public:
  explicit TJWScriptObject(TJObjectFactory* factory);
  void RegisterMembers() override;
  void Reset() override;
  void DropReferences() override;

  // The views and streams of the current run (made at first use).
  TJValue Arguments();
  TJValue Stream(int kind);

 private:
  TJValue arguments_;
  TJValue streams_[3];
};

}  // namespace qv
