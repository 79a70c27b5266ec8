/*
 * Tests WriteFileAtomically and EnsureFolder. A write must replace the target as a whole. On
 * success the old permissions stay, new files get mode 0600, symlinks lead to their real file, and
 * no temporary file is left. On failure TSettingsError is thrown, and both the old contents and
 * the folder listing stay as they were.
 */
#include "app/settings_storage.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include "settings_temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Counts the folder's entries, which shows that no temporary file was left beside the target.
int FileCount(const std::string& folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
  return n;
}

TEST(AtomicWriteTest, ReplacesTheFileAndKeepsItsPermissions) {
  test::SettingsTempDir dir;
  const std::string file = dir.File("QvEdit2.ini");
  test::WriteBytes(file, "old");
  ::chmod(file.c_str(), 0640);
  WriteFileAtomically(file, "new text\n");
  EXPECT_EQ(test::ReadBytes(file), "new text\n");
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // One entry means the temporary file was renamed over the target or removed.
  EXPECT_EQ(FileCount(dir.path()), 1);  // no temporary file left behind
}

TEST(AtomicWriteTest, NewFilesArePrivate) {
  test::SettingsTempDir dir;
  WriteFileAtomically(dir.File("new.ini"), "x");
  struct stat st;
  ASSERT_EQ(::stat(dir.File("new.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicWriteTest, FollowsASymlinkToTheRealFile) {
  test::SettingsTempDir dir;
  fs::create_directory(dir.File("dotfiles"));
  test::WriteBytes(dir.File("dotfiles/QvEdit2.ini"), "old");
  // The link target is relative, so it resolves against the link's own folder.
  fs::create_symlink("dotfiles/QvEdit2.ini", dir.File("QvEdit2.ini"));
  WriteFileAtomically(dir.File("QvEdit2.ini"), "new");
  // The link itself is still a link, so the new text went into the file it points to.
  EXPECT_TRUE(fs::is_symlink(dir.File("QvEdit2.ini")));
  EXPECT_EQ(test::ReadBytes(dir.File("dotfiles/QvEdit2.ini")), "new");
}

TEST(AtomicWriteTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  // A file-size limit makes the write fail half-way, even for root.
  test::SettingsTempDir dir;
  const std::string file = dir.File("QvEdit2.ini");
  test::WriteBytes(file, "old contents");
  rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Ignoring SIGXFSZ makes going past the limit return a write error instead of ending the test
  // process.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // 4096 bytes is far below the 100000-byte text, so the write stops part way.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(WriteFileAtomically(file, std::string(100000, 'x')), TSettingsError);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(test::ReadBytes(file), "old contents");
  EXPECT_EQ(FileCount(dir.path()), 1);
}

TEST(AtomicWriteTest, AReadOnlyFolderLeavesTheOldFileIntact) {
  // Root ignores the folder's permission bits, so the write would succeed and the test could not
  // fail the way it expects.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  test::SettingsTempDir dir;
  const std::string file = dir.File("QvEdit2.ini");
  test::WriteBytes(file, "old contents");
  ::chmod(dir.path().c_str(), 0500);
  EXPECT_THROW(WriteFileAtomically(file, "new"), TSettingsError);
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(test::ReadBytes(file), "old contents");
}

TEST(AtomicWriteTest, RefusesAFolderOrAMissingFolder) {
  test::SettingsTempDir dir;
  fs::create_directory(dir.File("sub"));
  EXPECT_THROW(WriteFileAtomically(dir.File("sub"), "x"), TSettingsError);
  EXPECT_THROW(WriteFileAtomically(dir.File("nope/QvEdit2.ini"), "x"), TSettingsError);
  EXPECT_TRUE(fs::is_directory(dir.File("sub")));
  try {
    WriteFileAtomically(dir.File("nope/QvEdit2.ini"), "x");
  } catch (const TextFileError& e) {  // the file layer's error and message
    EXPECT_EQ(e.what(), CannotCreateMessage(dir.File("nope/QvEdit2.ini")));
  }
}

TEST(EnsureFolderTest, CreatesNestedFoldersAndRefusesAFile) {
  test::SettingsTempDir dir;
  EnsureFolder(dir.File("a/b/c"));
  EXPECT_TRUE(fs::is_directory(dir.File("a/b/c")));
  EnsureFolder(dir.File("a/b/c"));  // already there
  test::WriteBytes(dir.File("file"), "x");
  EXPECT_THROW(EnsureFolder(dir.File("file")), TSettingsError);
  // A path below a plain file cannot be made either.
  EXPECT_THROW(EnsureFolder(dir.File("file/sub")), TSettingsError);
}

}  // namespace
}  // namespace qv
