// Evaluator tests through the engine's hooks: error report texts, hooks,
// repeated runs and lifetime of script objects.
#include <gtest/gtest.h>

#include <unistd.h>
#include <utime.h>

#include <ctime>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "script/builtins.h"
#include "script/engine.h"
#include "script/parser.h"

namespace qv {
namespace {

// Collects everything the engine reports through its hooks: standard output and error text go into
// two strings, and each error's line number is appended to errorLines. The hook lambdas capture
// this, so a Harness must stay where it was built and must not be copied or moved while the engine
// can still call them.
struct Harness {
  TJEngine engine;
  std::string out, err;
  std::vector<int> errorLines;
  Harness() {
    engine.hooks().onStdout = [this](std::string_view t) { out += t; };
    engine.hooks().onStderr = [this](std::string_view t) { err += t; };
    engine.hooks().onError = [this](int line, std::string_view) { errorLines.push_back(line); };
  }
  // Returns -1 when Compile fails and otherwise whatever Run returns, which is the exit code or a
  // top-level return value. out and err are emptied on every call, but errorLines keeps growing
  // across calls.
  int Run(const std::string& code) {
    out.clear();
    err.clear();
    if (!engine.Compile(code)) return -1;
    return engine.Run();
  }
};

// Pairs a script with the exact text expected on standard error, including the trailing "\r\n".
struct ErrorCase {
  const char* code;
  const char* report;
};

// Every run-time error text, as reported when nothing catches it.
TEST(EngineErrors, ReportTexts) {
  // Run-time reports follow "Exception: <kind>(<line>) => <detail>", and parse failures follow
  // "SyntaxError: Line(<n>) => Text( <token> )". NaN + 1 is folded while parsing, so its report
  // carries no line number.
  const ErrorCase cases[] = {
      {"x = nosuch;", "Exception: ENameError(1) => undefined - nosuch\r\n"},
      {"o = {}; y = o.zz;", "Exception: ENameError(1) => zz\r\n"},
      {"n = null;\ny = n.zz;", "Exception: ENameError(2) => member error zz\r\n"},
      {"n = 5; n.q = 1;", "Exception: ENameError(1) => member assign error q\r\n"},
      {"x = new Nope();", "Exception: ENameError(1) => create object error Nope\r\n"},
      {"a = [1]; b = a[\"k\"];", "Exception: EKeyError(1) => k\r\n"},
      {"x = 1 + undefinedValue;", "Exception: ENameError(1) => undefined - undefinedValue\r\n"},
      {"n = NaN; y = n + 1;", "Exception: ETypeError(1) => vtNaN - vtInteger\r\n"},
      {"y = NaN + 1;", "Exception: ETypeError => vtNaN - vtInteger\r\n"},  // folded while parsing
      {"f = function(){}; x = f * 2;", "Exception: ETypeError(1) => vtFunction - vtInteger\r\n"},
      {"n = NaN; x = n < n;", "Exception: ETypeError(1) => cannot compare \"NaN\"\r\n"},
      {"for (o.k in o) {}", "Exception: ETypeError(1) => need variable - for..in\r\n"},
      {"for (k in 5) {}", "Exception: ETypeError(1) => need object,array or collection - for..in\r\n"},
      {"with (5) {}", "Exception: ETypeError(1) => need object - with\r\n"},
      {"function f(){} f.apply(null, 5);", "Exception: ETypeError(1) => f.apply arguments error\r\n"},
      {"x = 5; x();", "Exception: ECallError(1) => call function error,need function or object\r\n"},
      {"class C {} C();", "Exception: ECallError(1) => not support function type\r\n"},
      {"break;", "Exception: ESyntaxError(1) => break\r\n"},
      {"continue;", "Exception: ESyntaxError(1) => continue\r\n"},
      {"throw \"boom\";", "Exception: EThrow(1) => \r\n"},
      {"x = readln();", "Exception: EFileError(1) => read error: STDIN\r\n"},
      {"x = format(\"%d\", 1 + 1);",
       "Exception: EConvertError(1) => Format '%d' invalid or incompatible with argument\r\n"},
      {"x = format(\"%s\");", "Exception: EConvertError(1) => No argument for format '%s'\r\n"},
      {"x = 1;\n\nx = ;", "SyntaxError: Line(3) => Text( ; )\r\n"},
      {"a + b = 3;", "Exception: ETypeError(1) => can not assign - \r\n"},
      {"f = 1; 3 = f;", "SyntaxError: Line(1) => Text( = )\r\n"},
  };
  // A fresh Harness is built for each case so that no globals or text carry over from the case
  // before. Run's return value is ignored because only the report text is checked.
  for (const auto& c : cases) {
    Harness h;
    h.Run(c.code);
    EXPECT_EQ(h.err, c.report) << c.code;
  }
}

TEST(EngineErrors, ErrorInsideFunctionReportsItsLine) {
  Harness h;
  h.Run("function f() {\n  return nosuch;\n}\nx = 1;\ny = f();");
  EXPECT_EQ(h.err, "Exception: ENameError(2) => undefined - nosuch\r\n");
  ASSERT_EQ(h.errorLines.size(), 1u);
  EXPECT_EQ(h.errorLines[0], 2);
}

TEST(EngineHooks, StepHookAbortsAtFirstStatement) {
  Harness h;
  h.engine.hooks().onStep = [](bool& abort) { abort = true; };
  h.Run("\n\nx = 1;\ny = 2;");
  EXPECT_EQ(h.err, "Abort Script(3)\r\n");
}

// One Harness serves all three runs. This works because Run empties out each time, so after
// exit(7) out holds only "1" and print(2) never ran.
TEST(EngineHooks, ExitCodeAndTopLevelReturn) {
  Harness h;
  EXPECT_EQ(h.Run("print(1); exit(7); print(2);"), 7);
  EXPECT_EQ(h.out, "1");
  EXPECT_EQ(h.Run("return 4;"), 4);
  EXPECT_EQ(h.Run("x = 1;"), 0);
}

// Run on an engine with nothing compiled returns 0. A source that holds only a comment makes
// Compile return false, and Run after that failure still returns 0.
TEST(EngineHooks, RunWithoutCompileRunsNothing) {
  TJEngine engine;
  EXPECT_EQ(engine.Run(), 0);
  EXPECT_FALSE(engine.Compile("// only a comment\n"));
  EXPECT_EQ(engine.Run(), 0);
}

// The hook gets a line flag that tells readln apart from read. For read it hands back six
// characters, and the expected "abc" shows that read(3) keeps only the first three. println ends
// each line with "\r\n".
TEST(EngineHooks, InputHookAnswersReadln) {
  Harness h;
  h.engine.hooks().onStdin = [](int count, bool line, std::string& text) {
    text = line ? "a line" : std::string("abcdef");
    return count != 0;
  };
  h.Run("println(readln()); println(read(3));");
  EXPECT_EQ(h.out, "a line\r\nabc\r\n");
}

// The source is compiled once and run twice. Each run starts with counter undefined, so both runs
// print 1 and the output is "11" rather than "12".
TEST(EngineRuns, SecondRunStartsFromAClearedEngine) {
  Harness h;
  ASSERT_TRUE(h.engine.Compile("if (typeof(counter) == \"undefined\") counter = 0; counter = counter + 1; print(counter);"));
  h.engine.Run();
  h.engine.Run();
  EXPECT_EQ(h.out, "11");
}

// The values given to Run become the script's arguments. Its length is 2 and arguments[1] is 5,
// and print joins them with no separator, giving "25".
TEST(EngineRuns, ArgumentsReachTheScript) {
  Harness h;
  ASSERT_TRUE(h.engine.Compile("print(arguments.length, arguments[1]);"));
  h.engine.Run({TJValue::String("a"), TJValue::Integer(5)});
  EXPECT_EQ(h.out, "25");
}

// Each of the 100 iterations leaves a pair of objects that point at each other, and arr holds
// itself. These survive the run, which is why the count is above 100. Clear must bring the count
// to exactly zero, including those cycles.
TEST(EngineObjects, CyclesAreFreedByClear) {
  Harness h;
  ASSERT_TRUE(h.engine.Compile(
      "for (i = 0; i < 100; i++) { a = {}; b = {}; a.other = b; b.other = a; a.self = a; }"
      "arr = [1]; arr[0] = arr;"));
  h.engine.Run();
  EXPECT_GT(h.engine.factory().ObjectCount(), 100u);
  h.engine.Clear();
  EXPECT_EQ(h.engine.factory().ObjectCount(), 0u);
}

// Reassigning o releases the object made by the previous iteration at once. So although 1000
// objects are built, fewer than 20 remain afterwards.
TEST(EngineObjects, UnreferencedObjectsDieAtOnce) {
  Harness h;
  ASSERT_TRUE(h.engine.Compile("for (i = 0; i < 1000; i++) { o = {x: i}; } keep = [{}, {}];"));
  h.engine.Run();
  // Global instances of the registered classes, o, keep and its two items.
  EXPECT_LT(h.engine.factory().ObjectCount(), 20u);
}

// Objects take their class name from their constructor; a script with
// thousands of constructors (made by eval) finishes, and every object keeps
// its own constructor's name, also when made again after all the others.
TEST(EngineObjects, ThousandsOfConstructorNamesEachKeepTheirName) {
  // The script defines 20000 constructors through eval and then checks every 97th one. Each check
  // compares both the string form "[object F<i>]" and the v field of the stored object, and the
  // string form of a new object made after all the others. bad counts every mismatch, so the
  // expected output is "0" and Run must return 0.
  Harness h;
  ASSERT_EQ(h.Run("var objs = [];"
                  "for (var i = 0; i < 20000; i++) {"
                  "  eval('function F' + i + '(){ this.v = ' + i + '; }');"
                  "  objs.push(eval('new F' + i + '()')); }"
                  "var bad = 0;"
                  "for (var i = 0; i < objs.length; i += 97) {"
                  "  if ('' + objs[i] != '[object F' + i + ']' || objs[i].v != i) bad++;"
                  "  if ('' + eval('new F' + i + '()') != '[object F' + i + ']') bad++; }"
                  "print(bad);"),
            0);
  EXPECT_EQ(h.out, "0");
}

// The eval runs inside f with a = 4 and b = 2 in reach, so it yields 4 * 10 + 2 = 42.
TEST(EngineEvaluate, EvalSeesCallerLocals) {
  Harness h;
  h.Run("function f(a) { var b = 2; return eval(\"a * 10 + b\"); } print(f(4));");
  EXPECT_EQ(h.out, "42");
}

// The handler is fetched from the global scope after the run has finished and is then called
// directly. It still prints its argument, and its undefined-name error still reaches standard
// error.
TEST(EngineEvaluate, CallHandlerReportsErrorsAfterTheRun) {
  Harness h;
  ASSERT_TRUE(h.engine.Compile("function handler(x) { print(x); return nosuch; }"));
  h.engine.Run();
  TJValue fn;
  ASSERT_TRUE(h.engine.scope()->Lookup(TJIntern("handler"), fn));
  TJValueList args;
  args.add(TJValue::String("called"));
  TJValue result;
  h.engine.CallHandler(fn, args, result, nullptr);
  EXPECT_EQ(h.out, "called");
  EXPECT_NE(h.err.find("undefined - nosuch"), std::string::npos);
}

struct OutputCase {
  const char* code;
  const char* output;
};

// Name lookups the evaluator remembers between runs of an expression: every
// change that moves the answer (a reassigned or later-defined global, a
// static that now shadows it, a with-object, a call's own variables) is
// seen, and calls without an argument list bind parameters as before.
// (print evaluates its arguments from the last to the first.)
TEST(EngineScopes, RememberedLookupsFollowEveryChange) {
  // The closure case shows that all pushed functions share one i, so fs[0]() and fs[2]() each
  // return 3 after the loop. sh() called with no argument gives undefined, not the global s.
  const OutputCase cases[] = {
      {"function f() { return 1; } function g() { return f(); }\n"
       "var a = g(); f = function() { return 2; }; var b = g(); print(a, b);",
       "12"},
      {"var x = 'global'; function f(first) { if (!first) { static x = 'static'; } return x; }\n"
       "var r1 = f(true); var r2 = f(false); print(r1, ' ', r2, ' ', x);",
       "global static global"},
      {"function rd() { return late; } function probe() { try { return rd(); } catch (e) { return 'missing'; } }\n"
       "var p1 = probe(); late = 'defined'; var p2 = probe(); print(p1, ' ', p2);",
       "missing defined"},
      {"function mk() { made = 1; } function rd() { return typeof(made) == 'undefined' ? 'none' : made; }\n"
       "var r1 = rd(); mk(); var r2 = rd(); made = 5; var r3 = rd(); print(r1, r2, r3);",
       "none15"},
      // A method's lookup passes the namespace, whose with block is asked
      // while it runs; a plain call's this is the with-object itself.
      {"var v = 'global'; var holder = {m: function() { return v; }}; function rv() { return v; }\n"
       "var o = {v: 'member'}; var r = holder.m() + rv();\n"
       "with (o) { r = r + holder.m() + rv(); } r = r + holder.m() + rv(); print(r);",
       "globalglobalmembermemberglobalglobal"},
      {"var g1 = 'global'; function wf(o) { with (o) { return g1; } }\n"
       "var r1 = wf({}); var r2 = wf({g1: 'member'}); var r3 = wf({}); print(r1, r2, r3);",
       "globalmemberglobal"},
      {"var s = 'g'; function sh(s) { return s; } function sh2() { var s = 'l'; return s + sh('p'); }\n"
       "print(sh('p'), sh2(), s, sh());",
       "plpgundefined"},
      {"function mk(k) { return function(x) { return x + k; }; } var add1 = mk(1), add2 = mk(2);\n"
       "var fs = []; for (var i = 0; i < 3; i++) { fs.push(function() { return i; }); }\n"
       "var r = add1(10) + ' ' + add2(10) + ' ' + fs[0]() + fs[2](); print(r);",
       "11 12 33"},
      {"function outer() { var v = 'o'; function inner(n) { return n == 0 ? v : inner(n - 1); } return inner(3); }\n"
       "function sum() { var t = 0; for (var i = 0; i < arguments.length; i++) t += arguments[i]; return t; }\n"
       "var r = sum(1, 2, 3, 4, 5) + ' ' + outer(); print(r);",
       "15 o"},
      {"function five(a, b, c, d, e) { return a + b + c + d + e; } function few(a, b, c) { return typeof(c); }\n"
       "function same(a, a) { return a; } var r = five(1, 2, 3, 4, 5) + few(1) + few(1, 2, 3, 4) + same(1, 2);\n"
       "print(r);",
       "15undefinednumber2"},
      {"var o = {tag: 'T', get: function(p) { return this.tag + p; }}; function twice(f, x) { return f(f(x)); }\n"
       "function inc(n) { return n + 1; } var r = o.get('x') + twice(inc, 1); print(r);",
       "Tx3"},
  };
  // Each case also requires an empty err, so any run-time error in a case fails it even when the
  // output happens to match.
  for (const auto& c : cases) {
    Harness h;
    h.Run(c.code);
    EXPECT_EQ(h.out, c.output) << c.code;
    EXPECT_EQ(h.err, "") << c.code;
  }
}

// A second run builds new scopes, possibly where the old ones were: a lookup
// remembered by the first run is not reused.
TEST(EngineScopes, SecondRunDoesNotReuseRememberedLookups) {
  // On the first run f remembers where g lives. The second run starts with g undefined again, so
  // it prints 1 once more, and a reused lookup would show up as a different output.
  Harness h;
  ASSERT_TRUE(h.engine.Compile(
      "function f() { return g; } if (typeof(g) == 'undefined') g = 0; g = g + 1; print(f());"));
  h.engine.Run();
  h.engine.Run();
  EXPECT_EQ(h.out, "11");
}

// String.crypt loads libcrypt on its first call: a library that is missing,
// or that lacks crypt_r, is named in the error every call then raises.
TEST(EngineLibraries, UnusableCryptLibrariesAreNamed) {
  const struct {
    const char* soname;
    const char* mentions;
  } cases[] = {
      {"libqv-no-such-crypt.so.0", "libqv-no-such-crypt.so.0"},
      {"libm.so.6", "crypt_r"},  // loads, but has no crypt
  };
  // A library that cannot be opened must be named in the error text. A library that opens but
  // lacks the function must have the missing crypt_r symbol named instead.
  for (const auto& c : cases) {
    const std::string why = CryptLoadError(c.soname);
    EXPECT_NE(why.find(c.mentions), std::string::npos) << c.soname << ": " << why;
  }
}

// Unbounded recursion must end as a reported ERangeError mentioning a stack overflow, while the
// test process keeps running.
TEST(EngineLimits, RunawayRecursionIsAnErrorNotACrash) {
  Harness h;
  h.Run("function f(n) { return f(n + 1); } f(0);");
  EXPECT_NE(h.err.find("ERangeError"), std::string::npos);
  EXPECT_NE(h.err.find("stack overflow"), std::string::npos);
}

// CompileFile with true writes a .krc tree next to the .krs script. The test then checks that a
// newer script is compiled from its text rather than from that tree.
TEST(EngineFiles, TreeCacheIsWrittenAndUsed) {
  char dirTemplate[] = "/tmp/qv-engine-test-XXXXXX";
  ASSERT_NE(mkdtemp(dirTemplate), nullptr);
  const std::string dir = dirTemplate;
  const std::string script = dir + "/cached.krs";
  {
    std::ofstream f(script);
    f << "print(\"from tree\");";
  }
  Harness h;
  ASSERT_TRUE(h.engine.CompileFile(script, true));
  std::ifstream tree(dir + "/cached.krc", std::ios::binary);
  ASSERT_TRUE(tree.good());
  std::remove(script.c_str());
  {
    std::ofstream f(script);  // newer script: must not be taken from the old tree
    f << "print(\"from text\");";
  }
  // The time is pushed 10 seconds ahead because file times can have a resolution of one second. A
  // script rewritten within the same second could otherwise not look newer than the tree.
  struct utimbuf later{time(nullptr) + 10, time(nullptr) + 10};  // clearly newer than the tree
  ASSERT_EQ(utime(script.c_str(), &later), 0);
  ASSERT_TRUE(h.engine.CompileFile(script, true));
  h.engine.Run();
  EXPECT_EQ(h.out, "from text");
  h.out.clear();
  ASSERT_TRUE(h.engine.CompileFile(script, true));  // the tree is fresh now
  h.engine.Run();
  EXPECT_EQ(h.out, "from text");
  // A script file that does not exist makes CompileFile return false.
  EXPECT_FALSE(h.engine.CompileFile(dir + "/missing.krs", true));
  std::remove(script.c_str());
  std::remove((dir + "/cached.krc").c_str());
  rmdir(dir.c_str());
}

// onDoEvents is called on each pass of eventLoop and sets abort on the third call. That ends only
// the loop, because the script body then goes on to print "body done".
TEST(EngineEvents, EventLoopRunsUntilTerminatedOrAborted) {
  Harness h;
  int steps = 0;
  h.engine.hooks().onDoEvents = [&](bool& abort) { abort = ++steps >= 3; };
  ASSERT_TRUE(h.engine.Compile("eventLoop(); print(\"body done\");"));
  h.engine.Run();
  EXPECT_EQ(h.out, "body done");
  EXPECT_EQ(steps, 3);
  // steps is reset so that the second script's count starts from zero.
  steps = 0;
  ASSERT_TRUE(h.engine.Compile("eventLoop(); terminate();"));
  h.engine.Run();
  EXPECT_EQ(steps, 0);  // terminated before the loop began
}

}  // namespace
}  // namespace qv
