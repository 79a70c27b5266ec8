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
