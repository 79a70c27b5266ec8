// The ".mac" reader. Any bytes are read as a key-macro file; what it
// accepts is written back and must read back as the same records, and
// written again as the same bytes. A file it refuses leaves no half
// recording behind.
#include <cstdint>
#include <sstream>
#include <string>

#include "editor/key_macro.h"
#include "fuzz_check.h"

namespace {

using qv::fuzz::Check;

std::string Written(const qv::TKeyMacro& macro) {
  std::ostringstream out;
  macro.WriteRecords(out);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qv::TKeyMacro macro;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  if (!macro.ReadRecords(in)) {
    Check(macro.IsEmpty() && macro.State() == qv::TKeyMacro::kmsEmpty, "a refused file leaves nothing");
    return 0;
  }
  const std::string text = Written(macro);
  qv::TKeyMacro again;
  std::istringstream back(text);
  Check(again.ReadRecords(back), "written records read back");
  Check(again.Records() == macro.Records(), "the same records");
  Check(Written(again) == text, "written again the same");
  for (const qv::TKeyMacroData& record : macro.Records()) qv::TKeyMacro::RecordLine(record);
  return 0;
}
