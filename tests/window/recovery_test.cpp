// Recovery journals: what a document's journal replays to is its text, and
// a run that ended without closing its documents gets them back at the next
// start — onto the file when it is unchanged, as a new document otherwise.
#include <QAction>
#include <QTimer>
#include <random>
#include <set>

#include "app/recovery.h"
#include "editor/editor_strings.h"
#include "window_fixture.h"

namespace qv {
namespace {

// Lists only the .qvj files directly inside the folder. Because an error_code is passed, a missing
// folder yields an empty list instead of an exception.
std::vector<std::string> Journals(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".qvj") found.push_back(entry.path().string());
  }
  return found;
}

class RecoveryTest : public WindowTest {
 protected:
  // The journals live under the fixture's own root, so each test sees only the journals its own
  // runs wrote.
  std::string Folder() const { return root_ + "/state/QvEditor2/recovery"; }
  // The journal of the only modified document, replayed.
  std::string Replayed() {
    // Flushing first makes the journal hold every edit so far. A wrong count is only an EXPECT
    // here. The placeholder strings returned instead can never equal the document's text, so the
    // caller's ASSERT_EQ fails with a readable value.
    window_->FlushJournals(true);
    const std::vector<std::string> journals = Journals(Folder());
    EXPECT_EQ(journals.size(), 1u);
    if (journals.empty()) return "<no journal>";
    const std::optional<TRecoveredDocument> doc = ReplayJournal(journals.front());
    return doc ? doc->Text() : "<unreadable>";
  }
};

TEST_F(RecoveryTest, AJournalReplaysToTheTextAfterEveryKindOfEdit) {
  // Runs once without wrapping and once with it. Each pass has a fixed seed (3 or 7), so a failing
  // sequence repeats exactly.
  for (const bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "wrapped" : "unwrapped");
    std::string text;
    // Each of the 60 lines mixes ASCII with non-ASCII bytes and ends in CRLF. The edits therefore
    // land next to multibyte text and line ends.
    for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + " \x93\xfa\x96\x7b\x8c\xea text\r\n";
    Write(File("j.txt"), text);
    ASSERT_TRUE(window_->OpenDocument(File("j.txt")));
    TEditor& e = Active();
    if (wrap) {
      // With column wrap at 12, every line spans several display rows, so the edits also go
      // through wrapped rows.
      window_->ActiveEditor()->QvEditor().SetWrapByte2(12);
      window_->ActiveEditor()->QvEditor().SetWrapOption2(qvwoColumnWrap);
    }
    std::mt19937 random(wrap ? 7 : 3);
    for (int step = 0; step < 300; ++step) {
      // max(1, …) keeps the modulo from dividing by zero if the list were ever empty. The column
      // is drawn from 0 to 7.
      const int rows = std::max(1, e.ListCount());
      e.SetRowCol(static_cast<int>(random() % static_cast<unsigned>(rows)), static_cast<int>(random() % 8));
      // random() % 7 picks one of seven edits: typing, Enter, Backspace, Delete, a multi-line
      // insert, Undo or Redo.
      switch (random() % 7) {
        case 0: e.TypeText("ab"); break;
        case 1: e.Enter(); break;
        case 2: e.BackSpace(); break;
        case 3: e.DeleteKey(); break;
        // The CRLFs split the insert into three lines, so one record changes the number of lines.
        case 4: e.InsertText("x\r\n\x82\xa0y\r\nz"); break;
        case 5: e.Undo(); break;
        case 6: e.Redo(); break;
      }
      // Checks at steps 49, 99, …, 299, six times per pass. A divergence is therefore pinned
      // within 50 edits.
      if (step % 50 == 49) {
        ASSERT_EQ(Replayed(), e.Lines().Text()) << "step " << step;
      }
    }
    ASSERT_EQ(Replayed(), e.Lines().Text());
    // Answering No to the save question closes the document unsaved. Its journal must then be
    // deleted, not kept.
    prompts_->answers.push_back(TAnswer::No);
    Trigger("FileClose");  // without saving: the journal goes
    window_->FlushJournals(true);
    EXPECT_TRUE(Journals(Folder()).empty());
  }
}

TEST_F(RecoveryTest, KeystrokesInALongLineJournalOnlyWhatChanged) {
  // A 2 MB line: each keystroke's record holds the keystroke, not the line.
  std::string text(2 << 20, 'a');
  text += "\r\nshort\r\n";
  Write(File("long.txt"), text);
  ASSERT_TRUE(window_->OpenDocument(File("long.txt")));
  TEditor& e = Active();
  e.SetRowCol(0, 500);
  // Forty two-byte characters insert 80 bytes at column 500. Ten backspaces and one undo follow.
  for (int i = 0; i < 40; ++i) e.TypeText("\x82\xa0");  // あ
  for (int i = 0; i < 10; ++i) e.BackSpace();
  e.Undo();
  ASSERT_EQ(Replayed(), e.Lines().Text());
  const std::vector<std::string> journals = Journals(Folder());
  ASSERT_EQ(journals.size(), 1u);
  // 64 KiB is far below the 2 MB line. Even one record holding the whole line would break the
  // limit, let alone one per keystroke.
  EXPECT_LT(std::filesystem::file_size(journals.front()), 64u * 1024);
}

TEST_F(RecoveryTest, ARunThatEndedWithoutClosingGivesTheTextBackAtTheNextStart) {
  const std::string original = "\x82\xa0\x82\xa2\r\nsecond\r\n";  // Shift_JIS
  Write(File("r.txt"), original);
  ASSERT_TRUE(window_->OpenDocument(File("r.txt")));
  Type("typed ");
  Active().SetRowCol(1, 0);
  Active().InsertText("new line\r\n");
  const std::string edited = Active().Lines().Text();
  window_->FlushJournals(true);
  // Dropping the window without closing documents leaves the flushed journal in place, as a crash
  // would.
  window_.reset();  // the run ends without closing anything, as in a crash
  Start();
  prompts_->answers.push_back(TAnswer::Yes);
  // An empty start request is enough for the recovery question. Exactly one question must be
  // asked.
  window_->ApplyStartRequest(TStartRequest{});
  ASSERT_EQ(prompts_->asked.size(), 1u);
  ASSERT_EQ(window_->DocumentCount(), 1);
  EXPECT_EQ(window_->ActiveDocument()->FileName, File("r.txt"));
  EXPECT_EQ(Active().Lines().Text(), edited);
  EXPECT_TRUE(Active().Modified());
  EXPECT_EQ(Read(File("r.txt")), original);  // nothing written until the user saves
  Trigger("FileSave");
  EXPECT_EQ(Read(File("r.txt")), edited);
  window_->FlushJournals(true);
  // Once the recovered document is saved, its journal is removed.
  EXPECT_TRUE(Journals(Folder()).empty());
}

TEST_F(RecoveryTest, WhenTheFileChangedMeanwhileTheTextOpensAsANewDocument) {
  Write(File("c.txt"), "base\r\n");
  ASSERT_TRUE(window_->OpenDocument(File("c.txt")));
  Type("mine ");
  window_->FlushJournals(true);
  window_.reset();
  // The file changes between the runs. The recovered text must therefore not be put onto the file.
  Write(File("c.txt"), "someone else's\r\n");
  Start();
  prompts_->answers.push_back(TAnswer::Yes);
  TStartRequest none;
  window_->ApplyStartRequest(none);
  ASSERT_GE(window_->DocumentCount(), 1);
  EXPECT_TRUE(IsUntitledName(window_->ActiveDocument()->FileName));
  // "mine " sits on the text the journal started from, not on the file's new content.
  EXPECT_EQ(Active().Lines().Text(), "mine base\r\n");
  EXPECT_EQ(Read(File("c.txt")), "someone else's\r\n");
}

TEST_F(RecoveryTest, DiscardingRemovesTheJournal) {
  Write(File("d.txt"), "x");
  ASSERT_TRUE(window_->OpenDocument(File("d.txt")));
  Type("y");
  window_->FlushJournals(true);
  window_.reset();
  Start();
  prompts_->answers.push_back(TAnswer::No);
  // With OpenLastFile off, nothing else opens, so zero documents means the discarded journal
  // produced none.
  window_->Settings().General.OpenLastFile = false;
  window_->ApplyStartRequest(TStartRequest{});
  EXPECT_EQ(window_->DocumentCount(), 0);
  EXPECT_TRUE(Journals(Folder()).empty());
  EXPECT_EQ(Read(File("d.txt")), "x");
}

TEST_F(RecoveryTest, TwoJournalsOfOneFileAreBothOfferedTheSecondIntoANewTab) {
  Write(File("t.txt"), "base\r\n");
  for (const char* typed : {"one ", "two "}) {
    // A run that edits the file and ends without closing it; the second
    // one never looked at the journals (it was given no start request).
    ASSERT_TRUE(window_->OpenDocument(File("t.txt")));
    Type(typed);
    window_->FlushJournals(true);
    window_.reset();
    // The run started here never calls ApplyStartRequest. It does not touch the first journal, so
    // a second one builds up beside it.
    Start();
  }
  ASSERT_EQ(Journals(Folder()).size(), 2u);
  window_->Settings().General.OpenLastFile = false;
  // One Yes for each journal. The two questions must come in turn, not be merged.
  prompts_->answers = {TAnswer::Yes, TAnswer::Yes};
  window_->ApplyStartRequest(TStartRequest{});
  ASSERT_EQ(prompts_->asked.size(), 2u);
  ASSERT_EQ(window_->DocumentCount(), 2);
  std::multiset<std::string> texts;
  int onTheFile = 0;
  for (int i = 0; i < window_->DocumentCount(); ++i) {
    texts.insert(window_->DocumentAt(i)->Editor->Lines().Text());
    onTheFile += window_->DocumentAt(i)->FileName == File("t.txt") ? 1 : 0;
  }
  EXPECT_EQ(texts, (std::multiset<std::string>{"one base\r\n", "two base\r\n"}));
  // Only one of the two recovered documents takes the file name. The other opens apart from it.
  EXPECT_EQ(onTheFile, 1);
  EXPECT_EQ(Read(File("t.txt")), "base\r\n");
}

TEST_F(RecoveryTest, ASecondWindowRunningAtTheSameTimeIsNotOfferedTheFirstOnesJournals) {
  Write(File("live.txt"), "x\r\n");
  ASSERT_TRUE(window_->OpenDocument(File("live.txt")));
  Type("typed ");
  window_->FlushJournals(true);
  {
    // A second window with its own config folder starts while the first still runs. The first
    // window's live journal must not be offered to it.
    TFormQE2Main second(TSettingsLocation(root_ + "/config2"));
    auto prompts = std::make_unique<TScriptedPrompts>();
    TScriptedPrompts* asked = prompts.get();
    second.SetPrompts(std::move(prompts));
    second.ApplyStartRequest(TStartRequest{});
    // The streamed message is built only when the expectation fails, so front() is reached only
    // when the list is not empty.
    EXPECT_TRUE(asked->asked.empty()) << asked->asked.front().Text.toStdString();
  }
  // The second window left the first one's journal intact.
  ASSERT_EQ(Replayed(), "typed x\r\n");
  window_.reset();  // the first ends without closing: now its journal is offered
  Start();
  prompts_->answers.push_back(TAnswer::Yes);
  window_->ApplyStartRequest(TStartRequest{});
  ASSERT_EQ(prompts_->asked.size(), 1u);
  EXPECT_EQ(Active().Lines().Text(), "typed x\r\n");
}

TEST_F(RecoveryTest, EscapeOrTheCloseBoxOnTheQuestionKeepsTheJournalForTheNextStart) {
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "close box");
    Write(File("e.txt"), "e\r\n");
    ASSERT_TRUE(window_->OpenDocument(File("e.txt")));
    Type("kept ");
    window_->FlushJournals(true);
    window_.reset();
    Start();
    window_->Settings().General.OpenLastFile = false;
    // The real question box is used. The 20 ms timer dismisses it while ApplyStartRequest waits in
    // the dialog's own loop.
    window_->SetPrompts(std::make_unique<TQtPrompts>());  // the real question
    int answered = 0;
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (box == nullptr) return;
      ++answered;
      if (escape) QTest::keyClick(box, Qt::Key_Escape);
      else box->close();
    });
    user.start();
    window_->ApplyStartRequest(TStartRequest{});
    user.stop();
    // answered == 1 shows that exactly one modal box came up. A second tick found no box to
    // dismiss.
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(window_->DocumentCount(), 0);
    // Dismissing the box without Yes or No opens nothing and keeps the journal for the next start.
    ASSERT_EQ(Journals(Folder()).size(), 1u);
    Start();
    prompts_->answers.push_back(TAnswer::Yes);
    window_->ApplyStartRequest(TStartRequest{});
    ASSERT_EQ(prompts_->asked.size(), 1u);
    // The offer must have a Cancel button, which is what Escape and the close box map to.
    EXPECT_EQ(prompts_->asked[0].Buttons, TButtons::YesNoCancel);
    EXPECT_EQ(Active().Lines().Text(), "kept e\r\n");
    prompts_->answers.push_back(TAnswer::No);
    Trigger("FileClose");
    window_->FlushJournals(true);
    EXPECT_TRUE(Journals(Folder()).empty());
  }
}

TEST_F(RecoveryTest, ARunEndedByASignalKeepsItsJournalsForTheNextStart) {
  Write(File("s.txt"), "s\r\n");
  ASSERT_TRUE(window_->OpenDocument(File("s.txt")));
  Type("signalled ");
  // SIGTERM: no questions, the documents stay for recovery. The run ends
  // as the program's does, by leaving the event loop.
  QTimer::singleShot(0, window_.get(), [this] { window_->EmergencyEnd(); });
  QApplication::exec();
  window_->FlushJournals(true);
  // After the emergency end, the journal must still be there.
  ASSERT_EQ(Journals(Folder()).size(), 1u);
  window_.reset();
  Start();
  prompts_->answers.push_back(TAnswer::Yes);
  window_->ApplyStartRequest(TStartRequest{});
  ASSERT_EQ(prompts_->asked.size(), 1u);
  EXPECT_EQ(Active().Lines().Text(), "signalled s\r\n");
}

}  // namespace
}  // namespace qv

// QApplication must exist before any test builds the window.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
