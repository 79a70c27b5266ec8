// The left pane's pages, settings, open-documents list, commands and the
// page and focus steps.
#include "window/left_pane.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editor/propset_editor.h"
#include "widgets/key_map.h"
#include "widgets/grid_painter.h"
#include "window/settings_color.h"
#include "window/left_pane_outline.h"
#include "window/left_pane_worker.h"
#include "window/utf8_text.h"

namespace qv {
namespace {

QWidget* Page(QWidget* parent, QToolBar* bar, QWidget* body) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (bar) layout->addWidget(bar);
  layout->addWidget(body, 1);
  return page;
}

bool IsEnter(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

// Order matters here: BuildActions must come before the page builders, which fetch actions with
// actions_.at() and would throw std::out_of_range on a name not yet made. ApplyLooks needs
// browserBar_ and favBar_, so it comes after the pages.
TLeftPane::TLeftPane(TLeftPaneHost& host, QWidget* parent)
    : QTabWidget(parent),
      host_(host),
      outlineWorker_(std::make_unique<TPaneWorker>()),
      listWorker_(std::make_unique<TPaneWorker>()) {
  setObjectName(QStringLiteral("LeftPanel"));
  setTabPosition(QTabWidget::South);
  BuildActions();
  addTab(BuildBrowserPage(), QStringLiteral("ブラウザ"));
  addTab(BuildFavoritesPage(), QStringLiteral("お気に入り"));
  addTab(BuildFilesPage(), QStringLiteral("ファイル"));

  // With an interval of 0 and no single-shot flag, this timer fires each time the event loop is
  // idle until it is stopped, so CopySnapshotSlice runs in slices between other events.
  snapshotTimer_.setInterval(0);
  connect(&snapshotTimer_, &QTimer::timeout, this, &TLeftPane::CopySnapshotSlice);
  // Single-shot: AutoUpdateFired runs once per start, and each new start pushes the timeout back.
  autoUpdate_.setSingleShot(true);
  connect(&autoUpdate_, &QTimer::timeout, this, &TLeftPane::AutoUpdateFired);
  // The visibility check keeps tab changes made while the window is hidden from starting an
  // outline build.
  connect(this, &QTabWidget::currentChanged, this, [this](int page) {
    if (page == kLeftPageBrowser && window()->isVisible()) RefreshOutline();
  });
  ApplyLooks();
  // An empty entry list: the favourites view starts with only what TFavoriteTree::Load builds from
  // nothing, rooted at Root().
  LoadFavorites({});
}

TLeftPane::~TLeftPane() {
  // The workers end first: a job that finishes now posts to a pane that is
  // going away, and Qt drops the call with the pane.
  outlineWorker_.reset();
  // Both workers are reset in the body, before the timers, snapshot and widgets are destroyed.
  listWorker_.reset();
}

// The name is copied into a std::string captured by value, so the lambda does not keep the const
// char*. A trigger goes through RunCommand, which checks CommandEnabled again, so an action left
// enabled by mistake cannot run a disabled command.
QAction* TLeftPane::MakeAction(const char* name, const char* caption) {
  auto* action = new QAction(U(caption), this);
  const std::string key(name);
  actions_[key] = action;
  connect(action, &QAction::triggered, this, [this, key] { RunCommand(key); });
  return action;
}

// Twelve actions. Their names are the command names that HasCommand and RunCommand accept, and
// RefreshFavoriteActions finds the favourites commands by the "Fav" prefix.
void TLeftPane::BuildActions() {
  MakeAction("BrowserUpdate", "更新");
  MakeAction("BrowserSync", "同期");
  MakeAction("FavOpen", "ファイルを開く(&O)");
  MakeAction("FavAdd", "お気に入りに追加(&A)");
  MakeAction("FavAddCurrentOpen", "現在開いているファイルを追加(&Z)");
  MakeAction("FavFolder", "フォルダを作成(&F)");
  MakeAction("FavDel", "お気に入りから削除(&D)");
  MakeAction("FavUp", "上に移動(&U)");
  MakeAction("FavDown", "下に移動(&N)");
  MakeAction("FavExpandAll", "すべて展開(&X)");
  MakeAction("FavEdit", "編集(&E)");
  MakeAction("FileViewUpdate", "更新");
}

// A single click passes doubleClick false and a double click passes true; OutlineActivated decides
// what each does with the setting.
QWidget* TLeftPane::BuildBrowserPage() {
  browserBar_ = new QToolBar(this);
  browserBar_->setObjectName(QStringLiteral("ToolBarBrowser"));
  browserBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  browserBar_->addAction(actions_.at("BrowserUpdate"));
  browserBar_->addAction(actions_.at("BrowserSync"));
  browserTree_ = new QTreeView(this);
  browserTree_->setObjectName(QStringLiteral("TreeViewBrowser"));
  browserTree_->setHeaderHidden(true);
  browserTree_->setUniformRowHeights(true);
  browserTree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  outlineModel_ = new TOutlineModel(this);
  QStyle* st = style();
  outlineModel_->SetIcons({st->standardIcon(QStyle::SP_FileIcon), st->standardIcon(QStyle::SP_ArrowRight),
                           st->standardIcon(QStyle::SP_DirIcon),
                           st->standardIcon(QStyle::SP_FileDialogDetailedView)});
  browserTree_->setModel(outlineModel_);
  // The filter lets eventFilter catch Enter in the tree, jump to the node and swallow the key.
  browserTree_->installEventFilter(this);
  connect(browserTree_, &QTreeView::clicked, this, [this](const QModelIndex& i) { OutlineActivated(i, false); });
  connect(browserTree_, &QTreeView::doubleClicked, this,
          [this](const QModelIndex& i) { OutlineActivated(i, true); });
  return Page(this, browserBar_, browserTree_);
}

// A list row is passed as a host document index, so rows must stay in the host's tab order.
// DocumentAdded and DocumentsChanged keep that order. Exactly one of the two handlers acts,
// depending on Files.DblClick.
QWidget* TLeftPane::BuildFilesPage() {
  filePages_ = new QTabWidget(this);
  filePages_->setObjectName(QStringLiteral("PageControlFile"));
  filePages_->setTabPosition(QTabWidget::South);
  docList_ = new QListWidget(filePages_);
  docList_->setObjectName(QStringLiteral("TreeViewFileList"));
  docList_->installEventFilter(this);
  connect(docList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (!settings_.Files.DblClick) DocumentChosen(docList_->row(item), true);
  });
  connect(docList_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    if (settings_.Files.DblClick) DocumentChosen(docList_->row(item), true);
  });
  // The view page starts empty, with a margin-free layout that EnsureFileView fills.
  viewPage_ = new QWidget(filePages_);
  viewPage_->setLayout(new QVBoxLayout);
  viewPage_->layout()->setContentsMargins(0, 0, 0, 0);
  filePages_->addTab(docList_, QStringLiteral("一覧"));
  filePages_->addTab(viewPage_, QStringLiteral("ビュー"));
  // The file view is made the first time its page is shown.
  viewPage_->installEventFilter(this);
  return filePages_;
}

// A null widget is skipped, so this can be called for file-view widgets that are not built yet. An
// empty FontName or a FontSize of 0 or less keeps the widget's current value. For example,
// FontSize 0 keeps its point size. ColorOf falls back to the palette's current colour.
void TLeftPane::ApplyLook(QWidget* widget, const TPanelLook& look) {
  if (!widget) return;
  QFont font = widget->font();
  if (!look.FontName.empty()) font.setFamily(FromCp932(look.FontName));
  if (look.FontSize > 0) font.setPointSize(look.FontSize);
  widget->setFont(font);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Text, ColorOf(look.Color, palette.color(QPalette::Text)));
  palette.setColor(QPalette::Base, ColorOf(look.BkColor, palette.color(QPalette::Base)));
  widget->setPalette(palette);
}

// The sub-page is restored only on the first call, and only if the file view is not built yet. The
// flag is set either way, so later calls never restore it. ShowFileSubPage ignores an index that
// is not one of the two sub-pages.
void TLeftPane::ApplySettings(const TLeftPaneSettings& settings) {
  settings_ = settings;
  ApplyLooks();
  // The file page's sub-page of the last run, once (at start).
  if (!subPageRestored_ && !folderTree_) ShowFileSubPage(settings_.Files.ActiveIndex);
  subPageRestored_ = true;
}

// This runs from the constructor with default settings and again after each ApplySettings.
// browserBar_ and favBar_ are used unchecked, so it must follow the page builders.
void TLeftPane::ApplyLooks() {
  ApplyLook(browserTree_, settings_.Browser.Look);
  browserTree_->setAnimated(false);
  // Without double click a node follows the mouse (hot tracking) and a
  // single click jumps.
  browserTree_->setMouseTracking(!settings_.Browser.DblClick);
  // This is the same rule CommandEnabled applies to "BrowserSync" when sorted.
  actions_.at("BrowserSync")->setEnabled(!settings_.Browser.Sorted);
  browserBar_->setVisible(settings_.ShowBrowserToolBar);
  ApplyLook(favTree_, settings_.Favorites.Look);
  favBar_->setVisible(settings_.ShowFavToolBar);
  ApplyLook(docList_, settings_.Files.Look);
  ApplyLook(folderTree_, settings_.Files.Look);
  ApplyLook(fileList_, settings_.Files.Look);
  ApplyLook(maskBox_, settings_.Files.Look);
  // The typed text is kept and signals are blocked, so clearing and refilling the box emits no
  // change signals. The list is always "*.*" first, then the MaskItems.
  if (maskBox_) {
    const QString text = maskBox_->currentText();
    maskBox_->blockSignals(true);
    maskBox_->clear();
    maskBox_->addItem(QStringLiteral("*.*"));
    maskBox_->addItems(settings_.MaskItems);
    maskBox_->setEditText(text);
    maskBox_->blockSignals(false);
  }
}

// The favourites and the sub-page are always written. The folder, mask and tree height are written
// only once the file view exists, and otherwise the caller's values stay. The height is stored
// only when the first splitter size is positive, so a collapsed tree (0) keeps the old height.
void TLeftPane::StoreState(TFilePanelInfo& files, std::vector<TFavoriteEntry>& favorites) const {
  favorites = favorites_.Entries();
  files.ActiveIndex = FileSubPage();
  if (!folderTree_) return;
  files.LastDir = CurrentFolder().toStdString();
  files.LastMask = maskBox_->currentText().toStdString();
  const QList<int> sizes = viewSplitter_->sizes();
  if (!sizes.isEmpty() && sizes.front() > 0) files.TreeViewHeight = sizes.front();
}

// --- Open documents ------------------------------------------------------------------

void TLeftPane::DocumentAdded() {
  // The fast path applies only when the list is exactly one row behind the host. Example: host 3
  // and list 2 appends caption 2 and selects it, while host 3 and list 1 rebuilds every row. A
  // count of 0 does nothing.
  const int count = host_.DocumentCount();
  if (count <= 0) return;
  if (docList_->count() != count - 1) {
    DocumentsChanged();
    return;
  }
  auto* item = new QListWidgetItem(style()->standardIcon(QStyle::SP_FileIcon), host_.DocumentCaption(count - 1));
  docList_->addItem(item);
  docList_->setCurrentItem(item);
}

void TLeftPane::DocumentsChanged() {
  docList_->clear();
  const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
  for (int i = 0; i < host_.DocumentCount(); ++i) docList_->addItem(new QListWidgetItem(icon, host_.DocumentCaption(i)));
  SelectActiveDocumentNode();
}

// Captions are updated in place when the counts match; otherwise every row is rebuilt.
void TLeftPane::DocumentCaptionsChanged() {
  if (docList_->count() != host_.DocumentCount()) {
    DocumentsChanged();
    return;
  }
  for (int i = 0; i < docList_->count(); ++i) docList_->item(i)->setText(host_.DocumentCaption(i));
  SelectActiveDocumentNode();
}

// An active index outside the list, such as -1 with no document, leaves the selection as it is.
void TLeftPane::SelectActiveDocumentNode() {
  const int active = host_.ActiveDocumentIndex();
  if (active < 0 || active >= docList_->count()) return;
  docList_->setCurrentRow(active);
  docList_->scrollToItem(docList_->item(active));
}

void TLeftPane::ActiveDocumentChanged() {
  SelectActiveDocumentNode();
  RefreshOutline();
}

// The row is checked against the host's count, not the list's. Clicks pass focusEditor true; Enter
// in the list passes false, so the focus stays in the list.
void TLeftPane::DocumentChosen(int row, bool focusEditor) {
  if (row < 0 || row >= host_.DocumentCount()) return;
  host_.ActivateDocument(row, focusEditor);
}

// --- Commands -------------------------------------------------------------------------

bool TLeftPane::HasCommand(std::string_view name) const { return actions_.find(name) != actions_.end(); }

// Unknown names are false. While a folder name is being edited, FavAdd and FavDel are off; every
// other favourites command is decided by FavoriteCommandEnabled with the selected node.
bool TLeftPane::CommandEnabled(std::string_view name) const {
  if (!HasCommand(name)) return false;
  if (name == "BrowserSync") return !settings_.Browser.Sorted;
  if (name == "BrowserUpdate" || name == "FileViewUpdate") return true;
  if (FavoriteEditing() && (name == "FavAdd" || name == "FavDel")) return false;
  return FavoriteCommandEnabled(name, SelectedFavorite());
}

// FileViewUpdate fails until the file view is built, then rereads the folder model keeping the
// current folder. The favourites commands return true even when FavoriteCommand changed nothing.
bool TLeftPane::RunCommand(std::string_view name) {
  if (!CommandEnabled(name)) return false;
  if (name == "BrowserUpdate") {
    RebuildOutline();
  } else if (name == "BrowserSync") {
    SyncOutline();
  } else if (name == "FileViewUpdate") {
    if (!folderTree_) return false;
    BuildFolderModel(CurrentFolder());
  } else {
    // The favourites commands act only on the favourites page in view.
    if (!isVisible() || currentIndex() != kLeftPageFavorites) return false;
    FavoriteCommand(name);
    RefreshFavoriteActions();
  }
  return true;
}

// --- Pages and focus ---------------------------------------------------------------------

void TLeftPane::ShowPage(int page) {
  // A page outside 0..count()-1 is ignored.
  if (page >= 0 && page < count()) setCurrentIndex(page);
}

int TLeftPane::FileSubPage() const { return filePages_->currentIndex(); }

void TLeftPane::ShowFileSubPage(int subPage) {
  if (subPage == kFileSubPageList || subPage == kFileSubPageView) filePages_->setCurrentIndex(subPage);
}

// Any page other than the browser and favourites pages counts as the files page. The view case
// calls FolderTree() rather than folderTree_, which stays null until the file view is built.
void TLeftPane::FocusPage() {
  switch (currentIndex()) {
    case kLeftPageBrowser: browserTree_->setFocus(); break;
    case kLeftPageFavorites: favTree_->setFocus(); break;
    default:
      if (FileSubPage() == kFileSubPageView) FolderTree()->setFocus();
      else docList_->setFocus();
      break;
  }
}

bool TLeftPane::ContainsFocus() const {
  const QWidget* focus = QApplication::focusWidget();
  // The pane itself or any widget inside it counts.
  return focus && (focus == this || isAncestorOf(focus));
}

// Only the open-documents list and the view page are told apart; focus on the browser or
// favourites page is Other.
TLeftPaneFocus TLeftPane::FocusKind() const {
  const QWidget* focus = QApplication::focusWidget();
  if (!focus) return TLeftPaneFocus::Other;
  if (focus == docList_ || docList_->isAncestorOf(focus)) return TLeftPaneFocus::OpenDocuments;
  if (focus == viewPage_ || viewPage_->isAncestorOf(focus)) return TLeftPaneFocus::FileView;
  return TLeftPaneFocus::Other;
}

// The focus is read before switching pages, because the switch can hide the focused widget.
// StepLeftPane picks the page and sub-page from the current place, the direction, the focus kind
// and the page count. The focus moves into the new page only if the pane had it.
void TLeftPane::StepPage(bool forward) {
  const bool hadFocus = ContainsFocus();
  const TLeftPanePlace to = StepLeftPane({currentIndex(), FileSubPage()}, forward, FocusKind(), count());
  setCurrentIndex(to.Page);
  ShowFileSubPage(to.FileSubPage);
  if (hadFocus) FocusPage();
}

// RefreshOutline itself checks that the browser page is showing.
void TLeftPane::showEvent(QShowEvent* event) {
  QTabWidget::showEvent(event);
  // Showing the pane refreshes the outline (after the show has completed).
  QTimer::singleShot(0, this, [this] { RefreshOutline(); });
}

// Enter is swallowed (true) for the outline tree, the document list and the file list, so the
// widget does not also act on it. A favourites key press is swallowed only when FavoritesKey took
// it, and every key release there refreshes the favourites actions.
bool TLeftPane::eventFilter(QObject* watched, QEvent* event) {
  // There is no return here: the Show event still reaches the base filter.
  if (watched == viewPage_ && event->type() == QEvent::Show) EnsureFileView();
  if (watched == browserTree_ && IsEnter(event)) {
    JumpToSelectedNode();
    return true;
  }
  if (watched == docList_ && IsEnter(event)) {
    DocumentChosen(docList_->currentRow(), false);
    return true;
  }
  if (watched == fileList_ && IsEnter(event)) {
    OpenListedFile(fileList_->currentIndex());
    return true;
  }
  if (watched == favTree_ && event->type() == QEvent::KeyPress) {
    if (FavoritesKey(static_cast<QKeyEvent*>(event)->key())) return true;
  }
  if (watched == favTree_ && event->type() == QEvent::KeyRelease) RefreshFavoriteActions();
  return QTabWidget::eventFilter(watched, event);
}

TAnswer TLeftPane::Say(const QString& caption, const QString& text, TIcon icon, TButtons buttons) {
  return host_.Ask(caption, text, icon, buttons);
}

}  // namespace qv
