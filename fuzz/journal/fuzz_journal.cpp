// Recovery journals: the input is an operation list for the model of
// tests/app/journal_model.h (a document kind, wrapped or not, then edits,
// saves, flushes and crashes). Every crash must replay the journal to the
// text of the last flush, also when its file is cut inside a record.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_check.h"
#include "journal_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Long lists add steps, not new kinds of trouble; each step may touch the disk.
  if (size > 4096) return 0;
  qv::journal_model::TModel model(qv::journal_model::TOptions{});
  const std::string failed = model.Run(std::string(reinterpret_cast<const char*>(data), size));
  if (!failed.empty()) std::fprintf(stderr, "%s\n", failed.c_str());
  qv::fuzz::Check(failed.empty(), "a crash replays to the text of the last flush");
  return 0;
}
