// Key-stroke macros in the window: recorded from keys and an input-method
// commit in one document, saved, read into a fresh window and played into
// another document with the same result.
#include <QInputMethodEvent>

#include "editor/editor_strings.h"
#include "window_fixture.h"

namespace qv {
namespace {

class KeyMacroTest : public WindowTest {
 protected:
  void Commit(const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(window_->ActiveEditor(), &event);
  }
};

TEST_F(KeyMacroTest, RecordSaveLoadAndPlayIntoAnotherDocument) {
  Write(File("a.txt"), "first\r\n");
  ASSERT_TRUE(window_->OpenDocument(File("a.txt")));
  window_->RefreshCommandStates();
  EXPECT_FALSE(window_->Action("ToolKeyMacroPlay")->isEnabled());
  Trigger("ToolKeyMacroRecord");
  EXPECT_TRUE(window_->Action("ToolKeyMacroRecord")->isChecked());
  EXPECT_EQ(window_->StatusPanelText(3), QStringLiteral("記録中"));
  QTest::keyClick(window_->ActiveEditor(), Qt::Key_End);
  Type("-x");
  Commit(QStringLiteral("日本"));  // what an input method commits
  QTest::keyClick(window_->ActiveEditor(), Qt::Key_Left);
  Type("!");
  QTest::keyClick(window_->ActiveEditor(), Qt::Key_Return);
  Trigger("ToolKeyMacroRecord");
  EXPECT_FALSE(window_->Action("ToolKeyMacroRecord")->isChecked());
  EXPECT_EQ(window_->StatusPanelText(3), QString());
  const std::string recorded = Active().Lines().Text();
  // Return with the caret before the second kanji cut the line there.
  EXPECT_EQ(Active().Lines().Get(0), "first-x\x93\xfa!");
  EXPECT_EQ(Active().Lines().Get(1), "\x96\x7b");
  // The input-method commit is two records, no character records of its own.
  int ime = 0;
  for (const TKeyMacroData& r : window_->KeyMacro().Records()) ime += r.Msg == kWmImeChar;
  EXPECT_EQ(ime, 2);

  prompts_->saveFiles.push_back(QString::fromStdString(File("keys")));
  Trigger("ToolKeyMacroSaveAs");
  ASSERT_NE(Read(File("keys.mac")), "");  // ".mac" added

  Restart();
  Write(File("b.txt"), "first\r\n");
  ASSERT_TRUE(window_->OpenDocument(File("b.txt")));
  prompts_->openFiles.push_back({QString::fromStdString(File("keys.mac"))});
  Trigger("ToolKeyMacroOpen");
  Trigger("ToolKeyMacroPlay");
  EXPECT_EQ(Active().Lines().Text(), recorded);
  // Undoing everything gives the document back as it was read.
  Trigger("EditUndoAll");
  EXPECT_EQ(Active().Lines().Text(), "first\r\n");
}

TEST_F(KeyMacroTest, ClosingTheRecordedDocumentUnbindsTheMacro) {
  Write(File("a.txt"), "x");
  ASSERT_TRUE(window_->OpenDocument(File("a.txt")));
  Trigger("ToolKeyMacroRecord");
  Type("y");
  prompts_->answers.push_back(TAnswer::No);  // do not save the change
  Trigger("FileClose");
  EXPECT_EQ(window_->DocumentCount(), 0);
  EXPECT_EQ(window_->KeyMacro().Control(), nullptr);
  EXPECT_NE(window_->KeyMacro().State(), TKeyMacro::kmsRecording);
  window_->RefreshCommandStates();
  EXPECT_FALSE(window_->Action("ToolKeyMacroPlay")->isEnabled());
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
