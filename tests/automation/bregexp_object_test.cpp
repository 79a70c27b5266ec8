// The BRegExp script object.
#include "automation_fixture.h"
#include "search/bregexp.h"

namespace qv::test {
namespace {

using BRegExpObjectTest = AutomationTest;

// A hit returns a positive value; MatchPos 2 is the zero-based offset of "aabbb" in "xaabbb",
// MatchLen is 5, and Count 3 is the whole match plus two groups; an index past the groups, or no
// index at all, gives undefined.
TEST_F(BRegExpObjectTest, MatchExposesPositionLengthAndGroups) {
  EXPECT_EQ(Values("var re = BRegExp;",
                   {"re.Match('m/(a+)(b+)/', 'xaabbb') > 0", "re.MatchPos", "re.MatchLen", "re.Count", "re.Strings(0)",
                    "re.Strings(1)", "re.Strings(2)", "typeof(re.Strings(5))", "typeof(re.Strings())"}),
            "true,2,5,3,aabbb,aa,bbb,undefined,undefined");
}

// A miss returns 0 rather than false.
TEST_F(BRegExpObjectTest, NoMatchGivesZero) {
  EXPECT_EQ(Values("", {"BRegExp.Match('m/q/', 'abc')"}), "0");
}

// With g every hit is replaced, and without it only the first; $2 $1 swaps the groups; tr maps
// character ranges one to one and leaves other characters alone; the last case runs on a fresh
// instance over double-byte text.
TEST_F(BRegExpObjectTest, SubstAndTrans) {
  struct Case {
    const char* call;
    const char* result;
  } cases[] = {
      {"BRegExp.Subst('s/a/b/g', 'banana')", "bbnbnb"},
      {"BRegExp.Subst('s/a/b/', 'banana')", "bbnana"},
      {"BRegExp.Subst('s/q/b/g', 'banana')", "banana"},
      {"BRegExp.Subst('s/([a-z]+) ([a-z]+)/$2 $1/', 'hello world')", "world hello"},
      {"BRegExp.Trans('tr/a-c/A-C/', 'abcd')", "ABCd"},
      {"BRegExp.Trans('tr/x/y/', 'abcd')", "abcd"},
      {"new BRegExp().Subst('s/\x82\xA0/x/g', '\x82\xA0\x82\xA2')", "x\x82\xA2"},
  };
  // Each case runs as its own script, so no match state carries over between cases.
  for (const Case& c : cases) EXPECT_EQ(Values("", {c.call}), c.result) << c.call;
}

TEST_F(BRegExpObjectTest, SplitGivesParts) {
  // With limit 0 every part is kept, including the empty one between the two commas (4 parts);
  // with limit 2 the second part holds the unsplit rest, "b,c".
  EXPECT_EQ(Values("var re = BRegExp;", {"re.Split('m/,/', 'a,b,,c', 0)", "re.Count", "re.Strings(0)", "re.Strings(2)",
                                          "re.Strings(3)", "typeof(re.Strings(4))", "re.Split('m/,/', 'a,b,c', 2)",
                                          "re.Strings(1)"}),
            "4,4,a,,c,undefined,2,b,c");
}

TEST_F(BRegExpObjectTest, MissingArgumentsDoNothing) {
  // When a required argument is missing the call returns undefined and writes nothing to stderr.
  EXPECT_EQ(Values("", {"typeof(BRegExp.Match('m/a/'))", "typeof(BRegExp.Subst('s/a/b/'))",
                        "typeof(BRegExp.Trans('tr/a/b/'))", "typeof(BRegExp.Split('m/a/', 'a'))"}),
            "undefined,undefined,undefined,undefined");
  EXPECT_EQ(err, "");
}

// Library and state errors are not script errors: they end the run and
// reach the host, past any script catch clause.
TEST_F(BRegExpObjectTest, ErrorsEndTheRunPastCatch) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"var p = BRegExp.MatchPos;", "no match pos"},
      {"var p = BRegExp.MatchLen;", "no match length"},
      {"var c = BRegExp.Count;", "no count now"},
      {"var s = BRegExp.Strings(0);", "no strings now"},
      {"BRegExp.Match('m/a/', 'a'); var s = BRegExp.Strings(-1);", "index out of range"},
      {"BRegExp.Match('m/a/', 'b'); var p = BRegExp.MatchPos;", "no match pos"},
      {"try { BRegExp.Match('m/(/', 'a'); } catch (e) { print('caught'); }", nullptr},
  };
  // Each case reads match state that does not exist, indexes out of range, or compiles a bad
  // pattern inside try; the appended print('after') must never run.
  for (const Case& c : cases) {
    out.clear();
    ASSERT_TRUE(host.CompileText(std::string(c.script) + " print('after');")) << c.script;
    // The error leaves host.Run as an EBRegExpError, so the script's own catch clause never sees
    // it.
    try {
      host.Run();
      ADD_FAILURE() << "no error: " << c.script;
    } catch (const EBRegExpError& e) {
      // A null message means only the exception type is checked, as in the bad-pattern case.
      if (c.message) {
        EXPECT_EQ(std::string(e.what()), c.message) << c.script;
      }
    }
    // An empty out shows that neither 'after' nor 'caught' was printed.
    EXPECT_EQ(out, "") << c.script;
  }
}

TEST_F(BRegExpObjectTest, EachInstanceHasItsOwnState) {
  // Two instances keep separate results: a finds "b" at 2 and b finds "c" at 3.
  EXPECT_EQ(Values("var a = new BRegExp(); var b = new BRegExp(); a.Match('m/b/', 'abc'); b.Match('m/c/', 'abc');",
                   {"a.MatchPos", "b.MatchPos"}),
            "2,3");
}

}  // namespace
}  // namespace qv::test
