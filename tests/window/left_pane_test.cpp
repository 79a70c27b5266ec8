// The left pane on the offscreen platform, driven through a fake window
// (TLeftPaneHost) that holds the documents and records what the pane asks.
#include "window/left_pane.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListView>
#include <QListWidget>
#include <QTest>
#include <QThread>
#include <QTreeView>
#include <QTreeWidget>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>

#include "app/settings_ini.h"
#include "app/settings_lists.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// A document as the fake host reports it: full path, edit mode (1 unless given), lines without
// line ends, and the tag pattern string.
struct FakeDocument {
  std::string name;
  int mode = 1;
  std::vector<std::string> lines;
  std::string tagStr;
};

// Stands in for the main window. It answers the pane's queries from docs and active, and records
// every action the pane requests in a vector, so tests check requests instead of effects.
class FakeHost : public TLeftPaneHost {
 public:
  std::vector<FakeDocument> docs;
  int active = -1;
  int caretLine = 1;
  std::vector<std::pair<int, bool>> jumps;
  std::vector<std::string> opened;
  std::vector<std::pair<int, bool>> activated;
  std::vector<QString> notes;
  std::vector<QString> messages;  // caption + "|" + text
  std::deque<TAnswer> answers;    // then the cautious default: Ok or No
  std::deque<QStringList> favoriteFiles;

  // Null while active is -1, so every Active... query then gives an empty or neutral value.
  FakeDocument* Active() { return active >= 0 ? &docs[static_cast<std::size_t>(active)] : nullptr; }

  std::string ActiveFileName() override { return Active() ? Active()->name : std::string(); }
  int ActiveEditMode() override { return Active() ? Active()->mode : -1; }
  std::string ActiveTagStr() override { return Active() ? Active()->tagStr : std::string(); }
  int ActiveLineCount() override { return Active() ? static_cast<int>(Active()->lines.size()) : 0; }
  // Appends lines first..first+count-1 clipped to the document, each ending in '\n', and returns
  // how many it appended. For example, first 2 and count 5 on a 4-line document appends 2 lines
  // and returns 2.
  int ReadActiveLines(int first, int count, std::string& text) override {
    int read = 0;
    for (int i = first; i < first + count && i < ActiveLineCount(); ++i, ++read) {
      text += Active()->lines[static_cast<std::size_t>(i)];
      text += '\n';
    }
    return read;
  }
  int CaretLine() override { return caretLine; }
  // Only recorded; the caret line does not change.
  void JumpToLine(int line, bool centre) override { jumps.emplace_back(line, centre); }
  int DocumentCount() override { return static_cast<int>(docs.size()); }
  // Only the file name part of the path, the caption the list and outline root show.
  QString DocumentCaption(int index) override {
    return QString::fromStdString(fs::path(docs[static_cast<std::size_t>(index)].name).filename().string());
  }
  int ActiveDocumentIndex() override { return active; }
  // Recorded and also made active, so later queries follow the switch.
  void ActivateDocument(int index, bool focusEditor) override {
    activated.emplace_back(index, focusEditor);
    active = index;
  }
  // Recorded without reading the file, and always reported as opened.
  bool OpenDocument(const std::string& path) override {
    opened.push_back(path);
    return true;
  }
  // Records caption and text joined by "|". Queued answers are used first, then Ok for an Ok-only
  // box and No for anything else.
  TAnswer Ask(const QString& caption, const QString& text, TIcon, TButtons buttons) override {
    messages.push_back(caption + "|" + text);
    if (answers.empty()) return buttons == TButtons::Ok ? TAnswer::Ok : TAnswer::No;
    const TAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  // Each call takes the next queued selection. An empty queue means the dialog was cancelled.
  QStringList AskFavoriteFiles() override {
    if (favoriteFiles.empty()) return {};
    QStringList files = favoriteFiles.front();
    favoriteFiles.pop_front();
    return files;
  }
  QString ApplicationTitle() override { return QStringLiteral("QvEditor2"); }
  void StatusNote(const QString& text) override { notes.push_back(text); }
};

// Pumps the event loop until done() holds or ms milliseconds pass, sleeping a millisecond between
// rounds. It returns false on timeout so callers can ASSERT on it.
template <class Done>
bool WaitFor(Done done, int ms = 20000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
  return true;
}

// Every node of a tree model in display order, indented two blanks a level.
void Dump(const QAbstractItemModel& model, const QModelIndex& parent, int depth, std::string& out) {
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + index.data().toString().toStdString() + "\n";
    Dump(model, index, depth + 1, out);
  }
}

// An invalid index is the model's root, so the dump starts with the top-level rows.
std::string Dump(const QAbstractItemModel& model) {
  std::string out;
  Dump(model, {}, 0, out);
  return out;
}

// Each test gets a canonical temporary root with the work folder in its "cache" subfolder. The
// pane is built in the constructor, so the settings must be applied again after any change.
class LeftPaneTest : public ::testing::Test {
 protected:
  LeftPaneTest() {
    char pattern[] = "/tmp/qv_left_XXXXXX";
    root_ = fs::canonical(mkdtemp(pattern));
    settings_.WorkFolder = (root_ / "cache").string();
    Start();
  }
  // The pane goes first, while the folder it may still use exists.
  ~LeftPaneTest() override {
    pane_.reset();
    fs::remove_all(root_);
  }

  // Replaces the pane with a new one on the same host and settings, which is how a restart is
  // simulated. Making it the active window lets QTest key clicks reach the focused child.
  void Start() {
    pane_.reset();
    pane_ = std::make_unique<TLeftPane>(host_);
    pane_->ApplySettings(settings_);
    pane_->resize(320, 480);
    pane_->show();
    QApplication::setActiveWindow(pane_.get());
  }

  // The new document becomes the active one, as a newly opened tab does.
  void Open(FakeDocument doc) {
    host_.docs.push_back(std::move(doc));
    host_.active = static_cast<int>(host_.docs.size()) - 1;
    pane_->DocumentAdded();
  }

  // The outline is built asynchronously. The build is complete only when OutlineBusy turns false.
  void Rebuild() {
    pane_->RebuildOutline();
    ASSERT_TRUE(WaitFor([&] { return !pane_->OutlineBusy(); }));
  }

  std::string Outline() const { return Dump(*pane_->BrowserTree()->model()); }
  // Display text of the browser tree's current node, or empty when none is selected.
  std::string Selected() const { return pane_->BrowserTree()->currentIndex().data().toString().toStdString(); }

  // Selects the node with `text` and presses Enter in the tree.
  void EnterOn(const std::string& text) {
    // Searches the whole tree for the first node whose text matches exactly. Names must therefore
    // be unique within a case.
    QAbstractItemModel& model = *pane_->BrowserTree()->model();
    const QModelIndexList found = model.match(model.index(0, 0), Qt::DisplayRole, QString::fromStdString(text), 1,
                                              Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << text;
    pane_->BrowserTree()->setCurrentIndex(found.front());
    QTest::keyClick(pane_->BrowserTree(), Qt::Key_Return);
  }

  // Writes text in binary mode, creating parent folders, and returns the file's full path.
  std::string File(const std::string& name, const std::string& text = "text\n") {
    const fs::path path = root_ / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  fs::path root_;
  FakeHost host_;
  TLeftPaneSettings settings_;
  std::unique_ptr<TLeftPane> pane_;
};

// --- Source browser --------------------------------------------------------------

struct OutlineCase {
  const char* name;
  int mode;
  std::vector<std::string> lines;
  std::string tree;
  const char* jumpTo;
  int line;
};

class LeftPaneOutline : public LeftPaneTest, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(LeftPaneOutline, BuildsTheOutlineAndJumpsFromIt) {
  const OutlineCase& c = GetParam();
  // No tag pattern, so the outline comes from the language given by mode.
  Open({(root_ / c.name).string(), c.mode, c.lines, ""});
  Rebuild();
  EXPECT_EQ(Outline(), c.tree);
  EXPECT_EQ(Selected(), c.name);  // a fresh outline selects its root
  EnterOn(c.jumpTo);
  ASSERT_EQ(host_.jumps.size(), 1u);
  // false because Center is left unset in these settings.
  EXPECT_EQ(host_.jumps[0], std::make_pair(c.line, false));
  // The root has no line: Enter on it goes nowhere.
  EnterOn(c.name);
  EXPECT_EQ(host_.jumps.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LeftPaneOutline,
    ::testing::Values(
        OutlineCase{"a.c", 2,
                    {"#include <stdio.h>", "static int helper(int x)", "{", "  return x;", "}",
                     "int CFoo::Bar(void)", "{", "}", "int proto(void);", "int main(void)", "{", "}"},
                    "a.c\n  helper\n  CFoo\n    Bar\n  main\n", "Bar", 6},
        OutlineCase{"b.pl", 6, {"use strict;", "sub first {", "}", "", "sub second($) # two", "{", "}"},
                    "b.pl\n  first\n  second\n", "second", 5},
        OutlineCase{"c.py", 7,
                    {"import os", "class A:", "    def f(self):", "        pass", "    def g(self):",
                     "        pass", "def h(x):", "    return x"},
                    "c.py\n  A\n    f\n    g\n  h\n", "g", 5}),
    [](const auto& info) { return std::string(info.param.name).substr(2); });

// The cases give each function's first and last lines, for example caret 7 is b's closing brace
// and 8 is c's header. Each must select that function's node.
TEST_F(LeftPaneTest, SyncSelectsTheNodeOfTheCaretLine) {
  Open({(root_ / "s.c").string(), 2,
        {"int a(void)", "{", "}", "int T::b(void)", "{", "", "}", "int c(void)", "{", "}"}, ""});
  Rebuild();
  const struct {
    int caret;
    const char* node;
  } cases[] = {{1, "a"}, {3, "a"}, {4, "b"}, {7, "b"}, {8, "c"}, {10, "c"}};
  for (const auto& c : cases) {
    host_.caretLine = c.caret;
    ASSERT_TRUE(pane_->RunCommand("BrowserSync"));
    EXPECT_EQ(Selected(), c.node) << "caret line " << c.caret;
  }
  // A sorted outline has no "同期".
  settings_.Browser.Sorted = true;
  // Sorting is applied through settings, which disables "BrowserSync".
  pane_->ApplySettings(settings_);
  EXPECT_FALSE(pane_->CommandEnabled("BrowserSync"));
  EXPECT_FALSE(pane_->RunCommand("BrowserSync"));
}

// Four lines are inserted before the rebuild, so the outline is stale. Enter on "two" must rebuild
// first and then jump to its new line, 3 + 4 = 7, centred because Center is set.
TEST_F(LeftPaneTest, JumpAfterAddedLinesRebuildsFirstAndKeepsTheNode) {
  settings_.Browser.Center = true;
  pane_->ApplySettings(settings_);
  Open({(root_ / "j.pl").string(), 6, {"sub one {", "}", "sub two {", "}"}, ""});
  Rebuild();
  host_.Active()->lines.insert(host_.Active()->lines.begin(), {"# added", "# lines", "sub zero {", "}"});
  EnterOn("two");
  ASSERT_TRUE(WaitFor([&] { return !host_.jumps.empty(); }));
  EXPECT_EQ(host_.jumps[0], std::make_pair(7, true));
  EXPECT_EQ(Outline(), "j.pl\n  zero\n  one\n  two\n");
  EXPECT_EQ(Selected(), "two");
}

// After a line is inserted and the tree rebuilt, the selection follows the node by name, not by
// row.
TEST_F(LeftPaneTest, RebuildKeepsTheSelectedNodeAndRefreshSkipsAnUnchangedDocument) {
  Open({(root_ / "k.pl").string(), 6, {"sub one {}", "sub two {}", "sub three {}"}, ""});
  Rebuild();
  EnterOn("two");
  host_.Active()->lines.insert(host_.Active()->lines.begin(), "sub first {}");
  Rebuild();
  EXPECT_EQ(Selected(), "two");
  // Same file, same line count: nothing to do. Another document: rebuilt,
  // its root selected.
  pane_->RefreshOutline();
  EXPECT_FALSE(pane_->OutlineBusy());
  Open({(root_ / "other.pl").string(), 6, {"sub x {}"}, ""});
  pane_->ActiveDocumentChanged();
  ASSERT_TRUE(WaitFor([&] { return !pane_->OutlineBusy(); }));
  EXPECT_EQ(Outline(), "other.pl\n  x\n");
  pane_->NoDocument();
  EXPECT_EQ(Outline(), "");
}

// ctags on the path gives the outline without a note. A missing program or one that fails
// (/bin/false) falls back to the built-in scan and leaves one status note, never a dialog. The
// ctags case is skipped when no ctags is found.
TEST_F(LeftPaneTest, TagProgramOrBuiltInScanWithANote) {
  const std::vector<std::string> lines{"int *CFoo::Bar(int x)", "{", "}", "static int helper(void)", "{", "}"};
  const struct {
    const char* program;
    bool noted;
  } cases[] = {{"ctags", false}, {"/no/such/ctags", true}, {"/bin/false", true}};
  for (const auto& c : cases) {
    if (std::string(c.program) == "ctags" && ResolveProgram("ctags").empty()) continue;
    settings_.Browser.CTAGSUsedCpp = true;
    settings_.Browser.CTAGSFileName = c.program;
    pane_->ApplySettings(settings_);
    host_.notes.clear();
    host_.docs.clear();
    pane_->NoDocument();
    Open({(root_ / "t.cpp").string(), 2, lines, ""});
    Rebuild();
    EXPECT_EQ(Outline(), "t.cpp\n  CFoo\n    Bar\n  helper\n") << c.program;
    EXPECT_EQ(host_.notes.size(), c.noted ? 1u : 0u) << c.program;
    EXPECT_TRUE(host_.messages.empty());
  }
  if (!ResolveProgram("ctags").empty()) {
    // The text ctags scanned is written into the work folder set in the fixture.
    EXPECT_TRUE(fs::exists(root_ / "cache" / "ctags_tmp.cpp"));
  }
}

// Interval 0 lets the automatic update run as soon as the text changes.
TEST_F(LeftPaneTest, RefusedPatternIsShownOnceThenNoted) {
  settings_.Browser.AutoUpdate = true;
  settings_.Browser.Interval = 0;
  pane_->ApplySettings(settings_);
  // The tag pattern has an unbalanced parenthesis, so it is refused and the outline has only its
  // root.
  Open({(root_ / "p.txt").string(), 1, {"(x", "y"}, "\"(unclosed\",$1"});
  Rebuild();
  EXPECT_EQ(Outline(), "p.txt\n");
  ASSERT_EQ(host_.messages.size(), 1u);
  // The automatic update after typing notes the same error instead.
  host_.Active()->lines.push_back("z");
  // The automatic rebuild reports the same refusal as a status note; the message count stays at
  // one.
  pane_->DocumentTextChanged();
  ASSERT_TRUE(WaitFor([&] { return !host_.notes.empty() && !pane_->OutlineBusy(); }));
  EXPECT_EQ(host_.messages.size(), 1u);
}

// --- Favourites ----------------------------------------------------------------

std::string FavoriteTree(const TFavoriteNode& node, int depth = 0) {
  std::string out = std::string(static_cast<std::size_t>(depth) * 2, ' ') +
                    (node.Kind == TFavoriteKind::File ? FavoriteFileName(node.Path) : node.Name) + "\n";
  for (const auto& child : node.Children) out += FavoriteTree(*child, depth + 1);
  return out;
}

TEST_F(LeftPaneTest, FavoritesAddMoveDeleteSurviveARestart) {
  const std::string a = File("a.txt"), b = File("b.txt"), c = File("c.txt");
  // The embedded NUL byte makes this file the one refused as binary.
  const std::string binary = File("bin.dat", std::string("x\0y", 3));
  pane_->ShowPage(kLeftPageFavorites);
  // "お気に入りに追加" with a binary file among the chosen: it is refused.
  host_.favoriteFiles.push_back({QString::fromStdString(a), QString::fromStdString(b),
                                     QString::fromStdString(binary)});
  // a and b are added, while bin.dat is refused with a single message.
  ASSERT_TRUE(pane_->RunCommand("FavAdd"));
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_NE(host_.messages[0].indexOf("はテキストファイルではありません。"), -1);
  // Already there (in any folder): a warning, nothing added.
  pane_->AddFavorite(a, nullptr);
  ASSERT_EQ(host_.messages.size(), 2u);
  EXPECT_EQ(host_.messages[1], QString::fromStdString("QvEditor2|\"" + a + "\"は既に登録されています。"));

  // A folder renamed in place; c dropped from the desktop onto it; b dragged
  // into it (onto a folder: first child).
  ASSERT_TRUE(pane_->RunCommand("FavFolder"));
  // Renaming the tree item's text renames the node it stands for.
  pane_->FavoritesTree()->currentItem()->setText(0, QStringLiteral("Docs"));
  TFavoriteNode& folder = *pane_->SelectedFavorite();
  EXPECT_EQ(folder.Name, "Docs");
  // c is appended inside the folder, and b, dropped onto the folder, becomes its first child. The
  // root is then a, Docs(b, c).
  pane_->FavoritesDropped({QString::fromStdString(c)}, &folder);
  // Children[1] is b: a, b, then the new folder.
  TFavoriteNode* bNode = pane_->Favorites().Root().Children[1].get();
  ASSERT_EQ(bNode->Path, b);
  pane_->DropFavorite(*bNode, &folder);
  const std::string root(TFavoriteTree::kRootName);
  EXPECT_EQ(FavoriteTree(pane_->Favorites().Root()), root + "\n  a.txt\n  Docs\n    b.txt\n    c.txt\n");

  // "下に移動" on the last node of a folder takes it out, after the folder.
  pane_->SelectFavorite(folder.Children[1].get());
  pane_->FavoritesTree()->setFocus();
  ASSERT_TRUE(pane_->RunCommand("FavDown"));
  // "上に移動" on a: it has no previous sibling under the root: it stays.
  pane_->SelectFavorite(pane_->Favorites().Root().Children[0].get());
  ASSERT_TRUE(pane_->RunCommand("FavUp"));

  // Delete: a folder with files cannot be deleted; a file is, after "Yes".
  pane_->SelectFavorite(&folder);
  // Docs still holds b, so deleting it is disabled.
  EXPECT_FALSE(pane_->CommandEnabled("FavDel"));
  pane_->SelectFavorite(pane_->Favorites().Root().Children[0].get());  // a.txt
  host_.answers.push_back(TAnswer::No);
  // The No answer keeps a, so the root keeps its three children.
  QTest::keyClick(pane_->FavoritesTree(), Qt::Key_Delete);
  EXPECT_EQ(pane_->Favorites().Root().Children.size(), 3u);
  host_.answers.push_back(TAnswer::Yes);
  QTest::keyClick(pane_->FavoritesTree(), Qt::Key_Delete);
  // The confirmation uses the file name as the caption.
  EXPECT_EQ(host_.messages.back(), "a.txt|お気に入りから削除します。よろしいですか？");

  const std::string expected = FavoriteTree(pane_->Favorites().Root());
  EXPECT_EQ(expected, root + "\n  Docs\n    b.txt\n  c.txt\n");

  // Written at close, read by the next run.
  TFilePanelInfo files;
  std::vector<TFavoriteEntry> entries;
  // StoreState returns the favourites as entries. They go through an ini file and a new pane, as
  // between two runs.
  pane_->StoreState(files, entries);
  const std::string ini = (root_ / "QvEdit2.ini").string();
  TIniFile out;
  WriteFavorites(out, entries);
  out.Save(ini);
  Start();
  TIniFile in;
  in.Load(ini);
  pane_->LoadFavorites(ReadFavorites(in));
  EXPECT_EQ(FavoriteTree(pane_->Favorites().Root()), expected);

  // Enter opens a file node; a missing file is reported.
  pane_->ShowPage(kLeftPageFavorites);
  // With a deleted, the root is Docs, c, so Children[1] is c.
  pane_->SelectFavorite(pane_->Favorites().Root().Children[1].get());
  QTest::keyClick(pane_->FavoritesTree(), Qt::Key_Return);
  EXPECT_EQ(host_.opened, std::vector<std::string>{c});
  fs::remove(c);
  ASSERT_TRUE(pane_->RunCommand("FavOpen"));
  EXPECT_EQ(host_.messages.back(), QString::fromStdString("QvEditor2|\"" + c + "\"は存在しません。"));
}

// --- Files page ----------------------------------------------------------------

TEST_F(LeftPaneTest, FileViewListsByMaskAndOpensTheFile) {
  // The folder mixes case and has a subfolder named like a text file. "*.txt" is expected to list
  // b.txt and C.TXT only, in that order.
  const std::string c = File("view/a.c");
  File("view/b.txt");
  const std::string upper = File("view/C.TXT");
  fs::create_directories(root_ / "view" / "folder.txt");
  pane_->ShowPage(kLeftPageFiles);
  pane_->ShowFileSubPage(kFileSubPageView);
  pane_->SelectFolder(QString::fromStdString((root_ / "view").string()));
  pane_->MaskBox()->setEditText(QStringLiteral("*.txt"));
  ASSERT_TRUE(WaitFor([&] { return !pane_->FileListBusy(); }));
  QAbstractItemModel& files = *pane_->FileList()->model();
  ASSERT_EQ(files.rowCount(), 2);
  EXPECT_EQ(files.index(0, 0).data().toString(), "b.txt");
  EXPECT_EQ(files.index(1, 0).data().toString(), "C.TXT");
  pane_->FileList()->setCurrentIndex(files.index(1, 0));
  QTest::keyClick(pane_->FileList(), Qt::Key_Return);
  EXPECT_EQ(host_.opened, std::vector<std::string>{upper});

  // Another folder that does not exist: its nearest existing parent.
  pane_->MaskBox()->setEditText(QStringLiteral("*.c"));
  // Neither "gone" nor "deeper" exists, so the view falls back to the "view" folder and lists its
  // one ".c" file.
  pane_->SelectFolder(QString::fromStdString((root_ / "view" / "gone" / "deeper").string()));
  ASSERT_TRUE(WaitFor([&] { return !pane_->FileListBusy(); }));
  EXPECT_EQ(pane_->CurrentFolder().toStdString(), (root_ / "view").string());
  ASSERT_EQ(files.rowCount(), 1);
  EXPECT_EQ(files.index(0, 0).data().toString(), "a.c");
  (void)c;

  // The folder and the mask are kept for the next run.
  TFilePanelInfo stored;
  std::vector<TFavoriteEntry> favorites;
  // StoreState also records the files page: the current folder, the mask and the "ビュー" sub-page.
  pane_->StoreState(stored, favorites);
  EXPECT_EQ(stored.LastDir, (root_ / "view").string());
  EXPECT_EQ(stored.LastMask, "*.c");
  EXPECT_EQ(stored.ActiveIndex, kFileSubPageView);
}

TEST_F(LeftPaneTest, OpenDocumentsListActivatesADocument) {
  // Each Open makes the newest document active, so the list's current row is 2.
  for (const char* name : {"one.txt", "two.c", "three.pl"}) Open({(root_ / name).string(), 1, {"x"}, ""});
  QListWidget& list = *pane_->OpenDocumentsList();
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.item(1)->text(), "two.c");
  EXPECT_EQ(list.currentRow(), 2);  // the newest tab's node
  pane_->ShowPage(kLeftPageFiles);
  pane_->ShowFileSubPage(kFileSubPageList);
  list.setCurrentRow(0);
  QTest::keyClick(&list, Qt::Key_Return);  // Enter: activate, the focus stays
  // With double click off a single click activates and focuses the editor.
  settings_.Files.DblClick = false;
  pane_->ApplySettings(settings_);
  // A single click on row 1, which with DblClick off activates two.c and focuses the editor.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
  // Enter activated row 0 without focusing the editor; the click activated row 1 and focused it.
  EXPECT_EQ(host_.activated, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}}));
  // A closed tab: the list follows, the active tab's node selected.
  host_.docs.erase(host_.docs.begin());
  // two.c is now at index 0 and active, so the rebuilt list selects row 0.
  host_.active = 0;
  pane_->DocumentsChanged();
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.item(0)->text(), "two.c");
  EXPECT_EQ(list.currentRow(), 0);
}

TEST_F(LeftPaneTest, PageStepsAndFocus) {
  pane_->ShowPage(kLeftPageFiles);
  pane_->ShowFileSubPage(kFileSubPageView);
  pane_->FocusPage();  // F12 into the pane on "ビュー": the folder tree
  EXPECT_TRUE(pane_->FolderTree()->hasFocus());
  pane_->StepPage(false);  // "前のタブ" in the view: to "一覧"
  EXPECT_EQ(pane_->FileSubPage(), kFileSubPageList);
  EXPECT_TRUE(pane_->OpenDocumentsList()->hasFocus());
  pane_->StepPage(true);  // "次のタブ" in the list: back to "ビュー"
  EXPECT_EQ(pane_->FileSubPage(), kFileSubPageView);
  pane_->StepPage(true);  // from "ビュー": the next page, wrapping
  EXPECT_EQ(pane_->CurrentPage(), kLeftPageBrowser);
  EXPECT_TRUE(pane_->BrowserTree()->hasFocus());
  // Screenshots are saved only when QV_LEFT_PANE_SHOTS names a folder. Nothing there is checked.
  if (const char* dir = std::getenv("QV_LEFT_PANE_SHOTS")) {
    Open({"/w/shot.c", 2, {"int helper(void)", "{", "}", "int CFoo::Bar(void)", "{", "}", "int main(void)"}, ""});
    Rebuild();
    pane_->grab().save(QString::fromUtf8(dir) + "/left_pane_browser.png");
    pane_->ShowPage(kLeftPageFavorites);
    pane_->Favorites().AddFolder("Project");
    pane_->LoadFavorites(pane_->Favorites().Entries());
    pane_->AddFavorite(File("notes.txt"), nullptr);
    pane_->grab().save(QString::fromUtf8(dir) + "/left_pane_favorites.png");
    pane_->ShowPage(kLeftPageFiles);
    pane_->SelectFolder(QString::fromUtf8(dir));
    WaitFor([&] { return !pane_->FileListBusy(); });
    pane_->grab().save(QString::fromUtf8(dir) + "/left_pane_files.png");
  }
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  // A private runtime folder, as a desktop session has.
  char runtime[] = "/tmp/qv_left_runtime_XXXXXX";
  // mkdtemp creates the folder with mode 0700, the private runtime folder expected. If mkdtemp
  // fails, the environment is left as it was.
  if (mkdtemp(runtime)) setenv("XDG_RUNTIME_DIR", runtime, 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // Removed after the run, since mkdtemp does not clean up.
  std::filesystem::remove_all(runtime);
  return result;
}
