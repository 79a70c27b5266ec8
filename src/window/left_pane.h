// TLeftPane: the left pane of the main window, a tab control with the pages
// "ブラウザ" (the outline of the active document), "お気に入り" (the
// favourites tree) and "ファイル" (the open documents "一覧" and the folder
// and file view "ビュー").
//
// The pane knows nothing of the main window: it reaches the documents, the
// editor and the questions through TLeftPaneHost, which the window
// implements (questions and dialogs through its TPrompts). What the pane decides lives in app/left_pane_model.h.
//
// Big documents: the outline's lines are copied from the document in slices
// of a few milliseconds on the window's thread, then scanned (or handed to
// the tag program) and shaped on a worker; the finished tree is shown on the
// window's thread in one step. The file list of a folder is read on a worker
// too, and the folder tree reads folders lazily.
#pragma once

#include <QTabWidget>
#include <QTimer>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/favorites.h"
#include "app/left_pane_model.h"
#include "app/settings_main.h"
#include "window/prompts.h"

class QComboBox;
class QFileSystemModel;
class QListView;
class QListWidget;
class QModelIndex;
class QSplitter;
class QStringListModel;
class QToolBar;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QAction;

namespace qv {

class TOutlineModel;
class TPaneWorker;
struct TOutlineResult;
struct TOutlineSnapshot;

// What the pane asks of the window. Texts of documents are code page 932;
// file names are the system's (UTF-8).
class TLeftPaneHost {
 public:
  virtual ~TLeftPaneHost() = default;

  // The active document: its name (empty when there is none), edit mode
  // (1 Std ... 11 PLSQL, 100 + k user mode k) and the mode's outline
  // pattern setting (the comma text of pattern and "$n").
  virtual std::string ActiveFileName() = 0;
  virtual int ActiveEditMode() = 0;
  virtual std::string ActiveTagStr() = 0;
  // Logical lines (not screen rows): the count, and lines [first, first +
  // count) appended to `text`, each followed by "\n" (a line never holds
  // one); returns how many were appended (fewer at the end of the text).
  // One growing buffer instead of a string per line: the outline of a big
  // document is copied in slices between keystrokes.
  virtual int ActiveLineCount() = 0;
  virtual int ReadActiveLines(int first, int count, std::string& text) = 0;
  // The 1-based logical line of the caret.
  virtual int CaretLine() = 0;
  // Focuses the active editor and puts the caret at column 0 of the last
  // screen row of 1-based logical line `line`; with `centre` that row is
  // put in the middle of the view, else at its top.
  virtual void JumpToLine(int line, bool centre) = 0;

  // The document tabs, in tab order.
  virtual int DocumentCount() = 0;
  virtual QString DocumentCaption(int index) = 0;
  virtual int ActiveDocumentIndex() = 0;
  virtual void ActivateDocument(int index, bool focusEditor) = 0;
  // Opens (or activates) a file; false when it could not be opened (the
  // window has said why).
  virtual bool OpenDocument(const std::string& path) = 0;

  // A message box or question (through the window's TPrompts).
  virtual TAnswer Ask(const QString& caption, const QString& text, TIcon icon, TButtons buttons) = 0;
  // The open dialog titled "お気に入りに追加", several files allowed, with
  // the filters of the window's open dialog: the chosen files, empty when
  // cancelled.
  virtual QStringList AskFavoriteFiles() = 0;
  virtual QString ApplicationTitle() = 0;
  // A short note for the status bar (the tag program could not be used).
  virtual void StatusNote(const QString& text) = 0;
};

// The settings the pane reads; every field comes from TMainSettings.
struct TLeftPaneSettings {
  TBrowserPanelInfo Browser;
  TFavPanelInfo Favorites;
  TFilePanelInfo Files;
  bool ShowBrowserToolBar = true;  // General.ShowToolBar "Browser"
  bool ShowFavToolBar = true;      // General.ShowToolBar "Fav"
  // The mask box's items after "*.*": one per edit mode with extensions,
  // "*.c;*.cpp;*.h" (the open dialog's patterns joined by ";").
  QStringList MaskItems;
  // Where the tag program's temporary files go; empty: the user's cache
  // folder (OutlineWorkFolder).
  std::string WorkFolder;
};

class TLeftPane : public QTabWidget {
  Q_OBJECT

 public:
  explicit TLeftPane(TLeftPaneHost& host, QWidget* parent = nullptr);
  ~TLeftPane() override;

  // Fonts, colours and switches; at start and after the settings dialog.
  void ApplySettings(const TLeftPaneSettings& settings);
  // The favourites tree from the settings section (at start).
  void LoadFavorites(const std::vector<TFavoriteEntry>& entries);
  // What the close request writes: the file page's folder, mask, sub-page
  // and tree height (left as they are while the file view was never shown)
  // and the favourites.
  void StoreState(TFilePanelInfo& files, std::vector<TFavoriteEntry>& favorites) const;

  // --- Documents (the window calls these) ------------------------------------
  // A tab was opened (its node is appended and selected).
  void DocumentAdded();
  // A tab was closed or the tabs were reordered: every node again.
  void DocumentsChanged();
  // Tab captions changed (saved, modified): node texts again.
  void DocumentCaptionsChanged();
  // The active tab changed: its node is selected and the outline refreshed.
  void ActiveDocumentChanged();
  // The active document's text changed: restarts the automatic update.
  void DocumentTextChanged();
  // The last document was closed: the outline is emptied.
  void NoDocument();

  // --- Outline ---------------------------------------------------------------
  // Rebuilds now (no condition but an active document).
  void RebuildOutline();
  // Rebuilds when the browser page is showing and the outline is stale.
  void RefreshOutline();
  // "同期": selects the node of the caret's line.
  void SyncOutline();
  // Jumps to the selected node's line (rebuilding first when the line count
  // changed since the outline was built).
  void JumpToSelectedNode();
  // True while an outline is being built.
  bool OutlineBusy() const;

  // --- Commands ("BrowserUpdate", "BrowserSync", "Fav...", "FileViewUpdate")
  bool HasCommand(std::string_view name) const;
  bool CommandEnabled(std::string_view name) const;
  // Runs a command; false when it is not the pane's or not enabled.
  bool RunCommand(std::string_view name);

  // --- Pages and focus ---------------------------------------------------------
  int CurrentPage() const { return currentIndex(); }
  void ShowPage(int page);
  int FileSubPage() const;
  void ShowFileSubPage(int subPage);
  // F12 into the pane: focuses the control of the page shown.
  void FocusPage();
  bool ContainsFocus() const;
  // "次のタブ" / "前のタブ" with the focus in the pane.
  void StepPage(bool forward);

  // --- Parts (tests and the window's focus rules) ------------------------------
  QTreeView* BrowserTree() const { return browserTree_; }
  QTreeWidget* FavoritesTree() const { return favTree_; }
  QListWidget* OpenDocumentsList() const { return docList_; }
  // The file view is made the first time it is needed.
  QTreeView* FolderTree();
  QListView* FileList();
  QComboBox* MaskBox();
  bool FileListBusy() const;
  QString CurrentFolder() const;
  void SelectFolder(const QString& path);
  TFavoriteTree& Favorites() { return favorites_; }
  // Adds a file to the favourites before / into `target` (nullptr: the
  // root), with the text check and the already-there warning.
  void AddFavorite(const std::string& path, TFavoriteNode* target);
  // A drag inside the favourites tree dropped `node` on `target`.
  void DropFavorite(TFavoriteNode& node, TFavoriteNode* target);
  // Files dropped from the desktop on `target` (nullptr: empty space).
  void FavoritesDropped(const QStringList& files, TFavoriteNode* target);
  TFavoriteNode* SelectedFavorite() const;
  void SelectFavorite(const TFavoriteNode* node);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  friend class TFavoritesTree;

  // Construction.
  QWidget* BuildBrowserPage();
  QWidget* BuildFavoritesPage();
  QWidget* BuildFilesPage();
  void BuildActions();
  QAction* MakeAction(const char* name, const char* caption);
  void ApplyLook(QWidget* widget, const TPanelLook& look);
  void ApplyLooks();

  // Outline (left_pane_outline.cpp).
  void StartOutlineBuild(bool restoreSelection, bool explicitRequest);
  void CopySnapshotSlice();
  void ApplyOutline(int generation, std::shared_ptr<TOutlineResult> result);
  void OutlineActivated(const QModelIndex& index, bool doubleClick);
  void AutoUpdateFired();

  // Favourites (left_pane_favorites.cpp).
  void RebuildFavoritesView(const TFavoriteNode* select);
  void FavoriteCommand(std::string_view name);
  void FavoriteRenamed(QTreeWidgetItem* item);
  void FavoriteOpen();
  void FavoriteDelete();
  void FavoritesMenu(const QPoint& at);
  bool FavoritesKey(int key);
  bool FavoriteEditing() const;
  TFavoriteNode* NodeOf(QTreeWidgetItem* item) const;
  void RefreshFavoriteActions();
  TAnswer Say(const QString& caption, const QString& text, TIcon icon, TButtons buttons);

  // Files (left_pane_files.cpp).
  void EnsureFileView();
  void BuildFolderModel(const QString& select);
  void ListFiles();
  void OpenListedFile(const QModelIndex& index);
  void FilesListed(int generation, QStringList names);
  void DocumentChosen(int row, bool focusEditor);
  void SelectActiveDocumentNode();
  TLeftPaneFocus FocusKind() const;

  TLeftPaneHost& host_;
  TLeftPaneSettings settings_;
  bool subPageRestored_ = false;
  std::map<std::string, QAction*, std::less<>> actions_;

  // Browser page.
  QToolBar* browserBar_ = nullptr;
  QTreeView* browserTree_ = nullptr;
  TOutlineModel* outlineModel_ = nullptr;
  std::unique_ptr<TPaneWorker> outlineWorker_;
  std::unique_ptr<TOutlineSnapshot> snapshot_;
  QTimer snapshotTimer_;
  QTimer autoUpdate_;
  int outlineGeneration_ = 0;
  int outlineApplied_ = 0;
  std::string browsedName_;
  int browsedLineCount_ = -1;
  bool pendingJump_ = false;
  std::string lastError_;

  // Favourites page.
  QToolBar* favBar_ = nullptr;
  QTreeWidget* favTree_ = nullptr;
  TFavoriteTree favorites_;
  bool rebuildingFavorites_ = false;

  // Files page.
  QTabWidget* filePages_ = nullptr;
  QListWidget* docList_ = nullptr;
  QWidget* viewPage_ = nullptr;
  QSplitter* viewSplitter_ = nullptr;
  QTreeView* folderTree_ = nullptr;
  QFileSystemModel* folderModel_ = nullptr;
  QListView* fileList_ = nullptr;
  QStringListModel* fileModel_ = nullptr;
  QComboBox* maskBox_ = nullptr;
  std::unique_ptr<TPaneWorker> listWorker_;
  int listGeneration_ = 0;
  int listApplied_ = 0;
  std::shared_ptr<std::atomic<bool>> listStop_;
  QString listedFolder_;
};

}  // namespace qv
