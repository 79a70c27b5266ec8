// The left pane and the settings dialogs inside the main window: the outline
// of the active document, favourites surviving a restart, F12, and what the
// window applies after each settings dialog.
#include <QMenu>
#include <QTreeView>
#include <QTreeWidget>
#include <chrono>
#include <thread>

#include "app/settings_storage.h"
#include "editor/editor_strings.h"
#include "highlight/fountain.h"
#include "window/left_pane.h"
#include "window_fixture.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

class PanesTest : public WindowTest {
 protected:
  // Every test here reaches the left pane through the window, so this shortcut leaves the pane
  // owned by the window.
  TLeftPane& Pane() { return *window_->LeftPaneWidget(); }
  // Runs the event loop in 20 ms slices, with a 2 ms sleep between them, until the pane stops
  // reporting its outline busy or 20 seconds pass. A last processEvents then delivers whatever the
  // final slice queued. The result is false only on a timeout.
  bool WaitForOutline() {
    const auto end = std::chrono::steady_clock::now() + 20s;
    do {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      std::this_thread::sleep_for(2ms);
    } while (Pane().OutlineBusy() && std::chrono::steady_clock::now() < end);
    QApplication::processEvents();
    return !Pane().OutlineBusy();
  }
  // Visits every named colour of the fountain and keeps the one called "Reserve". If no colour has
  // that name, clNone comes back.
  TColor ReserveColorOf(TFountain* fountain) {
    TColor color = clNone;
    fountain->ForEachColor([&](std::string_view name, TFountainColor& c) {
      if (name == "Reserve") color = c.Color();
    });
    return color;
  }
};

TEST_F(PanesTest, OutlineOfTheActiveDocumentAndAJumpFromIt) {
  // The flag is set first, so the pair of toggles below goes off and then on again and leaves the
  // panel shown.
  window_->Settings().General.ShowLeftPanel = true;
  Trigger("ViewLeftPanel");  // off
  Trigger("ViewLeftPanel");  // on again
  Write(File("a.c"), "int one(void)\n{\n}\n\nint two(void)\n{\n}\n");
  ASSERT_TRUE(window_->OpenDocument(File("a.c")));
  // The outline is read from page 0. BrowserUpdate only starts it, so the model is read after
  // WaitForOutline reports it done.
  Pane().ShowPage(0);
  Trigger("BrowserUpdate");
  ASSERT_TRUE(WaitForOutline());
  QAbstractItemModel* model = Pane().BrowserTree()->model();
  ASSERT_NE(model, nullptr);
  QStringList names;
  // Depth-first over column 0, so "two" is found however deep the pane nests it. The recursion
  // needs std::function because the lambda calls itself.
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int r = 0; r < model->rowCount(parent); ++r) {
      const QModelIndex index = model->index(r, 0, parent);
      names << index.data().toString();
      walk(index);
    }
  };
  walk({});
  // On failure, the joined names are printed to show what the outline did hold.
  ASSERT_TRUE(names.join(QLatin1Char('|')).contains(QStringLiteral("two"))) << names.join(QLatin1Char('|')).toStdString();
  // "同期" with the caret on line 5 selects "two"; the jump goes there.
  Active().SetRowCol(0, 0);
  // Rows count from zero, so row 4 is the line "int two(void)", the fifth line of the file written
  // above.
  Active().SetRowCol(4, 0);
  Trigger("BrowserSync");
  const QModelIndex selected = Pane().BrowserTree()->currentIndex();
  ASSERT_TRUE(selected.isValid());
  EXPECT_TRUE(selected.data().toString().contains(QStringLiteral("two")));
  // The caret goes back to row 0 first, so landing on row 4 can only come from the jump.
  Active().SetRowCol(0, 0);
  Pane().JumpToSelectedNode();
  EXPECT_EQ(Active().Row(), 4);
}

TEST_F(PanesTest, FavouritesAndTheFileFolderSurviveARestart) {
  Write(File("fav.txt"), "x");
  Pane().AddFavorite(File("fav.txt"), nullptr);
  ASSERT_EQ(Pane().FavoritesTree()->topLevelItemCount(), 1);
  // After the restart, the favourite must come back. The ini file's raw text must also name it.
  Restart();
  ASSERT_EQ(Pane().FavoritesTree()->topLevelItemCount(), 1);
  EXPECT_NE(Read(Config("QvEdit2.ini")).find("fav.txt"), std::string::npos);
}

TEST_F(PanesTest, TheHistoryMenuOpensAFileAndIsCleared) {
  Write(File("h1.txt"), "one");
  Write(File("h2.txt"), "two");
  ASSERT_TRUE(window_->OpenDocument(File("h1.txt")));
  ASSERT_TRUE(window_->OpenDocument(File("h2.txt")));
  Trigger("FileCloseAll");
  ASSERT_EQ(window_->DocumentCount(), 0);
  auto* menu = window_->findChild<QMenu*>(QStringLiteral("miHistory"));
  ASSERT_NE(menu, nullptr);
  // Emitting aboutToShow by hand builds the menu's entries without opening the menu. The same is
  // done again after the history is cleared.
  emit menu->aboutToShow();
  QAction* first = nullptr;
  // An entry is matched by the end of its text, so any prefix before the path does not matter. If
  // several entries match, the last one wins.
  for (QAction* action : menu->actions()) {
    if (action->text().endsWith(QString::fromStdString(File("h1.txt")))) first = action;
  }
  ASSERT_NE(first, nullptr);
  first->trigger();
  ASSERT_EQ(window_->DocumentCount(), 1);
  EXPECT_EQ(window_->ActiveDocument()->FileName, File("h1.txt"));
  Trigger("FileClearHistory");
  emit menu->aboutToShow();
  ASSERT_EQ(menu->actions().size(), 1);  // only "履歴を消去" is left
  EXPECT_EQ(menu->actions()[0], window_->Action("FileClearHistory"));
  EXPECT_TRUE(window_->FileHistory().Items().empty());
  TIniFile ini;
  ini.Load(Config("QvEdit2.ini"));
  // A fresh TIniFile loaded from disk shows that clearing the history was saved at once, not when
  // the window closes.
  EXPECT_TRUE(ReadFileHistory(ini).empty());  // written at once
}

TEST_F(PanesTest, F12MovesBetweenTheDocumentAndThePanes) {
  Write(File("a.txt"), "x");
  ASSERT_TRUE(window_->OpenDocument(File("a.txt")));
  // The bottom panel starts off, and the two toggles leave it off. F12 therefore has the left pane
  // as the place to move to.
  window_->Settings().General.ShowBottomPanel = false;
  window_->Settings().General.ShowLeftPanel = true;
  Trigger("ViewBottomPanel");
  Trigger("ViewBottomPanel");
  window_->ActiveEditor()->setFocus();
  // Lets the focus change settle before ViewPanelChange reads where the focus is.
  QApplication::processEvents();
  Trigger("ViewPanelChange");
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_NE(focus, window_->ActiveEditor());
  Trigger("ViewPanelChange");
  EXPECT_EQ(QApplication::focusWidget(), window_->ActiveEditor());
}

TEST_F(PanesTest, AChangedShortcutWorksAtOnce) {
  Write(File("a.txt"), "x");
  ASSERT_TRUE(window_->OpenDocument(File("a.txt")));
  // The callback edits the dialog's model the way a user would and accepts it. The window then
  // applies the result when ToolEnv2 runs.
  prompts_->env2 = [](TEnvironment2Model& model) {
    model.Values().ShortCut["FileSave"] = {"F2"};
    return model.Accept();
  };
  Trigger("ToolEnv2");
  Active().Lines().Put(0, "changed");
  // The file on disk reading "changed" shows that F2 now saves, with no restart in between.
  QTest::keyClick(window_->ActiveEditor(), Qt::Key_F2);
  QApplication::processEvents();
  EXPECT_EQ(Read(File("a.txt")), "changed");
  EXPECT_NE(Read(Config("QvEdit2.ini")).find("FileSave=F2"), std::string::npos);
  // The new tool list is in the menu at once.
  prompts_->env2 = [](TEnvironment2Model& model) {
    model.List("Tool").push_back({"Lister", "/bin/ls", "%F", "", "0"});
    return model.Accept();
  };
  Trigger("ToolEnv2");
  bool found = false;
  // Searches every action in the window, so the check holds wherever the tool menu puts the new
  // entry.
  for (QAction* action : window_->findChildren<QAction*>()) found |= action->text() == QStringLiteral("Lister");
  EXPECT_TRUE(found);
}

TEST_F(PanesTest, AKeywordColourReachesOpenCDocuments) {
  Write(File("a.c"), "int x;\n");
  ASSERT_TRUE(window_->OpenDocument(File("a.c")));
  TFountain* fountain = Active().Fountain();
  ASSERT_NE(fountain, nullptr);
  // The colour is taken before the dialog, so the inequality below fails if the colour already had
  // the new value.
  const TColor before = ReserveColorOf(fountain);
  prompts_->editorSettings = [](TEditorSettingsModel& model) {
    for (const TColorEntry& entry : model.ColorEntries()) {
      // Only entries whose label contains 予約語 and whose colour pointer is set get the new value.
      // All other entries keep theirs.
      if (entry.Label.find("予約語") != std::string::npos && entry.Color != nullptr) *entry.Color = 0x00339966;
    }
    return model.Accept();
  };
  Trigger("ToolEditCpp");
  // The fountain is fetched from the document again rather than through the pointer taken before
  // the dialog.
  EXPECT_NE(ReserveColorOf(Active().Fountain()), before);
  EXPECT_EQ(ReserveColorOf(Active().Fountain()), 0x00339966u);
  EXPECT_NE(Read(Config("Edit/Cpp.ini")), "");
}

TEST_F(PanesTest, AddingAndDeletingAUserMode) {
  prompts_->editorSettings = [](TEditorSettingsModel& model) {
    model.Props().Title = "Notes";
    model.Extensions() = {"note"};
    return model.Accept();
  };
  Trigger("ToolEditUserAdd");
  // The count of exactly 1 assumes the fixture starts with no user modes.
  ASSERT_EQ(window_->Modes().UserModeCount(), 1);
  Write(File("a.note"), "text");
  ASSERT_TRUE(window_->OpenDocument(File("a.note")));
  EXPECT_EQ(window_->ActiveEditor()->QvEditor().Title, "Notes");
  prompts_->deleteModes = [](TEditModes& modes, const TSettingsLocation& where) {
    // Deletes the user mode at index 0, the one just added.
    return DeleteUserModes(modes, where, {0}, nullptr);
  };
  Trigger("ToolEditUserDel");
  EXPECT_EQ(window_->Modes().UserModeCount(), 0);
  // The open document keeps working with the settings it has.
  Type("more ");
  // Typing at the start of row 0 gives "more text", so the editor still edits after its mode is
  // gone.
  EXPECT_EQ(Active().Lines().Get(0), "more text");
}

}  // namespace
}  // namespace qv

// QApplication is created before the tests run, because every test builds widgets.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
