// Opening files in editors: the character code is detected and the text
// reaches the rows in code page 932, the lexer follows the extension, and a
// file that cannot be read is reported without opening an editor.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "editor/editor_strings.h"
#include "highlight/cpp_fountain.h"
#include "highlight/perl_fountain.h"
#include "highlight/python_fountain.h"
#include "widgets/editor_files.h"
#include "widgets/editor_widget.h"

namespace qv {
namespace {

// Gives each test a fresh temporary directory; Write stores bytes there unchanged and returns the
// full path.
class FilesTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir.path().toStdString() + "/" + name;
    // Binary mode keeps CR LF and the byte order mark exactly as given.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(FilesTest, CodesAreDetectedAndTheLexerFollowsTheExtension) {
  struct Case {
    std::string name;
    std::string bytes;
    bool cpp;
  } cases[] = {
      {"a.c", "int \x93\xfa;\r\n", true},                // Shift_JIS
      {"b.CPP", "int \xe6\x97\xa5;\n", true},             // UTF-8
      {"c.txt", "\xef\xbb\xbfint \xe6\x97\xa5;", false},  // UTF-8 with a mark
  };
  TEditorFilesWindow window;
  std::vector<std::string> messages;
  window.OnError = [&](const std::string& m) { messages.push_back(m); };
  std::vector<std::string> paths;
  for (const Case& c : cases) paths.push_back(Write(c.name, c.bytes));
  // OpenFiles returns how many editors it opened, here one per file.
  ASSERT_EQ(window.OpenFiles(paths), 3);
  EXPECT_TRUE(messages.empty());
  for (int i = 0; i < 3; ++i) {
    TEditor& ed = window.EditorAt(i)->Editor();
    // Whatever the file's code, the first row holds the same code page 932 bytes, without the line
    // break.
    EXPECT_EQ(ed.ListString(0), "int \x93\xfa;") << cases[i].name;
    EXPECT_FALSE(ed.Modified());
    // Loading is not an edit: no modified flag and nothing to undo.
    EXPECT_FALSE(ed.CanUndo());
    // The .c and .CPP files get the C++ lexer in either letter case; the .txt file does not.
    EXPECT_EQ(dynamic_cast<TQvBccFountain*>(ed.Fountain()) != nullptr, cases[i].cpp)
        << cases[i].name;
  }
}

TEST(FountainFor, ExtensionChoosesTheLanguage) {
  const auto languages = MakeLanguageFountains();
  TEditorFountain generic;
  const auto kind = [&](const std::string& path) -> std::string {
    TFountain* f = FountainFor(path, languages, generic);
    // The generic fountain is told apart by its address, the languages by their dynamic type.
    if (f == &generic) return "generic";
    if (dynamic_cast<TQvBccFountain*>(f)) return "cpp";
    if (dynamic_cast<TPerlFountain*>(f)) return "perl";
    if (dynamic_cast<TQvPythonFountain*>(f)) return "python";
    return "other";
  };
  EXPECT_EQ(kind("/src/a.c"), "cpp");
  EXPECT_EQ(kind("/src/A.CPP"), "cpp");
  EXPECT_EQ(kind("/cgi/x.cgi"), "perl");  // in two languages: the earlier one
  EXPECT_EQ(kind("tool.py"), "python");
  EXPECT_EQ(kind("notes.txt"), "generic");
  // Only the extension of the last path part counts, so a folder ending in .c changes nothing.
  EXPECT_EQ(kind("/dir.c/Makefile"), "generic");
}

TEST_F(FilesTest, UnreadableFilesAreReportedAndSkipped) {
  TEditorFilesWindow window;
  std::vector<std::string> messages;
  window.OnError = [&](const std::string& m) { messages.push_back(m); };
  const std::string good = Write("ok.txt", "x\r\n");
  // The missing file is reported through OnError with its name, and the readable file after it
  // still opens.
  EXPECT_EQ(window.OpenFiles({dir.path().toStdString() + "/missing.c", good}), 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("missing.c"), std::string::npos);
  EXPECT_EQ(window.count(), 1);
}

TEST_F(FilesTest, AFileThatCannotBeOpenedLeavesTheTextAlone) {
  TEditorWidget w;
  w.Editor().Lines().SetText("old\r\n");
  // LoadDetected throws TextFileError for a missing file before it touches the lines.
  EXPECT_THROW(w.Editor().LoadDetected(dir.path().toStdString() + "/none.txt"), TextFileError);
  EXPECT_EQ(w.Editor().Lines().Text(), "old\r\n");
}

}  // namespace
}  // namespace qv
