// The window's life: start-up with the previous run's files, hand-over
// items, the close request with its questions, resident mode and quitting.
#include <QAction>

#include "editor/editor_strings.h"
#include "window_fixture.h"

namespace qv {
namespace {

// Each restart followed by an empty start request brings back the previous run's files, with the
// tab that was active before. A file deleted between runs is skipped rather than failing the
// start, so the count drops from 3 to 2.
TEST_F(WindowTest, WithoutFilesTheLastRunsFilesOpenAgainWithTheSameActiveTab) {
  Write(File("a.txt"), "a");
  Write(File("b.txt"), "b");
  Write(File("c.txt"), "c");
  ASSERT_TRUE(window_->OpenDocument(File("a.txt")));
  ASSERT_TRUE(window_->OpenDocument(File("b.txt")));
  ASSERT_TRUE(window_->OpenDocument(File("c.txt")));
  // Index 1 is b.txt, the second file opened. The check after the restart therefore shows that the
  // saved active tab is restored, not simply the last one opened (c.txt).
  window_->SetActiveIndex(1);
  Restart();
  window_->ApplyStartRequest(TStartRequest{});
  ASSERT_EQ(window_->DocumentCount(), 3);
  EXPECT_EQ(window_->ActiveDocument()->FileName, File("b.txt"));
  Restart();
  std::filesystem::remove(File("a.txt"));  // gone meanwhile: left out
  window_->ApplyStartRequest(TStartRequest{});
  ASSERT_EQ(window_->DocumentCount(), 2);
  // "-v" alone reopens them read-only.
  Restart();
  TStartRequest view;
  view.ViewMode = vmView1;
  window_->ApplyStartRequest(view);
  ASSERT_EQ(window_->DocumentCount(), 2);
  EXPECT_TRUE(window_->ActiveDocument()->Editor->ReadOnly());
}

// The hand-over item "path/2/main" carries a line and a word, and row 2 (0-based) is the line
// holding "main". A lone "-z" leaves a hidden window hidden. An item naming a file shows the
// window again, and because that file is already open no second copy appears.
TEST_F(WindowTest, AHandedOverItemOpensAtItsLineAndALoneResidentOptionKeepsAHiddenWindowHidden) {
  Write(File("h.txt"), "one\ntwo\nthree main\n");
  window_->ReceiveCommandLine({File("h.txt") + "/2/main"});
  EXPECT_EQ(window_->ActiveDocument()->Editor->Row(), 2);
  window_->hide();
  window_->ReceiveCommandLine({"-z"});
  EXPECT_TRUE(window_->isHidden());
  window_->ReceiveCommandLine({File("h.txt")});
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(window_->DocumentCount(), 1);
}

// All five documents are modified, and closing asks about each one starting from the active first
// tab. The answers are used in order, so two Noes drop two documents and the Cancel stops the
// close with three left.
TEST_F(WindowTest, CancelOnTheThirdOfFiveKeepsTheWindowWithThree) {
  for (int i = 0; i < 5; ++i) {
    const std::string path = File("m" + std::to_string(i) + ".txt");
    Write(path, "x");
    ASSERT_TRUE(window_->OpenDocument(path));
    Type("y");
  }
  window_->SetActiveIndex(0);
  prompts_->answers = {TAnswer::No, TAnswer::No, TAnswer::Cancel};
  window_->close();
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(window_->DocumentCount(), 3);
  // The settings were written before the first question, with all five.
  const std::string ini = Read(Config("QvEdit2.ini"));
  EXPECT_NE(ini.find("m4.txt"), std::string::npos);
}

// With a tray assumed, closing a resident window hides it and closes its documents while keeping
// resident mode. Quit then ends resident mode and leaves the window not visible.
TEST_F(WindowTest, AResidentCloseHidesAndQuitEnds) {
  window_->AssumeTray(true);
  window_->SetResident(true);
  Write(File("r.txt"), "r");
  ASSERT_TRUE(window_->OpenDocument(File("r.txt")));
  window_->RefreshCommandStates();
  EXPECT_TRUE(window_->Action("FileQuit")->isEnabled());
  window_->close();
  EXPECT_TRUE(window_->isHidden());
  EXPECT_EQ(window_->DocumentCount(), 0);
  EXPECT_TRUE(window_->Resident());
  window_->show();
  window_->Quit();
  EXPECT_FALSE(window_->Resident());
  EXPECT_FALSE(window_->isVisible());
  // Resident mode is remembered: a "-z" start writes it back.
  EXPECT_NE(Read(Config("QvEdit2.ini")).find("ModePermanent=1"), std::string::npos);
}

// The resident request is dropped when there is no notification area, and the window must be shown
// at start.
TEST_F(WindowTest, ResidentModeWithoutANotificationAreaKeepsTheWindowShown) {
  TStartRequest request;
  request.Resident = true;
  window_->ApplyStartRequest(request);  // the offscreen platform has no tray
  EXPECT_FALSE(window_->Resident());
  EXPECT_TRUE(window_->ShouldShowAtStart());
}

// The window is closed and destroyed first, so the settings file written here is what the fresh
// Start reads. The status text then gives the reason the hot key was not registered.
TEST_F(WindowTest, TheHotKeyIsNotRegisteredWhereTheSessionCannotGrabKeys) {
  window_->close();
  window_.reset();
  Write(Config("QvEdit2.ini"), "[QvEditor]\nHotKey=Shift+Ctrl+F12\n");
  Start();
  EXPECT_NE(window_->HotKeyStatus().find("not an X11 session"), std::string::npos);
}

}  // namespace
}  // namespace qv

// The QApplication is created before any test runs, because every test builds widgets.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
