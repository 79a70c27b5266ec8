// The file page's "ビュー": the folder tree (read lazily by
// QFileSystemModel), the file list of the selected folder (read on a
// worker, so a folder of a hundred thousand files never stops the window)
// and the mask box.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListView>
#include <QSplitter>
#include <QStringListModel>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "window/left_pane.h"
#include "window/left_pane_worker.h"

namespace qv {
namespace {

// Stacks `parts` top to bottom with no margins or spacing. Only the `stretch` part gets stretch
// factor 1, so it takes all spare height while the others keep their size hint. For {bar,
// folderTree_}, the toolbar keeps its height and the tree fills the rest.
QWidget* Column(QWidget* parent, std::initializer_list<QWidget*> parts, QWidget* stretch) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (QWidget* part : parts) layout->addWidget(part, part == stretch ? 1 : 0);
  return box;
}

// The folder itself when it exists, else its nearest existing parent.
QString ExistingFolder(QString path) {
  // Climbs one level per turn until a folder exists. For example, "/home/a/gone/x.txt", where
  // "gone" is missing, goes to "/home/a/gone" and then to "/home/a", which is returned. If a step
  // no longer changes the path, or the path is empty, the home folder is returned.
  while (!path.isEmpty()) {
    const QFileInfo info(path);
    if (info.isDir()) return info.absoluteFilePath();
    const QString up = info.absolutePath();
    if (up == path) break;
    path = up;
  }
  return QDir::homePath();
}

}  // namespace

// Each accessor builds the file view on first use, so callers never get a null widget.
QTreeView* TLeftPane::FolderTree() {
  EnsureFileView();
  return folderTree_;
}

QListView* TLeftPane::FileList() {
  EnsureFileView();
  return fileList_;
}

QComboBox* TLeftPane::MaskBox() {
  EnsureFileView();
  return maskBox_;
}

// Busy from the moment ListFiles takes a new generation until FilesListed (or the empty-folder
// case) records that same generation as applied.
bool TLeftPane::FileListBusy() const { return listApplied_ != listGeneration_; }

void TLeftPane::EnsureFileView() {
  // folderTree_ marks the view as built, so the widgets are made only once.
  if (folderTree_) return;
  auto* bar = new QToolBar(viewPage_);
  bar->setObjectName(QStringLiteral("ToolBarFileView"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addAction(actions_.at("FileViewUpdate"));
  folderTree_ = new QTreeView(viewPage_);
  folderTree_->setObjectName(QStringLiteral("FolderTree"));
  folderTree_->setHeaderHidden(true);
  folderTree_->setUniformRowHeights(true);
  folderTree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fileModel_ = new QStringListModel(this);
  fileList_ = new QListView(viewPage_);
  fileList_->setObjectName(QStringLiteral("FileList"));
  fileList_->setModel(fileModel_);
  fileList_->setUniformItemSizes(true);
  // A long list is laid out a slice at a time between other events.
  fileList_->setLayoutMode(QListView::Batched);
  fileList_->setBatchSize(2000);
  fileList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The list's events also pass through the pane's eventFilter.
  fileList_->installEventFilter(this);
  connect(fileList_, &QListView::doubleClicked, this, &TLeftPane::OpenListedFile);
  maskBox_ = new QComboBox(viewPage_);
  maskBox_->setObjectName(QStringLiteral("MaskBox"));
  maskBox_->setEditable(true);
  // With no completer and NoInsert, typed masks are neither completed nor added to the list. Each
  // edit only re-lists the files, through the connection below.
  maskBox_->setCompleter(nullptr);
  maskBox_->setInsertPolicy(QComboBox::NoInsert);
  maskBox_->addItem(QStringLiteral("*.*"));
  maskBox_->addItems(settings_.MaskItems);
  const TFilePanelInfo& f = settings_.Files;
  // The saved mask is used only when SetLastMask is on and a mask was saved; otherwise "*.*".
  maskBox_->setEditText(f.SetLastMask && !f.LastMask.empty() ? QString::fromStdString(f.LastMask)
                                                             : QStringLiteral("*.*"));
  // Every keystroke starts a new listing. Older ones are stopped through their flag and dropped by
  // generation.
  connect(maskBox_, &QComboBox::editTextChanged, this, [this] { ListFiles(); });

  viewSplitter_ = new QSplitter(Qt::Vertical, viewPage_);
  viewSplitter_->addWidget(Column(viewSplitter_, {bar, folderTree_}, folderTree_));
  viewSplitter_->addWidget(Column(viewSplitter_, {fileList_, maskBox_}, fileList_));
  viewSplitter_->setChildrenCollapsible(false);
  // The tree gets TreeViewHeight and the list gets the rest of the page, each at least 20 pixels.
  // With a 600 pixel page and TreeViewHeight 250 this gives {250, 350}; with TreeViewHeight 10 it
  // gives {20, 590}.
  viewSplitter_->setSizes({std::max(20, f.TreeViewHeight), std::max(20, viewPage_->height() - f.TreeViewHeight)});
  viewPage_->layout()->addWidget(viewSplitter_);
  for (QWidget* w : {static_cast<QWidget*>(folderTree_), static_cast<QWidget*>(fileList_),
                     static_cast<QWidget*>(maskBox_)}) {
    ApplyLook(w, f.Look);
  }
  // Reopens the last folder only when SetLastDir is on and a folder was saved. An empty string
  // makes BuildFolderModel fall back to the home folder.
  BuildFolderModel(f.SetLastDir && !f.LastDir.empty() ? QString::fromStdString(f.LastDir) : QString());
}

// A fresh model reads the folder tree anew, which stands in for change watching, since watching is
// switched off below.
void TLeftPane::BuildFolderModel(const QString& select) {
  QFileSystemModel* old = folderModel_;
  folderModel_ = new QFileSystemModel(this);
  // Folders only, hidden ones and drives included; files appear in the list, not the tree.
  folderModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
  folderModel_->setReadOnly(true);
  // Watching a folder of a hundred thousand files costs the window's thread
  // far more than reading it; "更新" reads the tree again instead.
  folderModel_->setOption(QFileSystemModel::DontWatchForChanges);
  folderModel_->setRootPath(QDir::rootPath());
  folderTree_->setModel(folderModel_);
  // Only column 0, the name, stays visible.
  for (int column = 1; column < folderModel_->columnCount(); ++column) folderTree_->hideColumn(column);
  // setModel gives the view a new selection model, so the currentChanged connection has to be made
  // again for each model.
  connect(folderTree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ListFiles(); });
  // The old model is deleted only after the view has switched to the new one, so the view never
  // points at a deleted model.
  delete old;
  SelectFolder(select.isEmpty() ? QDir::homePath() : select);
}

QString TLeftPane::CurrentFolder() const {
  // Empty before the view exists or while no folder is current.
  if (!folderTree_ || !folderModel_) return {};
  const QModelIndex index = folderTree_->currentIndex();
  return index.isValid() ? folderModel_->filePath(index) : QString();
}

void TLeftPane::SelectFolder(const QString& path) {
  if (!folderTree_) EnsureFileView();
  const QModelIndex index = folderModel_->index(ExistingFolder(path));
  // An invalid index means the model could not map the path, so nothing changes.
  if (!index.isValid()) return;
  // Setting the index that is already current emits no currentChanged, so the list is refreshed
  // directly. Otherwise the currentChanged connection calls ListFiles.
  if (index == folderTree_->currentIndex()) {
    ListFiles();
  } else {
    folderTree_->setCurrentIndex(index);
  }
  folderTree_->scrollTo(index);
}

void TLeftPane::ListFiles() {
  if (!maskBox_) return;
  const QString folder = CurrentFolder();
  // A new generation per call; FilesListed drops the results of any earlier call.
  const int generation = ++listGeneration_;
  listedFolder_ = folder;
  // The list is emptied at once, so the previous folder's names can't be seen or opened while the
  // worker reads.
  fileModel_->setStringList({});
  // Raises the previous job's stop flag so its scan can end early. Post also replaces a job that
  // has not started yet.
  if (listStop_) listStop_->store(true);
  if (folder.isEmpty()) {
    // With no folder there is nothing to wait for, so this generation counts as applied and
    // FileListBusy turns false.
    listApplied_ = generation;
    return;
  }
  listStop_ = std::make_shared<std::atomic<bool>>(false);
  // The job takes plain copies of the folder and mask, so the worker never touches a widget. Each
  // job holds its own stop flag through the shared_ptr, which keeps the flag alive after ListFiles
  // replaces listStop_.
  listWorker_->Post([this, generation, stop = listStop_, dir = folder.toStdString(),
                     mask = maskBox_->currentText().toStdString()] {
    const std::vector<std::string> names = ListFolderFiles(dir, mask, stop.get());
    QStringList list;
    list.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string& name : names) list << QString::fromStdString(name);
    // The names are converted on the worker, then handed to the pane's thread through a queued
    // call.
    QMetaObject::invokeMethod(
        this, [this, generation, list] { FilesListed(generation, list); }, Qt::QueuedConnection);
  });
}

void TLeftPane::FilesListed(int generation, QStringList names) {
  // A result from an older request is ignored, and the newer request stays busy.
  if (generation != listGeneration_) return;
  listApplied_ = generation;
  fileModel_->setStringList(names);
}

void TLeftPane::OpenListedFile(const QModelIndex& index) {
  // listedFolder_ is the folder this list was requested for, so the file name is joined to that
  // folder and not to a later tree selection.
  if (!index.isValid() || listedFolder_.isEmpty()) return;
  const QString name = fileModel_->data(index, Qt::DisplayRole).toString();
  host_.OpenDocument(QDir(listedFolder_).filePath(name).toStdString());
}

}  // namespace qv
