// Strings and StringBuffer through scripts: members, element access, errors.
#include "harness.h"

namespace qv::testing {
namespace {

// One script and the exact text Run must return: the printed output, then any error report.
struct Case {
  const char* code;
  const char* expected;
};

// Each case gets a new ScriptHarness, so no variable or object from one script is still there for
// the next; the script text is added to any failure message.
void RunCases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    ScriptHarness h;
    EXPECT_EQ(h.Run(c->code), c->expected) << c->code;
  }
}

// Each script's print output joins its arguments with no separator, so "33z" reads as count 3,
// length 3 and s[2] "z". Lone CR and lone LF both end a line, and a final break adds no empty
// line. add returns the new line's index, indexOf ignores case and gives -1 when the text is not
// found, text ends every line with CRLF, commaText quotes fields that hold a space or comma, and
// with sorted set add returns the sorted position ("B" at 0, then "z" at 2).
TEST(StringsObject, Members) {
  const Case cases[] = {
      {"s = new Strings(); s.add(\"a\"); s.add(\"b\"); print(s.toString(\",\"));", "a,b,"},
      {"s = new Strings(\"x\\ny\\rz\\n\"); print(s.count, s.length, s[2]);", "33z"},
      {"s = new Strings(); n = s.add(\"a\", \"b\", \"c\"); print(n, s.add());", "23"},
      {"s = new Strings(\"ABC\\nd\"); print(s.indexOf(\"abc\"), s.indexOf(\"zz\"), s.indexOf());", "0-1-1"},
      {"s = new Strings(\"a\\nc\"); s.insert(1, \"b\").delete(0); print(s.text);", "b\r\nc\r\n"},
      {"s = new Strings(\"b\\nA\\nc\"); s.sort(); print(s.commaText);", "A,b,c"},
      {"s = new Strings(); s.sorted = true; s.add(\"m\"); n = s.add(\"B\"); k = s.add(\"z\"); print(n, k, s.commaText);",
       "02B,m,z"},
      {"s = new Strings(); s.commaText = 'a,\"b c\",\"d,e\"'; print(s.count, \"|\", s[1], \"|\", s.commaText);",
       "3|b c|a,\"b c\",\"d,e\""},
      {"s = new Strings(\"a\"); s[0] = \"z\"; s[\"0\"] += \"y\"; print(s.text);", "zy\r\n"},
      {"s = new Strings(\"a\\nb\"); t = new Strings(\"c\"); t.addStrings(s); t.addStrings([1, 2]);"
       " t.addStrings(7); print(t.commaText);",
       "c,a,b,1,2,7"},
      {"s = new Strings(\"a\\nb\"); s.assign(s); print(s.commaText); s.assign(\"q\"); print(s.count);", "a,b1"},
      {"s = new Strings(\"a\"); s.clear(); print(s.count, s.text == \"\");", "0true"},
  };
  RunCases(std::begin(cases), std::end(cases));
}

// Index errors report the bad index as given, even a negative one, and a missing or unusable
// argument raises EStringsError named after the method. The last case shows a caught error prints
// its class name and leaves the object usable with its count unchanged.
TEST(StringsObject, Errors) {
  const Case cases[] = {
      {"s = new Strings(\"a\"); x = s[1];", "Exception: EIndexError(1) => 1\r\n"},
      {"s = new Strings(\"a\"); s[-1] = 2;", "Exception: EIndexError(1) => -1\r\n"},
      {"s = new Strings(); s.insert(0);", "Exception: EStringsError(1) => insert error\r\n"},
      {"s = new Strings(); s.delete();", "Exception: EStringsError(1) => delete error\r\n"},
      {"s = new Strings(); s.addStrings();", "Exception: EStringsError(1) => addStrings error\r\n"},
      {"s = new Strings(); s.addStrings(new Date());", "Exception: EStringsError(1) => addStrings error\r\n"},
      {"s = new Strings(); s.loadFromFile(\"/nonexistent/x\");",
       "Exception: EStringsError(1) => loadFromFile error\r\n"},
      {"s = new Strings(); s.saveToFile(\"/nonexistent/x\");", "Exception: EStringsError(1) => saveToFile error\r\n"},
      {"s = new Strings(\"a\"); try { s[5]; } catch (e) { print(e); } print(s.count);", "EIndexError1"},
  };
  RunCases(std::begin(cases), std::end(cases));
}

// loadFromFile splits on CRLF and lone LF alike and keeps the bytes of each line as they are;
// saveToFile then writes every line with CRLF.
TEST(StringsObject, FilesKeepBytes) {
  TempDir dir;
  const std::string sjis = "\x93\xFA\x96\x7B";  // two double-byte characters
  WriteFile(dir / "in.txt", "one\r\n" + sjis + "\nthree");
  ScriptHarness h;
  EXPECT_EQ(h.Run("s = new Strings(); s.loadFromFile(" + Quote(dir / "in.txt") + "); print(s.count);"
                  "s.add(\"four\"); s.saveToFile(" + Quote(dir / "out.txt") + ");"),
            "3");
  // The lone LF and the missing final break both come out as CRLF, while the double-byte bytes are
  // written back unchanged.
  EXPECT_EQ(ReadFile(dir / "out.txt"), "one\r\n" + sjis + "\r\nthree\r\nfour\r\n");
}

// Negative indexes count from the end (b[-1] is "c"), and the second number of substring, delete
// and replace is an end index that is excluded: delete(1, 3) on "abcdef" leaves "adef", then
// delete(2) cuts to the end, giving "ad". An end before the start deletes nothing, assigning a
// longer text to b[0] stores only its first character, and growing length pads with code 0.
TEST(StringBufferObject, Members) {
  const Case cases[] = {
      {"b = new StringBuffer(3, 65); print(b.text, b.length);", "AAA3"},
      {"b = new StringBuffer(\"abc\"); print(b.substring(1), b[-1], \"|\", b.substring(), \"|\", b.substring(1, 2));",
       "bcc||b"},
      {"b = new StringBuffer(\"abc\"); b.replace(0, 1, \"xy\"); print(b);", "xybc"},
      {"b = new StringBuffer(\"abcdef\"); b.delete(1, 3).delete(2); print(b);", "ad"},
      {"b = new StringBuffer(\"abc\"); b.delete(2, 1); b.insert(1, \"-\").append(1, \"z\"); print(b);", "a-bc1z"},
      {"b = new StringBuffer(\"abc\"); b[0] = \"XY\"; b[1] = \"\"; print(b, b.charCodeAt(2));", "Xbc99"},
      {"b = new StringBuffer(\"abc\"); b.length = 1; print(b.text); b.length = 3; print(b.charCodeAt(2));", "a0"},
      {"b = new StringBuffer(); print(b.length, typeof(b.charCodeAt()));", "0undefined"},
  };
  RunCases(std::begin(cases), std::end(cases));
}

// charCodeAt(3) on three characters reports 4, not 3; a non-numeric index is reported as its text;
// lengths that are negative or as large as 1e12 give EStringError.
TEST(StringBufferObject, Errors) {
  const Case cases[] = {
      {"b = new StringBuffer(\"abc\"); x = b[3];", "Exception: EIndexError(1) => 3\r\n"},
      {"b = new StringBuffer(\"abc\"); x = b[-4];", "Exception: EIndexError(1) => -4\r\n"},
      {"b = new StringBuffer(\"abc\"); x = b[\"q\"];", "Exception: EIndexError(1) => q\r\n"},
      {"b = new StringBuffer(\"abc\"); x = b.charCodeAt(3);", "Exception: EIndexError(1) => 4\r\n"},
      {"b = new StringBuffer(\"abc\"); b.length = -2;", "Exception: EStringError(1) => length error -2\r\n"},
      {"b = new StringBuffer(-1);", "Exception: EStringError(1) => length error -1\r\n"},
      {"b = new StringBuffer(1e12);", "Exception: EStringError(1) => length error 1000000000000\r\n"},
      {"b = new StringBuffer(\"abc\"); b.delete();", "Exception: EStringError(1) => delete error\r\n"},
      {"b = new StringBuffer(\"abc\"); b.insert(1);", "Exception: EStringError(1) => insert error\r\n"},
      {"b = new StringBuffer(\"abc\"); b.replace(1, 2);", "Exception: EStringError(1) => replace error\r\n"},
  };
  RunCases(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace qv::testing
