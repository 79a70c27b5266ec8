/*
 * Checks outline building from the document's lines. OutlineKindFor picks a scan kind from the
 * mode and the extension. ScanOutline makes the entries (text, 1-based line, optional level) with
 * a built-in scan or a pattern spec. ParseTagListing makes them from a tag program's listing text,
 * and TagProgramOutline runs that program. ShapeOutline turns entries into a TOutlineNode tree
 * with groups, icons and expansion, and SyncOutlineNode gives the child-index path of the node
 * that holds a caret line.
 */
#include "app/outline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "search/bregexp.h"

namespace qv {
namespace {

using Lines = std::vector<std::string>;
using Entries = std::vector<TOutlineEntry>;

TEST(Outline, KindFollowsModeAndExtension) {
  EXPECT_EQ(OutlineKindFor(2, ".c"), TOutlineKind::Cpp);
  EXPECT_EQ(OutlineKindFor(10, ".html"), TOutlineKind::Pattern);
  EXPECT_EQ(OutlineKindFor(1, ".INI"), TOutlineKind::Ini);
  // A mode without its own scan, such as 101 here, falls back to the pattern scan.
  EXPECT_EQ(OutlineKindFor(101, ".txt"), TOutlineKind::Pattern);
}

TEST(Outline, BuiltInScans) {
  struct Case {
    TOutlineKind kind;
    Lines lines;
    Entries entries;
  } const cases[] = {
      {TOutlineKind::Delphi,
       {"unit a;", "procedure Hidden;", "implementation", "procedure TMain.FormCreate(Sender: TObject);",
        "function\tFoo: Integer;", "procedure Bar;", "Initialization", "destructor X.Done"},
       {{"TMain.FormCreate", 4}, {"Foo", 5}, {"Bar", 6}, {"Initialization", 7}, {"X.Done", 8}}},
      {TOutlineKind::Delphi, {"unit a;", "procedure Hidden;"}, {}},  // no implementation line
      {TOutlineKind::Cpp,
       {"int *CFoo::Bar(int x)", "{", "void proto(int);", "static void\tf(void)", "  indented(x)"},
       {{"CFoo::Bar", 1}, {"f", 4}}},
      {TOutlineKind::Perl, {"sub foo {", "sub bar($$) # x", "  sub no {"}, {{"foo", 1}, {"bar", 2}}},
      {TOutlineKind::Ruby, {"module M", "  class C < B", "    def m(x)"},
       {{"module M", 1}, {"class C", 2}, {"def m", 3}}},
      {TOutlineKind::Java, {"public class Foo extends Bar {", "  int x;"}, {{"class Foo", 1}}},
      {TOutlineKind::JScript, {"function start", "  function go(a) {"}, {{"start", 1}, {"go", 2}}},
      {TOutlineKind::VBScript, {"Sub Main()", "Function F(x)"}, {{"Main", 1}, {"F", 2}}},
      {TOutlineKind::PLSQL, {"  PROCEDURE p1(a IN NUMBER) IS"}, {{"p1", 1}}},
      {TOutlineKind::Ini, {"[General]", "x=1", " [no]"}, {{"General", 1}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScanOutline(c.kind, c.lines, ""), c.entries) << c.lines[0];
  }
}

TEST(Outline, PythonLevelsByColumn) {
  const Lines lines{"class A:", "    def f(self):", "        pass", "    def g(self):", "def h(x):",
                    "  def odd(y):"};
  const Entries e = ScanOutline(TOutlineKind::Python, lines, "");
  // Levels follow the indent: no indent gives 1 and four spaces give 2, while the two spaces of
  // odd give 3.
  const Entries expected{{"class A", 1, 1}, {"def f", 2, 2}, {"def g", 4, 2}, {"def h", 5, 1},
                         {"def odd", 6, 3}};
  EXPECT_EQ(e, expected);
  const TOutlineNode root = ShapeOutline(TOutlineKind::Python, e, "a.py", false, true);
  // "odd" has level 3 but no level-2 parent above it: it goes under the root.
  ASSERT_EQ(root.Children.size(), 3u);
  // Shaping drops the keyword from the text: "class A" becomes "A".
  EXPECT_EQ(root.Children[0].Text, "A");
  EXPECT_EQ(root.Children[0].Icon, 2);
  EXPECT_FALSE(root.Children[0].Expanded);  // Python outlines expand the root only
  ASSERT_EQ(root.Children[0].Children.size(), 2u);
  EXPECT_EQ(root.Children[0].Children[1].Text, "g");
  EXPECT_EQ(root.Children[1].Text, "h");
  EXPECT_EQ(root.Children[2].Text, "odd");
}

TEST(Outline, PatternScanWithGroupSelector) {
  const Lines lines{"1. Intro", "text", "22. Usage"};
  // The spec is a quoted pattern, a comma and a group number. $2 shows the second group, while $3,
  // which no group has, shows the whole line.
  EXPECT_EQ(ScanOutline(TOutlineKind::Pattern, lines, "\"^([0-9]+)\\. (.+)\",$2"),
            (Entries{{"Intro", 1}, {"Usage", 3}}));
  EXPECT_EQ(ScanOutline(TOutlineKind::Pattern, lines, "\"^([0-9]+)\\. (.+)\",$3"),
            (Entries{{"1. Intro", 1}, {"22. Usage", 3}}));
  EXPECT_TRUE(ScanOutline(TOutlineKind::Pattern, lines, "").empty());
  // The default pattern of every mode: a line starting with one of the marks
  // (code page 932 bytes).
  const char* kDefault = "^[\x81\xa1\x81\xa0\x81\x9c\x81\x9b\x81\xa3\x81\xa2](.)+";
  // The line holding only the mark is not taken, because (.)+ needs at least one more character
  // after it.
  EXPECT_EQ(ScanOutline(TOutlineKind::Pattern, {"x", "\x81\xa1 Head", "\x81\xa0"}, kDefault),
            (Entries{{"\x81\xa1 Head", 2}}));
  // ScanOutline itself passes the pattern error on as EBRegExpError.
  EXPECT_THROW(ScanOutline(TOutlineKind::Pattern, lines, "(unclosed"), EBRegExpError);
}

TEST(Outline, DelphiAndCppGroups) {
  const Entries delphi{{"TMain.FormCreate", 4}, {"TMain.FormShow", 5}, {"A.B.C", 6}, {"Free", 7}};
  const TOutlineNode d = ShapeOutline(TOutlineKind::Delphi, delphi, "a.pas", false, false);
  ASSERT_EQ(d.Children.size(), 3u);
  EXPECT_EQ(d.Children[0].Text, "TMain");
  EXPECT_EQ(d.Children[0].Line, 0);
  ASSERT_EQ(d.Children[0].Children.size(), 2u);
  EXPECT_EQ(d.Children[0].Children[1].Text, "FormShow");
  EXPECT_EQ(d.Children[1].Text, "A.B.C");
  EXPECT_EQ(d.Children[1].Icon, 1);

  const Entries cpp{{"N::C::f", 1}, {"g", 2}, {"N::h", 3}};
  // With these flags the entries are sorted, grouped by the part before the first "::" and the
  // groups are expanded.
  const TOutlineNode c = ShapeOutline(TOutlineKind::Cpp, cpp, "a.cpp", true, true);
  // Sorted: g, N::C::f, N::h -> g, then one group N with C::f and h.
  ASSERT_EQ(c.Children.size(), 2u);
  EXPECT_EQ(c.Children[0].Text, "g");
  EXPECT_EQ(c.Children[1].Text, "N");
  ASSERT_EQ(c.Children[1].Children.size(), 2u);
  EXPECT_EQ(c.Children[1].Children[0].Text, "C::f");
  EXPECT_TRUE(c.Children[1].Expanded);
}

TEST(Outline, SyncPicksTheNodeBeforeTheCaret) {
  const TOutlineNode root = ShapeOutline(
      TOutlineKind::Delphi, {{"T.a", 10}, {"T.b", 20}, {"c", 30}}, "x.pas", false, false);
  EXPECT_EQ(SyncOutlineNode(root, 5), (std::vector<int>{}));
  EXPECT_EQ(SyncOutlineNode(root, 15), (std::vector<int>{0, 0}));
  EXPECT_EQ(SyncOutlineNode(root, 20), (std::vector<int>{0, 1}));
  EXPECT_EQ(SyncOutlineNode(root, 99), (std::vector<int>{1}));
}

TEST(Outline, TagListings) {
  const std::string cpp =
      "foo              function      1 ctags_tmp.cpp    int foo(int x)\n"
      "Bar              function      5 ctags_tmp.cpp    int *CFoo::Bar(int x)\n"
      "short\n";
  // The columns are name, kind, line, file and source text. A line with too few columns, like
  // "short", is skipped. For C++ the name comes from the source text, so "CFoo::Bar" replaces
  // "Bar".
  EXPECT_EQ(ParseTagListing(TOutlineKind::Cpp, cpp, {}), (Entries{{"foo", 1}, {"CFoo::Bar", 5}}));
  const Lines pas{"unit u;", "interface", "implementation", "procedure P;"};
  const std::string delphi =
      "Early procedure 2 t.pas procedure Early;\nP procedure 4 t.pas procedure P;\n";
  EXPECT_EQ(ParseTagListing(TOutlineKind::Delphi, delphi, pas), (Entries{{"P", 4}}));
  const std::string py = "A class 1 t.py class A:\r\nf member 2 t.py def f(self):\r\n";
  // For Python the kind is put before the name and decides the level, and CR LF line ends are read
  // as well.
  EXPECT_EQ(ParseTagListing(TOutlineKind::Python, py, {}),
            (Entries{{"class A", 1, 1}, {"member f", 2, 2}}));
  const std::string rb = "M mixin 1 t.rb module M\nm method 3 t.rb def m\n";
  EXPECT_EQ(ParseTagListing(TOutlineKind::Ruby, rb, {}), (Entries{{"module M", 1}, {"def m", 3}}));
}

TEST(Outline, TagProgramRunsWhenInstalled) {
  // The test is skipped when no executable ctags is at that path.
  if (::access("/usr/bin/ctags", X_OK) != 0) GTEST_SKIP() << "ctags is not installed";
  const auto work = std::filesystem::temp_directory_path() / ("qv_outline_" + std::to_string(::getpid()));
  const Lines lines{"int *CFoo::Bar(int x)", "{", "}", "static int helper(void)", "{", "}"};
  const Entries e = TagProgramOutline(TOutlineKind::Cpp, lines, "/usr/bin/ctags", work.string());
  EXPECT_EQ(e, (Entries{{"CFoo::Bar", 1}, {"helper", 4}}));
  // Unlike BuildOutline, this call has no fallback: a missing program just gives no entries.
  EXPECT_TRUE(TagProgramOutline(TOutlineKind::Cpp, lines, "/no/such/ctags", work.string()).empty());
  std::filesystem::remove_all(work);
}

}  // namespace
}  // namespace qv
