// The macro runner: a macro file compiled and run through the host, its
// output, input and errors with file and line, and stopping a run.
#include "script/macro_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "script/factory.h"

namespace qv {
namespace {

struct TError {
  std::string file;
  int line;
  std::string message;
};

class MacroRunnerTest : public ::testing::Test {
 protected:
  MacroRunnerTest() {
    // Output and errors of every run are collected so each test can compare the totals.
    runner.OnOutput = [this](std::string_view s) { out += s; };
    runner.OnError = [this](const std::string& file, int line, std::string_view msg) {
      errors.push_back({file, line, std::string(msg)});
    };
  }
  // Every test writes the same temporary path, so the destructor removes it.
  ~MacroRunnerTest() override { std::remove(file.c_str()); }

  // The temporary stream closes before Run, so the runner reads the complete file.
  TMacroResult RunSource(const std::string& source, const std::vector<std::string>& args = {}) {
    std::ofstream(file, std::ios::binary) << source;
    return runner.Run(file, args);
  }

  TKRS host;
  // Declared after host, so the host exists when the runner is constructed from it.
  TMacroRunner runner{host};
  std::string file = ::testing::TempDir() + "macro_runner_test.krs";
  std::string out;
  std::vector<TError> errors;
};

TEST_F(MacroRunnerTest, OutputAndArgumentsOfARun) {
  // Two arguments give a length of 2; "two three" stays one argument in both arguments[1] and
  // WScript.Arguments.Unnamed(1), and StdErr.Write also reaches OnOutput as the final '!'.
  const TMacroResult r = RunSource(
      "print('a'); println(arguments.length);\n"
      "print(arguments[1] + '|' + WScript.Arguments.Unnamed(1)); WScript.StdErr.Write('!');\n"
      "exit(5);\n",
      {"one", "two three"});
  EXPECT_TRUE(r.Compiled);
  EXPECT_EQ(r.ExitCode, 5);
  EXPECT_FALSE(r.Stopped);
  EXPECT_EQ(out, "a2\r\ntwo three|two three!");
  EXPECT_TRUE(errors.empty());
  // CurrentFile still names the file after the run has ended.
  EXPECT_EQ(runner.CurrentFile(), file);
}

TEST_F(MacroRunnerTest, ErrorsCarryTheFileAndTheLine) {
  struct Case {
    const char* source;
    bool compiled;
    int line;
    const char* messageStart;
  } cases[] = {
      {"var a = 1;\nvar b = 2;\nprint(nosuch);\n", true, 3, "Exception: ENameError(3) => "},
      {"var a = 1;\n\n\nvar b = ;\n", false, 4, "SyntaxError: Line(4) => "},
      {"var a = 1;\nthrow 'x';\n", true, 2, "Exception: EThrow(2) => "},
  };
  for (const Case& c : cases) {
    errors.clear();
    const TMacroResult r = RunSource(c.source);
    EXPECT_EQ(r.Compiled, c.compiled) << c.source;
    ASSERT_EQ(errors.size(), 1u) << c.source;
    EXPECT_EQ(errors[0].file, file);
    EXPECT_EQ(errors[0].line, c.line) << c.source;
    EXPECT_EQ(errors[0].message.rfind(c.messageStart, 0), 0u) << errors[0].message;
  }
  // ErrorLine formats "file(line): message".
  EXPECT_EQ(TMacroRunner::ErrorLine("m.krs", 3, "Exception: ENameError(3) => undefined - x"),
            "m.krs(3): Exception: ENameError(3) => undefined - x");
}

TEST_F(MacroRunnerTest, AMissingFileIsReportedWithoutALine) {
  const TMacroResult r = runner.Run("/nonexistent/none.krs", {});
  EXPECT_FALSE(r.Compiled);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, -1);
  // With line -1, ErrorLine drops the parentheses and gives "file: message".
  EXPECT_EQ(TMacroRunner::ErrorLine(errors[0].file, errors[0].line, errors[0].message),
            "/nonexistent/none.krs: " + errors[0].message);
  EXPECT_NE(errors[0].message.find("none.krs"), std::string::npos);
}

TEST_F(MacroRunnerTest, InputComesFromTheCallbackOrFails) {
  std::vector<std::pair<int, bool>> asked;
  bool answer = true;
  // OnInput gets the count, the line flag and the text to fill, and returns whether the read
  // succeeded; readln keeps the callback's trailing line feed, while StdIn.ReadLine strips it.
  runner.OnInput = [&](int count, bool line, std::string& text) {
    asked.emplace_back(count, line);
    text = "typed\n";
    return answer;
  };
  RunSource("print('[' + readln() + ']');");
  EXPECT_EQ(out, "[typed\n]");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], std::make_pair(-1, true));
  out.clear();
  RunSource("print('[' + WScript.StdIn.ReadLine() + ']');");
  EXPECT_EQ(out, "[typed]");
  answer = false;
  RunSource("print(readln());");
  // The first two runs produced no errors, so the failed read is the only entry.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].message.find("read error: STDIN"), std::string::npos);
}

// Endless macros stopped from the event callback: a busy loop, an empty
// loop, a long sleep, and a script waiting in its event loop.
TEST_F(MacroRunnerTest, ProcessEventsKeepsTurningAndCanStopAnEndlessMacro) {
  const char* sources[] = {
      "var i = 0;\nwhile (true) { i++; }\n",
      "for (;;);\n",
      "WScript.Sleep(100000000);\n",
      "eventLoop();\n",
  };
  // A 1 ms interval calls ProcessEvents often enough that each endless source reaches the fifth
  // call, which stops it.
  runner.EventInterval = std::chrono::milliseconds(1);
  for (const char* source : sources) {
    errors.clear();
    int calls = 0;
    runner.ProcessEvents = [&] {
      if (++calls == 5) runner.Stop();
    };
    const TMacroResult r = RunSource(source);
    EXPECT_TRUE(r.Stopped) << source;
    EXPECT_GE(calls, 5) << source;
    EXPECT_FALSE(runner.Running());
    // Every source but the event loop reports an abort whose message starts "Abort Script(".
    if (std::string(source) != "eventLoop();\n") {  // the event loop ends quietly
      ASSERT_EQ(errors.size(), 1u) << source;
      EXPECT_EQ(errors[0].message.rfind("Abort Script(", 0), 0u) << errors[0].message;
    }
  }
  // A later run is not stopped by the old request.
  runner.ProcessEvents = nullptr;
  errors.clear();
  out.clear();
  const TMacroResult r = RunSource("print('again');");
  EXPECT_FALSE(r.Stopped);
  EXPECT_EQ(out, "again");
  EXPECT_TRUE(errors.empty());
}

TEST_F(MacroRunnerTest, StopFromAnotherThread) {
  std::ofstream(file, std::ios::binary) << "while (true) {}\n";
  std::thread stopper([this] {
    while (!runner.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    runner.Stop();
  });
  const TMacroResult r = runner.Run(file, {});
  stopper.join();
  EXPECT_TRUE(r.Stopped);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "Abort Script(1)");
}

TEST_F(MacroRunnerTest, ARunDuringARunIsRefused) {
  // An interval of 0 runs ProcessEvents during the loop, and the nested Run is refused as Busy
  // without compiling.
  runner.EventInterval = std::chrono::milliseconds(0);
  TMacroResult inner;
  runner.ProcessEvents = [&] {
    // Once a refusal is recorded, Busy stays true, so no further nested attempt is made.
    if (!inner.Busy) inner = runner.Run(file, {});
  };
  const TMacroResult r = RunSource("var i = 0; while (i < 1000) i++; print(i);");
  EXPECT_TRUE(inner.Busy);
  EXPECT_FALSE(inner.Compiled);
  EXPECT_TRUE(r.Compiled);
  EXPECT_EQ(out, "1000");
}

// A native method that fails with its own exception ends the run; the
// failure is handed back, not thrown through the caller.
class TFailingObject : public TJObject {
 public:
  // setClassName gives the objects the class name "Failing".
  explicit TFailingObject(TJObjectFactory* f) : TJObject(f) { setClassName("Failing"); }
  void RegisterMembers() override {
    TJObject::RegisterMembers();
    static const TJMethodTable methods{
        {"fail", [](TJObject&, const TJValueList&, TJValue&) { throw std::runtime_error("native failure"); }}};
    AddMethods(methods);
  }
};

TEST_F(MacroRunnerTest, ANativeFailureIsHandedBack) {
  host.RegisterClass("Failing", &TJCreateInstance<TFailingObject>);
  const TMacroResult r = RunSource("print('before');\nFailing.fail();\nprint('after');\n");
  EXPECT_TRUE(r.Compiled);
  // Failure holds the exception's what() text; 'after' never prints, and the runner is no longer
  // running.
  EXPECT_EQ(r.Failure, "native failure");
  EXPECT_EQ(out, "before");
  EXPECT_FALSE(runner.Running());
}

}  // namespace
}  // namespace qv
