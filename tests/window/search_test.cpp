// Find and replace from the window: the dialogs' choices reach the search,
// the not-found and count messages, replace one by one with each answer,
// replace all as one undo step, highlighting, and the dialogs' histories.
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QElapsedTimer>

#include "editor/editor_strings.h"
#include "editor/qv_editor.h"
#include "textio/text_file.h"
#include "window_fixture.h"

namespace qv {
namespace {

TSearchDialogState Find(const std::string& text, bool matchCase = false, bool wholeWord = false,
                        bool regexp = false, TSearchStart start = ssFromTop) {
  TSearchDialogState s;
  s.Find = text;
  s.MatchCase = matchCase;
  s.WholeWord = wholeWord;
  s.RegExp = regexp;
  s.Start = start;
  return s;
}

struct FindCase {
  const char* Name;
  TSearchDialogState State;
  int Row;   // where the hit is, -1 for none
  int Col;   // the caret after it (the hit is selected, the caret at its end)
};

class FindOptions : public WindowTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindOptions, TheDialogsChoicesDecideTheHit) {
  // Row 1 holds a kanji whose second byte is "a" (0x61): no plain hit there.
  Write(File("f.txt"), "xabc ABC\r\n\x8a\x61 abc\r\nline 42\r\n");
  ASSERT_TRUE(window_->OpenDocument(File("f.txt")));
  prompts_->finds.push_back(GetParam().State);
  Trigger("SearchFind");
  if (GetParam().Row < 0) {
    ASSERT_EQ(prompts_->asked.size(), 1u);
    EXPECT_EQ(prompts_->asked[0].Caption.toStdString(), "検索");
    EXPECT_NE(prompts_->asked[0].Text.toStdString().find("は見つかりませんでした。"), std::string::npos);
    return;
  }
  EXPECT_TRUE(prompts_->asked.empty());
  EXPECT_EQ(Active().Row(), GetParam().Row);
  EXPECT_EQ(Active().Col(), GetParam().Col);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FindOptions,
    ::testing::Values(FindCase{"Plain", Find("abc"), 0, 4}, FindCase{"MatchCase", Find("ABC", true), 0, 8},
                      FindCase{"WholeWord", Find("abc", false, true), 0, 8},
                      FindCase{"Regexp", Find("[0-9]+", false, false, true), 2, 7},
                      FindCase{"TrailByteIsNoHit", Find("a ", true), -1, 0},
                      FindCase{"NotFound", Find("zzz"), -1, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WindowTest, FindNextAndPreviousFollowTheDocumentsSearchText) {
  Write(File("n.txt"), "a x\r\nb x\r\nc x\r\n");
  ASSERT_TRUE(window_->OpenDocument(File("n.txt")));
  prompts_->finds.push_back(Find("x"));
  Trigger("SearchFind");
  EXPECT_EQ(Active().Row(), 0);
  QTest::keyClick(window_.get(), Qt::Key_F3);
  EXPECT_EQ(Active().Row(), 1);
  QTest::keyClick(window_.get(), Qt::Key_F3);
  EXPECT_EQ(Active().Row(), 2);
  // Backward: the hit the caret ends first (the caret goes to its start),
  // then the one before.
  QTest::keyClick(window_.get(), Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(Active().Row(), 2);
  QTest::keyClick(window_.get(), Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(Active().Row(), 1);
  // Highlighting: a dialog search turns it on (FindShow), Ctrl+F3 switches it.
  const TQvEditorMarks& marks = window_->ActiveEditor()->QvEditor().ExMarks();
  EXPECT_TRUE(marks.FindVisible());
  QTest::keyClick(window_.get(), Qt::Key_F3, Qt::ControlModifier);
  EXPECT_FALSE(marks.FindVisible());
  // The confirmed text heads the dialog's history next time.
  prompts_->finds.push_back(std::nullopt);
  Trigger("SearchFind");
  ASSERT_FALSE(prompts_->findOffered.empty());
  ASSERT_FALSE(prompts_->findOffered.back().FindHistory.empty());
  EXPECT_EQ(prompts_->findOffered.back().FindHistory.front(), "x");
}

struct ReplaceCase {
  const char* Name;
  std::vector<TAnswer> Answers;
  std::string Text;
  int Count;
};

class ReplaceOneByOne : public WindowTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceOneByOne, EachAnswerDoesWhatItSays) {
  Write(File("r.txt"), "a1 a2 a3\r\n");
  ASSERT_TRUE(window_->OpenDocument(File("r.txt")));
  TSearchDialogState s = Find("a");
  s.Replace = "B";
  prompts_->replaces.push_back(std::make_pair(s, TReplaceAction::OneByOne));
  for (TAnswer a : GetParam().Answers) prompts_->answers.push_back(a);
  prompts_->answers.push_back(TAnswer::Ok);  // the count box
  Trigger("SearchReplace");
  EXPECT_EQ(Active().Lines().Text(), GetParam().Text);
  ASSERT_FALSE(prompts_->asked.empty());
  EXPECT_EQ(prompts_->asked.back().Text.toStdString(), std::to_string(GetParam().Count) + " 個置換しました。");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReplaceOneByOne,
    ::testing::Values(ReplaceCase{"YesNoYes", {TAnswer::Yes, TAnswer::No, TAnswer::Yes}, "B1 a2 B3\r\n", 2},
                      ReplaceCase{"YesThenAll", {TAnswer::Yes, TAnswer::All}, "B1 B2 B3\r\n", 3},
                      ReplaceCase{"Cancel", {TAnswer::Cancel}, "a1 a2 a3\r\n", 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WindowTest, ReplaceAllIsOneUndoStep) {
  Write(File("all.txt"), "the cat\r\nthe dog\r\nno\r\n");
  ASSERT_TRUE(window_->OpenDocument(File("all.txt")));
  TSearchDialogState s = Find("the");
  s.Replace = "THE";
  prompts_->replaces.push_back(std::make_pair(s, TReplaceAction::All));
  Trigger("SearchReplace");
  EXPECT_EQ(Active().Lines().Text(), "THE cat\r\nTHE dog\r\nno\r\n");
  ASSERT_EQ(prompts_->asked.size(), 1u);
  EXPECT_EQ(prompts_->asked[0].Caption.toStdString(), "全置換");
  Trigger("EditUndo");
  EXPECT_EQ(Active().Lines().Text(), "the cat\r\nthe dog\r\nno\r\n");
  EXPECT_FALSE(Active().Modified());
}

TEST_F(WindowTest, ABadPatternSaysWhyAndChangesNothing) {
  Write(File("p.txt"), "text\r\n");
  ASSERT_TRUE(window_->OpenDocument(File("p.txt")));
  prompts_->finds.push_back(Find("([", false, false, true));
  Trigger("SearchFind");
  ASSERT_EQ(prompts_->asked.size(), 1u);
  EXPECT_EQ(Active().Lines().Text(), "text\r\n");
}

// Runs the event loop until the grep has ended (its count box is asked).
void WaitForGrep(TFormQE2Main& window) {
  QElapsedTimer clock;
  clock.start();
  while (window.GrepRunning() && clock.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

TGrepDialogState Grep(const std::string& text, const std::string& folder, const std::string& mask) {
  TGrepDialogState g;
  g.Text = text;
  g.Folder = folder;
  g.Mask = mask;
  g.SubDirectory = true;
  return g;
}

TEST_F(WindowTest, GrepFindsAJapaneseWordInEveryCodeAndOpensAHit) {
  const std::string tree = root_ + "/tree";
  std::filesystem::create_directories(tree + "/sub");
  // "検索" in five codes, on the second line of each file.
  Write(tree + "/sjis.txt", "one\r\n\x8c\x9f\x8d\xf5 sjis\r\n");
  Write(tree + "/sub/euc.txt", "one\n\xb8\xa1\xba\xf7 euc \xa4\xc7\xa4\xb9\xa1\xa3\n");
  Write(tree + "/utf8.txt", "one\n\xe6\xa4\x9c\xe7\xb4\xa2 utf8\n");
  Write(tree + "/utf16.txt", std::string("\xff\xfeo\0n\0e\0\n\0\x1c\x69\x22\x7d\n\0", 16));
  Write(tree + "/jis.txt", "one\n\x1b$B8!:w\x1b(B jis\n");
  Write(tree + "/none.txt", "nothing here\n");
  prompts_->greps.push_back(Grep("\x8c\x9f\x8d\xf5", tree, "*.txt"));
  Trigger("SearchGrep");
  WaitForGrep(*window_);
  ASSERT_FALSE(prompts_->asked.empty());
  EXPECT_EQ(prompts_->asked.back().Caption.toStdString(), "GREP結果");
  EXPECT_EQ(prompts_->asked.back().Text.toStdString(), "5個検索しました。");
  ASSERT_EQ(window_->GrepHits().size(), 5u);
  for (const TGrepHit& hit : window_->GrepHits()) EXPECT_EQ(hit.line, 2) << hit.path;
  // Open the hit of the EUC-JP file.
  TEditor& pane = window_->GrepPane()->Editor();
  int row = 0;
  while (row < 5 && window_->GrepHits()[static_cast<std::size_t>(row)].path != tree + "/sub/euc.txt") ++row;
  ASSERT_LT(row, 5);
  pane.SetRowCol(row, 0);
  window_->OpenGrepHit();
  ASSERT_NE(window_->ActiveDocument(), nullptr);
  EXPECT_EQ(window_->ActiveDocument()->FileName, tree + "/sub/euc.txt");
  EXPECT_EQ(Active().Row(), 1);
  EXPECT_EQ(Active().SelText(), "\x8c\x9f\x8d\xf5");
}

TEST_F(WindowTest, CtrlGStopsARunningGrepAndUnreadableFilesAreCounted) {
  const std::string tree = root_ + "/many";
  for (int d = 0; d < 40; ++d) {
    std::filesystem::create_directories(tree + "/d" + std::to_string(d));
    for (int f = 0; f < 50; ++f) {
      Write(tree + "/d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt", "needle\nhay\n");
    }
  }
  prompts_->greps.push_back(Grep("needle", tree, "*.txt"));
  Trigger("SearchGrep");
  ASSERT_TRUE(window_->GrepRunning());
  Trigger("SearchGrep");  // stops it
  WaitForGrep(*window_);
  EXPECT_FALSE(window_->GrepRunning());
  ASSERT_FALSE(prompts_->asked.empty());
  EXPECT_NE(prompts_->asked.back().Text.toStdString().find("個検索しました。"), std::string::npos);
  EXPECT_LE(window_->GrepHits().size(), 2000u);
  // A file no reader takes is listed at the end, and the rest is searched.
  const std::string small = root_ + "/small";
  std::filesystem::create_directories(small);
  Write(small + "/a.txt", "needle\n");
  // A file without read permission (a file of any size is searched now, as
  // plain grep searches it). Root reads it anyway: then only the count is
  // checked here, and the grep tests check the listing as another user.
  Write(small + "/huge.txt", "needle\n");
  ::chmod((small + "/huge.txt").c_str(), 0);
  const bool unreadable = ::geteuid() != 0;
  prompts_->greps.push_back(Grep("needle", small, "*.txt"));
  Trigger("SearchGrep");
  WaitForGrep(*window_);
  const std::string box = prompts_->asked.back().Text.toStdString();
  if (unreadable) {
    EXPECT_EQ(box.rfind("1個検索しました。", 0), 0u) << box;
    EXPECT_NE(box.find("huge.txt"), std::string::npos) << box;
  } else {
    EXPECT_EQ(box.rfind("2個検索しました。", 0), 0u) << box;
  }
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
