#include "tools/launch.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(RunCaptured, FeedsInputAndReadsBothStreams) {
  // More than a pipe holds on each stream, so a reader that drained one
  // stream after the other would stall.
  const std::string input(300000, 'x');
  const TCapturedRun run =
      RunCaptured({"/bin/sh", "-c", "cat; head -c 200000 /dev/zero >&2; exit 4"}, input);
  ASSERT_TRUE(run.Started);
  EXPECT_EQ(run.ExitCode, 4);
  EXPECT_EQ(run.Output, input);
  EXPECT_EQ(run.Errors.size(), 200000u);
}

TEST(RunCaptured, ProgramThatIgnoresItsInput) {
  const TCapturedRun run = RunCaptured({"/bin/sh", "-c", "exec 0<&-; echo done"},
                                       std::string(1 << 20, 'y'));
  ASSERT_TRUE(run.Started);
  EXPECT_EQ(run.Output, "done\n");
}

TEST(RunCaptured, MissingProgram) {
  const TCapturedRun run = RunCaptured({"/no/such/tool"}, "");
  EXPECT_FALSE(run.Started);
  EXPECT_EQ(run.ErrorText, "CreateProcess Err:2 - No such file or directory");
}

}  // namespace
}  // namespace qv
