/*
 * Checks the model behind the left pane. PlanOutline turns a mode, a file and panel settings into
 * a TOutlineRequest that names the scan kind, an optional tag program and a note. BuildOutline
 * runs that request on the document lines and falls back to the built-in scan when the program
 * fails. RememberOutlinePlace and FindOutlinePlace keep the selection across a rebuild. The file
 * mask helpers and folder listing, Tab stepping between pages and the favorites command states are
 * tested as plain functions, with temporary folders made and removed around them.
 */
#include "app/left_pane_model.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qv {
namespace {

using Lines = std::vector<std::string>;
using Path = std::vector<int>;

TEST(LeftPaneOutline, PlanChoosesScanAndProgram) {
  TBrowserPanelInfo cppByProgram;
  cppByProgram.CTAGSUsedCpp = true;
  cppByProgram.CTAGSFileName = "/bin/sh";  // any executable will do for the plan
  TBrowserPanelInfo missing = cppByProgram;
  // A program name that does not resolve leaves Program empty and adds a note, and an empty name
  // does the same.
  missing.CTAGSFileName = "/no/such/ctags";
  TBrowserPanelInfo unnamed = cppByProgram;
  unnamed.CTAGSFileName = "";
  // With default settings no program is asked for, so the plan has neither a program nor a note.
  const TBrowserPanelInfo plain;
  struct Case {
    int mode;
    const char* file;
    const TBrowserPanelInfo* info;
    TOutlineKind kind;
    std::string program;
    bool noted;
  } const cases[] = {
      {2, "/w/a.c", &cppByProgram, TOutlineKind::Cpp, "/bin/sh", false},
      {2, "/w/a.c", &missing, TOutlineKind::Cpp, "", true},
      {2, "/w/a.c", &unnamed, TOutlineKind::Cpp, "", true},
      {2, "/w/a.c", &plain, TOutlineKind::Cpp, "", false},
      // The program is only for the languages whose setting is on.
      {7, "/w/a.py", &cppByProgram, TOutlineKind::Python, "", false},
      {10, "/w/a.html", &cppByProgram, TOutlineKind::Pattern, "", false},
      {1, "/w/SETUP.INI", &plain, TOutlineKind::Ini, "", false},
  };
  for (const Case& c : cases) {
    const TOutlineRequest r = PlanOutline(c.mode, c.file, "", *c.info, "/tmp/work");
    EXPECT_EQ(r.Kind, c.kind) << c.file;
    EXPECT_EQ(r.Program, c.program) << c.file;
    EXPECT_EQ(!r.Note.empty(), c.noted) << c.file << " " << c.info->CTAGSFileName;
    // The root of every outline is the file name without its folder.
    EXPECT_EQ(r.RootText, std::filesystem::path(c.file).filename().string());
  }
}

TEST(LeftPaneOutline, ProgramFoundInPath) {
  EXPECT_FALSE(ResolveProgram("sh").empty());
  EXPECT_TRUE(ResolveProgram("no-such-program-qv").empty());
  // A file that exists but is not executable does not count as a program.
  EXPECT_TRUE(ResolveProgram("/etc/passwd").empty());  // not executable
}

TEST(LeftPaneOutline, FailingProgramFallsBackToBuiltInScanWithNote) {
  const Lines lines{"int main(int argc)", "{", "}", "static void helper(void)", "{", "}"};
  TOutlineRequest request;
  request.Kind = TOutlineKind::Cpp;
  request.RootText = "a.c";
  request.WorkFolder = (std::filesystem::temp_directory_path() / ("qv_lp_" + std::to_string(::getpid()))).string();
  // /bin/false starts but fails, while the other path cannot start at all. In both cases the
  // built-in scan still fills the tree, Error stays empty and the note names the program.
  for (const char* program : {"/bin/false", "/no/such/program"}) {
    request.Program = program;
    const TOutlineBuild b = BuildOutline(request, lines);
    EXPECT_TRUE(b.Error.empty());
    EXPECT_NE(b.Note.find(program), std::string::npos) << b.Note;
    ASSERT_EQ(b.Root.Children.size(), 2u) << program;
    EXPECT_EQ(b.Root.Children[0].Text, "main");
    // Lines are 1-based: helper is on the fourth line.
    EXPECT_EQ(b.Root.Children[1].Line, 4);
  }
  std::filesystem::remove_all(request.WorkFolder);
}

TEST(LeftPaneOutline, RefusedPatternGivesRootAndError) {
  TOutlineRequest request;
  request.Kind = TOutlineKind::Pattern;
  request.RootText = "a.txt";
  request.TagStr = "(unclosed";
  // ScanOutline throws for this pattern, but BuildOutline still returns the root with no children
  // and reports the problem in Error.
  const TOutlineBuild b = BuildOutline(request, {"(unclosed", "x"});
  EXPECT_FALSE(b.Error.empty());
  EXPECT_EQ(b.Root.Text, "a.txt");
  EXPECT_TRUE(b.Root.Children.empty());
}

TEST(LeftPaneOutline, WorkFolderInUserCache) {
  const std::string saved = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
  // The cache folder comes from XDG_CACHE_HOME when it is set, and from HOME/.cache otherwise. The
  // old value is put back afterwards, but only if it was set.
  setenv("XDG_CACHE_HOME", "/c/cache", 1);
  EXPECT_EQ(OutlineWorkFolder(), "/c/cache/QvEditor2");
  unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(OutlineWorkFolder(), std::string(std::getenv("HOME")) + "/.cache/QvEditor2");
  if (!saved.empty()) setenv("XDG_CACHE_HOME", saved.c_str(), 1);
}

TEST(LeftPaneOutline, SelectionFollowsTextsThroughRebuild) {
  // Before: group T (a, b), member c. After an edit: member z first, then a
  // second group T without "b", then the group T with "b".
  const TOutlineNode before =
      ShapeOutline(TOutlineKind::Delphi, {{"T.a", 3}, {"T.b", 5}, {"c", 9}}, "u.pas", false, false);
  // After the edit the root's children are z, T (a), y, T (b) and c, so the two groups named T sit
  // at indexes 1 and 3.
  const TOutlineNode after = ShapeOutline(
      TOutlineKind::Delphi, {{"z", 1}, {"T.a", 4}, {"y", 5}, {"T.b", 8}, {"c", 12}}, "u.pas", false, false);
  struct Case {
    Path selected;
    TOutlinePlace place;
    std::optional<Path> found;
  } const cases[] = {
      {{0, 1}, {"T", "b"}, Path{3, 0}},  // the first T has no "b": the walk goes on
      {{0}, {"T", ""}, Path{1}},
      {{1}, {"c", ""}, Path{4}},
      {{}, {}, std::nullopt},             // the root is not remembered
      {{0, 0, 0}, {}, std::nullopt},      // nor deeper nodes
  };
  for (const Case& c : cases) {
    // A place keeps at most two texts, a top-level node and one child. The root and deeper paths
    // give an empty place, and an empty place is never found.
    const TOutlinePlace place = RememberOutlinePlace(before, c.selected);
    EXPECT_EQ(place, c.place);
    EXPECT_EQ(FindOutlinePlace(after, place), c.found) << place.Text1 << "/" << place.Text2;
  }
  EXPECT_EQ(FindOutlinePlace(after, {"gone", ""}), std::nullopt);
}

TEST(LeftPaneFiles, MaskParts) {
  // Parts are split on semicolons and spaces with the empty ones dropped, and an empty mask means
  // "*.*".
  EXPECT_EQ(SplitFileMask("*.c;*.h"), (Lines{"*.c", "*.h"}));
  EXPECT_EQ(SplitFileMask(" *.c  *.h;; "), (Lines{"*.c", "*.h"}));
  EXPECT_EQ(SplitFileMask(""), (Lines{"*.*"}));
  struct Case {
    const char* name;
    const char* part;
    bool match;
  } const cases[] = {
      {"a.txt", "*.txt", true},   {"A.TXT", "*.txt", true},   {"a.txt.bak", "*.txt", false},
      {"Makefile", "*.*", true},  {"a.b.c", "*.*", true},     {"a1.c", "a?.c", true},
      {"a12.c", "a?.c", false},   {"readme", "read*.*", true}, {"x.cpp", "*.c", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchFileMask(c.name, c.part), c.match) << c.name << " " << c.part;
}

TEST(LeftPaneFiles, ListingPerPartSortedWithoutCase) {
  const auto dir = std::filesystem::temp_directory_path() / ("qv_lp_list_" + std::to_string(::getpid()));
  // A folder named sub.txt matches the mask, but folders are never listed.
  std::filesystem::create_directories(dir / "sub.txt");
  for (const char* name : {"b.txt", "A.TXT", ".hidden.txt", "c.log"}) std::ofstream(dir / name) << "x";
  // Names starting with a dot are listed too, and sorting ignores case, so ".hidden.txt" comes
  // before "A.TXT", which comes before "b.txt".
  EXPECT_EQ(ListFolderFiles(dir.string(), "*.txt"), (Lines{".hidden.txt", "A.TXT", "b.txt"}));
  // A file matching two parts is listed twice; folders never.
  EXPECT_EQ(ListFolderFiles(dir.string(), "*.txt;*.log"), (Lines{".hidden.txt", "A.TXT", "b.txt", "c.log"}));
  // The three .txt files match both parts, and c.log matches "*.*": 3 + 4 = 7.
  EXPECT_EQ(ListFolderFiles(dir.string(), "*.txt;*.*").size(), 7u);
  EXPECT_TRUE(ListFolderFiles((dir / "missing").string(), "*.*").empty());
  std::filesystem::remove_all(dir);
}

TEST(LeftPanePages, TabSteps) {
  using F = TLeftPaneFocus;
  struct Case {
    TLeftPanePlace at;
    bool forward;
    F focus;
    TLeftPanePlace to;
  } const cases[] = {
      {{kLeftPageBrowser, kFileSubPageView}, true, F::Other, {kLeftPageFavorites, kFileSubPageView}},
      {{kLeftPageFavorites, kFileSubPageView}, true, F::Other, {kLeftPageFiles, kFileSubPageList}},
      {{kLeftPageFiles, kFileSubPageList}, true, F::OpenDocuments, {kLeftPageFiles, kFileSubPageView}},
      {{kLeftPageFiles, kFileSubPageView}, true, F::FileView, {kLeftPageBrowser, kFileSubPageView}},
      {{kLeftPageFiles, kFileSubPageView}, false, F::FileView, {kLeftPageFiles, kFileSubPageList}},
      {{kLeftPageFiles, kFileSubPageList}, false, F::OpenDocuments, {kLeftPageFavorites, kFileSubPageList}},
      {{kLeftPageBrowser, kFileSubPageList}, false, F::Other, {kLeftPageFiles, kFileSubPageView}},
  };
  for (const Case& c : cases) {
    const TLeftPanePlace to = StepLeftPane(c.at, c.forward, c.focus);
    EXPECT_EQ(to, c.to) << c.at.Page << "/" << c.at.FileSubPage << (c.forward ? " forward" : " back");
  }
  EXPECT_EQ(StepLeftPane({0, 0}, true, F::Other, 1), (TLeftPanePlace{0, 0}));
}

TEST(LeftPaneFavorites, CommandStates) {
  TFavoriteTree tree;
  TFavoriteNode& folder = tree.AddFolder("f");
  TFavoriteNode& empty = tree.AddFolder("e");
  TFavoriteNode& file = tree.AddFile("/w/a.txt", &folder);
  struct Case {
    const TFavoriteNode* node;
    const char* enabled;  // the commands enabled, in this order
  } const cases[] = {
      {nullptr, "Add AddCurrentOpen Folder"},
      {&tree.Root(), "Add AddCurrentOpen Folder ExpandAll"},
      {&folder, "Add AddCurrentOpen Folder Up Down ExpandAll Edit"},  // not empty: no delete
      {&empty, "Add AddCurrentOpen Folder Del Up Down ExpandAll Edit"},
      {&file, "Open Add AddCurrentOpen Folder Del Up Down"},
  };
  const char* names[] = {"Open", "Add", "AddCurrentOpen", "Folder", "Del", "Up", "Down", "ExpandAll", "Edit"};
  for (const Case& c : cases) {
    std::string got;
    for (const char* n : names) {
      // The names are checked with the "Fav" prefix, so a command without it, like FileOpen,
      // reports disabled.
      if (!FavoriteCommandEnabled(std::string("Fav") + n, c.node)) continue;
      got += got.empty() ? "" : " ";
      got += n;
    }
    EXPECT_EQ(got, c.enabled);
  }
  EXPECT_FALSE(FavoriteCommandEnabled("FileOpen", &file));
}

}  // namespace
}  // namespace qv
