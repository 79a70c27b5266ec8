/*
 * Tests the folder walker on a small tree that holds a hidden file, a named pipe, a hidden folder,
 * nested folders, a link back to the root and a folder whose name fits the mask. Each test sets
 * the walker's public fields (base folder, FileMask, DirMask, SearchSubDir, Conditions and the
 * attribute flags) before Execute. Execute returns 0, an errno value or kFindCancelled. OnFind
 * gets each entry with its folder and may set a cancel flag, and OnIdle may call Stop. Walk
 * gathers the reported entries as paths relative to the root.
 */
#include "search/find_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "grep_fixture.h"

namespace qv {
namespace {

using test::TempTree;

// a.c, b.h, .hidden.c, pipe.c (a named pipe), .hid/e.c, sub/c.c,
// sub/deeper/d.c, sub/back -> the root (a loop), zdir.c/ (a folder).
void BuildTree(const TempTree& tree) {
  tree.Write("a.c", "a");
  tree.Write("b.h", "b");
  tree.Write(".hidden.c", "h");
  tree.Fifo("pipe.c");
  tree.Write(".hid/e.c", "e");
  tree.Write("sub/c.c", "c");
  tree.Write("sub/deeper/d.c", "d");
  tree.Link("sub/back", tree.Path());
  tree.Folder("zdir.c");
}

// Paths relative to the root of every entry reported, in order.
std::vector<std::string> Walk(TQvFindFile& walker, const TempTree& tree, int* result = nullptr) {
  std::vector<std::string> found;
  // The reported folder begins with the root path, and the extra one skips the slash after it, so
  // "<root>/sub" joined with "c.c" becomes "sub/c.c".
  const std::size_t rootLength = tree.Path().size() + 1;
  walker.OnFind = [&](TQvFindFile&, const TFindData& entry, const std::string& dir, bool&) {
    found.push_back(TQvFindFile::JoinPath(dir, entry.name).substr(rootLength));
  };
  int r = walker.Execute();
  if (result) *result = r;
  return found;
}

// Set up as the grep command sets it up.
void SetUpAsGrep(TQvFindFile& walker, const TempTree& tree, const std::string& mask, bool subDirs) {
  // The trailing slash is passed in as the grep command passes it; SetBaseDir trims it, as
  // BaseFolderKeepsALoneSlash shows, so joined paths get no double slash.
  walker.SetBaseDir(tree.Path() + "/");
  walker.FileMask = mask;
  walker.SearchSubDir = subDirs;
  // Each attribute named here is compared with its Attr flag, and the flags are left unset here,
  // so hidden, system and folder entries are not reported. Folders are still walked: e.c inside
  // the hidden .hid is found.
  walker.Conditions = fcHidden | fcSystem | fcDirectory;
}

TEST(FindFile, WalksBreadthFirstWithEachFoldersFilesFirst) {
  TempTree tree;
  BuildTree(tree);
  TQvFindFile walker;
  SetUpAsGrep(walker, tree, "*.c", true);
  int result = -1;
  // Hidden files, pipes and folders are left out, but files inside a hidden
  // folder are searched; the link back to the root is not followed again.
  EXPECT_EQ(Walk(walker, tree, &result),
            (std::vector<std::string>{"a.c", ".hid/e.c", "sub/c.c", "sub/deeper/d.c"}));
  // After a walk that ends normally, Execute returns 0.
  EXPECT_EQ(result, 0);
}

TEST(FindFile, DirMaskChoosesTheSubFoldersWalked) {
  TempTree tree;
  BuildTree(tree);
  TQvFindFile walker;
  SetUpAsGrep(walker, tree, "*.c", true);
  // The folder mask applies at every level: "sub" fits "s*", but ".hid" and "deeper" do not, so
  // d.c is never reached.
  walker.DirMask = "s*";
  EXPECT_EQ(Walk(walker, tree), (std::vector<std::string>{"a.c", "sub/c.c"}));
}

TEST(FindFile, WithoutSubFoldersListsOnlyTheBase) {
  TempTree tree;
  BuildTree(tree);
  TQvFindFile walker;
  // "*.*" also fits names without a dot. The attribute conditions still drop .hidden.c, pipe.c and
  // zdir.c, which leaves only the two plain files of the base.
  SetUpAsGrep(walker, tree, "*.*", false);
  EXPECT_EQ(Walk(walker, tree), (std::vector<std::string>{"a.c", "b.h"}));
}

TEST(FindFile, AttributeFilterCanAskForSetAttributes) {
  TempTree tree;
  BuildTree(tree);
  TQvFindFile walker;
  walker.SetBaseDir(tree.Path());
  // Only the folder attribute is tested now, and it must be set, so the three folders of the base
  // are listed. This includes the hidden .hid, because fcHidden is no longer a condition.
  walker.Conditions = fcDirectory;
  walker.AttrDirectory = true;
  EXPECT_EQ(Walk(walker, tree), (std::vector<std::string>{".hid", "sub", "zdir.c"}));
  // The named pipe is the only entry the walker counts as a system entry.
  walker.Conditions = fcSystem;
  walker.AttrSystem = true;
  EXPECT_EQ(Walk(walker, tree), (std::vector<std::string>{"pipe.c"}));
}

TEST(FindFile, CancelAndStopEndTheWalk) {
  TempTree tree;
  BuildTree(tree);
  TQvFindFile walker;
  SetUpAsGrep(walker, tree, "*.c", true);
  int calls = 0;
  walker.OnFind = [&](TQvFindFile&, const TFindData&, const std::string&, bool& cancel) {
    // Cancel is set on the second call only, so the walk ends right after it and no later entry is
    // reported.
    cancel = ++calls == 2;
  };
  EXPECT_EQ(walker.Execute(), kFindCancelled);
  EXPECT_EQ(calls, 2);
  walker.OnFind = nullptr;
  // Stop called from the idle callback ends the walk the same way a cancel from OnFind does.
  walker.OnIdle = [&] { walker.Stop(); };
  EXPECT_EQ(walker.Execute(), kFindCancelled);
  walker.OnIdle = nullptr;
  EXPECT_EQ(walker.Execute(), 0);  // a new walk starts unstopped
}

TEST(FindFile, MissingBaseFolderReportsItsError) {
  TempTree tree;
  TQvFindFile walker;
  // A base folder that cannot be opened gives its errno as the result.
  walker.SetBaseDir(tree.Path("missing"));
  EXPECT_EQ(walker.Execute(), ENOENT);
}

TEST(FindFile, BaseFolderKeepsALoneSlash) {
  TQvFindFile walker;
  // A trailing slash is trimmed unless the path is the root alone, and JoinPath does not double
  // the root's slash.
  walker.SetBaseDir("/tmp/");
  EXPECT_EQ(walker.BaseDir(), "/tmp");
  walker.SetBaseDir("/");
  EXPECT_EQ(walker.BaseDir(), "/");
  EXPECT_EQ(TQvFindFile::JoinPath("/", "a"), "/a");
  EXPECT_EQ(TQvFindFile::JoinPath("/tmp", "a"), "/tmp/a");
}

TEST(FindFile, MasksUseWildcardsCaseSensitively) {
  struct Case {
    const char* mask;
    const char* name;
    bool matches;
  } cases[] = {{"*.*", "makefile", true}, {"*", ".x", true},         {"*.c", "a.c", true},
               {"*.c", "a.cc", false},    {"*.c", "A.C", false},     {"a?.txt", "ab.txt", true},
               {"[ab].c", "b.c", true},   {"*.txt", "a.txt~", false}};
  // A "*" mask matches a leading dot. Brackets give a set of characters. Case must agree exactly,
  // and a mask must cover the whole name, so "*.txt" misses "a.txt~".
  for (const Case& c : cases) EXPECT_EQ(MatchesMask(c.mask, c.name), c.matches) << c.mask << " " << c.name;
}

}  // namespace
}  // namespace qv
