// Loading the regular-expression engine, which happens on the first compile:
// a library that is missing, or that lacks the engine's entry points, is
// named in the message every compile then reports.
#include <gtest/gtest.h>

#include <string>

#include "search/onig_load.h"

namespace qv {
namespace {

TEST(OnigLoad, UnusableLibrariesAreNamed) {
  const struct {
    const char* soname;
    const char* mentions;
  } cases[] = {
      {"libqv-no-such-engine.so.0", "libqv-no-such-engine.so.0"},
      {"libc.so.6", "onig_"},  // loads, but is not the engine
  };
  for (const auto& c : cases) {
    const std::string why = regexp_detail::EngineLoadError(c.soname);
    EXPECT_NE(why.find(c.mentions), std::string::npos) << c.soname << ": " << why;
  }
}

}  // namespace
}  // namespace qv
