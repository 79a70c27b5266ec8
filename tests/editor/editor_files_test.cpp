// Loading and saving through the control: codes and line ends recorded, the
// Modified flag and file time, lossy characters, and failures that keep the
// document and the file on disk.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "control_fixture.h"
#include "textio/text_file.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class FilesTest : public EditorTest {
 protected:
  FilesTest() : dir(fs::path(::testing::TempDir()) / "qv_editor_files") {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~FilesTest() override {
    fs::remove_all(dir);
  }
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

TEST_F(FilesTest, LoadDetectedRecordsCodesAndSavesTheSameBytes) {
  struct Case {
    std::string bytes;
    int textCode, retCode;
    std::string text;  // internal text after loading
  } cases[] = {
      {"ab\r\ncd", 1, 1, "ab\r\ncd"},
      {"ab\ncd\n", 1, 3, "ab\r\ncd\r\n"},
      {"\xEF\xBB\xBFx\r\n", 12, 1, "x\r\n"},        // UTF-8 with its mark
      {"\xE3\x81\x82\n", 13, 3, "\x82\xA0\r\n"},  // UTF-8 hiragana a
  };
  for (const auto& c : cases) {
    const std::string path = Write("in.txt", c.bytes);
    SetText("old");
    Type("x");
    ed.LoadDetected(path);
    EXPECT_EQ(ed.TextCode(), c.textCode) << c.bytes;
    EXPECT_EQ(ed.RetCode(), c.retCode) << c.bytes;
    EXPECT_EQ(Text(), c.text) << c.bytes;
    EXPECT_FALSE(ed.Modified());
    EXPECT_FALSE(ed.CanUndo());
    EXPECT_NE(ed.FileTime(), 0);
    const std::string out = (dir / "out.txt").string();
    Type("y");
    ed.Undo();
    ASSERT_TRUE(ed.SaveWithCode(out));
    EXPECT_FALSE(ed.Modified());
    EXPECT_EQ(Read(out), c.bytes);
  }
}

TEST_F(FilesTest, LoadWithCodeUsesTheDocumentsCode) {
  // EUC-JP hiragana a (A4 A2), read with the code set beforehand.
  const std::string path = Write("euc.txt", "\xA4\xA2\n");
  ed.SetTextCode(2);
  ed.LoadWithCode(path);
  EXPECT_EQ(Text(), "\x82\xA0\r\n");
  EXPECT_EQ(ed.TextCode(), 2);
  EXPECT_EQ(ed.RetCode(), 3);
}

TEST_F(FilesTest, SavingLossyCharactersNeedsConfirmation) {
  // An emoji in UTF-8 cannot be held in code page 932.
  const std::string bytes = "a\xF0\x9F\x98\x80z\n";
  const std::string path = Write("emoji.txt", bytes);
  ed.LoadDetected(path);
  EXPECT_GT(ed.LossyCharacters(), 0u);
  Type("q");
  EXPECT_FALSE(ed.SaveWithCode(path));  // no one to confirm: refused
  EXPECT_TRUE(ed.Modified());
  EXPECT_EQ(Read(path), bytes);
  std::size_t asked = 0;
  ed.OnConfirmLossySave = [&](std::size_t n) { asked = n; return true; };
  EXPECT_TRUE(ed.SaveWithCode(path));
  EXPECT_GT(asked, 0u);
  EXPECT_FALSE(ed.Modified());
}

TEST_F(FilesTest, FailuresKeepTheDocumentAndTheFile) {
  SetText("keep\r\n");
  Type("!");
  EXPECT_THROW(ed.LoadDetected((dir / "missing.txt").string()), TextFileError);
  EXPECT_THROW(ed.LoadPlain((dir / "missing.txt").string()), TextFileError);
  EXPECT_EQ(Text(), "!keep\r\n");
  EXPECT_TRUE(ed.Modified());
  // A save that cannot create its file fails and keeps Modified.
  EXPECT_THROW(ed.SaveWithCode((dir / "no" / "such" / "folder.txt").string()), TextFileError);
  EXPECT_TRUE(ed.Modified());
  EXPECT_EQ(Text(), "!keep\r\n");
}

TEST_F(FilesTest, PlainLoadAndSave) {
  const std::string path = Write("plain.txt", "x\ry\nz\x1A" "after");
  ed.SetTextCode(12);
  ed.LoadPlain(path);
  EXPECT_EQ(Text(), "x\r\ny\r\nz");
  EXPECT_EQ(ed.TextCode(), 12);  // codes stay as they were
  EXPECT_FALSE(ed.Modified());
  const std::string out = (dir / "plain_out.txt").string();
  EXPECT_TRUE(ed.SavePlain(out));
  EXPECT_EQ(Read(out), "x\r\ny\r\nz");
}

}  // namespace
}  // namespace qv::test
