// libFuzzer target for the whole script engine: compiles the input as a
// macro and runs it with a statement limit, a small memory budget and input
// always at hand. Any crash, sanitizer report or escaping C++ exception is a
// finding; script errors are ordinary results.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/engine.h"
#include "script/limits.h"

namespace {

// Statements one input may run; keeps endless loops short.
constexpr int kStepLimit = 20000;
// A statement can be costly (listing a large object's keys, say), so an
// input also stops after this much time: a slow but bounded input is no
// finding, and only a statement that never ends reaches the fuzzer's timeout.
constexpr auto kTimeLimit = std::chrono::seconds(2);

// Runs before the input: waiting would only slow the fuzzer down.
constexpr char kPrelude[] =
    "sleep = function (ms) { return ms; };\n"
    "WScript.Sleep = sleep;\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::TJSetMemoryBudget(uint64_t{64} << 20);
  qv::TJEngine engine;
  int steps = 0;
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  auto& hooks = engine.hooks();
  hooks.onStep = [&steps, deadline](bool& abort) {
    ++steps;
    abort = steps > kStepLimit || (steps % 64 == 0 && std::chrono::steady_clock::now() > deadline);
  };
  hooks.onStdin = [](int, bool, std::string& text) {
    text = "input";
    return true;
  };
  hooks.onStdout = [](std::string_view) {};
  hooks.onStderr = [](std::string_view) {};
  std::string text(kPrelude);
  text.append(reinterpret_cast<const char*>(data), size);
  if (engine.Compile(text)) engine.Run();
  return 0;
}
