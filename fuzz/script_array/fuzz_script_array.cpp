// Script arrays against a plain vector: the input is a list of Array
// operations (push, splice, index writes, sorts with comparators that read,
// write, resize or throw, ...), run through the script engine and on the
// model; any difference in the array or in a result ends the run.
#include <cstdint>
#include <cstdio>

#include "array_model.h"
#include "fuzz_check.h"
#include "script/limits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::TJSetMemoryBudget(uint64_t{64} << 20);
  const auto ops = qv::arraymodel::DecodeArrayOps(data, size);
  const auto report = qv::arraymodel::RunArrayModel(ops);
  if (!report.agreed)
    std::fprintf(stderr, "step %zu: %s\n", report.step, report.difference.c_str());
  qv::fuzz::Check(report.agreed, "script array agrees with the model");
  return 0;
}
