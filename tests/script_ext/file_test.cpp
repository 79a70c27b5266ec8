// File objects through scripts: open modes, reading lines and blocks,
// seeking, renaming and copying, file-name pieces and the error texts.
#include <fcntl.h>
#include <sys/stat.h>

#include "harness.h"

namespace qv::testing {
namespace {

// Each test puts this statement first so that f names the given path.
std::string FileVar(const std::string& path) { return "f = new File(" + Quote(path) + ");"; }

TEST(FileObject, WriteModeOverwritesInPlace) {
  TempDir dir;
  WriteFile(dir / "ten", "0123456789");
  ScriptHarness h;
  // Write mode does not truncate: "abc" overwrites the first three bytes and length stays 10;
  // write returns the count of bytes written.
  EXPECT_EQ(h.Run(FileVar(dir / "ten") + "f.open(\"w\"); print(f.write(\"abc\"), f.canWrite(), f.length); f.close();"),
            "3true10");
  EXPECT_EQ(ReadFile(dir / "ten"), "abc3456789");
  // A missing file is created by a write-mode open; writeln ends with CR LF.
  EXPECT_EQ(h.Run(FileVar(dir / "new") + "f.open(\"W\"); print(f.writeln(\"x\")); f.close();"), "3");
  EXPECT_EQ(ReadFile(dir / "new"), "x\r\n");
}

TEST(FileObject, ReadlnTrimsLineEndsAndBlanks) {
  TempDir dir;
  WriteFile(dir / "lines", "ab \r\ncd");
  WriteFile(dir / "tail", "x\t\r\n\r\nlast  ");
  ScriptHarness h;
  // Blanks before a line end are dropped, so "ab " comes back as "ab"; eof is true once the last
  // line has been read.
  EXPECT_EQ(h.Run(FileVar(dir / "lines") + "f.open(); a = f.readln(); b = f.readln();"
                  "print(\"[\", a, \"][\", b, \"]\", f.eof());"),
            "[ab][cd]true");
  // Trace: x plus tab gives [x]; the blank line gives []; the last line has no line end and keeps
  // its two spaces; reading past the end gives an empty string, not an error.
  EXPECT_EQ(h.Run(FileVar(dir / "tail") + "f.open(); a = f.readln(); b = f.readln(); c = f.readln();"
                  "d = f.readln(); print(\"[\", a, \"][\", b, \"][\", c, \"][\", d, \"]\");"),
            "[x][][last  ][]");
}

TEST(FileObject, ReadlnAcrossBlocks) {
  TempDir dir;
  const std::string longLine(5000, 'q');
  WriteFile(dir / "long", longLine + "\nnext\n");
  ScriptHarness h;
  // The 5000-character line comes back whole and the next readln starts just after its LF, so a
  // bare LF also ends a line.
  EXPECT_EQ(h.Run(FileVar(dir / "long") + "f.open(); a = f.readln(); print(a.length, f.readln());"), "5000next");
}

TEST(FileObject, ReadAndSeek) {
  TempDir dir;
  WriteFile(dir / "data", "hello world");
  ScriptHarness h;
  // seek(-1) counts from the end, 11 - 1 = 10, so read() with no count returns the single byte d;
  // read(100) returns only the five bytes left and leaves eof true.
  EXPECT_EQ(h.Run(FileVar(dir / "data") + "f.open(); a = f.read(5); p = f.seek(-1); b = f.read();"
                  "f.seek(6); c = f.read(100); e = f.eof(); print(a, \"|\", p, \"|\", b, \"|\", c, \"|\", e);"),
            "hello|10|d|world|true");
}

TEST(FileObject, Errors) {
  TempDir dir;
  WriteFile(dir / "a", "abc");
  WriteFile(dir / "b", "other");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // Read, readln and eof on a file never opened all throw, as do a write after a plain open(), a
  // seek with no argument or to before the start, and a rename onto an existing file.
  const std::string a = dir / "a", missing = dir / "missing", fifo = dir / "fifo";
  struct Case {
    std::string code, expected;
  } cases[] = {
      {FileVar(missing) + "f.open();", "Exception: EFileError(1) => can not open: " + missing + "\r\n"},
      {FileVar(dir.path()) + "f.open();", "Exception: EFileError(1) => can not open: " + dir.path() + "\r\n"},
      // A pipe would block the script for ever: only regular files open.
      {FileVar(fifo) + "f.open();", "Exception: EFileError(1) => can not open: " + fifo + "\r\n"},
      {FileVar(fifo) + "f.open(\"w\");", "Exception: EFileError(1) => can not open: " + fifo + "\r\n"},
      {FileVar(a) + "f.read();", "Exception: EFileError(1) => read error: " + a + "\r\n"},
      {FileVar(a) + "f.readln();", "Exception: EFileError(1) => read error: " + a + "\r\n"},
      {FileVar(a) + "f.open(); f.write(\"x\");", "Exception: EFileError(1) => write error: " + a + "\r\n"},
      {FileVar(a) + "f.eof();", "Exception: EFileError(1) => eof error: " + a + "\r\n"},
      {FileVar(a) + "f.open(); f.seek();", "Exception: EFileError(1) => seek error: " + a + "\r\n"},
      {FileVar(a) + "f.open(); f.seek(-9);", "Exception: EFileError(1) => seek error: " + a + "\r\n"},
      {FileVar(missing) + "f.remove();", "Exception: EFileError(1) => remove error: " + missing + "\r\n"},
      {FileVar(a) + "f.renameTo();", "Exception: EFileError(1) => rename error: " + a + "\r\n"},
      {FileVar(a) + "f.renameTo(" + Quote(dir / "b") + ");",
       "Exception: EFileError(1) => rename error: " + a + "\r\n"},
      {FileVar(a) + "f.copyTo();", "Exception: EFileError(1) => copy error: " + a + "\r\n"},
      {FileVar(missing) + "f.copyTo(" + Quote(dir / "c") + ");",
       "Exception: EFileError(1) => copy error: " + missing + "\r\n"},
  };
  // Each case gets its own harness and its own f.
  for (const auto& c : cases) {
    ScriptHarness h;
    EXPECT_EQ(h.Run(c.code), c.expected) << c.code;
  }
  // None of the failures touched the files.
  EXPECT_EQ(ReadFile(dir / "a"), "abc");
  EXPECT_EQ(ReadFile(dir / "b"), "other");
}

TEST(FileObject, RenameCopyRemove) {
  TempDir dir;
  WriteFile(dir / "a", "abc");
  WriteFile(dir / "b", "old contents");
  ScriptHarness h;
  // copyTo leaves f closed, copying onto b replaces its contents, copying a onto itself is
  // allowed, renameTo updates filename, and a removed file reports length 0.
  EXPECT_EQ(h.Run(FileVar(dir / "a") + "f.open(); f.copyTo(" + Quote(dir / "b") + "); print(f.isOpened());"
                  "f.copyTo(" + Quote(dir / "a") + "); f.renameTo(" + Quote(dir / "c") + "); print(f.filename == " +
                  Quote(dir / "c") + ", f.exists()); g = new File(" + Quote(dir / "b") + "); g.remove();"
                  "print(g.exists(), g.length);"),
            "falsetruetruefalse0");
  EXPECT_EQ(ReadFile(dir / "c"), "abc");  // copying onto itself kept the bytes
  struct stat st {};
  // After the rename no file named a is left.
  EXPECT_NE(::stat((dir / "a").c_str(), &st), 0);
}

TEST(FileObject, NamePieces) {
  struct Case {
    const char* name;
    const char* code;
    const char* expected;
  } cases[] = {
      {"/a/b/c.txt", "f.extractName()", "c.txt"},
      {"/a/b/c.txt", "f.extractPath()", "/a/b/"},
      {"/a/b/c.txt", "f.extractDir()", "/a/b"},
      {"/c.txt", "f.extractDir()", "/"},
      {"/a/b/c.txt", "f.extractExt()", ".txt"},
      {"/a.d/c", "f.extractExt()", ""},
      {"/a/b/c.txt", "\"[\" + f.extractDrive() + \"]\"", "[]"},
      {"/a/b/c.txt", "f.changeExt(\".md\")", "/a/b/c.md"},
      {"/a/b/c.txt", "f.changeExt(null)", "/a/b/c"},
      {"/a/b/c.txt", "f.changeExt(\"\")", "/a/b/c"},
      {"/a/b/c.txt", "f.changeExt()", "null"},
      {"/a/./x/../b//c", "f.expandUNCFilename()", "/a/b/c"},
      {"/a/b/c.txt", "f.toString() + f.path", "/a/b/c.txt/a/b/c.txt"},
  };
  for (const auto& c : cases) {
    ScriptHarness h;
    // extractPath keeps the trailing slash and extractDir drops it except at the root; extractExt
    // looks only at the last name, so a dot in a folder name gives none; changeExt with null or an
    // empty string strips the extension, and with no argument gives null.
    EXPECT_EQ(h.Run(std::string("f = new File(\"") + c.name + "\"); print(" + c.code + ");"), c.expected)
        << c.name << " " << c.code;
  }
}

TEST(FileObject, LastModifiedIsADate) {
  TempDir dir;
  WriteFile(dir / "a", "x");
  // Access and modification times are both set to the same whole second, so getTime, which is in
  // milliseconds, is exactly that number times 1000.
  const struct timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "a").c_str(), times, 0), 0);
  ScriptHarness h;
  EXPECT_EQ(h.Run(FileVar(dir / "a") + "print(f.lastModified.getTime());"), "1600000000000");
  // A missing file still yields a Date object, and the test only checks that it is recent.
  EXPECT_EQ(h.Run(FileVar(dir / "none") + "d = f.lastModified; print(d.getFullYear() >= 2024);"), "true");
}

}  // namespace
}  // namespace qv::testing
