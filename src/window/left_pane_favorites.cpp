// The favourites page: the tree drawn from TFavoriteTree, its popup
// commands, the add dialog, drops from the desktop and drags inside the
// tree, renaming folders in place, the delete question and the keys.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>
#include <functional>

#include "textio/file_ops.h"
#include "widgets/key_map.h"
#include "window/left_pane.h"
#include "window/utf8_text.h"

namespace qv {

// The tree control: drags start only from the node pressed; drops are
// turned into tree moves or additions and done after the drop has ended.
class TFavoritesTree : public QTreeWidget {
 public:
  // NoEditTriggers means folders are renamed only through editItem, which FavFolder and FavEdit
  // call. The custom menu policy makes a right click emit customContextMenuRequested, which the
  // pane connects to FavoritesMenu.
  explicit TFavoritesTree(TLeftPane& pane) : QTreeWidget(&pane), pane_(pane) {
    setObjectName(QStringLiteral("TreeViewFav"));
    setHeaderHidden(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
  }
  // While this is true, FavAdd and FavDel are disabled and FavoritesKey takes no keys.
  bool Editing() const { return state() == QAbstractItemView::EditingState; }

 protected:
  // A persistent index is kept so that clearing the tree in a rebuild invalidates it. A right
  // click makes the pressed item current, so the popup menu acts on it.
  void mousePressEvent(QMouseEvent* event) override {
    pressed_ = indexAt(event->position().toPoint());
    if (event->button() == Qt::RightButton && Pressed()) setCurrentItem(Pressed());
    QTreeWidget::mousePressEvent(event);
  }
  // The base handler runs first. The file opens only if the item under the mouse is both the item
  // pressed and the current item, so a rebuild between the press and the double click opens
  // nothing.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    QTreeWidget::mouseDoubleClickEvent(event);
    if (item && item == Pressed() && item == currentItem()) pane_.FavoriteOpen();
  }
  // A drag starts only from the pressed item, and only when it is also the current item.
  void startDrag(Qt::DropActions actions) override {
    if (Pressed() && Pressed() == currentItem()) QTreeWidget::startDrag(actions);
  }
  // Drags from this tree and any drag carrying URLs are accepted; anything else is ignored.
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->source() == this || event->mimeData()->hasUrls()) event->acceptProposedAction();
    else event->ignore();
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (event->source() == this || event->mimeData()->hasUrls()) event->acceptProposedAction();
    else event->ignore();
  }
  // A drop on empty space gives a null target node. Both kinds of drop are deferred with a zero
  // timer, so the rebuild that follows does not clear items while the view is still handling the
  // drop. The raw node pointers are checked later with Holds. Only local-file URLs are kept.
  void dropEvent(QDropEvent* event) override {
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    TFavoriteNode* targetNode = pane_.NodeOf(target);
    if (event->source() == this) {
      TFavoriteNode* dragged = pane_.NodeOf(Pressed());
      if (dragged) {
        QTimer::singleShot(0, &pane_, [this, dragged, targetNode] { pane_.DropFavorite(*dragged, targetNode); });
      }
    } else {
      QStringList files;
      for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) files << url.toLocalFile();
      }
      QTimer::singleShot(0, &pane_, [this, files, targetNode] { pane_.FavoritesDropped(files, targetNode); });
    }
    // Not a move for the view: it must not remove the dragged row itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
  }

 private:
  // The item under the mouse when the button went down (none once the
  // tree has been rebuilt since).
  QTreeWidgetItem* Pressed() const { return pressed_.isValid() ? itemFromIndex(pressed_) : nullptr; }

  TLeftPane& pane_;
  QPersistentModelIndex pressed_;
};

// The expand and collapse handlers copy the state into node.Expanded, and itemChanged handles
// renames. All three are muted by rebuildingFavorites_, because RebuildFavoritesView emits them as
// it fills the tree.
QWidget* TLeftPane::BuildFavoritesPage() {
  favTree_ = new TFavoritesTree(*this);
  favTree_->installEventFilter(this);
  favBar_ = new QToolBar(this);
  favBar_->setObjectName(QStringLiteral("ToolBarFav"));
  favBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const char* name : {"FavAdd", "FavFolder", "FavDel", "FavUp", "FavDown"}) favBar_->addAction(actions_.at(name));
  connect(favTree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (TFavoriteNode* node = NodeOf(item); node && !rebuildingFavorites_) node->Expanded = true;
  });
  connect(favTree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    if (TFavoriteNode* node = NodeOf(item); node && !rebuildingFavorites_) node->Expanded = false;
  });
  connect(favTree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
    if (!rebuildingFavorites_) FavoriteRenamed(item);
  });
  connect(favTree_, &QTreeWidget::currentItemChanged, this, [this] { RefreshFavoriteActions(); });
  connect(favTree_, &QTreeWidget::customContextMenuRequested, this, &TLeftPane::FavoritesMenu);
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(favBar_);
  layout->addWidget(favTree_, 1);
  return page;
}

// The root is always expanded; ExpandAll follows the setting as it is at this call. The rebuilt
// view selects the root.
void TLeftPane::LoadFavorites(const std::vector<TFavoriteEntry>& entries) {
  favorites_.Load(entries);
  favorites_.Root().Expanded = true;
  if (settings_.Favorites.ExpandAll) favorites_.ExpandAll(favorites_.Root());
  RebuildFavoritesView(&favorites_.Root());
}

// UserRole holds the node's address as stored by RebuildFavoritesView, and a null item gives null.
// The pointer is only meaningful while that node is still in favorites_.
TFavoriteNode* TLeftPane::NodeOf(QTreeWidgetItem* item) const {
  return item ? reinterpret_cast<TFavoriteNode*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

TFavoriteNode* TLeftPane::SelectedFavorite() const { return NodeOf(favTree_->currentItem()); }

namespace {

// File nodes show the file name from their path, read as UTF-8. Folders and the root show Name
// converted from code page 932.
QString FavoriteText(const TFavoriteNode& node) {
  if (node.Kind == TFavoriteKind::File) return QString::fromStdString(FavoriteFileName(node.Path));
  return FromCp932(node.Name);
}

}  // namespace

// The tree is cleared and refilled depth-first from the root. icons is indexed by the integer
// value of Kind, so Kind must map to 0..2. Files get no drop flag, and only folders are editable.
// If select is not found, the first top-level item, the root, becomes current.
void TLeftPane::RebuildFavoritesView(const TFavoriteNode* select) {
  rebuildingFavorites_ = true;
  favTree_->clear();
  QStyle* st = style();
  const QIcon icons[] = {st->standardIcon(QStyle::SP_DirHomeIcon), st->standardIcon(QStyle::SP_DirIcon),
                         st->standardIcon(QStyle::SP_FileIcon)};
  QTreeWidgetItem* selected = nullptr;
  std::function<void(QTreeWidgetItem*, TFavoriteNode&)> add = [&](QTreeWidgetItem* parent, TFavoriteNode& node) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(favTree_);
    item->setText(0, FavoriteText(node));
    item->setIcon(0, icons[static_cast<int>(node.Kind)]);
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(&node)));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (node.Kind != TFavoriteKind::File) flags |= Qt::ItemIsDropEnabled;
    if (node.Kind == TFavoriteKind::Folder) flags |= Qt::ItemIsEditable;  // renamed in place
    item->setFlags(flags);
    if (&node == select) selected = item;
    for (auto& child : node.Children) add(item, *child);
    item->setExpanded(node.Expanded);
  };
  add(nullptr, favorites_.Root());
  rebuildingFavorites_ = false;
  favTree_->setCurrentItem(selected ? selected : favTree_->topLevelItem(0));
  RefreshFavoriteActions();
}

// This is a linear walk. A node that is not in the view leaves the current item unchanged.
void TLeftPane::SelectFavorite(const TFavoriteNode* node) {
  for (QTreeWidgetItemIterator it(favTree_); *it; ++it) {
    if (NodeOf(*it) == node) {
      favTree_->setCurrentItem(*it);
      return;
    }
  }
}

// rfind(..., 0) == 0 is a prefix test for "Fav".
void TLeftPane::RefreshFavoriteActions() {
  for (auto& [name, action] : actions_) {
    if (name.rfind("Fav", 0) == 0) action->setEnabled(CommandEnabled(name));
  }
}

// The text check comes first, then the duplicate check with SameFileName; either failure shows a
// box and adds nothing. The view is rebuilt keeping the current selection, not the new node.
void TLeftPane::AddFavorite(const std::string& path, TFavoriteNode* target) {
  const TextFileCheck check = CheckTextFile(path);
  if (!check.ok) {
    Say(host_.ApplicationTitle(), U(check.message), TIcon::Error, TButtons::Ok);
    return;
  }
  if (favorites_.FindFile(path, SameFileName)) {
    Say(host_.ApplicationTitle(), U("\"" + path + "\"は既に登録されています。"), TIcon::Warning, TButtons::Ok);
    return;
  }
  TFavoriteNode& node = favorites_.AddFile(path, target);
  node.Name = ToCp932(QString::fromStdString(node.Name), nullptr);
  RebuildFavoritesView(SelectedFavorite());
}

namespace {

// A depth-first search by address: true when node is tree itself or any node below it.
bool Holds(const TFavoriteNode& tree, const TFavoriteNode* node) {
  if (&tree == node) return true;
  for (const auto& child : tree.Children) {
    if (Holds(*child, node)) return true;
  }
  return false;
}

}  // namespace

// A null target (a drop on empty space) passes the check and goes to Drop.
void TLeftPane::DropFavorite(TFavoriteNode& node, TFavoriteNode* target) {
  // A drop is done after the drag has ended: both nodes must still be there.
  if (!Holds(favorites_.Root(), &node) || (target && !Holds(favorites_.Root(), target))) return;
  favorites_.Drop(node, target);
  RebuildFavoritesView(&node);
}

// A target no longer in the tree becomes null. Each file is added on its own and may show its own
// box. The window is raised afterwards, since the drop came from another program.
void TLeftPane::FavoritesDropped(const QStringList& files, TFavoriteNode* target) {
  if (target && !Holds(favorites_.Root(), target)) target = nullptr;
  for (const QString& file : files) AddFavorite(file.toStdString(), target);
  if (QWidget* top = window()) {
    top->raise();
    top->activateWindow();
  }
}

// selected is read before the command runs. FavAdd with a cancelled dialog adds nothing. FavFolder
// expands the root so the new folder is visible, selects it and opens its in-place editor.
void TLeftPane::FavoriteCommand(std::string_view name) {
  TFavoriteNode* selected = SelectedFavorite();
  if (name == "FavOpen") {
    FavoriteOpen();
  } else if (name == "FavAdd") {
    const QStringList files = host_.AskFavoriteFiles();
    for (const QString& file : files) AddFavorite(file.toStdString(), selected);
  } else if (name == "FavAddCurrentOpen") {
    const std::string current = host_.ActiveFileName();
    if (!current.empty()) AddFavorite(current, selected);
  } else if (name == "FavFolder") {
    TFavoriteNode& folder = favorites_.AddFolder();
    favorites_.Root().Expanded = true;
    RebuildFavoritesView(&folder);
    favTree_->editItem(favTree_->currentItem());
  } else if (name == "FavEdit") {
    favTree_->editItem(favTree_->currentItem());
  } else if (name == "FavDel") {
    FavoriteDelete();
  } else if (name == "FavUp" || name == "FavDown") {
    // Only with the focus in the tree, so a shortcut typed elsewhere does
    // not rearrange the favourites.
    if (!favTree_->hasFocus() || !selected) return;
    // A false return from MoveUp or MoveDown skips the rebuild.
    if (name == "FavUp" ? favorites_.MoveUp(*selected) : favorites_.MoveDown(*selected)) {
      RebuildFavoritesView(selected);
    }
  } else if (name == "FavExpandAll" && selected) {
    favorites_.ExpandAll(*selected);
    RebuildFavoritesView(selected);
  }
}

// Only file nodes open. The error_code overload of exists() reports a failed check as missing
// instead of throwing. The result of OpenDocument is not used.
void TLeftPane::FavoriteOpen() {
  const TFavoriteNode* node = SelectedFavorite();
  if (!node || node->Kind != TFavoriteKind::File) return;
  std::error_code ec;
  if (std::filesystem::exists(node->Path, ec)) {
    host_.OpenDocument(node->Path);
  } else {
    Say(host_.ApplicationTitle(), U("\"" + node->Path + "\"は存在しません。"), TIcon::Error, TButtons::Ok);
  }
}

// CanDelete gates the question, which is captioned with the node's text. The parent is read before
// Delete so that the rebuild can select it.
void TLeftPane::FavoriteDelete() {
  TFavoriteNode* node = SelectedFavorite();
  if (!node || !TFavoriteTree::CanDelete(*node)) return;
  const TAnswer answer = Say(FavoriteText(*node), QStringLiteral("お気に入りから削除します。よろしいですか？"),
                             TIcon::Question, TButtons::YesNo);
  if (answer != TAnswer::Yes) return;
  const TFavoriteNode* parent = node->Parent;
  favorites_.Delete(*node);
  RebuildFavoritesView(parent);
}

// itemChanged fires for any change of an item, so only folder nodes take the edited text, stored
// as code page 932.
void TLeftPane::FavoriteRenamed(QTreeWidgetItem* item) {
  TFavoriteNode* node = NodeOf(item);
  if (!node || node->Kind != TFavoriteKind::Folder) return;
  node->Name = ToCp932(item->text(0), nullptr);
}

// A right click on an item makes it current; empty space keeps the current item. Actions are
// refreshed before the menu opens, so their enabled states match the selection. The point is in
// viewport coordinates.
void TLeftPane::FavoritesMenu(const QPoint& at) {
  if (QTreeWidgetItem* item = favTree_->itemAt(at)) favTree_->setCurrentItem(item);
  RefreshFavoriteActions();
  QMenu menu(this);
  menu.addAction(actions_.at("FavOpen"));
  menu.addSeparator();
  for (const char* name : {"FavAdd", "FavAddCurrentOpen", "FavFolder", "FavDel"}) menu.addAction(actions_.at(name));
  menu.addSeparator();
  for (const char* name : {"FavUp", "FavDown"}) menu.addAction(actions_.at(name));
  menu.addSeparator();
  for (const char* name : {"FavExpandAll", "FavEdit"}) menu.addAction(actions_.at(name));
  menu.exec(favTree_->viewport()->mapToGlobal(at));
}

// The static_cast holds because favTree_ is always created as a TFavoritesTree in
// BuildFavoritesPage.
bool TLeftPane::FavoriteEditing() const { return static_cast<TFavoritesTree*>(favTree_)->Editing(); }

// While editing, no key is taken, so Delete and Enter reach the editor. Delete and Insert return
// false when their command is disabled, which lets the tree handle the key. Enter is always taken,
// even when the selection is not a file.
bool TLeftPane::FavoritesKey(int key) {
  if (FavoriteEditing()) return false;
  switch (key) {
    case Qt::Key_Delete: return CommandEnabled("FavDel") && RunCommand("FavDel");
    case Qt::Key_Insert: return CommandEnabled("FavAdd") && RunCommand("FavAdd");
    case Qt::Key_Return:
    case Qt::Key_Enter: FavoriteOpen(); return true;
    default: return false;
  }
}

}  // namespace qv
