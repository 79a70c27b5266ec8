/*
 * Tests how the parser resolves `import`: a plain import becomes a nested program node holding the
 * module's tree, while `import name.*` splices the file's text into the token stream at that
 * point. Files are looked up first in the current directory and then along the library path.
 * Missing files, directories, bad syntax and cycles surface as syntax errors carrying a line. The
 * fixture writes a throwaway tree of scripts, switches into its work folder and restores the old
 * directory afterwards; Parsed sets the library path before every parse and returns either the
 * dumped tree or "line:message".
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "script/exceptions.h"
#include "script/parser.h"
#include "script/tree_dump.h"
#include "script/tree_file.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Script files in a private folder, which is also the current directory
// (imports inside imported modules resolve only against it).
class Imports : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    // The process id in the folder name keeps concurrently running test processes apart.
    dir_ = fs::temp_directory_path() / ("qv_import_test_" + std::to_string(getpid()));
    fs::create_directories(dir_ / "lib");
    fs::create_directories(dir_ / "work");
    // A directory named like a script makes the open fail, which is reported differently from a
    // file that is not found.
    fs::create_directories(dir_ / "lib" / "folder.krs");
    Write("lib/util.krs", "function twice(x) { return x * 2; }");
    Write("lib/splice.krs", "y = 2;\nz = 3;");
    Write("lib/empty.krs", "// nothing\n");
    Write("lib/bad.krs", "x = ;");
    Write("work/cyc.krs", "import cyc;");
    Write("work/scyc.krs", "a = 1;\nimport scyc.*;");
    Write("work/ma.krs", "import mb;");
    Write("work/mb.krs", "import ma;");
    Write("work/mix.krs", "import mix.*;");
    Write("work/twice.krs", "import leaf.*; import leaf.*;");
    Write("work/leaf.krs", "n = n + 1;");
    Write("work/local.krs", "import leaf;");
    Write("work/sjis.krs", "s = \"\x82\xA0\";");
    // Work becomes the current directory so cyc, ma, leaf and the others resolve there without
    // being on the library path.
    fs::current_path(dir_ / "work");
  }
  void TearDown() override {
    // The old directory is restored before removal so the process is not left inside a deleted
    // folder.
    fs::current_path(saved_);
    fs::remove_all(dir_);
  }
  void Write(const char* name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // The parsed statements, or "line:message" of the error.
  std::string Parsed(const char* source) {
    parser_.LibraryPath() = {(dir_ / "lib").string()};
    std::string s(source);
    // Each byte is copied into one UTF-16 unit, which is enough because every source passed here
    // is ASCII.
    parser_.SetSource(std::u16string(s.begin(), s.end()));
    try {
      if (!parser_.Parse()) return "<none>";
      return DumpTree(parser_.Root()->Sub1);
    } catch (const EJSyntaxError& e) {
      return std::to_string(e.line()) + ":" + e.message();
    }
  }

  fs::path saved_;
  fs::path dir_;
  TJParser parser_;
};

TEST_F(Imports, ModuleBecomesAProgramNode) {
  EXPECT_EQ(Parsed("import util; x = twice(2);"),
            "(program util (function twice (x) {(return (* x 2))})) (= x (call twice [2]));");
  TJStatement* module = parser_.Root()->Sub1;
  EXPECT_EQ(module->Kind, skProgram);
  // The function's Sub3 points back at the module's program node, which acts as its scope.
  EXPECT_EQ(module->Sub1->Sub3, module);  // the module is the function's scope
  EXPECT_EQ(module->Next->Previous, module);
  EXPECT_EQ(Parsed("import empty;"), "(program empty)");
  EXPECT_EQ(Parsed("import local;"), "(program local (program leaf (= n (+ n 1));))");
}

TEST_F(Imports, ImportedModulesSurviveATreeFile) {
  ASSERT_EQ(Parsed("import local; import util; f = twice;"),
            "(program local (program leaf (= n (+ n 1));)) "
            "(program util (function twice (x) {(return (* x 2))})) (= f twice);");
  TJExprFactory exprs;
  TJStatementFactory statements;
  // The tree is encoded and decoded again; the back-pointer check on the decoded util module shows
  // the scope link is rebuilt, not just the shape.
  TJStatement* back = DecodeTree(EncodeTree(parser_.Root()), exprs, statements);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(SameTree(parser_.Root(), back));
  TJStatement* util = back->Sub1->Next;
  EXPECT_EQ(util->Sub1->Sub3, util);
}

TEST_F(Imports, DebugTraceCoversImportedText) {
  std::u16string trace;
  parser_.Lexer().SetDebugHook([&](const std::u16string& t) { trace += t + u" "; });
  Parsed("import leaf; import leaf.*;");
  // A plain import traces the module's tokens right after the import statement; the spliced form
  // traces the same text again after its own statement.
  EXPECT_EQ(trace,
            u"291( import ) 295( leaf ) 305( ; ) "
            u"295( n ) 316( = ) 295( n ) 308( + ) 296( 1 ) 305( ; ) "    // the module
            u"291( import ) 295( leaf ) 324( . ) 310( * ) 305( ; ) "
            u"295( n ) 316( = ) 295( n ) 308( + ) 296( 1 ) 305( ; ) ");  // the spliced text
}

TEST_F(Imports, SplicedTextIsParsedInPlace) {
  EXPECT_EQ(Parsed("import splice.*; w = 1;"), "; (= y 2); (= z 3); (= w 1);");
  TJStatement* w = parser_.Root()->Sub1->Next->Next->Next;
  EXPECT_EQ(w->Line, 2);  // lines continue from the importing line
  // Splicing the same file twice is not a cycle: each copy leaves an empty statement followed by
  // its own update.
  EXPECT_EQ(Parsed("import twice.*;"), "; ; (= n (+ n 1)); ; (= n (+ n 1));");
  EXPECT_EQ(Parsed("import sjis.*;"), "; (= s \"\x82\xA0\");");
}

TEST_F(Imports, FileErrors) {
  // The error carries the line of the import statement, here 2.
  EXPECT_EQ(Parsed("x;\nimport missing;"), "2:file not found: missing.krs");
  EXPECT_EQ(Parsed("import missing.*;"), "1:file not found: missing.krs");
  EXPECT_EQ(Parsed("import folder;"), "1:can not open: folder.krs");
  EXPECT_EQ(Parsed("import bad;"), "1:Text( ; )");
  // A missing semicolon, or a member other than * after the name, is rejected with the offending
  // token's text.
  EXPECT_EQ(Parsed("import util"), "1:Text(  )");
  EXPECT_EQ(Parsed("import util.x;"), "1:Text( x )");
}

TEST_F(Imports, CyclesAreReportedNotFollowed) {
  EXPECT_EQ(Parsed("import cyc;"), "1:import cycle: cyc.krs");
  EXPECT_EQ(Parsed("import ma;"), "1:import cycle: ma.krs");
  EXPECT_EQ(Parsed("import scyc.*;"), "2:import cycle: scyc.krs");
  // A plain import of a file that splices itself still counts as a cycle.
  EXPECT_EQ(Parsed("import mix;"), "1:import cycle: mix.krs");
}

TEST_F(Imports, FindImportFileOrder) {
  parser_.LibraryPath() = {"/nonexistent", (dir_ / "lib").string()};
  // The current directory is tried first and yields the bare name; then the library entries are
  // tried in order, skipping ones that do not exist; nothing found gives an empty string.
  EXPECT_EQ(parser_.FindImportFile("leaf.krs"), "leaf.krs");
  EXPECT_EQ(parser_.FindImportFile("util.krs"), (dir_ / "lib" / "util.krs").string());
  EXPECT_EQ(parser_.FindImportFile("none.krs"), "");
}

}  // namespace
}  // namespace qv
