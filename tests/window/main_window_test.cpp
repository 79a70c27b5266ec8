// The main window driven as a user drives it, on the offscreen platform:
// commands through their actions or shortcuts, questions and file dialogs
// answered through the prompts, and the bytes on disk checked afterwards.
#include <sys/stat.h>
#include <utime.h>

#include <QAction>
#include <QStatusBar>
#include <QTabWidget>
#include <QWheelEvent>

#include "editor/editor_strings.h"
#include "editor/qv_editor.h"
#include "window_fixture.h"

namespace qv {
namespace {

using namespace std::string_literals;

// "あ" then "b", each followed by the line end, in every code; after typing
// "x" at the start and saving, the file must be the same code and line end.
struct CodeCase {
  // Used as the suffix of each instantiated test name, so it must be a valid identifier and unique
  // within the suite.
  const char* Name;
  std::string Bytes;     // the file as it is on disk
  int TextCode;          // what the document must report
  std::string Saved;     // the file after typing "x" at the start and saving
  std::vector<TAnswer> Answers;  // to the questions while opening
};

// Value-parameterised fixture: every CodeCase runs the same open, type and save sequence on its
// own bytes.
class SaveKeepsCode : public WindowTest, public ::testing::WithParamInterface<CodeCase> {};

// One typed "x" must set the modified flag and the text in status panel 1. Ctrl+S must then
// rewrite the file exactly as Saved, keeping the code and line end, and clear both the flag and
// the panel.
TEST_P(SaveKeepsCode, TypingAndCtrlSKeepTheFilesCodeAndLineEnd) {
  const CodeCase& c = GetParam();
  const std::string path = File("code.txt");
  Write(path, c.Bytes);
  // Queued before opening because opening itself may ask questions; the EUC case answers one of
  // them with No.
  for (TAnswer a : c.Answers) prompts_->answers.push_back(a);
  ASSERT_TRUE(window_->OpenDocument(path));
  EXPECT_EQ(Active().TextCode(), c.TextCode);
  Type("x");
  EXPECT_TRUE(Active().Modified());
  EXPECT_EQ(window_->StatusPanelText(1).toStdString(), "変更あり");
  // The save goes through the window's own shortcut rather than Trigger. processEvents lets any
  // queued work finish before the file is read back.
  QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(Read(path), c.Saved);
  EXPECT_FALSE(Active().Modified());
  EXPECT_EQ(window_->StatusPanelText(1).toStdString(), "");
}

// The UTF-16 literals end in s so that the std::string keeps its NUL bytes; a plain literal would
// stop at the first one. The typed "x" lands after the byte order mark, as "x\0" in little-endian
// and "\0x" in big-endian.
INSTANTIATE_TEST_SUITE_P(
    EveryCode, SaveKeepsCode,
    ::testing::Values(
        CodeCase{"SjisCrlf", "\x82\xa0\r\nb\r\n", 1, "x\x82\xa0\r\nb\r\n", {}},
        CodeCase{"EucLf", "\xa4\xa2\nb\n", 2, "x\xa4\xa2\nb\n", {TAnswer::No}},
        CodeCase{"JisCr", "\x1b$B$\"\x1b(J\rb\r", 3, "x\x1b$B$\"\x1b(J\rb\r", {}},
        CodeCase{"Utf16LeCrlf", "\xff\xfe\x42\x30\r\0\n\0b\0\r\0\n\0"s, 10,
                 "\xff\xfex\0\x42\x30\r\0\n\0b\0\r\0\n\0"s, {}},
        CodeCase{"Utf16BeLf", "\xfe\xff\x30\x42\0\n\0b\0\n"s, 11, "\xfe\xff\0x\x30\x42\0\n\0b\0\n"s, {}},
        CodeCase{"Utf8MarkCrlf", "\xef\xbb\xbf\xe3\x81\x82\r\nb\r\n", 12, "\xef\xbb\xbfx\xe3\x81\x82\r\nb\r\n", {}},
        CodeCase{"Utf8Lf", "\xe3\x81\x82\nb\n", 13, "x\xe3\x81\x82\nb\n", {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A new document gets an untitled .txt name and the default mode in panel 6. Saving it asks for a
// name through exactly one dialog. The chosen .c path then changes the mode panel, the title and
// the head of the file history.
TEST_F(WindowTest, AnUntitledDocumentAsksForANameAndTakesTheModeOfItsExtension) {
  Trigger("FileNew");
  ASSERT_EQ(window_->DocumentCount(), 1);
  EXPECT_EQ(window_->ActiveDocument()->FileName, "無題.txt");
  EXPECT_EQ(window_->StatusPanelText(6).toStdString(), "標準設定");
  Type("int main;");
  const std::string path = File("saved.c");
  // The save dialog takes its path from this queue.
  prompts_->saveFiles.push_back(QString::fromStdString(path));
  Trigger("FileSave");
  EXPECT_EQ(prompts_->dialogs, 1);
  EXPECT_EQ(Read(path), "int main;");
  EXPECT_EQ(window_->ActiveDocument()->FileName, path);
  EXPECT_EQ(window_->StatusPanelText(6).toStdString(), "C/C++設定");
  EXPECT_EQ(window_->windowTitle().toStdString(), "QvEditor2 - " + path);
  EXPECT_EQ(window_->FileHistory().Items().front(), path);
}

// One reply to the save question asked on close. Yes writes the typed text and No drops it; with
// Cancel the document stays open. OnDisk is the file's content afterwards.
struct CloseCase {
  const char* Name;
  TAnswer Answer;
  bool StaysOpen;
  std::string OnDisk;
};

class CloseModified : public WindowTest, public ::testing::WithParamInterface<CloseCase> {};

// Typing "new " in front of "old\r\n" and closing asks exactly one question, captioned with the
// bare file name. The answer decides both the document count and the bytes on disk.
TEST_P(CloseModified, TheSaveQuestionDecides) {
  const std::string path = File("close.txt");
  Write(path, "old\r\n");
  ASSERT_TRUE(window_->OpenDocument(path));
  Type("new ");
  prompts_->answers.push_back(GetParam().Answer);
  Trigger("FileClose");
  ASSERT_EQ(prompts_->asked.size(), 1u);
  EXPECT_EQ(prompts_->asked[0].Text.toStdString(), "ファイルが変更されています。保存しますか？");
  EXPECT_EQ(prompts_->asked[0].Caption.toStdString(), "close.txt");
  EXPECT_EQ(window_->DocumentCount(), GetParam().StaysOpen ? 1 : 0);
  EXPECT_EQ(Read(path), GetParam().OnDisk);
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseModified,
                         ::testing::Values(CloseCase{"Yes", TAnswer::Yes, false, "new old\r\n"},
                                           CloseCase{"No", TAnswer::No, false, "old\r\n"},
                                           CloseCase{"Cancel", TAnswer::Cancel, true, "old\r\n"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Yes to the save question on an untitled document leads to the name dialog. With no name given,
// nothing is saved, so the close must keep the document and its modified text.
TEST_F(WindowTest, ClosingWithASaveThatDidNotHappenKeepsTheText) {
  Trigger("FileNew");
  Type("precious");
  prompts_->answers.push_back(TAnswer::Yes);  // save it... then cancel the name dialog
  Trigger("FileClose");
  EXPECT_EQ(window_->DocumentCount(), 1);
  EXPECT_TRUE(Active().Modified());
}

// With no documents left, the title is just the program name and all seven status panels (0 to 6)
// are empty. Commands that need a document are disabled, while FileNew stays enabled.
TEST_F(WindowTest, ClosingTheLastDocumentBlanksTheStatusBarAndTitle) {
  Write(File("one.txt"), "1");
  ASSERT_TRUE(window_->OpenDocument(File("one.txt")));
  Trigger("FileClose");
  EXPECT_EQ(window_->DocumentCount(), 0);
  EXPECT_EQ(window_->windowTitle().toStdString(), "QvEditor2");
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(window_->StatusPanelText(i).isEmpty()) << i;
  window_->RefreshCommandStates();
  EXPECT_FALSE(window_->Action("FileSave")->isEnabled());
  EXPECT_TRUE(window_->Action("FileNew")->isEnabled());
}

TEST_F(WindowTest, ReloadWithACodeReadsTheBytesAgainInThatCode) {
  const std::string path = File("reload.txt");
  Write(path, "\xe3\x81\x82\n");  // "あ" in UTF-8
  ASSERT_TRUE(window_->OpenDocument(path));
  EXPECT_EQ(Active().Lines().Get(0), "\x82\xa0");
  Trigger("FileReLoadSJIS");
  EXPECT_EQ(Active().TextCode(), 1);
  EXPECT_EQ(Active().Lines().Get(0).size(), 3u);  // the three bytes taken as Shift_JIS
  window_->RefreshCommandStates();
  EXPECT_TRUE(window_->Action("FileReLoadSJIS")->isChecked());
  Trigger("FileReLoadAuto");
  EXPECT_EQ(Active().TextCode(), 13);
  EXPECT_EQ(Active().Lines().Get(0), "\x82\xa0");
}

// Reloading over unsaved typing needs a Yes. The first attempt has no queued answer and keeps
// "typed disk"; the second gets Yes and shows the disk text again. Both attempts ask, so two
// questions are recorded.
TEST_F(WindowTest, ReloadingAModifiedDocumentAsksFirst) {
  const std::string path = File("reload.txt");
  Write(path, "disk\n");
  ASSERT_TRUE(window_->OpenDocument(path));
  Type("typed ");
  Trigger("FileReLoadCurrent");  // No is the default answer
  EXPECT_EQ(Active().Lines().Get(0), "typed disk");
  prompts_->answers.push_back(TAnswer::Yes);
  Trigger("FileReLoadCurrent");
  EXPECT_EQ(Active().Lines().Get(0), "disk");
  EXPECT_EQ(prompts_->asked.size(), 2u);
}

// Untitled names fill all kMaxDocuments slots without touching the disk. The next real file is
// refused with a message, and the count stays at 128.
TEST_F(WindowTest, TheHundredTwentyNinthDocumentIsRefused) {
  for (int i = 0; i < kMaxDocuments; ++i) ASSERT_TRUE(window_->OpenDocument("無題.txt")) << i;
  EXPECT_EQ(window_->DocumentCount(), 128);
  Write(File("more.txt"), "x");
  EXPECT_FALSE(window_->OpenDocument(File("more.txt")));
  EXPECT_EQ(window_->DocumentCount(), 128);
  ASSERT_FALSE(prompts_->asked.empty());
  EXPECT_EQ(prompts_->asked.back().Text.toStdString(), "これ以上、ファイルを開けません。");
}

TEST_F(WindowTest, AFileOpenAlreadyIsActivatedNotReadAgain) {
  Write(File("same.txt"), "one");
  Write(File("other.txt"), "two");
  ASSERT_TRUE(window_->OpenDocument(File("same.txt")));
  Type("edited ");
  ASSERT_TRUE(window_->OpenDocument(File("other.txt")));
  // A symlink reached through "files/../files/" leads to same.txt. The open must recognise it,
  // activate tab 0 and keep the unsaved "edited " text instead of reading the file again.
  std::filesystem::create_symlink(File("same.txt"), File("link.txt"));
  ASSERT_TRUE(window_->OpenDocument(root_ + "/files/../files/link.txt"));
  EXPECT_EQ(window_->DocumentCount(), 2);
  EXPECT_EQ(window_->ActiveIndex(), 0);
  EXPECT_EQ(Active().Lines().Get(0), "edited one");
}

// A NUL byte makes a file count as non-text: the open fails with one message quoting the path. The
// same kind of bytes behind a UTF-16 mark open normally.
TEST_F(WindowTest, AFileWithANulIsNotTextUnlessItHasAUnicodeMark) {
  Write(File("bin.dat"), "ab\0cd"s);
  EXPECT_FALSE(window_->OpenDocument(File("bin.dat")));
  ASSERT_EQ(prompts_->asked.size(), 1u);
  EXPECT_EQ(prompts_->asked[0].Text.toStdString(), "\"" + File("bin.dat") + "\"はテキストファイルではありません。");
  // The literal is split after "\xfe" because "a" is a hex digit and would otherwise be read into
  // the escape.
  Write(File("wide.txt"), "\xff\xfe" "a\0b\0"s);
  EXPECT_TRUE(window_->OpenDocument(File("wide.txt")));
  EXPECT_EQ(Active().Lines().Get(0), "ab");
}

// A path below a plain file cannot be created, so Save As fails with one message naming that path.
// The document keeps its untitled name and its modified flag.
TEST_F(WindowTest, ASaveThatFailsSaysWhyAndKeepsTheDocumentModified) {
  Write(File("blocker"), "a plain file, not a folder");
  Trigger("FileNew");
  Type("text");
  prompts_->saveFiles.push_back(QString::fromStdString(File("blocker/inside.txt")));
  Trigger("FileSaveAs");
  ASSERT_EQ(prompts_->asked.size(), 1u);
  EXPECT_NE(prompts_->asked[0].Text.toStdString().find("blocker/inside.txt"), std::string::npos);
  EXPECT_TRUE(Active().Modified());
  EXPECT_EQ(window_->ActiveDocument()->FileName, "無題.txt");
}

// Opening already warned once that a character could not be kept. Saving then asks Yes/No: No
// leaves the file and the modified flag as they were, and Yes writes the text with "?" in place of
// that character.
TEST_F(WindowTest, ALossySaveAsksFirstAndNoLeavesTheFileAlone) {
  const std::string path = File("lossy.txt");
  Write(path, "a\xf0\x9f\x98\x80\n");  // UTF-8 with a character code page 932 cannot hold
  ASSERT_TRUE(window_->OpenDocument(path));
  ASSERT_EQ(prompts_->asked.size(), 1u);  // told at once that it became "?"
  Type("b");
  prompts_->answers.push_back(TAnswer::No);
  Trigger("FileSave");
  ASSERT_EQ(prompts_->asked.size(), 2u);
  EXPECT_EQ(prompts_->asked[1].Buttons, TButtons::YesNo);
  EXPECT_EQ(Read(path), "a\xf0\x9f\x98\x80\n");
  EXPECT_TRUE(Active().Modified());
  prompts_->answers.push_back(TAnswer::Yes);
  Trigger("FileSave");
  EXPECT_EQ(Read(path), "ba?\n");
  EXPECT_FALSE(Active().Modified());
}

// The save-code prompt supplies the code and line-end values. The file is rewritten with them, and
// panel 5 names the new pair.
TEST_F(WindowTest, SaveWithACodeWritesThatCodeAndLineEnd) {
  const std::string path = File("code.txt");
  Write(path, "\x82\xa0\r\n");
  ASSERT_TRUE(window_->OpenDocument(path));
  TSaveCodeChoice utf8;
  utf8.TextCode = 13;
  utf8.RetCode = 3;
  prompts_->saveCodes.push_back(utf8);
  Trigger("FileSaveCode");
  EXPECT_EQ(Read(path), "\xe3\x81\x82\n");
  EXPECT_EQ(window_->StatusPanelText(5).toStdString(), "UTF-8N LF");
}

// With BackupFile off, a plain save leaves no b.~txt. Save As onto the document's own path still
// keeps the previous contents there. Once BackupFile is on, each save copies the old file first,
// so here the backup trails the file by one save.
TEST_F(WindowTest, BackupsKeepTheOldFile) {
  const std::string path = File("b.txt");
  Write(path, "first\r\n");
  ASSERT_TRUE(window_->OpenDocument(path));
  Type("1");
  Trigger("FileSave");  // BackupFile is off: no backup
  EXPECT_FALSE(std::filesystem::exists(File("b.~txt")));
  // Saving under its own name always keeps the old file.
  Type("2");
  prompts_->saveFiles.push_back(QString::fromStdString(path));
  Trigger("FileSaveAs");
  EXPECT_EQ(Read(File("b.~txt")), "1first\r\n");
  EXPECT_EQ(Read(path), "12first\r\n");
  window_->Settings().General.BackupFile = true;
  Type("3");
  Trigger("FileSave");
  EXPECT_EQ(Read(File("b.~txt")), "12first\r\n");
  EXPECT_EQ(Read(path), "123first\r\n");
}

TEST_F(WindowTest, AFileChangedByAnotherProgramIsAskedAboutOnce) {
  const std::string path = File("outside.txt");
  Write(path, "before\n");
  ASSERT_TRUE(window_->OpenDocument(path));
  // Rewrites the file and moves its modification time forward, so the timestamp differs from the
  // earlier one even if both writes fall within the same second.
  auto touch = [&](const std::string& text, int secondsLater) {
    Write(path, text);
    struct stat st {};
    stat(path.c_str(), &st);
    utimbuf times{st.st_atime, st.st_mtime + secondsLater};
    utime(path.c_str(), &times);
  };
  // Cancel and No behave differently: after Cancel the same change is asked about at the next
  // check, after No it is not. A later change (+20 s) is asked about again, and Yes reloads it.
  touch("after\n", 10);
  prompts_->answers.push_back(TAnswer::Cancel);
  window_->CheckOutsideChange();
  ASSERT_EQ(prompts_->asked.size(), 1u);
  EXPECT_EQ(prompts_->asked[0].Text.toStdString(), "他のアプリケーションによって更新されています。\r\n\r\n読み直しますか？");
  prompts_->answers.push_back(TAnswer::No);
  window_->CheckOutsideChange();  // Cancel: asked again
  EXPECT_EQ(prompts_->asked.size(), 2u);  // No: not asked again for this change
  window_->CheckOutsideChange();
  EXPECT_EQ(prompts_->asked.size(), 2u);
  EXPECT_EQ(Active().Lines().Get(0), "before");
  touch("third\n", 20);
  prompts_->answers.push_back(TAnswer::Yes);
  window_->CheckOutsideChange();
  EXPECT_EQ(Active().Lines().Get(0), "third");
  std::filesystem::remove(path);
  window_->CheckOutsideChange();  // a deleted file is not reported
  EXPECT_EQ(prompts_->asked.size(), 3u);
}

TEST_F(WindowTest, GotoLineCentresTheLineAndKeepsToTheText) {
  std::string text;
  for (int i = 1; i <= 500; ++i) text += "line " + std::to_string(i) + "\n";
  Write(File("long.txt"), text);
  ASSERT_TRUE(window_->OpenDocument(File("long.txt")));
  prompts_->lines.push_back(QStringLiteral("300"));
  Trigger("SearchGotoLine");
  EXPECT_EQ(Active().Row(), 299);
  EXPECT_LT(Active().TopRow(), 299);
  EXPECT_GT(Active().TopRow() + Active().RowCount(), 299);
  // An empty answer moves the caret to row 0.
  prompts_->lines.push_back(QString());
  Trigger("SearchGotoLine");
  EXPECT_EQ(Active().Row(), 0);
  // A number too large for any integer type still moves the caret, ending on the last text line.
  prompts_->lines.push_back(QStringLiteral("99999999999999999999"));
  Trigger("SearchGotoLine");
  // RowToLines turns the caret's display row into a text line, so the check compares text lines.
  EXPECT_EQ(Active().RowToLines(Active().Row()), Active().Lines().Count() - 1);
}

// By default one wheel notch scrolls a full page, so TopRow equals RowCount. With page scrolling
// off and 7 rows per notch, two notches from the top give 14.
TEST_F(WindowTest, TheWheelScrollsAPageOrTheSetRowsPerNotch) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "row\n";
  Write(File("wheel.txt"), text);
  auto notch = [&] {
    QWidget* view = window_->ActiveEditor()->viewport();
    // An angle delta of -120 (in eighths of a degree) is one standard notch downward in Qt.
    QWheelEvent wheel(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
  };
  ASSERT_TRUE(window_->OpenDocument(File("wheel.txt")));
  notch();
  EXPECT_EQ(Active().TopRow(), Active().RowCount());  // a page (the default)
  Trigger("FileClose");
  window_->Settings().General.MouseWheelScrollPage = false;
  window_->Settings().General.MouseWheelScrollLine = 7;
  ASSERT_TRUE(window_->OpenDocument(File("wheel.txt")));
  // Starting from row 0 makes the expected result exactly 2 × 7 = 14.
  Active().SetTopRow(0);
  notch();
  notch();
  EXPECT_EQ(Active().TopRow(), 14);
}

TEST_F(WindowTest, NewWithAnExtensionAsksForItAndTakesItsMode) {
  window_->Settings().General.NewFileExt = true;
  prompts_->extensions.push_back(QStringLiteral(" cpp "));
  Trigger("FileNew");
  EXPECT_EQ(window_->ActiveDocument()->FileName, "無題.cpp");
  EXPECT_EQ(window_->StatusPanelText(6).toStdString(), "C/C++設定");
  prompts_->extensions.push_back(std::nullopt);
  Trigger("FileNew");
  EXPECT_EQ(window_->DocumentCount(), 1);
}

// The caret goes between "A" and "B" at column 1. The file's text, including its CRLF, is spliced
// in there, and "B" follows the inserted "end" on a new line.
TEST_F(WindowTest, InsertPutsTheFilesTextAtTheCaret) {
  Write(File("part.txt"), "\x82\xa0\r\nend");  // Shift_JIS
  Trigger("FileNew");
  Type("AB");
  Active().SetRowCol(0, 1);
  prompts_->openFiles.push_back({QString::fromStdString(File("part.txt"))});
  Trigger("FileInsert");
  EXPECT_EQ(Active().Lines().Text(), "A\x82\xa0\r\nend\r\nB");
}

// vmView1 opens the file read-only, shows that state in panel 3, disables commands that create or
// write documents, and puts the mode into the title.
TEST_F(WindowTest, ViewModeOneOpensReadOnlyAndDisablesNew) {
  TStartRequest request;
  request.ViewMode = vmView1;
  Write(File("v.txt"), "x");
  TArgumentItem item;
  item.Name = File("v.txt");
  request.Files.push_back(item);
  window_->ApplyStartRequest(request);
  EXPECT_TRUE(Active().ReadOnly());
  EXPECT_EQ(window_->StatusPanelText(3).toStdString(), "書禁");
  window_->RefreshCommandStates();
  EXPECT_FALSE(window_->Action("FileNew")->isEnabled());
  EXPECT_FALSE(window_->Action("FileSaveAll")->isEnabled());
  EXPECT_FALSE(window_->Action("EditReadOnly")->isEnabled());
  EXPECT_EQ(window_->windowTitle().toStdString(), "QvEditor2 [閲覧モード1] - " + File("v.txt"));
}

// Command is both the action triggered and the test-name suffix. Before is the whole file,
// selected in full; After is the text expected afterwards.
struct EditCase {
  const char* Command;
  std::string Before;  // the whole text; everything is selected
  std::string After;
};

class EditTransforms : public WindowTest, public ::testing::WithParamInterface<EditCase> {};

// Each transform must act on the whole selection as a single undo step, so one EditUndo gives back
// exactly Before.
TEST_P(EditTransforms, ACommandOnTheSelectionGivesItsText) {
  Write(File("t.c"), GetParam().Before);
  ASSERT_TRUE(window_->OpenDocument(File("t.c")));
  Active().SelectAll();
  Trigger(GetParam().Command);
  EXPECT_EQ(Active().Lines().Text(), GetParam().After);
  Trigger("EditUndo");  // one step back
  EXPECT_EQ(Active().Lines().Text(), GetParam().Before);
}

// "表" (0x95 0x5C) has a backslash for its second byte: no transform may
// split it or take that byte for an ASCII character.
INSTANTIATE_TEST_SUITE_P(
    Table, EditTransforms,
    ::testing::Values(EditCase{"EditConvToUpper", "ab\x95\x5c" "c\r\n", "AB\x95\x5c" "C\r\n"},
                      EditCase{"EditConvToZenkaku", "A1\x95\x5c\r\n", "\x82\x60\x82\x50\x95\x5c\r\n"},
                      EditCase{"EditConvToHankaku", "\x82\x60\x95\x5c\r\n", "A\x95\x5c\r\n"},
                      EditCase{"EditConvToKana", "\x82\xa0\x95\x5c\r\n", "\x83\x41\x95\x5c\r\n"},
                      EditCase{"EditConvToSpace", "\tx\r\n", "        x\r\n"},
                      EditCase{"EditFormatTrim", "  a \x95\x5c  \r\n\tb\t\r\n", "a \x95\x5c\r\nb\r\n"},
                      EditCase{"EditFormatCommentOut", "int a;\r\nint b;\r\n", "/*int a;\r\nint b;*/\r\n"}),
    [](const auto& info) { return std::string(info.param.Command); });

// Key (1, 3) on "xcz1", "xaz2", "xbz3" compares "cz1", "az2" and "bz3". false sorts them ascending
// and true descending. With no queued choice the dialog counts as cancelled.
TEST_F(WindowTest, SortOrdersTheSelectedLinesByTheMarkedKey) {
  // The key is bytes 2 to 4 (0-based position 1, length 3) of each line.
  Write(File("s.txt"), "xcz1\r\nxaz2\r\nxbz3\r\nrest\r\n");
  ASSERT_TRUE(window_->OpenDocument(File("s.txt")));
  Active().SetRowCol(0, 0);
  Active().SetSelStart(0);
  // 18 = three lines of 4 bytes plus CRLF each (3 × 6), so "rest" lies outside the selection and
  // stays last.
  Active().SetSelLength(18);  // the first three lines with their line ends
  prompts_->sorts.push_back(TSortChoice{1, 3, false});
  Trigger("EditFormatSort");
  // The dialog is offered only the first selected line, to mark the key on.
  ASSERT_EQ(prompts_->sortOffered, std::vector<std::string>{"xcz1"});
  EXPECT_EQ(Active().Lines().Text(), "xaz2\r\nxbz3\r\nxcz1\r\nrest\r\n");
  Active().SetSelStart(0);
  Active().SetSelLength(18);
  prompts_->sorts.push_back(TSortChoice{1, 3, true});
  Trigger("EditFormatSort");
  EXPECT_EQ(Active().Lines().Text(), "xcz1\r\nxbz3\r\nxaz2\r\nrest\r\n");
  // Cancelled: nothing changes.
  Active().SetSelStart(0);
  Active().SetSelLength(18);
  Trigger("EditFormatSort");
  EXPECT_EQ(Active().Lines().Text(), "xcz1\r\nxbz3\r\nxaz2\r\nrest\r\n");
}

// From "{" at row 0, column 2, the bracket jump reaches "}" on row 2. A mark set there is reached
// again by Ctrl+PageDown from row 0, and SearchMarkResetAll empties the stored marks.
TEST_F(WindowTest, BookmarksAndBracketJumpFromTheSearchMenu) {
  Write(File("b.c"), "a {\r\n  x;\r\n}\r\nz\r\n");
  ASSERT_TRUE(window_->OpenDocument(File("b.c")));
  Active().SetRowCol(0, 2);
  Trigger("SearchBracketJump");
  EXPECT_EQ(Active().Row(), 2);
  Trigger("SearchMarkSetReset");
  Active().SetRowCol(0, 0);
  QTest::keyClick(window_.get(), Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(Active().Row(), 2);
  Trigger("SearchMarkResetAll");
  EXPECT_TRUE(FileStateOf(Active()).Marks.empty());
}

TEST_F(WindowTest, AStartItemGoesToItsLineAndSearchesItsWord) {
  Write(File("items.txt"), "gamma\nalpha\nalpha\nalpha\n  beta gamma\n");
  TStartRequest request;
  TArgumentItem item;
  item.Name = File("items.txt");
  item.Line = 3;
  item.Word = "gamma";
  request.Files.push_back(item);
  window_->ApplyStartRequest(request);
  EXPECT_EQ(Active().Row(), 4);  // from line 3 on, not the "gamma" of line 1
  EXPECT_EQ(window_->ActiveEditor()->QvEditor().FindString, "gamma");
}

// Marks, caret row, panel visibility and file history survive a restart, but the marks and row
// only come back once the file is reopened.
TEST_F(WindowTest, SettingsBookmarksAndShortcutsSurviveARestart) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "row\r\n";
  const std::string path = File("marks.txt");
  Write(path, text);
  ASSERT_TRUE(window_->OpenDocument(path));
  Active().PutRowMark(2, kBookmark);
  Active().PutRowMark(9, kBookmark);
  Active().SetRowCol(20, 0);
  Trigger("ViewStatusBar");   // off
  Trigger("ViewLeftPanel");   // on
  Restart();
  EXPECT_FALSE(window_->statusBar()->isVisible());
  EXPECT_TRUE(window_->LeftPane()->isVisible());
  ASSERT_EQ(window_->FileHistory().Items().front(), path);
  ASSERT_TRUE(window_->OpenDocument(path));
  EXPECT_EQ(FileStateOf(Active()).Marks, (std::vector<int>{2, 9}));
  EXPECT_EQ(Active().Row(), 20);
  // A shortcut changed in the settings file works after a restart.
  window_->close();
  window_.reset();
  std::string ini = Read(Config("QvEdit2.ini"));
  // The settings file is edited after the window is destroyed, so Start reads the new shortcut.
  const std::size_t at = ini.find("FileSave=Ctrl+S");
  ASSERT_NE(at, std::string::npos);
  // "Ctrl+W,F2" gives two separate shortcuts on the action, not a two-key sequence.
  ini.replace(at, std::string("FileSave=Ctrl+S").size(), "FileSave=Ctrl+W,F2");
  Write(Config("QvEdit2.ini"), ini);
  Start();
  const QList<QKeySequence> keys = window_->Action("FileSave")->shortcuts();
  ASSERT_EQ(keys.size(), 2);
  EXPECT_EQ(keys[0], QKeySequence(QStringLiteral("Ctrl+W")));
  EXPECT_EQ(keys[1], QKeySequence(QStringLiteral("F2")));
  // The edit-mode files were written with their defaults at the first start.
  EXPECT_TRUE(std::filesystem::exists(Config("Edit/Cpp.ini")));
}

// A directory at the settings path cannot be read as a file. Starting and closing must leave it a
// directory.
TEST_F(WindowTest, AnUnreadableSettingsFileIsNeverOverwritten) {
  window_->close();
  window_.reset();
  std::filesystem::remove(Config("QvEdit2.ini"));
  std::filesystem::create_directory(Config("QvEdit2.ini"));  // cannot be read as a file
  Start();
  window_->close();
  EXPECT_TRUE(std::filesystem::is_directory(Config("QvEdit2.ini")));
}

}  // namespace
}  // namespace qv

// The QApplication must exist before any test creates widgets.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

namespace qv {
namespace {

// Keys as a user presses them in the focused editor.
void Press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // processEvents lets whatever the key triggered finish before the caller looks at the text.
  QTest::keyClick(w, key, mods);
  QApplication::processEvents();
}

// With the document write-protected, undo, redo and cut through their real
// shortcuts leave the text alone, as typing does.
TEST_F(WindowTest, ReadOnlyRefusesUndoRedoAndCutFromTheKeyboard) {
  const std::string path = File("ro.txt");
  Write(path, "abc\r\n");
  ASSERT_TRUE(window_->OpenDocument(path));
  Type("xy");
  // This undo runs while the document is still writable, so the later Ctrl+Y has something to redo
  // that it must refuse.
  Press(window_->ActiveEditor(), Qt::Key_Z, Qt::ControlModifier);
  Trigger("EditReadOnly");
  ASSERT_TRUE(Active().ReadOnly());
  // The snapshot is taken after the switch to read-only, so every key from here on, Delete
  // included, must leave it unchanged.
  const std::string before = Active().Lines().Text();
  QWidget* ed = window_->ActiveEditor();
  Press(ed, Qt::Key_Z, Qt::ControlModifier);
  Press(ed, Qt::Key_Y, Qt::ControlModifier);
  // End then Shift+Home selects the line, so Ctrl+X has a selection it must refuse to cut.
  Press(ed, Qt::Key_End);
  Press(ed, Qt::Key_Home, Qt::ShiftModifier);
  Press(ed, Qt::Key_X, Qt::ControlModifier);
  Press(ed, Qt::Key_Delete);
  EXPECT_EQ(Active().Lines().Text(), before);
}

// The modified mark says whether the text differs from the file: typing and
// undoing it all clears it; undoing past a save sets it, and closing then
// asks.
TEST_F(WindowTest, TheModifiedMarkFollowsTheSavedText) {
  const std::string path = File("mark.txt");
  Write(path, "base\r\n");
  ASSERT_TRUE(window_->OpenDocument(path));
  QWidget* ed = window_->ActiveEditor();
  Type("abc");
  ASSERT_TRUE(Active().Modified());
  // Three undos bring the text back to what is on disk, and the modified mark clears with nothing
  // having been saved.
  for (int k = 0; k < 3; ++k) Press(ed, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Read(path), "base\r\n");
  EXPECT_EQ(Active().Lines().Text(), "base\r\n");
  EXPECT_FALSE(Active().Modified());
  Type("q");
  Press(ed, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Read(path), "qbase\r\n");
  EXPECT_FALSE(Active().Modified());
  // Undoing the saved "q" makes the text differ from the file again. The mark comes back, and
  // closing asks once; No leaves the file at "qbase".
  Press(ed, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(Active().Modified());
  prompts_->answers.push_back(TAnswer::No);
  const std::size_t asked = prompts_->asked.size();
  Trigger("FileClose");
  EXPECT_EQ(prompts_->asked.size(), asked + 1);  // the save question
  EXPECT_EQ(Read(path), "qbase\r\n");
}

}  // namespace
}  // namespace qv
