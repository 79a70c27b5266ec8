// libFuzzer target: compiles and runs arbitrary text with a statement limit.
// Built and run by bench/script/fuzz_engine.sh (clang, not the normal build).
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::TJEngine engine;
  int steps = 0;
  engine.hooks().onStep = [&steps](bool& abort) { abort = ++steps > 20000; };
  engine.hooks().onStdin = [](int, bool, std::string& text) {
    text = "input";
    return true;
  };
  std::string text(reinterpret_cast<const char*>(data), size);
  if (engine.Compile(text)) engine.Run();
  return 0;
}
