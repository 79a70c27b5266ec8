// Array, String and RegExp objects through the engine: the texts of their
// errors, the shared RegExp object across runs, and the object count after
// the String methods' private RegExp objects.
#include <gtest/gtest.h>

#include <string>

#include "script/engine.h"

namespace qv {
namespace {

struct Harness {
  TJEngine engine;
  std::string out, err;
  Harness() {
    engine.hooks().onStdout = [this](std::string_view t) { out += t; };
    engine.hooks().onStderr = [this](std::string_view t) { err += t; };
  }
  int Run(const std::string& code) {
    out.clear();
    err.clear();
    if (!engine.Compile(code)) return -1;
    return engine.Run();
  }
};

struct ErrorCase {
  const char* code;
  const char* report;
};

TEST(ScriptObjectErrors, ReportTexts) {
  const ErrorCase cases[] = {
      {"a = []; x = a[-1];", "Exception: EIndexError(1) => -1\r\n"},
      {"a = [1];\na[-3] = 0;", "Exception: EIndexError(2) => -3\r\n"},
      {"a = []; a[\"-2\"];", "Exception: EIndexError(1) => -2\r\n"},
      {"a = [1]; a.delete(1);", "Exception: EIndexError(1) => \r\n"},
      {"a = [1, 2, 3]; a.splice(0, 10);", "Exception: EIndexError(1) => \r\n"},
      {"a = [1]; a.splice(2, 0, 5);", "Exception: EIndexError(1) => \r\n"},
      {"a = [2, 1]; a.sort(\"x\");", "Exception: ETypeError(1) => sort compare function error\r\n"},
      {"a = []; a.assign(3);", "Exception: ETypeError(1) => array assign error\r\n"},
      {"a = []; a.assign();", "Exception: ETypeError(1) => array assign error\r\n"},
      {"s = new String(\"ab\"); c = s[2];", "Exception: EIndexError(1) => 2\r\n"},
      {"s = new String(\"ab\"); c = s[-3];", "Exception: EIndexError(1) => -3\r\n"},
      {"s = new String(\"\x93\xFA\x96\x7B\"); s[2] = \"x\";", "Exception: EIndexError(1) => 2\r\n"},
      {"c = \"ab\"[5];", "Exception: EIndexError(1) => 5\r\n"},
  };
  for (const auto& c : cases) {
    Harness h;
    h.Run(c.code);
    EXPECT_EQ(h.err, c.report) << c.code;
  }
}

TEST(ScriptObjectErrors, FailedCallsChangeNothing) {
  Harness h;
  h.Run(
      "a = [1, 2, 3];"
      "try { a.splice(1, 5, 9); } catch (e) {}"
      "try { a.assign(7); } catch (e) {}"
      "try { a.delete(3); } catch (e) {}"
      "s = new String(\"abc\");"
      "try { s[3] = \"x\"; } catch (e) {}"
      "print(a.join(), \"/\", s);");
  EXPECT_EQ(h.err, "");
  EXPECT_EQ(h.out, "1,2,3/abc");
}

// Whatever a comparator does to the array, the elements stay whole and
// nothing crashes.
TEST(ScriptObjectSort, HostileComparatorsLeaveTheArrayWhole) {
  const std::pair<const char*, const char*> cases[] = {
      // a throw mid-merge leaves a partly sorted permutation
      {"a = [5, 4, 3, 2, 1]; n = 0;"
       "try { a.sort(function (x, y) { if (++n == 4) throw 1; return x - y; }); } catch (e) {}"
       "b = a.concat([]); b.sort(); print(b.join());",
       "1,2,3,4,5"},
      // growing or emptying the array stops the sort
      {"a = [3, 1, 2]; a.sort(function (x, y) { a.push(9); return x - y; }); print(a.length);", "4"},
      {"a = [3, 1, 2]; a.sort(function (x, y) { a.clear(); return x - y; }); print(a.length);", "0"},
      // stable with an ordinary comparator, objects included
      {"a = [[1, \"a\"], [0, \"b\"], [1, \"c\"], [0, \"d\"], [1, \"e\"]];"
       "a.sort(function (x, y) { return x[0] - y[0]; }); s = \"\";"
       "for (i = 0; i < a.length; i++) s += a[i][1]; print(s);",
       "bdace"},
  };
  for (const auto& [code, out] : cases) {
    Harness h;
    h.Run(code);
    EXPECT_EQ(h.err, "") << code;
    EXPECT_EQ(h.out, out) << code;
  }
}

// A comparator that writes to the array, or sorts it, used to lose one
// element and double another: the merge filled the range from its parked
// copy of the left half over what the comparator had written. The sort's
// result now always holds the elements as they stood when it began.
TEST(ScriptObjectSort, ComparatorWritesLostAndDoubledElements) {
  const std::pair<const char*, const char*> cases[] = {
      // a swap of the ends on the first call
      {"var a = [5, 4, 3, 2, 1, 0], o = 1;"
       "a.sort(function (x, y) { if (o) { o = 0; var t = a[0]; a[0] = a[5]; a[5] = t; } return x - y; });"
       "print(a.join());",
       "0,1,2,3,4,5"},
      // a nested sort of the same array
      {"var a = [5, 4, 3, 2, 1, 0], o = 1;"
       "a.sort(function (x, y) { if (o) { o = 0; a.sort(); } return x - y; });"
       "print(a.join());",
       "0,1,2,3,4,5"},
      // a nested plain sort on every call
      {"var a = [3, 1, 2, 0]; a.sort(function (x, y) { a.sort(); return y - x; }); print(a.join());",
       "3,2,1,0"},
      // overwriting every element with one value
      {"var a = [2, 0, 1]; a.sort(function (x, y) { a[0] = a[1] = a[2] = 7; return x - y; }); print(a.join());",
       "0,1,2"},
      // a write, then a throw: the partly sorted elements as they stood
      {"var a = [5, 4, 3, 2, 1], n = 0;"
       "try { a.sort(function (x, y) { a[0] = 9; if (++n == 4) throw 1; return x - y; }); } catch (e) {}"
       "b = a.concat([]); b.sort(); print(b.join());",
       "1,2,3,4,5"},
      // the comparator sees the array as it stood until the sort ends
      {"var a = [2, 0, 1], s = \"\"; a.sort(function (x, y) { s += a.join(\"\") + \" \"; return x - y; });"
       "print(s, a.join(\"\"));",
       "201 201 201 012"},
  };
  for (const auto& [code, out] : cases) {
    Harness h;
    h.Run(code);
    EXPECT_EQ(h.err, "") << code;
    EXPECT_EQ(h.out, out) << code;
  }
}

TEST(SharedRegExp, IsClearedBetweenRuns) {
  Harness h;
  ASSERT_TRUE(h.engine.Compile("print(\"[\" + RegExp.$1 + RegExp.input + RegExp.index + \"]\"); /(b)/.exec(\"abc\");"));
  h.engine.Run();
  h.engine.Run();
  EXPECT_EQ(h.out, "[-1][-1]");
}

TEST(SharedRegExp, MirrorsOnlyScriptRegExps) {
  Harness h;
  h.Run(
      "r = new RegExp(\"(x)(y)?\");"
      "r.test(\"-x-\");"
      "print(RegExp.$1, RegExp.lastParen, \"|\", RegExp.source, \"|\", RegExp.index, \"|\");"
      "\"zz\".replace(\"(z)\", \"g\", \"w\");"
      "\"qq\".split(/(q)/);"
      "print(RegExp.$1, RegExp.input);");
  EXPECT_EQ(h.err, "");
  EXPECT_EQ(h.out, "x|(x)(y)?|1|x-x-");
}

TEST(ScriptObjectLifetime, PrivateRegExpsAreFreedAtOnce) {
  Harness h;
  h.Run(
      "n = 0;"
      "for (i = 0; i < 200; i++) {"
      "  if (\"a1b2\".match(\"\\\\d\", \"g\").length == 2) n++;"
      "  \"a,b\".split(\"[,]\"); \"abc\".replace(/b/, function (m) { return m + m; }); \"abc\".search(\"c\");"
      "}"
      "print(n);");
  EXPECT_EQ(h.err, "");
  EXPECT_EQ(h.out, "200");
  // Only the result arrays of the last statement may be waiting for release.
  EXPECT_LT(h.engine.factory().ObjectCount(), 20u);
}

}  // namespace
}  // namespace qv
