// A document read from a Unicode file writes back, for each code-page-932
// code two Unicode characters share, the character its file used: saved
// unchanged or edited elsewhere, the file keeps its wave dashes and minus
// signs; a file using both characters of one code counts the minority as
// lossy, so the save asks first.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "control_fixture.h"
#include "textio/text_file.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class UnicodeChoicesTest : public EditorTest {
 protected:
  UnicodeChoicesTest() : dir(fs::path(::testing::TempDir()) / "qv_editor_unicode_choices") {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~UnicodeChoicesTest() override { fs::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir;
};

// Manual text with WAVE DASH (U+301C), MINUS SIGN (U+2212), EM DASH (U+2014)
// and DOUBLE VERTICAL LINE (U+2016), none of which a plain conversion from
// code page 932 gives back.
const char kManual[] =
    "\xE8\xA8\xAD\xE5\xAE\x9A\xE5\x80\xA4\xE3\x81\xAF 1\xE3\x80\x9C" "10\n"           // 設定値は 1〜10
    "\xE6\xB8\xA9\xE5\xBA\xA6 \xE2\x88\x92" "5\xE2\x80\x94\xE2\x80\x96x\xE2\x80\x96\n"  // 温度 −5—‖x‖
    "\xE7\xB5\x82\xE3\x82\x8F\xE3\x82\x8A\n";                                          // 終わり

TEST_F(UnicodeChoicesTest, UnicodeFilesComeBackByteForByte) {
  std::string utf16 = "\xFF\xFE";
  for (const char16_t u : std::u16string(u"\u8A2D\u5B9A 1\u301C" u"10\r\n\u2212" u"5\u2016")) {
    utf16.push_back(static_cast<char>(u & 0xFF));
    utf16.push_back(static_cast<char>(u >> 8));
  }
  for (const std::string& bytes : {std::string(kManual), utf16}) {
    const std::string path = Write("manual.txt", bytes);
    ed.LoadDetected(path);
    EXPECT_EQ(ed.LossyCharacters(), 0u);
    ASSERT_TRUE(ed.SaveWithCode(path));
    EXPECT_EQ(Read(path), bytes);
    // An edit elsewhere: a character typed at the start of the first row.
    Caret(0, 0);
    Type("a");
    ASSERT_TRUE(ed.SaveWithCode(path));
    const std::size_t mark = bytes[0] == '\xFF' ? 2 : 0;
    const std::string typed = mark ? std::string("a\0", 2) : "a";
    EXPECT_EQ(Read(path), bytes.substr(0, mark) + typed + bytes.substr(mark));
  }
}

TEST_F(UnicodeChoicesTest, BothCharactersOfOneCodeAskBeforeSaving) {
  // Two wave dashes and one FULLWIDTH TILDE (U+FF5E): all three are 0x8160.
  const std::string bytes = "a\xE3\x80\x9C" "b\xEF\xBD\x9E" "c\xE3\x80\x9C\n";
  const std::string path = Write("mixed.txt", bytes);
  ed.LoadDetected(path);
  EXPECT_EQ(ed.LossyCharacters(), 1u);
  EXPECT_FALSE(ed.SaveWithCode(path));  // no one to confirm: refused
  EXPECT_EQ(Read(path), bytes);
  std::size_t asked = 0;
  ed.OnConfirmLossySave = [&](std::size_t n) { return asked = n, true; };
  EXPECT_TRUE(ed.SaveWithCode(path));
  EXPECT_EQ(asked, 1u);
  EXPECT_EQ(Read(path), "a\xE3\x80\x9C" "b\xE3\x80\x9C" "c\xE3\x80\x9C\n");
}

TEST_F(UnicodeChoicesTest, ANewLoadForgetsTheChoices) {
  ed.LoadDetected(Write("manual.txt", kManual));
  ed.LoadDetected(Write("sjis.txt", "\x81\x60\x82\xA0\n"));  // FULLWIDTH TILDE, hiragana a
  ed.SetTextCode(tcUtf8N);
  const std::string out = (dir / "out.txt").string();
  ASSERT_TRUE(ed.SaveWithCode(out));
  EXPECT_EQ(Read(out), "\xEF\xBD\x9E\xE3\x81\x82\n");
  ed.LoadDetected(Write("manual.txt", kManual));
  ed.LoadPlain((dir / "sjis.txt").string());
  ASSERT_TRUE(ed.SaveWithCode(out));
  EXPECT_EQ(Read(out), "\xEF\xBD\x9E\xE3\x81\x82\n");
}

}  // namespace
}  // namespace qv::test
