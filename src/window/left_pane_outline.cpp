// The browser page: building the outline of the active document off the
// window's thread, showing it, jumping from it and "同期".
#include <QElapsedTimer>
#include <QListWidget>
#include <QTreeView>

#include "widgets/key_map.h"
#include "window/left_pane.h"
#include "window/left_pane_outline.h"
#include "window/left_pane_worker.h"
#include "window/utf8_text.h"

namespace qv {
namespace {

// Lines are copied in slices of this many, for at most kSliceMs per turn of
// the event loop.
constexpr int kSliceLines = 4096;
// The clock is checked only between reads, so a slice can run over by one read of up to
// kSliceLines lines.
constexpr qint64 kSliceMs = 8;

// The snapshot's lines (made and freed on the worker).
std::vector<std::string> SplitLines(const std::string& text, int count) {
  // Each '\n' ends a line, and a final '\n' adds no empty line. For "a\n\nb\n": end 1 gives "a",
  // end 2 gives "", end 4 gives "b", and start 5 equals the size, so the loop stops. `count` only
  // sizes the reservation.
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(std::max(0, count)));
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.emplace_back(text, start, end - start);
    start = end + 1;
  }
  return lines;
}

// Records each child's parent and row, then recurses. The keys point into Children vectors, so the
// tree must not change afterwards.
void IndexNode(const TOutlineNode& node, std::unordered_map<const TOutlineNode*, TOutlineResult::TUp>& up) {
  for (std::size_t i = 0; i < node.Children.size(); ++i) {
    up[&node.Children[i]] = {&node, static_cast<int>(i)};
    IndexNode(node.Children[i], up);
  }
}

}  // namespace

void TOutlineResult::Index() {
  Up.clear();
  // The root maps to no parent, which makes parent() return an invalid index for it.
  Up[&Build.Root] = {nullptr, 0};
  IndexNode(Build.Root, Up);
}

// --- Model ---------------------------------------------------------------------

TOutlineModel::TOutlineModel(QObject* parent) : QAbstractItemModel(parent) {}

std::shared_ptr<const TOutlineResult> TOutlineModel::SetResult(std::shared_ptr<const TOutlineResult> result) {
  // The reset brackets the swap so views drop every old index. The tree shown before is returned,
  // so the caller decides where it is freed.
  beginResetModel();
  std::swap(result_, result);
  endResetModel();
  return result;
}

const TOutlineNode* TOutlineModel::NodeAt(const QModelIndex& index) const {
  return index.isValid() ? static_cast<const TOutlineNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TOutlineModel::IndexOf(const std::vector<int>& path) const {
  // The path is counted from the root, the single top-level row, and an empty path gives the root.
  // PathOf is the reverse and stops below the root: the second child of the root's first child
  // gives {0, 1} both ways.
  QModelIndex at = index(0, 0);
  for (int row : path) at = index(row, 0, at);
  return at;
}

std::vector<int> TOutlineModel::PathOf(const QModelIndex& index) const {
  std::vector<int> path;
  for (QModelIndex at = index; at.isValid() && at.parent().isValid(); at = at.parent()) {
    path.insert(path.begin(), at.row());
  }
  return path;
}

QModelIndex TOutlineModel::index(int row, int column, const QModelIndex& parent) const {
  if (!result_ || column != 0 || row < 0) return {};
  if (!parent.isValid()) {
    // One top-level row, the root. Each index carries its node pointer; createIndex takes a
    // non-const pointer, hence the cast.
    return row == 0 ? createIndex(0, 0, const_cast<TOutlineNode*>(&result_->Build.Root)) : QModelIndex();
  }
  const TOutlineNode* node = NodeAt(parent);
  // Rows past the node's children give an invalid index.
  if (static_cast<std::size_t>(row) >= node->Children.size()) return {};
  return createIndex(row, 0, const_cast<TOutlineNode*>(&node->Children[static_cast<std::size_t>(row)]));
}

QModelIndex TOutlineModel::parent(const QModelIndex& child) const {
  const TOutlineNode* node = NodeAt(child);
  if (!node || !result_) return {};
  const auto up = result_->Up.find(node);
  // The root, or a node missing from Up, has no parent.
  if (up == result_->Up.end() || !up->second.Parent) return {};
  const TOutlineNode* parent = up->second.Parent;
  const auto parentUp = result_->Up.find(parent);
  // The parent's own row comes from Up; the root counts as row 0.
  const int row = parentUp == result_->Up.end() ? 0 : parentUp->second.Row;
  return createIndex(row, 0, const_cast<TOutlineNode*>(parent));
}

int TOutlineModel::rowCount(const QModelIndex& parent) const {
  if (!result_) return 0;
  if (!parent.isValid()) return 1;
  return static_cast<int>(NodeAt(parent)->Children.size());
}

int TOutlineModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TOutlineModel::data(const QModelIndex& index, int role) const {
  const TOutlineNode* node = NodeAt(index);
  if (!node) return {};
  if (role == Qt::DisplayRole) return FromCp932(node->Text);
  // Icon values outside 0..3 show no icon.
  if (role == Qt::DecorationRole && node->Icon >= 0 && node->Icon < 4) {
    return icons_[static_cast<std::size_t>(node->Icon)];
  }
  return {};
}

Qt::ItemFlags TOutlineModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// --- Building -------------------------------------------------------------------

bool TLeftPane::OutlineBusy() const { return snapshot_ != nullptr || outlineApplied_ != outlineGeneration_; }

void TLeftPane::RebuildOutline() { StartOutlineBuild(true, true); }

void TLeftPane::StartOutlineBuild(bool restoreSelection, bool explicitRequest) {
  const std::string fileName = host_.ActiveFileName();
  // No active document, no build.
  if (fileName.empty()) return;
  auto snap = std::make_unique<TOutlineSnapshot>();
  snap->FileName = fileName;
  snap->Request = PlanOutline(host_.ActiveEditMode(), fileName, host_.ActiveTagStr(), settings_.Browser,
                              settings_.WorkFolder.empty() ? OutlineWorkFolder() : settings_.WorkFolder);
  snap->Total = std::max(0, host_.ActiveLineCount());
  // A guess of the size, so that the buffer seldom moves while it grows.
  snap->Text.reserve(static_cast<std::size_t>(snap->Total) * 32);
  snap->RestoreSelection = restoreSelection;
  snap->Explicit = explicitRequest;
  // Remembers the current node and the node at the top of the view. The worker looks for them
  // again in the new tree.
  if (restoreSelection && outlineModel_->Result()) {
    const TOutlineNode& root = outlineModel_->Result()->Build.Root;
    snap->Selected = RememberOutlinePlace(root, outlineModel_->PathOf(browserTree_->currentIndex()));
    snap->Top = RememberOutlinePlace(root, outlineModel_->PathOf(browserTree_->indexAt(QPoint(1, 1))));
  }
  // Recorded when the build starts, so RefreshOutline compares against what is being built, not
  // against what is shown.
  browsedName_ = fileName;
  browsedLineCount_ = snap->Total;
  // The new generation makes ApplyOutline drop any earlier build's result. Assigning snapshot_
  // abandons a copy still in progress.
  ++outlineGeneration_;
  snapshot_ = std::move(snap);
  CopySnapshotSlice();
  // The timer starts only when the first slice did not finish the copy, since a finished copy
  // clears snapshot_.
  if (snapshot_) snapshotTimer_.start();
}

void TLeftPane::CopySnapshotSlice() {
  if (!snapshot_) {
    snapshotTimer_.stop();
    return;
  }
  QElapsedTimer clock;
  clock.start();
  TOutlineSnapshot& s = *snapshot_;
  // For 20000 lines, 4096-line reads run until 8 ms pass, and the rest continues on later calls.
  while (s.Read < s.Total && clock.elapsed() < kSliceMs) {
    const int got = host_.ReadActiveLines(s.Read, std::min(kSliceLines, s.Total - s.Read), s.Text);
    // No lines read means the text ended early, so Total drops to Read and the loop ends.
    if (got <= 0) s.Total = s.Read;  // the text got shorter
    s.Read += std::max(0, got);
  }
  if (s.Read < s.Total) return;
  snapshotTimer_.stop();
  // std::function needs a copyable callable, so the snapshot moves into a shared_ptr. snapshot_
  // becomes null here, and from now on OutlineBusy depends on the generations.
  std::shared_ptr<TOutlineSnapshot> job(std::move(snapshot_));
  const int generation = outlineGeneration_;
  outlineWorker_->Post([this, job, generation] {
    auto result = std::make_shared<TOutlineResult>();
    result->Build = BuildOutline(job->Request, SplitLines(job->Text, job->Total));
    result->Index();
    if (job->RestoreSelection) {
      result->Select = FindOutlinePlace(result->Build.Root, job->Selected);
      result->Top = FindOutlinePlace(result->Build.Root, job->Top);
    }
    result->Explicit = job->Explicit;
    result->LineCount = job->Total;
    result->FileName = job->FileName;
    job->Text = {};  // freed here rather than on the window's thread
    QMetaObject::invokeMethod(
        this, [this, generation, result] { ApplyOutline(generation, result); }, Qt::QueuedConnection);
  });
}

namespace {

void ExpandShown(QTreeView& view, const QAbstractItemModel& model, const QModelIndex& parent,
                 const TOutlineNode& node) {
  if (!node.Expanded) return;
  view.setExpanded(parent, true);
  for (std::size_t i = 0; i < node.Children.size(); ++i) {
    const TOutlineNode& child = node.Children[i];
    if (child.Expanded && !child.Children.empty()) {
      ExpandShown(view, model, model.index(static_cast<int>(i), 0, parent), child);
    }
  }
}

}  // namespace

void TLeftPane::ApplyOutline(int generation, std::shared_ptr<TOutlineResult> result) {
  if (generation != outlineGeneration_) return;  // a newer build is on its way
  outlineApplied_ = generation;
  std::shared_ptr<const TOutlineResult> shown = result;
  // The old tree (a hundred thousand nodes) is freed on the worker.
  outlineWorker_->Dispose(outlineModel_->SetResult(shown));
  const QModelIndex root = outlineModel_->index(0, 0);
  ExpandShown(*browserTree_, *outlineModel_, root, result->Build.Root);
  // The remembered node found again, or the root when it was not found or not asked for.
  const QModelIndex selected = result->Select ? outlineModel_->IndexOf(*result->Select) : root;
  browserTree_->setCurrentIndex(selected);
  browserTree_->scrollTo(result->Top ? outlineModel_->IndexOf(*result->Top) : root,
                         QAbstractItemView::PositionAtTop);
  if (!result->Build.Note.empty()) host_.StatusNote(U(result->Build.Note));
  const std::string& error = result->Build.Error;
  if (!error.empty()) {
    // A refused pattern: a box when asked for or new, else a note, so that
    // the automatic update never shows a box after every pause in typing.
    if (result->Explicit || error != lastError_) {
      Say(host_.ApplicationTitle(), U(error), TIcon::Error, TButtons::Ok);
    } else {
      host_.StatusNote(U(error));
    }
  }
  // Saved even when empty, so an error that clears and comes back shows a box again.
  lastError_ = error;
  // A jump asked for while a build was under way is done now, against the new tree.
  if (pendingJump_) {
    pendingJump_ = false;
    JumpToSelectedNode();
  }
}

void TLeftPane::RefreshOutline() {
  const std::string fileName = host_.ActiveFileName();
  // Only rebuilds while the pane is visible and showing the browser page.
  if (fileName.empty() || !isVisible() || currentIndex() != kLeftPageBrowser) return;
  // Same file and line count: no rebuild, so an edit that keeps the count is not caught here.
  if (browsedName_ == fileName && host_.ActiveLineCount() == browsedLineCount_) return;
  StartOutlineBuild(false, false);
}

void TLeftPane::NoDocument() {
  // Marking the new generation as applied drops any result still on the worker and leaves the pane
  // not busy.
  ++outlineGeneration_;
  outlineApplied_ = outlineGeneration_;
  snapshot_.reset();
  snapshotTimer_.stop();
  autoUpdate_.stop();
  outlineWorker_->Dispose(outlineModel_->SetResult(nullptr));
  browsedName_.clear();
  browsedLineCount_ = -1;
  pendingJump_ = false;
  docList_->clear();
}

// --- Jumps ------------------------------------------------------------------------

void TLeftPane::JumpToSelectedNode() {
  if (host_.ActiveFileName().empty()) return;
  // A different line count from the one the outline was built for means the node lines may be off.
  if (host_.ActiveLineCount() != browsedLineCount_) {
    // The outline is out of date: rebuild, then go to the node that has the
    // selected node's text.
    pendingJump_ = true;
    StartOutlineBuild(true, false);
    return;
  }
  // A build is still running, so the jump waits for ApplyOutline.
  if (OutlineBusy()) {
    pendingJump_ = true;
    return;
  }
  const TOutlineNode* node = outlineModel_->NodeAt(browserTree_->currentIndex());
  // Nodes with no line (0 or less) and empty documents are skipped.
  if (!node || node->Line <= 0 || host_.ActiveLineCount() <= 0) return;
  host_.JumpToLine(node->Line, settings_.Browser.Center);
}

void TLeftPane::OutlineActivated(const QModelIndex& index, bool doubleClick) {
  // Acts only on the click kind the settings choose, single or double.
  if (doubleClick != settings_.Browser.DblClick) return;
  // Acts only on the current item.
  if (index != browserTree_->currentIndex()) return;
  JumpToSelectedNode();
}

void TLeftPane::SyncOutline() {
  // A sorted outline does not follow the line order, so no sync is done.
  if (settings_.Browser.Sorted || !outlineModel_->Result()) return;
  const std::vector<int> path = SyncOutlineNode(outlineModel_->Result()->Build.Root, host_.CaretLine());
  const QModelIndex index = outlineModel_->IndexOf(path);
  browserTree_->setCurrentIndex(index);
  browserTree_->scrollTo(index);
}

void TLeftPane::DocumentTextChanged() {
  if (isVisible() && settings_.Browser.AutoUpdate) {
    // start restarts a running timer, so the build comes Interval seconds after the last change.
    // Negative intervals count as 0.
    autoUpdate_.start(std::max(0, settings_.Browser.Interval) * 1000);
  }
}

void TLeftPane::AutoUpdateFired() {
  if (host_.ActiveFileName().empty()) return;
  // A timer build restores the selection and is not explicit, so a repeated error goes to the
  // status bar, not to a box.
  if (isVisible() && currentIndex() == kLeftPageBrowser) StartOutlineBuild(true, false);
}

}  // namespace qv
