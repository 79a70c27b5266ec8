// The catalogue of extension classes: every name is registered, global
// instances exist exactly for the classes that have them, and the classes
// without a facility on this system answer with a clear error.
#include "harness.h"

namespace qv::testing {
namespace {

struct Entry {
  const char* name;
  bool global;
};

const Entry kCatalogue[] = {
    {"File", true},          {"Directory", true},    {"Strings", true},       {"Win32", true},
    {"Ini", false},          {"CRC", true},          {"Base64", true},        {"Dialog", true},
    {"Mutex", true},         {"Keyboard", true},     {"Mouse", true},         {"Clipboard", true},
    {"RegIni", false},       {"StringBuffer", true}, {"URL", true},           {"Cookie", true},
    {"HTTP", true},          {"HTTPS", true},        {"TCPSocket", true},     {"Mail", true},
    {"POP3", true},          {"SMTP", true},         {"HtmlTag", true},       {"HtmlParser", true},
    {"FTP", true},           {"ActiveXObject", true}, {"Enumerator", false},  {"DynaCall", true},
    {"Struct", false},       {"CheckListBox", true}, {"VCLForm", false},      {"VCLButton", false},
    {"VCLTimer", false},     {"VCLUpDown", false},   {"VCLReplaceDialog", false},
};

TEST(Catalogue, NamesAndGlobalInstances) {
  ScriptHarness h;
  for (const auto& e : kCatalogue) {
    const TJClassInfo* info = h.engine.factory().FindClass(e.name);
    ASSERT_NE(info, nullptr) << e.name;
    EXPECT_EQ(info->makesGlobalInstance, e.global) << e.name;
  }
  EXPECT_EQ(h.Run("print(typeof(File), typeof(Strings), CRC.CRC16, StringBuffer.length);"), "objectobject655350");
  EXPECT_EQ(h.Run("print(typeof(Ini), typeof(RegIni), typeof(VCLForm));"), "undefinedundefinedundefined");
}

// A global instance is made when the script first names it: a script pays
// only for the classes it uses, and sees the same instance on every use, from
// any function, unless it defines the name itself.
TEST(Catalogue, GlobalInstancesAreMadeWhenFirstNamed) {
  {
    ScriptHarness h;
    h.Run("print(1);");
    const size_t atStart = h.engine.factory().ObjectCount();
    EXPECT_LT(atStart, 10u);  // not one per class (about thirty of them)
    h.Run("print(typeof(CRC), typeof(Base64));");
    EXPECT_EQ(h.engine.factory().ObjectCount(), atStart + 2);
  }
  const struct {
    const char* code;
    const char* expected;
  } cases[] = {
      {"CRC.mark = 5; function f() { return CRC.mark; } print(f(), f());", "55"},
      {"function g() { Base64.mark = 8; } g(); print(Base64.mark);", "8"},
      {"var File = 1; print(File);", "1"},
      {"File = 2; print(File, typeof(Directory));", "2object"},
      {"var Base64; print(typeof(Base64));", "number"},
      {"print(typeof(File)); delete File; print(typeof(File));", "objectobject"},
      {"print(typeof(Ini), typeof(RegIni), typeof(NoSuchClass));", "undefinedundefinedundefined"},
  };
  for (const auto& c : cases) {
    ScriptHarness h;
    EXPECT_EQ(h.Run(c.code), c.expected) << c.code;
  }
}

TEST(Catalogue, UnavailableClassesGiveClearErrors) {
  const struct {
    const char* code;
    const char* expected;
  } cases[] = {
      {"HTTP.get(\"http://example.invalid/\");", "Exception: EUnavailableError(1) => HTTP is not available on this system\r\n"},
      {"x = new ActiveXObject(\"Excel.Application\"); x.Visible = true;",
       "Exception: EUnavailableError(1) => ActiveXObject is not available on this system\r\n"},
      {"f = new VCLForm(); f.show();", "Exception: EUnavailableError(1) => VCLForm is not available on this system\r\n"},
      {"DynaCall.register(\"user32\", \"MessageBoxA\", \"i=hssu\");",
       "Exception: EUnavailableError(1) => DynaCall is not available on this system\r\n"},
      {"try { x = FTP.host; } catch (e) { print(e); }", "EUnavailableError"},
      {"print(CheckListBox.toString());", "[object CheckListBox]"},
  };
  for (const auto& c : cases) {
    ScriptHarness h;
    EXPECT_EQ(h.Run(c.code), c.expected) << c.code;
  }
}

}  // namespace
}  // namespace qv::testing
