// The host component: compile and run, events, errors, clearing between runs.
#include "script/host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace qv {
namespace {

// Fixture giving each test a fresh host whose stdout, stderr and error callbacks append to out,
// err and errors, so assertions compare the whole captured text after a compile or run.
class HostTest : public ::testing::Test {
 protected:
  // The handlers are installed before anything is compiled, so syntax errors raised inside
  // CompileText are captured as well as runtime errors.
  HostTest() {
    host.SetOnStdout([this](TKestrel&, std::string_view s) { out += s; });
    host.SetOnStderr([this](TKestrel&, std::string_view s) { err += s; });
    host.SetOnError([this](TKestrel&, int line, std::string_view msg) {
      // Each error is stored as "line:message", so tests can check the line prefix and compare the
      // rest against stderr.
      errors.push_back(std::to_string(line) + ":" + std::string(msg));
    });
  }
  // A failed compile returns -100 without running, a value none of these tests expects as an exit
  // code, so a compile failure cannot pass for a normal run.
  int RunText(const std::string& source, const std::vector<TJValue>& args = {}) {
    if (!host.CompileText(source)) return -100;
    return host.Run(args);
  }

  TKRS host;
  std::string out, err;
  std::vector<std::string> errors;
};

TEST_F(HostTest, StdoutCarriesExactlyWhatTheScriptWrote) {
  EXPECT_EQ(RunText("print('a'); println('b'); print(arguments[0]);", {TJValue::String("z")}), 0);
  // print adds nothing and println ends with CR LF, so 'a', 'b' plus CR LF and the first Run
  // argument 'z' give "ab\r\nz".
  EXPECT_EQ(out, "ab\r\nz");
  EXPECT_TRUE(err.empty());
}

TEST_F(HostTest, ExitCodes) {
  struct Case {
    const char* source;
    int code;
  } cases[] = {
      {"var a = 1;", 0},
      {"exit(7);", 7},
      {"return 3;", 3},
  };
  // Falling off the end gives 0, while exit and a top-level return both set the code; streaming
  // the source names the failing case.
  for (const Case& c : cases) EXPECT_EQ(RunText(c.source), c.code) << c.source;
}

TEST_F(HostTest, RuntimeErrorReachesStderrWithCrLfAndOnErrorWithItsLine) {
  // The undefined name sits on the third line, so the reported line must be 3.
  RunText("var a = 1;\nvar b = 2;\nvar c = nosuchname + 1;\n");
  ASSERT_EQ(errors.size(), 1u) ;
  EXPECT_EQ(errors[0].substr(0, 2), "3:") << errors[0];
  EXPECT_NE(errors[0].find("nosuchname"), std::string::npos) << errors[0];
  // substr(2) strips the "3:" prefix, which is two characters only while the line is a single
  // digit; stderr then holds the same message plus CR LF, and LastErrorText keeps it without the
  // terminator.
  EXPECT_EQ(err, errors[0].substr(2) + "\r\n");
  EXPECT_EQ(host.LastErrorText(), errors[0].substr(2));
}

TEST_F(HostTest, SyntaxErrorFailsCompileAndIsReported) {
  EXPECT_FALSE(host.CompileText("var a = ;\n"));
  ASSERT_EQ(errors.size(), 1u);
  // rfind(prefix, 0) == 0 is a starts-with test.
  EXPECT_EQ(err.rfind("SyntaxError: Line(1) => ", 0), 0u) << err;
  EXPECT_EQ(err.substr(err.size() - 2), "\r\n");
}

TEST_F(HostTest, RunWithoutCompiledProgramRunsNothing) {
  bool ran = false;
  host.SetOnRun([&](TKestrel&) { ran = true; });
  // With nothing compiled, Run returns 0 and OnRun never fires; a failed compile leaves the host
  // in that same state.
  EXPECT_EQ(host.Run(), 0);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(host.CompileText("var a = ;"));
  EXPECT_EQ(host.Run(), 0);
  EXPECT_FALSE(ran);
}

TEST_F(HostTest, MissingFileGivesAMessageAndNoRun) {
  // The missing path is reported on stderr by file name, and the following Run does nothing and
  // returns 0.
  EXPECT_FALSE(host.CompileFile("/nonexistent/dir/none.krs"));
  EXPECT_NE(err.find("none.krs"), std::string::npos);
  EXPECT_EQ(host.Run(), 0);
}

TEST_F(HostTest, CompileFileRunsTheFile) {
  const std::string name = ::testing::TempDir() + "host_test_script.krs";
  // The temporary stream is flushed and closed at the end of the statement, so the file is
  // complete before CompileFile reads it.
  std::ofstream(name, std::ios::binary) << "println('from file');\n";
  ASSERT_TRUE(host.CompileFile(name));
  EXPECT_EQ(host.Run(), 0);
  EXPECT_EQ(out, "from file\r\n");
  EXPECT_GE(host.CompileTime(), 0);
  std::remove(name.c_str());
}

TEST_F(HostTest, CompiledBinaryUsesTheTreeCache) {
  const std::string name = ::testing::TempDir() + "host_test_cached.krs";
  const std::string tree = ::testing::TempDir() + "host_test_cached.krc";
  // A tree file left by an earlier run is removed first so the existence check after the first
  // compile means something.
  std::remove(tree.c_str());
  std::ofstream(name, std::ios::binary) << "print('cached');\n";
  ASSERT_TRUE(host.CompileFile(name));
  EXPECT_FALSE(std::ifstream(tree).good());  // off by default
  host.CompiledBinary = true;
  ASSERT_TRUE(host.CompileFile(name));
  EXPECT_TRUE(std::ifstream(tree).good());
  // The third compile reads the tree written by the second; printing 'cached' shows the
  // tree-loaded program runs like the source.
  ASSERT_TRUE(host.CompileFile(name));  // from the tree file this time
  host.Run();
  EXPECT_EQ(out, "cached");
  std::remove(name.c_str());
  std::remove(tree.c_str());
}

TEST_F(HostTest, ReadWithoutStdinHandlerIsAReadError) {
  // With no stdin handler installed, readln fails with an EFileError naming STDIN.
  RunText("var s = readln();");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("EFileError"), std::string::npos);
  EXPECT_NE(errors[0].find("read error: STDIN"), std::string::npos);
}

TEST_F(HostTest, StdinHandlerSuppliesTextOrFails) {
  int askedCount = 0;
  bool askedLine = false;
  bool succeed = true;
  // readln asks with count -1 and the line flag set; the handler's ok flag decides whether the
  // read succeeds or raises the read error.
  host.SetOnStdin([&](TKestrel&, std::string& s, bool& ok, int count, bool line) {
    askedCount = count;
    askedLine = line;
    s = "typed";
    ok = succeed;
  });
  RunText("print(readln());");
  EXPECT_EQ(out, "typed");
  EXPECT_TRUE(askedLine);
  EXPECT_EQ(askedCount, -1);
  succeed = false;
  RunText("print(readln());");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("read error: STDIN"), std::string::npos);
  // Unassigning disconnects the handler again.
  host.SetOnStdin(nullptr);
  succeed = true;
  RunText("print(readln());");
  // After the handler is removed the read fails again, so the error list grows from 1 to 2.
  EXPECT_EQ(errors.size(), 2u);
}

TEST_F(HostTest, StepAbortStopsAtTheFirstStatementLine) {
  int steps = 0;
  host.SetOnStep([&](TKestrel&, bool& abort) {
    ++steps;
    abort = true;
  });
  RunText("\n\nprintln('never');\nprintln('no');\n");
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(out, "");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "3:Abort Script(3)");
  EXPECT_EQ(err, "Abort Script(3)\r\n");
}

TEST_F(HostTest, StepEventSeesEveryStatementAndAbortsLater) {
  int steps = 0;
  host.SetOnStep([&](TKestrel&, bool& abort) { abort = ++steps == 3; });
  RunText("print(1);\nprint(2);\nprint(3);\nprint(4);\n");
  EXPECT_EQ(out, "12");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "3:Abort Script(3)");
}

// A second Run starts with globals cleared: counter is undefined again, so both runs print 1,
// giving "11" rather than "12".
TEST_F(HostTest, SecondRunStartsCleared) {
  ASSERT_TRUE(host.CompileText(
      "if (typeof(counter) == 'undefined') counter = 0;\n"
      "counter++;\nprint(counter);\n"));
  host.Run();
  host.Run();
  EXPECT_EQ(out, "11");
}

TEST_F(HostTest, RunAndDoneFireAroundTheRun) {
  std::vector<std::string> order;
  host.SetOnRun([&](TKestrel&) { order.push_back("run"); });
  host.SetOnDone([&](TKestrel&) { order.push_back("done"); });
  // Replacing the fixture's stdout handler puts the output into the same order list as the run and
  // done events.
  host.SetOnStdout([&](TKestrel&, std::string_view s) { order.push_back(std::string(s)); });
  RunText("print('x');");
  EXPECT_EQ(order, (std::vector<std::string>{"run", "x", "done"}));
}

TEST_F(HostTest, DoEventsRunsUntilTheHandlerAborts) {
  int calls = 0;
  host.SetOnDoEvents([&](TKestrel&, bool& abort) { abort = ++calls >= 3; });
  // Calls 1 and 2 leave abort false and the loop body runs, so n reaches 2; call 3 aborts and
  // doEvents returns false, ending the loop.
  RunText("var n = 0; while (doEvents()) n++; print(n);");
  EXPECT_EQ(out, "2");
  EXPECT_EQ(calls, 3);
}

TEST_F(HostTest, DebugoutReportsTokens) {
  std::vector<std::string> tokens;
  host.SetOnDebugout([&](TKestrel&, std::string_view s) { tokens.emplace_back(s); });
  ASSERT_TRUE(host.CompileText("var abc;"));
  ASSERT_FALSE(tokens.empty());
  bool sawName = false;
  // Debug output carries each token as "( text )", so the variable name must show up in one entry.
  for (const auto& t : tokens) sawName |= t.find("( abc )") != std::string::npos;
  EXPECT_TRUE(sawName);
  // Setting the handler to null disconnects it, so a second compile produces no entries.
  host.SetOnDebugout(nullptr);
  tokens.clear();
  ASSERT_TRUE(host.CompileText("var abc;"));
  EXPECT_TRUE(tokens.empty());
}

TEST_F(HostTest, NewObjectEventSeesScriptObjects) {
  std::vector<std::string> classes;
  host.SetOnNewObject([&](TKestrel&, TJObject* o) { classes.push_back(o->className()); });
  RunText("var d = new Date();");
  bool sawDate = false;
  for (const auto& c : classes) sawDate |= c == "Date";
  EXPECT_TRUE(sawDate);
}

TEST_F(HostTest, LibraryPathIsLiveAndReplaceable) {
  // LibraryPath returns a reference, so push_back edits the host's list directly.
  host.LibraryPath().push_back("/a");
  EXPECT_EQ(host.LibraryPath().back(), "/a");
  host.SetLibraryPath({"/x", "/y"});
  EXPECT_EQ(host.LibraryPath(), (std::vector<std::string>{"/x", "/y"}));
  // Assigning the list to itself keeps exactly its two entries.
  host.SetLibraryPath(host.LibraryPath());
  EXPECT_EQ(host.LibraryPath().size(), 2u);
}

TEST(HostConstruction, ExtensionRegistrarRunsOnTheEngine) {
  // The constructor's registrar is called with the engine, so the class it registers can be
  // constructed by scripts.
  TKRS host([](TJEngine& engine) { engine.RegisterClass("Extra", &TJCreateInstance<TJObject>); });
  std::string out;
  host.SetOnStdout([&](TKestrel&, std::string_view s) { out += s; });
  ASSERT_TRUE(host.CompileText("var x = new Extra(); print(typeof(x));"));
  host.Run();
  EXPECT_EQ(out, "object");
}

TEST_F(HostTest, FromEngineFindsTheOwningComponent) {
  // FromEngine maps an engine back to the host that owns it; an engine made on its own maps to
  // null.
  EXPECT_EQ(TKestrel::FromEngine(&host.Engine()), &host);
  TJEngine loose;
  EXPECT_EQ(TKestrel::FromEngine(&loose), nullptr);
}

}  // namespace
}  // namespace qv
