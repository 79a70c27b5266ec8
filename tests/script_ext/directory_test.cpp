// Directory objects through scripts: names, searches, listings, making,
// removing and clearing folders.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "harness.h"

namespace qv::testing {
namespace {

namespace fs = std::filesystem;

// A folder with two text files, one other file and one sub-folder.
struct Tree {
  TempDir dir;
  // The files are written out of order (b before a), yet Searches and Listings expect results
  // sorted by name.
  Tree() {
    WriteFile(dir / "b.txt", "b");
    WriteFile(dir / "a.txt", "a");
    WriteFile(dir / "c.log", "c");
    fs::create_directory(dir / "sub");
    WriteFile(dir / "sub/inner.txt", "i");
  }
  // Each test puts this statement first so that d names the tree's folder.
  std::string Var() const { return "d = new Directory(" + Quote(dir.path()) + ");"; }
};

TEST(DirectoryObject, NameGetsOneDelimiter) {
  Tree t;
  ScriptHarness h;
  // dirname and toString end in exactly one slash, and excludePathDelimiter drops it.
  EXPECT_EQ(h.Run(t.Var() + "print(d.dirname, \"|\", d.excludePathDelimiter(), \"|\", d.toString());"),
            t.dir.path() + "/|" + t.dir.path() + "|" + t.dir.path() + "/");
  // The path is normalised: x/.. vanishes and the doubled slash collapses, giving /tmp/y/;
  // assigning path then changes dirname to /q/.
  EXPECT_EQ(h.Run("d = new Directory(\"/tmp/x/../y//\"); print(d.path); d.path = \"/q\"; print(d.dirname);"),
            "/tmp/y//q/");
}

TEST(DirectoryObject, Searches) {
  Tree t;
  ScriptHarness h;
  // A plain findFirst lists files and the sub-folder alike, sorted by name, and signals the end
  // with null rather than an error.
  EXPECT_EQ(h.Run(t.Var() + "s = d.findFirst(); while (s != null) { print(s, \" \"); s = d.findNext(); }"),
            "a.txt b.txt c.log sub ");
  EXPECT_EQ(h.Run(t.Var() + "s = d.findFirstFile(\"*.txt\"); t = d.findNextFile(); u = d.findNextFile();"
                  "print(s, t, u);"),
            "a.txtb.txtnull");
  EXPECT_EQ(h.Run(t.Var() + "s = d.findFirstDir(); print(s, d.findNextDir());"), "subnull");
  EXPECT_EQ(h.Run(t.Var() + "print(d.findFirstFile(\"*.none\"));"), "null");
  // A pattern may reach into a sub-folder, and the match comes back as a bare name without sub/.
  EXPECT_EQ(h.Run(t.Var() + "print(d.findFirst(\"sub/*\"));"), "inner.txt");
}

TEST(DirectoryObject, SearchErrors) {
  Tree t;
  const std::string name = t.dir.path() + "/";
  const char* const members[][2] = {{"findNext", "findNext error: "},
                                    {"findNextFile", "findNextFile error: "},
                                    {"findNextDir", "findNextDir error: "}};
  for (const auto& m : members) {
    ScriptHarness h;
    // A find-next member called before any findFirst, or after findClose, throws with the member's
    // name and the dirname, trailing slash included.
    EXPECT_EQ(h.Run(t.Var() + "d." + m[0] + "();"), std::string("Exception: EDirectoryError(1) => ") + m[1] + name + "\r\n");
    EXPECT_EQ(h.Run(t.Var() + "d.findFirst(); d.findClose(); d." + m[0] + "();"),
              std::string("Exception: EDirectoryError(1) => ") + m[1] + name + "\r\n");
  }
}

TEST(DirectoryObject, Listings) {
  Tree t;
  const std::string p = t.dir.path() + "/";
  ScriptHarness h;
  // Listings give full paths built on dirname, and files leaves out the sub-folder.
  EXPECT_EQ(h.Run(t.Var() + "print(d.files.commaText);"), p + "a.txt," + p + "b.txt," + p + "c.log");
  EXPECT_EQ(h.Run(t.Var() + "print(d.directories.commaText);"), p + "sub");
  EXPECT_EQ(h.Run(t.Var() + "print(d.findFiles(\"*.txt\").count, d.findFiles(\"*.none\").count);"), "20");
  // A missing folder lists as empty rather than throwing.
  EXPECT_EQ(h.Run("d = new Directory(" + Quote(p + "missing") + "); print(d.files.count, d.exists());"), "0false");
}

TEST(DirectoryObject, MakeRemoveRename) {
  TempDir dir;
  const std::string deep = dir / "x/y/z";
  ScriptHarness h;
  // make creates all three missing levels; remove takes away only z, so x still holds y and the
  // next remove fails.
  EXPECT_EQ(h.Run("d = new Directory(" + Quote(deep) + "); a = d.make(); b = d.exists(); c = d.remove(); print(a, b, c, d.exists());"),
            "truetruetruefalse");
  EXPECT_EQ(h.Run("d = new Directory(" + Quote(dir / "x") + "); d.remove();"),
            "Exception: EDirectoryError(1) => remove error: " + dir.path() + "/x/\r\n");
  WriteFile(dir / "file", "f");
  // make fails where a regular file already has the name.
  EXPECT_EQ(h.Run("d = new Directory(" + Quote(dir / "file") + "); d.make();"),
            "Exception: EDirectoryError(1) => make error: " + dir.path() + "/file/\r\n");
  // renameTo moves the folder together with its contents and updates dirname to the new name.
  EXPECT_EQ(h.Run("d = new Directory(" + Quote(dir / "x") + "); d.renameTo(" + Quote(dir / "w") + "); print(d.dirname);"),
            dir.path() + "/w/");
  EXPECT_TRUE(fs::is_directory(dir / "w/y"));
}

TEST(DirectoryObject, ClearWithoutTrashKeepsFolderAndLinkTargets) {
  Tree t;
  TempDir outside;
  WriteFile(outside / "keep", "k");
  fs::create_directory_symlink(outside.path(), t.dir / "link");
  ScriptHarness h;
  // The symlink inside is removed without its target being emptied, so outside/keep survives.
  EXPECT_EQ(h.Run(t.Var() + "d.clear(false); print(d.exists(), d.findFirst());"), "truenull");
  EXPECT_EQ(ReadFile(outside / "keep"), "k");
}

TEST(DirectoryObject, ClearMovesToTrash) {
  Tree t;
  TempDir data;
  ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  ScriptHarness h;
  EXPECT_EQ(h.Run(t.Var() + "d.clear(); print(d.files.count, d.directories.count);"), "00");
  ::unsetenv("XDG_DATA_HOME");
  // A sub-folder goes to the trash whole, and each entry gets a .trashinfo naming its original
  // full path.
  EXPECT_EQ(ReadFile(data / "Trash/files/sub/inner.txt"), "i");
  const std::string info = ReadFile(data / "Trash/info/a.txt.trashinfo");
  EXPECT_NE(info.find("Path=" + t.dir.path() + "/a.txt\n"), std::string::npos) << info;
}


// A folder on another file system goes to that file system's own trash
// folder; the private trash folder is made when missing.
TEST(DirectoryObject, ClearOnAnotherFileSystemUsesItsTrash) {
  struct stat shm {}, tmp {};
  const std::string trash = "/dev/shm/.Trash-" + std::to_string(::getuid());
  // Skips unless /dev/shm sits on a different device from the temp folder and has no trash folder
  // yet, because the test checks that the trash folder gets created and then deletes it.
  if (::stat("/dev/shm", &shm) != 0 || ::stat(fs::temp_directory_path().c_str(), &tmp) != 0 ||
      shm.st_dev == tmp.st_dev || ::access(trash.c_str(), F_OK) == 0)
    GTEST_SKIP() << "needs /dev/shm on its own file system and without a trash folder";
  std::string pattern = "/dev/shm/qvscriptext-XXXXXX";
  const std::string folder = ::mkdtemp(pattern.data());
  WriteFile(folder + "/x", "x");
  TempDir data;
  ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  ScriptHarness h;
  EXPECT_EQ(h.Run("d = new Directory(" + Quote(folder) + "); d.clear(); print(d.files.count);"), "0");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(ReadFile(trash + "/files/x"), "x");
  struct stat st {};
  EXPECT_EQ(::stat(trash.c_str(), &st), 0);
  // The created trash folder gives group and others no access bits.
  EXPECT_EQ(st.st_mode & 077, 0u);
  std::error_code ec;
  // The error_code forms keep the clean-up from throwing.
  fs::remove_all(trash, ec);
  fs::remove_all(folder, ec);
}

}  // namespace
}  // namespace qv::testing
