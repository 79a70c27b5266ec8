// System objects through scripts: checksums, Base64, program starts,
// settings files, the per-user key store and the named mutex.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "harness.h"

namespace qv::testing {
namespace {

// Fields are std::string so expected texts can be built by concatenation, such as error messages
// that hold a file path.
struct Case {
  std::string code, expected;
};

// Each case runs in its own new harness, so nothing one script creates is still there for the
// next.
void RunCases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    ScriptHarness h;
    EXPECT_EQ(h.Run(c.code), c.expected) << c.code;
  }
}

// Polls every 10 ms, up to 300 times (about three seconds): the tests that call it expect the file
// to be made by a program the script started, which may still be running after Run returns.
bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 300; ++i) {
    if (::access(path.c_str(), F_OK) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A new CRC object reports CRC16 65535 and CRC32 -1, and CRC32 prints as a signed 32-bit number.
// calc on the empty text leaves CRC16 at 65535 but makes CRC32 0. A missing argument or an
// unreadable file raises ECRCError.
TEST(CrcObject, KnownValues) {
  RunCases({
      {"c = new CRC(); print(c.CRC16, \" \", c.CRC32);", "65535 -1"},
      {"CRC.calc(\"abc\"); print(CRC.CRC32);", "891568578"},
      {"CRC.calc(\"123456789\"); print(CRC.CRC32, \" \", CRC.CRC16);", "-873187034 28561"},
      {"CRC.calc(\"x\"); CRC.calc(\"abc\"); print(CRC.CRC32);", "891568578"},  // each calc starts afresh
      {"CRC.calc(\"\"); print(CRC.CRC16, \" \", CRC.CRC32);", "65535 0"},
      {"CRC.calc();", "Exception: ECRCError(1) => calc error\r\n"},
      {"CRC.calcFile();", "Exception: ECRCError(1) => calcFile error\r\n"},
      {"CRC.calcFile(\"/nonexistent/file\");", "Exception: ECRCError(1) => calcFile error\r\n"},
  });
}

// 140000 bytes, long enough that calcFile must read the file in several blocks; its sums must
// equal those of calc over the same bytes read through a File object.
TEST(CrcObject, FileMatchesTextAcrossBlocks) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 140000; ++i) bytes += static_cast<char>('a' + i % 26);
  WriteFile(dir / "big", bytes);
  ScriptHarness h;
  EXPECT_EQ(h.Run("f = new File(" + Quote(dir / "big") + "); f.open(); t = f.read(); CRC.calc(t); a = CRC.CRC32;"
                  "b = CRC.CRC16; CRC.calcFile(" + Quote(dir / "big") + "); print(a == CRC.CRC32, b == CRC.CRC16);"),
            "truetrue");
}

// The header forms must round-trip double-byte text, and an encoded header starts with the
// 16-character prefix checked here; each routine called with no argument raises EBase64Error.
TEST(Base64Object, RoutinesAndErrors) {
  const std::string nihon = "\x93\xFA\x96\x7B";  // two double-byte characters
  RunCases({
      {"print(Base64.encode(\"abc\"), Base64.decode(\"YWJj\"));", "YWJjabc"},
      {"print(Base64.decodeHeader(Base64.encodeHeader(" + Quote("a " + nihon) + ")) == " + Quote("a " + nihon) + ");",
       "true"},
      {"print(Base64.encodeHeader(" + Quote(nihon) + ").substring(0, 16));", "=?ISO-2022-JP?B?"},
      {"Base64.encode();", "Exception: EBase64Error(1) => encode error\r\n"},
      {"Base64.decode();", "Exception: EBase64Error(1) => decode error\r\n"},
      {"Base64.encodeHeader();", "Exception: EBase64Error(1) => encodeHeader error\r\n"},
      {"Base64.decodeHeader();", "Exception: EBase64Error(1) => decodeHeader error\r\n"},
  });
}

// The single quotes around ";x" make it part of touch's argument, so the file is named "made;x"
// rather than the ";" being taken as a second command. winExec is accepted as well as WinExec, and
// an unknown program or an empty line gives false. The fourth shellExecute argument is the folder
// the program starts in, and the verb "print" is refused with false.
TEST(Win32Object, StartsProgramsWithoutAShell) {
  TempDir dir;
  ScriptHarness h;
  EXPECT_EQ(h.Run("print(Win32.WinExec(" + Quote("touch " + (dir / "made") + "';x'") + "));"), "true");
  EXPECT_TRUE(WaitForFile(dir / "made;x"));  // the ";" reached touch as text
  EXPECT_EQ(h.Run("print(Win32.winExec(\"qv-no-such-program-here\"), Win32.winExec(\"\"));"), "falsefalse");
  EXPECT_EQ(h.Run("print(Win32.shellExecute(\"open\", \"touch\", \"in-folder\", " + Quote(dir.path()) + "));"), "true");
  EXPECT_TRUE(WaitForFile(dir / "in-folder"));
  EXPECT_EQ(h.Run("print(Win32.shellExecute(\"print\", \"touch\", \"x\"));"), "false");
  RunCases({{"Win32.WinExec();", "Exception: EWin32Error(1) => WinExec error\r\n"},
            {"Win32.shellExecute(\"open\");", "Exception: EWin32Error(1) => shellExecute error\r\n"}});
}

// sleep returns the Win32 object itself, and getTickCount must show at least the 30 ms passed.
TEST(Win32Object, SleepWaits) {
  ScriptHarness h;
  EXPECT_EQ(h.Run("t = Win32.getTickCount(); w = Win32.sleep(30); d = Win32.getTickCount() - t;"
                  "print(d >= 30, w == Win32);"),
            "truetrue");
}

// write, deleteKey and eraseSection change only the object's copy until update: read already sees
// n = 5 while the file is untouched. After update the deleted key is gone, the new key follows the
// existing ones in its section, and the erased section is gone.
TEST(IniObject, ChangesReachTheFileOnlyOnUpdate) {
  TempDir dir;
  const std::string file = dir / "a.ini";
  WriteFile(file, "[S]\nk=v\nk2=w\n[T]\nx=1\n");
  ScriptHarness h;
  EXPECT_EQ(h.Run("i = new Ini(" + Quote(file) + "); i.write(\"S\", \"n\", 5); i.eraseSection(\"T\"); print(i.read(\"S\", \"n\", 0));"),
            "5");
  EXPECT_EQ(ReadFile(file), "[S]\nk=v\nk2=w\n[T]\nx=1\n");
  EXPECT_EQ(h.Run("i = new Ini(" + Quote(file) + "); i.write(\"S\", \"n\", 5); i.deleteKey(\"S\", \"k\");"
                  "i.eraseSection(\"T\"); i.update(); print(i.filename == " + Quote(file) + ");"),
            "true");
  EXPECT_EQ(ReadFile(file), "[S]\nk2=w\nn=5\n");
}

// A missing key or section returns the default with its own type (7 stays a number). readSection
// keeps file order, readSections lists empty sections too, the UTF-8 name and value on disk come
// back as the bytes the script uses to look them up, and sectionExists ignores case and is false
// with no argument.
TEST(IniObject, Reads) {
  TempDir dir;
  const std::string file = dir / "a.ini";
  WriteFile(file, "[One]\nb=2\na=1\n[Two]\n[\xE6\x97\xA5]\nk=\xE6\x97\xA5\xE6\x9C\xAC\n");  // UTF-8 on disk
  const std::string v = "i = new Ini(" + Quote(file) + ");";
  RunCases({
      {v + "print(i.read(\"One\", \"a\", \"-\"), i.read(\"One\", \"z\", \"-\"), typeof(i.read(\"X\", \"a\", 7)));",
       "1-number"},
      {v + "print(i.readSection(\"One\").commaText, \"|\", i.readSections().commaText);", "b,a|One,Two,\x93\xFA"},
      {v + "print(i.read(\"\x93\xFA\", \"k\", \"\") == \"\x93\xFA\x96\x7B\");", "true"},
      {v + "print(i.sectionExists(\"two\"), i.sectionExists(\"Three\"), i.sectionExists());", "truefalsefalse"},
  });
}

// A missing argument, an empty key or "]" in a section name raises EIniError with the file path,
// and creating on no name or on a folder fails.
TEST(IniObject, Errors) {
  TempDir dir;
  const std::string file = dir / "a.ini";
  const std::string v = "i = new Ini(" + Quote(file) + ");";
  const std::string e = "Exception: EIniError(1) => ";
  RunCases({
      {"i = new Ini();", e + "ini create error\r\n"},
      {"i = new Ini(" + Quote(dir.path()) + ");", e + "ini create error\r\n"},
      {v + "i.read(\"a\", \"b\");", e + "read error: " + file + "\r\n"},
      {v + "i.write(\"a\", \"b\");", e + "write error: " + file + "\r\n"},
      {v + "i.write(\"a\", \"\", 1);", e + "write error: " + file + "\r\n"},
      {v + "i.write(\"a]\", \"k\", 1);", e + "write error: " + file + "\r\n"},
      {v + "i.deleteKey(\"a\");", e + "deleteKey error: " + file + "\r\n"},
      {v + "i.eraseSection();", e + "eraseSection error: " + file + "\r\n"},
      {v + "i.readSection();", e + "readSection error: " + file + "\r\n"},
  });
  EXPECT_NE(::access(file.c_str(), F_OK), 0);  // nothing was written
}

// Points XDG_CONFIG_HOME at a temporary folder so the key store file is made there; TearDown
// removes the variable so other tests see the normal setting.
class RegIniTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1); }
  void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }
  TempDir config_;
};

// Writes reach the file without update, and a trailing backslash on the key is ignored, so q sees
// what r wrote. readSections lists only the key's direct sections (no "Win\Sub"), and rootKey
// reads HKEY_CURRENT_USER.
TEST_F(RegIniTest, WritesAtOnceUnderTheKey) {
  ScriptHarness h;
  EXPECT_EQ(h.Run("r = new RegIni(\"Software\\\\Qv\\\\\"); r.write(\"Win\", \"Left\", 10); r.write(\"Win\\\\Sub\", \"a\", 1);"
                  "r.write(\"Other\", \"b\", \"x\"); q = new RegIni(\"Software\\\\Qv\");"
                  "print(q.read(\"Win\", \"Left\", 0), \"|\", q.readSections().commaText, \"|\", q.rootKey, \"|\", q.key);"),
            "10|Win,Other|HKEY_CURRENT_USER|Software\\Qv");
  const std::string stored = config_ / "QvEditor2/registry.ini";
  EXPECT_NE(ReadFile(stored).find("[Software\\Qv\\Win]\nLeft=10\n"), std::string::npos) << ReadFile(stored);
  struct stat st {};
  ASSERT_EQ(::stat(stored.c_str(), &st), 0);
  // No permission bit for group or others may be set on the stored file.
  EXPECT_EQ(st.st_mode & 077, 0u);
  // Erasing a section takes its sub-sections with it; other keys stay.
  EXPECT_EQ(h.Run("r = new RegIni(\"Software\\\\Qv\"); r.eraseSection(\"Win\"); s = new RegIni(\"Software\\\\Other\");"
                  "s.write(\"A\", \"b\", 2); print(r.readSections().commaText, \"|\", r.sectionExists(\"Win\\\\Sub\"));"),
            "Other|false");
  EXPECT_EQ(h.Run("print(new RegIni(\"Software\\\\Qv\").read(\"Other\", \"b\", \"\"), new RegIni(\"Software\\\\Other\").read(\"A\", \"b\", 0));"),
            "x2");
  EXPECT_EQ(h.Run("r = new RegIni();"), "Exception: EIniError(1) => ini create error\r\n");
  // update is not a RegIni member, so calling it raises ENameError rather than EIniError.
  EXPECT_EQ(h.Run("r = new RegIni(\"K\"); r.update();"), "Exception: ENameError(1) => update\r\n");
}

// Points XDG_RUNTIME_DIR at a temporary folder so the named mutex files are made there and removed
// with it.
class MutexTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1); }
  void TearDown() override { ::unsetenv("XDG_RUNTIME_DIR"); }
  TempDir runtime_;
};

// first is compiled and run directly, not through Run, so its Mutex stays alive and locked while
// second runs.
TEST_F(MutexTest, SecondRunSeesTheNameAndWaitsForTheLock) {
  ScriptHarness first, second;
  ASSERT_TRUE(first.engine.Compile("m = new Mutex(\"job/1\"); print(m.existed, m.lock() == m); function drop() { m.unlock(); }"));
  first.engine.Run();
  EXPECT_EQ(first.out, "falsetrue");
  // The first run's objects live until its engine clears; a second run sees
  // the name and cannot take the lock.
  EXPECT_EQ(second.Run("n = new Mutex(\"job/1\"); n.timeout = 50; t = Win32.getTickCount(); ok = n.tryLock();"
                       "print(n.existed, n.exists(), ok, Win32.getTickCount() - t >= 50);"),
            "truetruefalsetrue");
  // Clear drops the first run's objects and with them its lock. existed then reads false although
  // the name's file stays. tryLock twice on one object succeeds, and is matched by two unlocks.
  first.engine.Clear();
  EXPECT_EQ(second.Run("n = new Mutex(\"job/1\"); print(n.existed, n.tryLock(), n.tryLock()); n.unlock(); n.unlock();"),
            "falsetruetrue");
  // The name became a file inside the runtime folder, never a path.
  EXPECT_EQ(::access((runtime_ / "QvEditor2-mutex-job%2F1").c_str(), F_OK), 0);
}

// An unnamed and an empty-named Mutex share nothing: b takes its lock while a holds its own. The
// default timeout is 10000.
TEST_F(MutexTest, UnnamedMutexIsPrivate) {
  ScriptHarness h;
  EXPECT_EQ(h.Run("a = new Mutex(); b = new Mutex(\"\"); a.lock(); print(a.existed, b.tryLock(), a.timeout);"),
            "falsetrue10000");
}

}  // namespace
}  // namespace qv::testing
