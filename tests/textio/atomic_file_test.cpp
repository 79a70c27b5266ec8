/*
 * Tests the file-writing helpers. ReplaceFileAtomically writes new content in place of a file: it
 * follows a symbolic link to its target, keeps the old mode or uses the given mode for a new file,
 * and leaves no temporary entry behind. AtomicFile writes in steps, and one destroyed without
 * commit leaves the target as it was. OverwriteInPlace rewrites the existing file to any length.
 * ScopeExit runs a callable when its scope ends unless dismissed. A full disk is imitated by
 * lowering the file-size limit, and Entries counts folder entries to show that no temporary file
 * remains.
 */
#include "textio/atomic_file.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <gtest/gtest.h>
#include <stdexcept>

#include "temp_dir.h"
#include "textio/scope_guard.h"

namespace qv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

std::size_t Entries(const TempDir& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

// Writing beyond `bytes` fails with EFBIG, as writing on a full disk fails.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the test
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit small = old_;
    // Only the soft limit is lowered, and the destructor puts back the limits read here.
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

TEST(ReplaceFileAtomically, ReplacesKeepsModeFollowsLinksAndLeavesNoTemp) {
  TempDir dir;
  const std::string real = dir / "real.ini";
  WriteFile(real, "old");
  ::chmod(real.c_str(), 0640);
  ASSERT_EQ(::symlink("real.ini", (dir / "link.ini").c_str()), 0);
  // Writing through the link changes the target's content, while the link stays a link.
  ASSERT_TRUE(ReplaceFileAtomically(dir / "link.ini", "new"));
  EXPECT_EQ(ReadFile(real), "new");
  struct stat st;
  ASSERT_EQ(::lstat((dir / "link.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // The third argument is the mode given to a file that did not exist.
  ASSERT_TRUE(ReplaceFileAtomically(dir / "fresh", "x", 0600));
  ASSERT_EQ(::stat((dir / "fresh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The three entries are real.ini, link.ini and fresh, so neither replacement left a temporary
  // file.
  EXPECT_EQ(Entries(dir), 3u);
}

TEST(ReplaceFileAtomically, FailureKeepsTheOldFileAndLeavesNoTemp) {
  TempDir dir;
  const std::string name = dir / "keep.txt";
  WriteFile(name, "precious");
  {
    // 100000 bytes exceed the 4096-byte limit, so the write fails partway.
    FileSizeLimit limit(4096);
    EXPECT_FALSE(ReplaceFileAtomically(name, std::string(100000, 'x')));
  }
  EXPECT_EQ(ReadFile(name), "precious");
  // Only keep.txt remains, so the failed write's temporary file was removed.
  EXPECT_EQ(Entries(dir), 1u);
  // A folder in the target's place is never replaced.
  std::filesystem::create_directory(dir / "sub");
  EXPECT_FALSE(ReplaceFileAtomically(dir / "sub", "x"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "sub"));
}

TEST(AtomicFile, UncommittedReplacementLeavesTheFileAlone) {
  TempDir dir;
  const std::string name = dir / "doc.txt";
  WriteFile(name, "old");
  {
    AtomicFile file(name);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("half"));
  }  // given up, for example because the user refused a loss
  // Without a commit, the written "half" never reaches the file.
  EXPECT_EQ(ReadFile(name), "old");
  EXPECT_EQ(Entries(dir), 1u);
}

TEST(OverwriteInPlace, WritesLongerAndShorterTexts) {
  TempDir dir;
  const std::string name = dir / "doc.txt";
  WriteFile(name, "medium text");
  ASSERT_TRUE(OverwriteInPlace(name, "a much longer text than before"));
  EXPECT_EQ(ReadFile(name), "a much longer text than before");
  ASSERT_TRUE(OverwriteInPlace(name, "short"));
  EXPECT_EQ(ReadFile(name), "short");
  // An empty text truncates the file to zero bytes.
  ASSERT_TRUE(OverwriteInPlace(name, ""));
  EXPECT_EQ(ReadFile(name), "");
}

// The space for the new bytes is reserved first: a disk too full for them
// leaves the old bytes and the old length.
TEST(OverwriteInPlace, FullDiskKeepsTheOldBytes) {
  TempDir dir;
  const std::string name = dir / "doc.txt";
  WriteFile(name, "precious");
  {
    FileSizeLimit limit(4096);
    // The new text cannot fit under the limit, so the old eight bytes must survive unchanged.
    EXPECT_FALSE(OverwriteInPlace(name, std::string(100000, 'x')));
  }
  EXPECT_EQ(ReadFile(name), "precious");
}

TEST(ScopeExit, RunsOnEveryWayOutUnlessDismissed) {
  int runs = 0;
  {
    // The callable runs once when the scope ends normally.
    ScopeExit guard([&] { ++runs; });
  }
  EXPECT_EQ(runs, 1);
  try {
    // It also runs while an exception leaves the scope.
    ScopeExit guard([&] { ++runs; });
    throw std::runtime_error("x");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(runs, 2);
  {
    ScopeExit guard([&] { ++runs; });
    // After Dismiss, leaving the scope runs nothing, so the count stays at 2.
    guard.Dismiss();
  }
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace qv
