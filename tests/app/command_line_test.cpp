/*
 * Tests the command-line handling. SplitArgumentItem turns one argument into a file name with an
 * optional line and word, or into an option. BuildStartRequest folds a whole argument list into a
 * view mode, a resident flag and absolute file items. MakeItemAbsolute and AbsolutePath prepare
 * items so that another working directory reads them the same way. A fake TPathContext supplies
 * the working directory and which paths exist, so only CurrentPathContextTest touches the disk.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/executable_info.h"

namespace qv {

// Readable failure messages for items (found by argument-dependent lookup).
void PrintTo(const TArgumentItem& item, std::ostream* os) {
  *os << (item.IsOption ? "option " : "file ") << '"' << item.Name << '"';
  if (item.Line) *os << " line " << *item.Line;
  if (item.Word) *os << " word \"" << *item.Word << '"';
}

namespace {

// A working directory /home/u in which only the listed absolute paths exist.
TPathContext FakeContext(std::set<std::string> existing, std::string cwd = "/home/u") {
  TPathContext ctx;
  ctx.Cwd = std::move(cwd);
  // The set is moved into the lambda, so the context owns its own copy and can outlive the
  // caller's set.
  ctx.Exists = [existing = std::move(existing)](const std::string& p) {
    return existing.count(p) > 0;
  };
  return ctx;
}

TArgumentItem File(std::string name, std::optional<int> line = {},
                   std::optional<std::string> word = {}) {
  return TArgumentItem{false, std::move(name), line, std::move(word)};
}

TArgumentItem Option(std::string name) { return TArgumentItem{true, std::move(name), {}, {}}; }

struct SplitCase {
  const char* item;
  TArgumentItem expected;
};

class SplitArgumentItemTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitArgumentItemTest, SplitsNameLineAndWord) {
  // Only these two paths exist, and the "logs/12" and "dir/7/x" cases depend on them.
  const TPathContext ctx = FakeContext({"/home/u/logs/12", "/home/u/dir/7/x"});
  EXPECT_EQ(SplitArgumentItem(GetParam().item, ctx), GetParam().expected) << GetParam().item;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitArgumentItemTest,
    ::testing::Values(SplitCase{"name/120/main", File("name", 120, "main")},
                      SplitCase{"name/120", File("name", 120)},
                      SplitCase{"name/120/", File("name", 120, "")},
                      SplitCase{"src/a b.c/5/two words", File("src/a b.c", 5, "two words")},
                      SplitCase{"/abs/x.c/007", File("/abs/x.c", 7)},
                      SplitCase{"a.txt/10/20", File("a.txt", 10, "20")},
                      // Slashes belong to the path unless the tail is a line number.
                      SplitCase{"name/abc", File("name/abc")},
                      SplitCase{"a.txt/10/x/y", File("a.txt/10/x/y")},
                      SplitCase{"dir/", File("dir/")}, SplitCase{"/10", File("/10")},
                      SplitCase{"/10/w", File("/10/w")}, SplitCase{"a.txt/-3", File("a.txt/-3")},
                      // An existing path is a file name as it stands.
                      SplitCase{"logs/12", File("logs/12")}, SplitCase{"logs/13", File("logs", 13)},
                      SplitCase{"/home/u/logs/12", File("/home/u/logs/12")},
                      SplitCase{"dir/7/x", File("dir/7/x")},
                      // A number too large for a line is text that is not a number: no jump.
                      SplitCase{"a.txt/99999999999", File("a.txt", 0)},
                      SplitCase{"my file.txt", File("my file.txt")}, SplitCase{"", File("")},
                      // Options: trimmed, exact and case-sensitive.
                      SplitCase{"-v", Option("-v")}, SplitCase{" -z ", Option("-z")},
                      SplitCase{"\t-ve", Option("-ve")}, SplitCase{"-Z", Option("-Z")},
                      SplitCase{"-v/3", Option("-v")}));

struct RequestCase {
  std::vector<std::string> args;
  TViewMode viewMode;
  bool resident;
  std::vector<TArgumentItem> files;
};

// Traced: of -v and -ve the last one wins; " -ve" counts after trimming; -z sets resident; unknown
// options such as -Z, -V, -x and -q are dropped, as is an empty argument. File names are joined to
// /home/u, and "a.txt/abc" is a plain file.
TEST(BuildStartRequestTest, ViewModeResidentFlagAndFiles) {
  const RequestCase cases[] = {
      {{}, vmNone, false, {}},
      {{"-v", "-ve"}, vmView1, false, {}},
      {{"-ve", "-v"}, vmView2, false, {}},
      {{"a", " -ve", "-v"}, vmView2, false, {File("/home/u/a")}},
      {{" -z "}, vmNone, true, {}},
      {{"-Z", "-V", "-x"}, vmNone, false, {}},
      {{"x/3/w", "-q", "/abs/y", "", "sub/z.c/9"},
       vmNone,
       false,
       {File("/home/u/x", 3, "w"), File("/abs/y"), File("/home/u/sub/z.c", 9)}},
      {{"-z", "a.txt/abc", "-v"}, vmView1, true, {File("/home/u/a.txt/abc")}},
  };
  for (const RequestCase& c : cases) {
    // Nothing exists in this context, so every line-shaped tail is split off.
    const TStartRequest request = BuildStartRequest(c.args, FakeContext({}));
    EXPECT_EQ(request.ViewMode, c.viewMode) << ::testing::PrintToString(c.args);
    EXPECT_EQ(request.Resident, c.resident) << ::testing::PrintToString(c.args);
    EXPECT_EQ(request.Files, c.files) << ::testing::PrintToString(c.args);
  }
}

// Only the name part changes: "a.txt/007" keeps its suffix as typed, and options (with their
// blanks) and the empty item come back unchanged.
TEST(MakeItemAbsoluteTest, NamesBecomeAbsoluteAndSuffixesStay) {
  const TPathContext ctx = FakeContext({"/home/u/logs/12"});
  const std::pair<const char*, const char*> cases[] = {
      {"a.txt/5/w", "/home/u/a.txt/5/w"},
      {"a.txt/007", "/home/u/a.txt/007"},
      {"logs/12", "/home/u/logs/12"},
      {"x/abc", "/home/u/x/abc"},
      {"/abs/x/3", "/abs/x/3"},
      {"-v", "-v"},
      {" -z ", " -z "},
      {"", ""},
  };
  for (const auto& [item, expected] : cases)
    EXPECT_EQ(MakeItemAbsolute(item, ctx), expected) << item;
}

// The cases show that no slash is doubled when the directory ends in one, that an absolute name is
// left alone, and that an empty directory leaves the name relative.
TEST(AbsolutePathTest, JoinsOnlyWhatNeedsJoining) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"a.txt", "/home/u", "/home/u/a.txt"},
      {"a.txt", "/", "/a.txt"},
      {"a.txt", "/home/u/", "/home/u/a.txt"},
      {"/abs", "/home/u", "/abs"},
      {"a.txt", "", "a.txt"},  // working directory unknown (removed)
  };
  for (const auto& [name, cwd, expected] : cases)
    EXPECT_EQ(AbsolutePath(name, cwd), expected) << name << " in " << cwd;
}

// What a second start hands over must split, in the running instance (with
// another working directory), into the same file and position.
TEST(MakeItemAbsoluteTest, RunningInstanceSplitsWhatTheSecondStartMeant) {
  // Both contexts see the same disk but have different working directories, like a second start
  // and the instance already running.
  const std::set<std::string> disk{"/home/u/logs/12", "/home/u/dir/7/x"};
  const TPathContext second = FakeContext(disk);
  const TPathContext first = FakeContext(disk, "/somewhere/else");
  for (const char* item :
       {"a.txt/5/w", "logs/12", "logs/13/w", "dir/7/x", "n/abc", "q.c/1/", "-v"}) {
    TArgumentItem expected = SplitArgumentItem(item, second);
    // The expected name is made absolute against the second start's directory, because the running
    // instance cannot resolve it relative to its own.
    if (!expected.IsOption) expected.Name = AbsolutePath(expected.Name, second.Cwd);
    EXPECT_EQ(SplitArgumentItem(MakeItemAbsolute(item, second), first), expected) << item;
  }
}

TEST(CurrentPathContextTest, SeesTheRealFileSystem) {
  // The folder has a fixed name, so any leftovers from an earlier run are removed before it is
  // built.
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "qv_app_cmdline_test";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "logs");
  std::ofstream(root / "logs" / "12") << "x";
  TPathContext ctx = CurrentPathContext();
  EXPECT_FALSE(ctx.Cwd.empty());
  // Only Cwd is replaced; the existence check stays the real one from CurrentPathContext, so
  // "logs/12" is seen as an existing file.
  ctx.Cwd = root.string();
  EXPECT_EQ(SplitArgumentItem("logs/12", ctx), File("logs/12"));
  EXPECT_EQ(SplitArgumentItem("logs/13/w", ctx), File("logs", 13, "w"));
  std::filesystem::remove_all(root);
}

TEST(ExecutableInfoTest, SettingsNamesComeFromTheBaseName) {
  // The directory and a trailing ".exe" are dropped; a dot in a directory name does not count, and
  // a name that starts with a dot stays whole.
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/local/bin/QvEdit2", "QvEdit2"}, {"QvEdit2", "QvEdit2"},
      {"/opt/a.b/QvEdit2.exe", "QvEdit2"},   {"/home/u/.hidden", ".hidden"},
      {"./My Editor", "My Editor"},
  };
  for (const auto& [path, base] : cases) EXPECT_EQ(ExecutableBaseName(path), base) << path;
  EXPECT_EQ(MainSettingsFileName("QvEdit2"), "QvEdit2.ini");
  EXPECT_EQ(HistoryFileName("QvEdit2"), "QvEdit2.his");
  // The path found here is the running test binary's, so its base name is the test executable's.
  EXPECT_EQ(ExecutableBaseName(ExecutablePath("fallback")), "app_core_test");
}

}  // namespace
}  // namespace qv
